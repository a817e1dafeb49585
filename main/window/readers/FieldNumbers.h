#pragma once
// Reading numbers out of the window's texts for the input readers: the
// user's regional rules, and one message naming the field when a text is
// not a number, or a number too large for its value (the program goes on;
// nothing typed is changed).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/format/NumberFormat.h"

namespace qelm::window::readers {

// "<field> is empty: a number is needed." or
// "<field> holds "<text>", which is not a number."
std::string NotANumberMessage(const std::string& field, const std::string& text);
// "<field> holds "<text>", which is beyond the range a value can hold
// (from ... to ...)." for a number too large for a `kind` value, the range
// written with the format's decimal separator.
std::string BeyondRangeMessage(const std::string& field, const std::string& text, const platform::NumberFormat& format,
                               platform::ValueKind kind);
// NotANumberMessage, or BeyondRangeMessage for a text that is a number.
std::string NoValueMessage(const std::string& field, const std::string& text, const platform::NumberFormat& format,
                           platform::ValueKind kind);

// "The <field> must be a day of the year from 1 to 365 (it is <day>)" when
// the day lies outside the day tables; nothing when it is inside.
std::optional<std::string> DayOfYearProblem(const std::string& field, std::int32_t day);

// Parsers that remember the problem of the last failed conversion. With a
// `missing` message the field must be filled in: an empty text gets that
// message instead of the not-a-number one.
class FieldNumbers {
 public:
  explicit FieldNumbers(const platform::NumberFormat& format) : format_(format) {}

  std::optional<float> single(const std::string& text, const std::string& field, const char* missing = nullptr);
  std::optional<double> real(const std::string& text, const std::string& field, const char* missing = nullptr);
  // Whole number, halves to even.
  std::optional<std::int32_t> whole(const std::string& text, const std::string& field, const char* missing = nullptr);

  // Problem of the last failed conversion.
  const std::string& lastProblem() const { return last_; }

 private:
  template <class Parse>
  auto read(const std::string& text, const std::string& field, const char* missing, platform::ValueKind kind,
            Parse parse);

  const platform::NumberFormat& format_;
  std::string last_;
};

}  // namespace qelm::window::readers
