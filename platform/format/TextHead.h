#pragma once
// The start of a long text, where a message shows it: a window shows what
// its screen holds, the console what a screen's message box would, and each
// keeps a character whole where it cuts.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/format/RowList.h"

namespace qelm::platform {

// The bytes of the longest start of a UTF-8 text that has at most `most`
// bytes and does not end inside a character.
inline std::size_t utf8HeadLength(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  constexpr std::size_t kLongestCharacter = 4;
  std::size_t n = most;
  const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  while (n > 0 && most - n < kLongestCharacter - 1 && continues(n)) --n;
  return continues(n) ? most : n;
}

// A text of more than `most` bytes as its start (utf8HeadLength), an
// ellipsis and how long it was: "abc… (10,000,129 bytes)". A shorter one
// stays.
inline std::string textHead(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  return std::string(text.substr(0, utf8HeadLength(text, most))) + "\u2026 (" + groupedCount(text.size()) + " bytes)";
}

}  // namespace qelm::platform
