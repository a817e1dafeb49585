#include "toolbox/expression/MathFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelmux {

namespace {

template <double (*F)(double)>
double unary(std::span<const double> a) {
  return F(a[0]);
}
template <double (*F)(double, double)>
double binary(std::span<const double> a) {
  return F(a[0], a[1]);
}

double acosOf(double x) { return std::acos(x); }
double asinOf(double x) { return std::asin(x); }
double atanOf(double x) { return std::atan(x); }
double atan2Of(double y, double x) { return std::atan2(y, x); }
double cosOf(double x) { return std::cos(x); }
double coshOf(double x) { return std::cosh(x); }
double expOf(double x) { return std::exp(x); }
double fabsOf(double x) { return std::fabs(x); }
double fmodOf(double x, double y) { return std::fmod(x, y); }
double logOf(double x) { return std::log(x); }
double log10Of(double x) { return std::log10(x); }
double sinOf(double x) { return std::sin(x); }
double sinhOf(double x) { return std::sinh(x); }
double sqrtOf(double x) { return std::sqrt(x); }
double tanOf(double x) { return std::tan(x); }
double tanhOf(double x) { return std::tanh(x); }

// Ascending by name, for the binary search.
constexpr std::array<MathFunction, 16> functions{{
    {"acos", 1, unary<acosOf>},
    {"asin", 1, unary<asinOf>},
    {"atan", 1, unary<atanOf>},
    {"atan2", 2, binary<atan2Of>},
    {"cos", 1, unary<cosOf>},
    {"cosh", 1, unary<coshOf>},
    {"exp", 1, unary<expOf>},
    {"fabs", 1, unary<fabsOf>},
    {"fmod", 2, binary<fmodOf>},
    {"log", 1, unary<logOf>},
    {"log10", 1, unary<log10Of>},
    {"sin", 1, unary<sinOf>},
    {"sinh", 1, unary<sinhOf>},
    {"sqrt", 1, unary<sqrtOf>},
    {"tan", 1, unary<tanOf>},
    {"tanh", 1, unary<tanhOf>},
}};

static_assert(std::is_sorted(functions.begin(), functions.end(),
                             [](const MathFunction &a, const MathFunction &b) { return a.name < b.name; }));

}  // namespace

const MathFunction *findMathFunction(std::string_view name) {
  auto it =
      std::partition_point(functions.begin(), functions.end(), [name](const MathFunction &f) { return f.name < name; });
  return it != functions.end() && it->name == name ? &*it : nullptr;
}

}  // namespace pelmux
