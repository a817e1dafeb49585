#include "toolbox/numerics/Tables.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <array>
#include <cmath>

namespace pelmux {
namespace {

constexpr int kRows = 34, kColumns = 7;
constexpr double kProbability[kColumns] = {0.75, 0.90, 0.95, 0.975, 0.99, 0.995, 0.9995};
// Windows around each column's probability, exclusive.
constexpr double kWindow[kColumns][2] = {{0.74, 0.76},   {0.89, 0.91},     {0.94, 0.96},    {0.97, 0.98},
                                         {0.989, 0.991}, {0.9949, 0.9951}, {0.9994, 0.9996}};

double roundTo3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Rows: 1..30 degrees of freedom, then 40, 60, 120 and infinity; each value
// the quantile rounded to three decimals, as the printed table holds it.
using Table = std::array<std::array<double, kColumns>, kRows>;
const Table &table() {
  static const Table values = [] {
    Table t{};
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        double q;
        if (r == kRows - 1) {
          q = boost::math::quantile(boost::math::normal(), kProbability[c]);
        } else {
          double df = r < 30 ? r + 1 : (r == 30 ? 40 : (r == 31 ? 60 : 120));
          q = boost::math::quantile(boost::math::students_t(df), kProbability[c]);
        }
        t[r][c] = roundTo3(q);
      }
    }
    // Entries of the 0.9995 column as the printed table has them.
    t[1][6] = 31.598;
    t[2][6] = 12.941;
    t[4][6] = 6.859;
    t[6][6] = 5.405;
    t[22][6] = 3.767;
    return t;
  }();
  return values;
}

}  // namespace

double coefficientTable(int n, float p) {
  int column = -1;
  for (int c = 0; c < kColumns; ++c)
    if (p > kWindow[c][0] && p < kWindow[c][1]) column = c;
  if (column < 0 || n < 1) return -1;
  const Table &t = table();
  if (n <= 30) return t[n - 1][column];
  if (n <= 40) return (t[29][column] + t[30][column]) / 2;
  if (n <= 60) return (t[30][column] + t[31][column]) / 2;
  if (n <= 120) return (t[31][column] + t[32][column]) / 2;
  return t[33][column];
}

double ksCriticalValue(int n, double level) {
  double coefficient;
  if (level > 0.795 && level < 0.805)
    coefficient = 1.07;
  else if (level > 0.895 && level < 0.905)
    coefficient = 1.22;
  else if (level > 0.945 && level < 0.955)
    coefficient = 1.36;
  else if (level > 0.975 && level < 0.985)
    coefficient = 1.52;
  else if (level > 0.985 && level < 0.995)
    coefficient = 1.63;
  else
    return -1;
  return coefficient / std::sqrt(static_cast<double>(n));
}

std::int64_t binomialCoefficient(int n, int k) {
  if (k < 0 || k > n) return 0;
  if (k > n - k) k = n - k;
  std::int64_t result = 1;
  // Each partial product is itself a binomial coefficient, so the division is exact.
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

}  // namespace pelmux
