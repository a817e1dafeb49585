#pragma once
// Numeric conventions of the crop model.
//
// Crop quantities are stored as 32-bit floats; arithmetic on them is done in
// 64-bit and rounded once when the result is stored. A value that is not
// finite never goes on silently: it raises NumericError naming the operation
// (and the day of year, when known), which the command that started the pass
// reports to the user.
#include <cmath>
#include <stdexcept>
#include <string>

namespace qelm {

class NumericError : public std::runtime_error {
 public:
  explicit NumericError(std::string operation, int day = -1)
      : std::runtime_error(describe(operation, day)), operation_(std::move(operation)), day_(day) {}

  const std::string& operation() const { return operation_; }
  int day() const { return day_; }  // -1 when the operation did not know it

  // The same error with the day filled in (the daily loop knows the day).
  NumericError onDay(int day) const { return day_ >= 0 ? *this : NumericError(operation_, day); }

 private:
  static std::string describe(const std::string& op, int day) {
    std::string s = "Numeric error in " + op;
    if (day >= 0) s += " on day " + std::to_string(day);
    return s + ": the result is not a finite number.";
  }
  std::string operation_;
  int day_;
};

// Rounds a 64-bit result once into 32-bit storage; refuses non-finite values.
inline float storeSingle(double value, const char* operation, int day = -1) {
  const float f = static_cast<float>(value);
  if (!std::isfinite(f)) throw NumericError(operation, day);
  return f;
}

// Checks a 64-bit result that is kept in 64-bit storage.
inline double checkFinite(double value, const char* operation, int day = -1) {
  if (!std::isfinite(value)) throw NumericError(operation, day);
  return value;
}

}  // namespace qelm
