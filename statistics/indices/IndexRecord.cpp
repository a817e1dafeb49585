/*
 * Turns an index's per-series values into a summary record. limitsOf picks how the confidence
 * limits are bounded from the index name, and Build_IndexRecord then dispatches on the mode. The
 * paired modes get a mean, a standard error and a t-based interval. Unpaired_Average takes its
 * single value as the mean and the caller's replicate term as the interval. Any other mode records
 * only the mean and a note. An unusable element makes the mean unusable, which in turn clears the
 * interval.
 */
#include "statistics/indices/IndexRecord.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "statistics/core/Arithmetic.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/F_TSubs.h"

namespace odrin {

namespace {

constexpr const char* kNoStatistics = "No statistics in this mode";
constexpr const char* kNotDefined = "[not defined]";
// The paired modes' note of the probability index, spelled as clients know it.
constexpr const char* kProbNotDefined = "[not definded]";

// How an index's confidence limits are bounded.
enum class Limits {
  FromZero,      // errors: lower limit 0
  UpToOne,       // efficiencies: upper limit 1
  Symmetric,     // mean plus and minus the interval
  NoReplicates,  // symmetric; not defined for averaged replicates
  FromZeroNoReplicates,
  Probability,  // no interval at all
};

// Any name not listed, unknown names included, gets symmetric limits.
Limits limitsOf(const std::string& name) {
  static const std::set<std::string> fromZero{"RMSV", "RMSE", "GSD", "NMSE", "GASD"};
  static const std::set<std::string> upToOne{"D", "EF", "EF1"};
  if (fromZero.count(name)) return Limits::FromZero;
  if (upToOne.count(name)) return Limits::UpToOne;
  if (name == "CD" || name == "CRM") return Limits::NoReplicates;
  if (name == "FB" || name == "SB") return Limits::FromZeroNoReplicates;
  if (name == "Prob_t") return Limits::Probability;
  return Limits::Symmetric;
}

bool anyMissing(const Array1& v) {
  return std::any_of(v.values().begin(), v.values().end(), [](double x) { return !isUsable(x); });
}

// With mean 0.3 and interval 0.5: FromZero gives 0.8 and 0; Symmetric gives 0.8 and -0.2; UpToOne
// gives 1 and -0.2.
void setLimits(ODRINvar_Index& r, Limits limits) {
  const bool fromZero = limits == Limits::FromZero || limits == Limits::FromZeroNoReplicates;
  r.UpperLimit = limits == Limits::UpToOne ? 1.0 : checked(r.mean + r.ConfInterval);
  r.LowerLimit = fromZero ? 0.0 : checked(r.mean - r.ConfInterval);
}

void clearInterval(ODRINvar_Index& r) { r.ConfInterval = r.UpperLimit = r.LowerLimit = kMissing; }

// Fewer than two series leave no standard error, so t and the interval are cleared as well. Prob_t
// is handled before the mean check, so it gets its note even when the mean is undefined.
void pairedStatistics(ODRINvar_Index& r, Limits limits, double t) {
  const std::int32_t n = r.Value.ubound();
  if (n < 2) {
    r.StandardError = r.t_Student = kMissing;
    clearInterval(r);
    return;
  }
  r.t_Student = t;
  if (limits == Limits::Probability) {
    r.StandardError = kMissing;
    clearInterval(r);
    r.Note = kProbNotDefined;
    return;
  }
  if (!isUsable(r.mean)) {  // an undefined series leaves nothing to summarise
    r.StandardError = kMissing;
    clearInterval(r);
    return;
  }
  r.StandardError = StandardError_OfMean(r.Value);
  r.ConfInterval = checked(r.t_Student * r.StandardError);
  setLimits(r, limits);
}

// Unpaired_Average has a single series, so Value(1) is the mean. Decomposition parts are checked
// first and get no t or interval whatever their limits.
void averagedStatistics(ODRINvar_Index& r, Limits limits, double term, double t, bool replicated) {
  r.mean = r.Value(1);
  r.StandardError = kMissing;
  r.t_Student = t;
  if (replicated) {
    r.t_Student = kMissing;
    clearInterval(r);
    r.Note = kNotDefined;
    return;
  }
  switch (limits) {
    case Limits::NoReplicates:
    case Limits::FromZeroNoReplicates:
      clearInterval(r);
      r.Note = kNotDefined;
      return;
    case Limits::Probability:
      r.Value(1) = kMissing;
      clearInterval(r);
      r.Note = kNotDefined;
      return;
    default:
      break;
  }
  // A missing mean or replicate term leaves the interval and limits missing rather than computing
  // them from it.
  if (!isUsable(r.mean) || !isUsable(term)) {
    clearInterval(r);
    return;
  }
  r.ConfInterval = term;
  setLimits(r, limits);
}

}  // namespace

double Mean_OfValues(const Array1& v) {
  if (anyMissing(v)) return kMissing;
  double sum = 0;
  for (double x : v.values()) sum += x;
  // Arrays count from 1, so ubound is the number of values.
  return fdiv(sum, v.ubound());
}

double StandardError_OfMean(const Array1& v) {
  const double n = v.ubound();
  if (n < 2) return kMissing;
  if (anyMissing(v)) return kMissing;
  double sum = 0, squares = 0;
  for (double x : v.values()) {
    sum += x;
    squares += x * x;
  }
  // Equal values can leave a rounding residue below zero.
  const double spread = std::max(0.0, checked(n * squares - sum * sum));
  // This equals the sample standard deviation over sqrt(n): values 1, 2, 3 give spread 3 * 14 - 36
  // = 6 and sqrt(6) / sqrt(2) / 3 ≈ 0.577.
  return std::sqrt(spread) / std::sqrt(n - 1) / n;
}

double Get_tCritical(double Prob_level, std::int32_t df) { return t_Critical(df, Prob_level, 2); }

ODRINvar_Index Build_IndexRecord(const std::string& name, const Array1& v, double term, std::int32_t Mode, double t,
                                 bool replicated) {
  ODRINvar_Index r;
  r.Value = v;
  const Limits limits = limitsOf(name);
  switch (Mode) {
    case Paired_Columns:
    case Paired_rows:
      r.mean = Mean_OfValues(v);
      pairedStatistics(r, limits, t);
      break;
    case Unpaired_Average:
      averagedStatistics(r, limits, term, t, replicated);
      break;
    default:
      r.mean = Mean_OfValues(v);
      r.StandardError = r.t_Student = kMissing;
      clearInterval(r);
      r.Note = kNoStatistics;
      break;
  }
  return r;
}

}  // namespace odrin
