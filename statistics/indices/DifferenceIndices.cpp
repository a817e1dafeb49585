/*
 * Computes one agreement index of a series from its difference vector d, its estimated and
 * measured values, and the replicate Weighting. differenceIndex switches on the index kind. The
 * helpers sum through checked, find the first largest |d|, and run the paired t test behind
 * Prob_t. Zero denominators give kMissing. MaxE and MaxEperc also report the extreme pair, and
 * Prob_t reports its t statistic.
 */
#include "statistics/indices/DifferenceIndices.h"

#include <cmath>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/F_TSubs.h"

namespace odrin {

namespace {

double meanOf(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return fdiv(sum, static_cast<double>(v.size()));
}

// Sums over the pairs of f(k).
template <class F>
double sumOver(std::size_t n, F f) {
  double sum = 0;
  for (std::size_t k = 0; k < n; ++k) sum += f(k);
  return checked(sum);
}

DiffResult valueOf(double v) { return DiffResult{v}; }

// The first pair whose |d| is strictly the largest; 0 when every d is 0.
std::size_t extremePair(const std::vector<double>& d, double& extreme) {
  extreme = 0;
  std::size_t at = 0;
  for (std::size_t k = 0; k < d.size(); ++k)
    if (std::abs(d[k]) > std::abs(extreme)) {
      extreme = d[k];
      at = k;
    }
  return at;
}

// Paired t with se² = (n·Σd² − (Σd)²) / (n²(n − 1)), the sample variance over n. For d = 1, 2, 1:
// (18 − 16) / 18 = 1/9, se 1/3, t = (4/3) / (1/3) = 4. The value is its two-tailed probability on
// n − 1 degrees of freedom.
DiffResult pairedT(const std::vector<double>& d) {
  const double n = static_cast<double>(d.size());
  const double s1 = sumOver(d.size(), [&](std::size_t k) { return d[k]; });
  const double s2 = sumOver(d.size(), [&](std::size_t k) { return d[k] * d[k]; });
  const double spread = checked(n * s2 - s1 * s1);
  // Fewer than two differences, or a negative spread left by rounding, give kMissing.
  if (n * n * (n - 1) <= 0 || spread < 0) return valueOf(kMissing);
  const double se = std::sqrt(spread / (n * n * (n - 1)));
  // Constant differences have no standard error, giving kMissing with t left at −1.
  if (!(se > 0)) return valueOf(kMissing);
  DiffResult r;
  r.t = std::abs(fdiv(s1 / n, se));
  r.value = t_Probability(static_cast<std::int32_t>(n) - 1, r.t, 2);
  return r;
}

}  // namespace

double SeriesPairs::estMean() const { return meanOf(est); }
double SeriesPairs::measMean() const { return meanOf(meas); }

DiffResult differenceIndex(DiffIndex kind, const std::vector<double>& d, const SeriesPairs& s, const Weighting& w) {
  const std::size_t n = d.size();
  const double nd = static_cast<double>(n);
  const std::vector<double>& E = s.est;
  const std::vector<double>& M = s.meas;
  // All difference sums carry the difference weight.
  const auto squares = [&] { return sumOver(n, [&](std::size_t k) { return w.difference * d[k] * d[k]; }); };
  const auto absolutes = [&] { return sumOver(n, [&](std::size_t k) { return w.difference * std::abs(d[k]); }); };
  const auto signedSum = [&] { return sumOver(n, [&](std::size_t k) { return w.difference * d[k]; }); };
  // Weighted squared and absolute deviations of the measured values.
  const auto measuredSquares = [&](double mean) {
    return sumOver(n, [&](std::size_t k) { return w.measured * (M[k] - mean) * (M[k] - mean); });
  };

  switch (kind) {
    case DiffIndex::RMSE:
      return valueOf(fsqrt(squares() / nd));
    // Hand set (measured mean 3): the potential terms 3, 2, 2, 2, 4 square to 37 and the squared
    // differences sum to 9, so D = 1 − 9/37 ≈ 0.757.
    case DiffIndex::D: {
      const double mm = s.measMean();
      const double pe = sumOver(n, [&](std::size_t k) {
        const double t = w.estimated * std::abs(E[k] - mm) + w.measured * std::abs(M[k] - mm);
        return t * t;
      });
      return valueOf(pe == 0 ? kMissing : 1 - squares() / pe);
    }
    case DiffIndex::E: {
      // Any zero measurement makes E kMissing; the sum of d/M is not divided by the count.
      for (double m : M)
        if (m == 0) return valueOf(kMissing);
      return valueOf(sumOver(n, [&](std::size_t k) { return w.difference * d[k] / M[k]; }));
    }
    case DiffIndex::EF:
    case DiffIndex::EFperc: {
      // Hand set: measured spread 10 and squared differences 9 give EF 0.1 and EFperc 90.
      const double sst = measuredSquares(s.measMean());
      if (sst == 0) return valueOf(kMissing);
      return valueOf(kind == DiffIndex::EF ? 1 - squares() / sst : 100 * squares() / sst);
    }
    case DiffIndex::EF1: {
      const double mm = s.measMean();
      const double sad = sumOver(n, [&](std::size_t k) { return w.measured * std::abs(M[k] - mm); });
      return valueOf(sad == 0 ? kMissing : 1 - absolutes() / sad);
    }
    case DiffIndex::GASD: {
      const double mm = s.measMean();
      return valueOf(mm == 0 ? kMissing : checked(100 * absolutes() / (nd * std::abs(mm))));
    }
    case DiffIndex::GSD: {
      const double mm = s.measMean();
      return valueOf(mm == 0 ? kMissing : checked(100 * fsqrt(squares() / nd) / std::abs(mm)));
    }
    case DiffIndex::MAE:
      return valueOf(absolutes() / nd);
    // The mean of |d| / |M| over pairs with nonzero M, in percent. Pairs with M = 0 are skipped
    // rather than making the index missing.
    case DiffIndex::MaxAbsEperc: {
      double sum = 0;
      std::size_t count = 0;
      for (std::size_t k = 0; k < n; ++k)
        if (M[k] != 0) {
          sum += std::abs(w.difference * d[k]) / std::abs(M[k]);
          ++count;
        }
      return valueOf(count == 0 ? kMissing : checked(100 * sum / static_cast<double>(count)));
    }
    case DiffIndex::MaxAbsErr: {
      double extreme;
      extremePair(d, extreme);
      return valueOf(std::abs(extreme));
    }
    case DiffIndex::MaxE: {
      DiffResult r;
      r.extremePair = extremePair(d, r.value);
      return r;
    }
    case DiffIndex::MaxEperc: {
      DiffResult r;
      double extreme;
      r.extremePair = extremePair(d, extreme);
      for (double m : M)
        if (m > r.largestMeasured) r.largestMeasured = m;
      r.value = r.largestMeasured == 0 ? kMissing : checked(100 * extreme / r.largestMeasured);
      return r;
    }
    case DiffIndex::MBE:
      return valueOf(signedSum() / nd);
    case DiffIndex::NMSE: {
      const double sp = sumOver(n, [&](std::size_t k) { return w.product * M[k] * E[k]; });
      return valueOf(sp == 0 ? kMissing : checked(squares() / sp));
    }
    case DiffIndex::RMSV: {
      // When d is estimate minus measurement, the shift equals the mean of d, so this is the
      // spread of d about its mean.
      const double shift = s.estMean() - s.measMean();
      return valueOf(fsqrt(sumOver(n, [&](std::size_t k) { return (d[k] - shift) * (d[k] - shift); }) / nd));
    }
    case DiffIndex::Prob_t:
      return pairedT(d);
  }
  // Reached only for a value outside the enumerators.
  return valueOf(kMissing);
}

}  // namespace odrin
