#include "main/window/readers/FieldNumbers.h"

#include <charconv>
#include <cstdlib>

namespace qelm::window::readers {

std::string NotANumberMessage(const std::string& field, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return field + " is empty: a number is needed.";
  return field + " holds \"" + text + "\", which is not a number.";
}

double SingleAsShown(float value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

std::optional<float> FieldNumbers::single(const std::string& text, const std::string& field) {
  auto v = format_.parseSingle(text);
  if (!v) last_ = NotANumberMessage(field, text);
  return v;
}

std::optional<double> FieldNumbers::real(const std::string& text, const std::string& field) {
  auto v = format_.parse(text);
  if (!v) last_ = NotANumberMessage(field, text);
  return v;
}

std::optional<std::int32_t> FieldNumbers::whole(const std::string& text, const std::string& field) {
  auto v = format_.parseInteger(text);
  if (!v) last_ = NotANumberMessage(field, text);
  return v;
}

}  // namespace qelm::window::readers
