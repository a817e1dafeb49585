#pragma once
// Number rules of the window: texts typed by the user follow the regional
// settings (decimal separator), whole-number conversions round halves to
// even, 32-bit values show at most 7 significant digits and 64-bit values
// 15, and the old "#"/"0" format patterns keep their look (".87" for 0.87).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform {

struct NumberText;

// The kinds of value a text is read into.
enum class ValueKind { Single, Double, Int32 };

class NumberFormat {
 public:
  // The classic rules: decimal point, no grouping (files exchanged with
  // other programs always use these).
  NumberFormat() = default;
  explicit NumberFormat(char decimalSeparator) : decimal_(decimalSeparator) {}

  static const NumberFormat& classic();

  char decimalSeparator() const { return decimal_; }

  // A text as a number: blanks around it are ignored, a sign, digits, the
  // regional decimal separator and an exponent are accepted; anything else
  // (grouping, letters, an empty text) is not a number.
  std::optional<double> parse(std::string_view text) const;
  // The same, rounded once to 32 bits; a value beyond float range is refused.
  std::optional<float> parseSingle(std::string_view text) const;
  // Whole number of a text, halves to even (as the window converts them).
  std::optional<std::int32_t> parseInteger(std::string_view text) const;
  // A whole number as typed: a fraction ("1.5") or a value beyond 32 bits is
  // refused, not rounded.
  std::optional<std::int32_t> parseWholeNumber(std::string_view text) const;
  // Whether a text is written as a number, whatever its size: a text that
  // is one but gives no value is beyond the range of the value it is for.
  bool isNumberText(std::string_view text) const;
  // What a text that gives no value of `kind` is: "not a number", or
  // beyondRangeText(kind) in these rules for a number too large for it.
  std::string noValueText(std::string_view text, ValueKind kind) const;

  // Texts that files carry: configuration files and workbooks are written
  // with a decimal point whatever the region of the program that wrote them.
  // A text that is a number in the user's format reads as such; one that is
  // a number only with a decimal point reads with the point.
  std::optional<double> parseFileText(std::string_view text) const;
  // A file's number text as the window shows it: a text that is a number
  // only with a decimal point gets the user's separator instead (the same
  // digits, so the same value); every other text comes back unchanged.
  std::string regionalText(std::string_view text) const;
  // The reverse, for the files the program writes: a number text in the
  // user's format gets the decimal point; every other text is unchanged.
  std::string classicText(std::string_view text) const;

  std::string formatSingle(float value) const;   // at most 7 significant digits
  std::string formatDouble(double value) const;  // at most 15 significant digits
  // Old-style patterns made of '#', '0', one '.', ',' for grouping and
  // literal text before or after the digits: "#.##", "0.000", "#,##0.0".
  std::string formatPattern(double value, std::string_view pattern) const;
  // A pattern's value as a table shows it to be read: as many decimals as
  // the pattern allows, always written, and a zero before the separator
  // ("#.##": 0.71 -> "0.71", 0 -> "0.00", 5 -> "5.00"), never a lone
  // separator.
  std::string formatFixed(double value, std::string_view pattern) const;

 private:
  std::optional<NumberText> numberText(std::string_view text) const;
  std::string formatSignificant(double value, int digits) const;
  char decimal_ = '.';
};

// What a number too large for its kind of value is: "beyond the range a
// value can hold (from -3.4E+38 to 3.4E+38)" for a 32-bit value, its numbers
// written with the given decimal separator ("-3,4E+38" in a decimal-comma
// region, as the window writes the other numbers of its messages).
std::string beyondRangeText(ValueKind kind, char decimalSeparator = '.');

// The shortest decimal that reads back as the same 32-bit value, as a 64-bit
// number: what a cell shows for a single-precision quantity.
double singleAsShown(float value);

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);
// Conversions to whole numbers that have no result outside their range.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

// Lines of a message are joined by a single carriage return.
inline constexpr char kLineBreak = '\r';
std::string joinLines(std::initializer_list<std::string_view> lines);

}  // namespace qelm::platform
