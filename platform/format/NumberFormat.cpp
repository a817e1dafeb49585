#include "platform/format/NumberFormat.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace qelm::platform {

const NumberFormat& NumberFormat::classic() {
  static const NumberFormat fmt('.');
  return fmt;
}

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A magnitude rounded to `decimals` fraction digits, halves away from zero,
// as whole-part and fraction digits. The rounding works on the decimal
// digits the window shows for a 64-bit value (15 significant), so 1.005
// rounds up to 1.01 as the user reads it, not down as its binary value would.
std::pair<std::string, std::string> roundedDigits(double magnitude, int decimals) {
  char buf[32];
  // d.dddddddddddddde+x, whatever the process locale says.
  *std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 14).ptr = '\0';
  std::string digits(1, buf[0]);
  digits.append(buf + 2, 14);
  int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the decimal point
  if (point < 1) {
    digits = std::string(static_cast<std::size_t>(1 - point), '0') + digits;
    point = 1;
  }
  const auto keep = static_cast<std::size_t>(point + decimals);
  if (digits.size() <= keep) digits.append(keep + 1 - digits.size(), '0');
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1" + digits;
      ++point;
    } else {
      ++digits[i - 1];
    }
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(point));
  const auto lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  return {whole, digits.substr(static_cast<std::size_t>(point))};
}

}  // namespace

// A text written as a number in the classic form from_chars reads, and
// whether a value out of range is too small (then 0) rather than too large.
struct NumberText {
  std::string classic;
  bool tooSmallWhenOutOfRange = false;
};

std::optional<NumberText> NumberFormat::numberText(std::string_view text) const {
  text = trimBlanks(text);
  // Validate by hand so that only the regional separator counts, then read
  // a classic copy with from_chars, which ignores the process locale (a
  // desktop toolkit sets it from the user's region).
  std::string classicText;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') classicText += '-';
    ++i;
  }
  std::size_t digits = 0;
  bool wholeIsZero = true;
  while (i < text.size() && isDigit(text[i])) wholeIsZero &= text[i] == '0', classicText += text[i++], ++digits;
  if (i < text.size() && text[i] == decimal_) {
    classicText += '.';
    ++i;
    while (i < text.size() && isDigit(text[i])) classicText += text[i++], ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool exponentNegative = false, exponentGiven = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    classicText += 'e';
    ++i;
    exponentGiven = true;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      exponentNegative = text[i] == '-', classicText += text[i++];
    std::size_t expDigits = 0;
    while (i < text.size() && isDigit(text[i])) classicText += text[i++], ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return NumberText{std::move(classicText), exponentGiven ? exponentNegative : wholeIsZero};
}

