#include "main/window/readers/FieldNumbers.h"

#include "main/engine/DayArray.h"

namespace qelm::window::readers {

std::string NotANumberMessage(const std::string& field, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return field + " is empty: a number is needed.";
  return field + " holds \"" + text + "\", which is not a number.";
}

std::string BeyondRangeMessage(const std::string& field, const std::string& text, const platform::NumberFormat& format,
                               platform::ValueKind kind) {
  return field + " holds \"" + text + "\", which is " + platform::beyondRangeText(kind, format.decimalSeparator()) +
         ".";
}

std::string NoValueMessage(const std::string& field, const std::string& text, const platform::NumberFormat& format,
                           platform::ValueKind kind) {
  if (!format.isNumberText(text)) return NotANumberMessage(field, text);
  return BeyondRangeMessage(field, text, format, kind);
}

std::optional<std::string> DayOfYearProblem(const std::string& field, std::int32_t day) {
  if (day >= 1 && day <= engine::LastDayOfYear) return std::nullopt;
  return "The " + field + " must be a day of the year from 1 to 365 (it is " + std::to_string(day) + ")";
}

template <class Parse>
auto FieldNumbers::read(const std::string& text, const std::string& field, const char* missing,
                        platform::ValueKind kind, Parse parse) {
  if (missing && text.empty()) {
    last_ = missing;
    return decltype(parse(text)){};
  }
  auto v = parse(text);
  if (!v) last_ = NoValueMessage(field, text, format_, kind);
  return v;
}

std::optional<float> FieldNumbers::single(const std::string& text, const std::string& field, const char* missing) {
  return read(text, field, missing, platform::ValueKind::Single,
              [this](const std::string& t) { return format_.parseSingle(t); });
}

std::optional<double> FieldNumbers::real(const std::string& text, const std::string& field, const char* missing) {
  return read(text, field, missing, platform::ValueKind::Double,
              [this](const std::string& t) { return format_.parse(t); });
}

std::optional<std::int32_t> FieldNumbers::whole(const std::string& text, const std::string& field,
                                                const char* missing) {
  return read(text, field, missing, platform::ValueKind::Int32,
              [this](const std::string& t) { return format_.parseInteger(t); });
}

}  // namespace qelm::window::readers
