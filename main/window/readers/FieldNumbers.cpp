#include "main/window/readers/FieldNumbers.h"

#include <charconv>
#include <cstdlib>

#include "main/engine/DayArray.h"

namespace qelm::window::readers {

std::string NotANumberMessage(const std::string& field, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return field + " is empty: a number is needed.";
  return field + " holds \"" + text + "\", which is not a number.";
}

std::optional<std::string> DayOfYearProblem(const std::string& field, std::int32_t day) {
  if (day >= 1 && day <= engine::LastDayOfYear) return std::nullopt;
  return "The " + field + " must be a day of the year from 1 to 365 (it is " + std::to_string(day) + ")";
}

double SingleAsShown(float value) {
  // to_chars and from_chars both ignore the process locale.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  double shown = value;
  std::from_chars(buf, res.ptr, shown);
  return shown;
}

template <class Parse>
auto FieldNumbers::read(const std::string& text, const std::string& field, const char* missing, Parse parse) {
  if (missing && text.empty()) {
    last_ = missing;
    return decltype(parse(text)){};
  }
  auto v = parse(text);
  if (!v) last_ = NotANumberMessage(field, text);
  return v;
}

std::optional<float> FieldNumbers::single(const std::string& text, const std::string& field, const char* missing) {
  return read(text, field, missing, [this](const std::string& t) { return format_.parseSingle(t); });
}

std::optional<double> FieldNumbers::real(const std::string& text, const std::string& field, const char* missing) {
  return read(text, field, missing, [this](const std::string& t) { return format_.parse(t); });
}

std::optional<std::int32_t> FieldNumbers::whole(const std::string& text, const std::string& field,
                                                const char* missing) {
  return read(text, field, missing, [this](const std::string& t) { return format_.parseInteger(t); });
}

}  // namespace qelm::window::readers
