#pragma once
// Numbers a single-precision value cannot hold. The program reads a sample's
// values in single precision, so its reader and the toolbox's, which keeps a
// sample in the files the program reads, refuse such a value alike, naming
// it in the same words. Header only: the toolbox shares it.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace qelm::platform {

// The text without the blanks before it.
inline std::string_view withoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A number in the text's notation that a single-precision value cannot hold.
inline bool isOutOfSingleRange(std::string_view text) {
  const std::string_view t = withoutLeadingBlanks(text);
  float value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc::result_out_of_range && end == t.data() + t.size();
}

// The shortest text that reads back as the value.
inline std::string shortestText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Whether a double, written as its shortest text, is a number a
// single-precision value cannot hold (most doubles are told at once).
inline bool isOutOfSingleRange(double value) {
  const double magnitude = std::fabs(value);
  if (value == 0 || !std::isfinite(value)) return false;
  if (magnitude >= std::numeric_limits<float>::denorm_min() && magnitude <= std::numeric_limits<float>::max())
    return false;
  return isOutOfSingleRange(shortestText(value));
}

// Why a number a single-precision value cannot hold is refused: its text
// (its start and length when long) and the range it falls outside.
inline std::string outOfSingleRange(std::string_view text) {
  constexpr std::size_t kShown = 40;
  const std::string_view t = withoutLeadingBlanks(text);
  const std::string shown =
      t.size() <= kShown ? std::string(t)
                         : std::string(t.substr(0, kShown)) + "... (" + std::to_string(t.size()) + " characters)";
  return shown + ", beyond what a single-precision number holds (0, or 1.401298E-45 to 3.402823E+38 in magnitude).";
}

}  // namespace qelm::platform