std::optional<double> NumberFormat::parse(std::string_view text) const {
  const auto number = numberText(text);
  if (!number) return std::nullopt;
  const std::string& classicText = number->classic;
  double v = 0;
  const auto [end, ec] = std::from_chars(classicText.data(), classicText.data() + classicText.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero, too large is no number.
    if (!number->tooSmallWhenOutOfRange) return std::nullopt;
    return classicText.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != classicText.data() + classicText.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool NumberFormat::isNumberText(std::string_view text) const { return numberText(text).has_value(); }

std::string NumberFormat::noValueText(std::string_view text, ValueKind kind) const {
  return isNumberText(text) ? beyondRangeText(kind, decimal_) : "not a number";
}

std::string beyondRangeText(ValueKind kind, char decimalSeparator) {
  std::string range = kind == ValueKind::Single   ? "from -3.4E+38 to 3.4E+38"
                      : kind == ValueKind::Double ? "from -1.8E+308 to 1.8E+308"
                                                  : "from -2147483648 to 2147483647";
  std::replace(range.begin(), range.end(), '.', decimalSeparator);
  return "beyond the range a value can hold (" + range + ")";
}

std::optional<double> NumberFormat::parseFileText(std::string_view text) const {
  if (auto v = parse(text)) return v;
  return decimal_ == '.' ? std::nullopt : classic().parse(text);
}

namespace {

// The text with its one decimal separator `from` replaced by `to`.
std::string swapSeparator(std::string_view text, char from, char to) {
  std::string out(text);
  if (const auto at = out.find(from); at != std::string::npos) out[at] = to;
  return out;
}

}  // namespace

std::string NumberFormat::regionalText(std::string_view text) const {
  if (decimal_ == '.' || parse(text) || !classic().parse(text)) return std::string(text);
  return swapSeparator(text, '.', decimal_);
}

std::string NumberFormat::classicText(std::string_view text) const {
  if (decimal_ == '.' || !parse(text)) return std::string(text);
  return swapSeparator(text, decimal_, '.');
}

std::optional<float> NumberFormat::parseSingle(std::string_view text) const {
  const auto v = parse(text);
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<std::int32_t> NumberFormat::parseInteger(std::string_view text) const {
  const auto v = parse(text);
  if (!v) return std::nullopt;
  return toInt32(*v);
}

std::optional<std::int32_t> NumberFormat::parseWholeNumber(std::string_view text) const {
  const auto v = parse(text);
  if (!v || *v != std::trunc(*v)) return std::nullopt;
  return toInt32(*v);
}

std::string NumberFormat::formatSignificant(double value, int digits) const {
  if (value == 0) return "0";
  char buf[64];
  // As "%.*G" would write it in the classic locale: "1E+07", "INF".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string s(buf, res.ptr);
  for (char& c : s) {
    if (c == '.') c = decimal_;  // the window's regional separator
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string NumberFormat::formatSingle(float value) const { return formatSignificant(value, 7); }
std::string NumberFormat::formatDouble(double value) const { return formatSignificant(value, 15); }

std::string NumberFormat::formatPattern(double value, std::string_view pattern) const {
  // Split the pattern into literal prefix, digit part and literal suffix.
  const auto isPlace = [](char c) { return c == '#' || c == '0' || c == '.' || c == ','; };
  std::size_t first = 0;
  while (first < pattern.size() && !isPlace(pattern[first])) ++first;
  std::size_t last = first;
  while (last < pattern.size() && isPlace(pattern[last])) ++last;
  const std::string prefix(pattern.substr(0, first));
  const std::string suffix(pattern.substr(last));
  const std::string_view digitsPart = pattern.substr(first, last - first);

  const auto dot = digitsPart.find('.');
  const std::string_view intPart = digitsPart.substr(0, dot);
  const std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : digitsPart.substr(dot + 1);
  int minInt = 0;
  bool grouping = false;
  for (char c : intPart) {
    if (c == '0') ++minInt;
    if (c == ',') grouping = true;
  }
  int minFrac = 0, maxFrac = 0;
  for (char c : fracPart) {
    if (c == '0') ++minFrac, ++maxFrac;
    if (c == '#') ++maxFrac;
  }

  if (!std::isfinite(value)) return prefix + formatDouble(value) + suffix;
  auto [whole, frac] = roundedDigits(std::fabs(value), maxFrac);
  const bool negative = value < 0 && (whole.find_first_not_of('0') != std::string::npos ||
                                      frac.find_first_not_of('0') != std::string::npos);
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  if (whole == "0" && minInt == 0) whole.clear();
  if (static_cast<int>(whole.size()) < minInt)
    whole = std::string(static_cast<std::size_t>(minInt) - whole.size(), '0') + whole;
  if (grouping) {
    // The grouping mark is the one that is not the decimal separator.
    const char mark = decimal_ == ',' ? '.' : ',';
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += mark;
      grouped += whole[i];
    }
    whole = grouped;
  }
  std::string out = whole;
  if (dot != std::string_view::npos) out += decimal_ + frac;
  return prefix + (negative ? "-" : "") + out + suffix;
}

std::string NumberFormat::formatFixed(double value, std::string_view pattern) const {
  // The digit part's '#' become '0': decimals are written, and the last
  // whole-number place always shows its digit.
  std::string fixed(pattern);
  const auto isPlace = [](char c) { return c == '#' || c == '0' || c == '.' || c == ','; };
  const auto first = fixed.find_first_of("#0.,");
  if (first == std::string::npos) return formatPattern(value, pattern);
  auto last = first;
  while (last < fixed.size() && isPlace(fixed[last])) ++last;
  const auto dot = fixed.find('.', first);
  const auto wholeEnd = dot < last ? dot : last;
  for (auto i = first; i < last; ++i)
    if (fixed[i] == '#' && (i > wholeEnd || i + 1 == wholeEnd)) fixed[i] = '0';
  if (wholeEnd == first) fixed.insert(first, 1, '0');  // ".##": no whole-number place at all
  return formatPattern(value, fixed);
}

double singleAsShown(float value) {
  // to_chars and from_chars both ignore the process locale.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  double shown = value;
  std::from_chars(buf, res.ptr, shown);
  return shown;
}

double roundHalfEven(double value) {
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(old);
  return r;
}

namespace {

template <class Int>
std::optional<Int> toWhole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = roundHalfEven(value);
  if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max()) return std::nullopt;
  return static_cast<Int>(r);
}

}  // namespace

std::optional<std::int16_t> toInt16(double value) { return toWhole<std::int16_t>(value); }
std::optional<std::int32_t> toInt32(double value) { return toWhole<std::int32_t>(value); }

std::string joinLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  bool firstLine = true;
  for (auto line : lines) {
    if (!firstLine) out += kLineBreak;
    out += line;
    firstLine = false;
  }
  return out;
}

}  // namespace qelm::platform
