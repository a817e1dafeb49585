/*
 * Joins row items for messages, naming at most kMostRowsListed of them and counting the rest;
 * groupedCount writes that count with digit groups.
 */
#include "platform/format/RowList.h"

#include <algorithm>

namespace qelm::platform {

namespace {

template <class Item, class Text>
std::string listItems(std::span<const Item> items, std::string_view separator, Text text) {
  const std::size_t listed = std::min(items.size(), kMostRowsListed);
  std::string out;
  for (std::size_t i = 0; i < listed; ++i) {
    if (i) out += separator;
    out += text(items[i]);
  }
  // listed never exceeds the size, so rest cannot wrap: 1254 items list 20 and end with "… and
  // 1,234 more rows".
  if (const std::size_t rest = items.size() - listed; rest > 0) {
    out += separator;
    out += "\u2026 and " + groupedCount(rest) + (rest == 1 ? " more row" : " more rows");
  }
  return out;
}

}  // namespace

std::string listRows(std::span<const std::string> items, std::string_view separator) {
  return listItems(items, separator, [](const std::string& s) -> const std::string& { return s; });
}

std::string listRows(std::span<const int> rows, std::string_view separator) {
  return listItems(rows, separator, [](int r) { return std::to_string(r); });
}

std::string groupedCount(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end: 1234
    // gets one before index 1, giving "1,234".
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace qelm::platform
