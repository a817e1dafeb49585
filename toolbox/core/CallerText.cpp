/*
 * Text helpers for the C interface: ASCII lower-casing, a fixed-length copy into a caller's
 * buffer, and a check that a text fits one bounded line.
 */
#include "toolbox/core/CallerText.h"

#include <cstring>
#include <string>

namespace pelmux {

Text lowerCased(const char *text) {
  Text copy(text ? text : "");
  // Only A to Z change; other bytes, including UTF-8 ones, stay as they are.
  for (char &c : copy)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return copy;
}

// With length 3, "abcde" gives "abc" with no NUL, and "a" gives "a" and two zero bytes.
void boundedCopy(char *buffer, int length, std::string_view text) {
  if (!buffer || length < 1) return;
  auto n = static_cast<std::size_t>(length);
  std::size_t copied = text.size() < n ? text.size() : n;
  std::memcpy(buffer, text.data(), copied);
  std::memset(buffer + copied, 0, n - copied);
}

Text lineMisfit(std::string_view text, std::size_t limit) {
  // A line break is reported before the length, so a text with both gives only this reason.
  if (text.find_first_of("\r\n") != std::string_view::npos) return Text("it holds a line break");
  if (text.size() > limit)
    return Text("it has ") + Text(std::to_string(text.size())) + " bytes, at most " + Text(std::to_string(limit));
  return Text();
}

}  // namespace pelmux
