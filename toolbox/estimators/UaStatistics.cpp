/*
 * Computes per-output statistics over the runs of a matrix with one column per output and one row
 * per run: extremes, mean, population standard deviation, skewness, excess kurtosis, and 101-point
 * frequency curves on a linear and a logarithmic scale. compute clears the object, sizes every
 * per-output array, then lets computeColumn fill each column's slot. The two half-widths and
 * rangeFraction are derived later from the stored deviation, level1_ and the runs counted in the
 * linear curve. writeSection and readSection keep one text layout: counts, levels, names, six
 * moment lines, then all linear and all logarithmic curves.
 */
#include "toolbox/estimators/UaStatistics.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/numerics/Tables.h"

#include <algorithm>
#include <cmath>

namespace pelmux {
namespace {

// Bound on the rest of the line after the two levels, which readSection discards before the names.
constexpr std::size_t kStatisticsLineLimit = 998;

// Point of a 101-point curve for a share of the range, 0 to 100. An output
// whose runs are all equal (no range) counts them all at point 0.
int curvePoint(double offset, double range) {
  // The negated tests also send a NaN range or offset to point 0. Example: offset 2 of range 3
  // gives share 66.67, hence point 66; an offset equal to the range lands on point 100.
  if (!(range > 0) || !(offset > 0)) return 0;
  double share = 100 * offset / range;
  return share >= 100 ? 100 : static_cast<int>(share);
}

}  // namespace

void UaStatistics::clear() {
  for (Seq<double> *values : moments()) values->clear();
  linear_.clear();
  log_.clear();
  names_.clear();
  outputs_ = runs_ = 0;
}

int UaStatistics::compute(const char *const *names, const SampleDesign &values) {
  Seq<Text> copied;
  // A null names array or a null entry becomes an empty name, so every column still gets one name.
  for (int i = 0; i < values.columns(); ++i) copied.emplace_back(names && names[i] ? names[i] : "");
  return compute(copied, values);
}

int UaStatistics::compute(const Seq<Text> &names, const SampleDesign &values) {
  // Clearing first drops the results of an earlier compute before the arrays are sized again.
  clear();
  outputs_ = values.columns();
  runs_ = values.filled();
  names_ = names;
  for (Seq<double> *v : moments()) v->assign(outputs_, 0.0);
  linear_.assign(outputs_, FrequencyCurve{});
  log_.assign(outputs_, FrequencyCurve{});
  for (int i = 0; i < outputs_; ++i) computeColumn(i, values);
  return 1;
}

void UaStatistics::computeColumn(int i, const SampleDesign &values) {
  // The bounds start at ±1e308 so that the first run replaces both; with no runs they stay there.
  double low = 1e308, high = -1e308, sum = 0;
  for (int r = 0; r < runs_; ++r) {
    double x = values.row(r)[i];
    if (x > high) high = x;
    if (x < low) low = x;
    sum += x;
  }
  // With zero runs the mean is 0 rather than a division by zero.
  const double mean = runs_ > 0 ? sum / runs_ : 0;
  double d2 = 0, d3 = 0, d4 = 0;
  for (int r = 0; r < runs_; ++r) {
    double d = values.row(r)[i] - mean;
    d2 += d * d;
    d3 += d * d * d;
    d4 += d * d * d * d;
  }
  // Population deviation, dividing by the run count: runs 1, 2, 3, 4 give mean 2.5, d2 = 5 and sd
  // = √1.25.
  const double sd = runs_ > 0 ? std::sqrt(d2 / runs_) : 0;
  minimum_[i] = low;
  maximum_[i] = high;
  mean_[i] = mean;
  stdDev_[i] = sd;
  // One run or no spread: no shape to measure, so both stay 0.
  if (runs_ > 1 && sd > 0) {
    // Both divide by runs − 1. For runs 1 to 4, d3 is 0 and d4 = 10.25, so kurtosis = 10.25 /
    // (1.5625 · 3) − 3.
    skewness_[i] = d3 / (sd * sd * sd * (runs_ - 1));
    kurtosis_[i] = d4 / (sd * sd * sd * sd * (runs_ - 1)) - 3;
  }

  FrequencyCurve &linear = linear_[i];
  // Point j sits at j percent of the way from low to high; runs 1 to 4 fall on points 0, 33, 66
  // and 100.
  for (int j = 0; j <= 100; ++j) linear[j] = {low + (high - low) * j * 0.01, 0};
  for (int r = 0; r < runs_; ++r) linear[curvePoint(values.row(r)[i] - low, high - low)].count += 1;

  FrequencyCurve &logarithmic = log_[i];
  // A logarithm needs a positive minimum, so the curve keeps the (0, 0) points that compute
  // assigned.
  if (runs_ == 0 || low <= 0) return;  // every point stays (0, 0)
  const double logLow = std::log(low), logHigh = std::log(high);
  for (int j = 0; j <= 100; ++j) logarithmic[j] = {logLow + (logHigh - logLow) * j * 0.01, 0};
  for (int r = 0; r < runs_; ++r)
    logarithmic[curvePoint(std::log(values.row(r)[i]) - logLow, logHigh - logLow)].count += 1;
}

// After compute this equals runs_; after readSection it is the sum of the counts read from the
// file.
long UaStatistics::curveRuns(int i) const {
  long n = 0;
  for (const CurvePoint &p : linear_[i]) n += static_cast<long>(p.count);
  return n;
}

double UaStatistics::chebyshevHalfWidth(int i) const {
  if (!valid(i)) return kAbsent;
  long n = curveRuns(i);
  // With level1 0.75 the factor is √(1/0.25) = 2, so four runs with sd √1.25 give 2·√1.25/2. A
  // level of 1 makes the width infinite, which is returned as 0.
  double width = n > 0 ? stdDev_[i] * std::sqrt(1 / (1 - level1_)) / std::sqrt(static_cast<double>(n)) : 0;
  return std::isfinite(width) ? width : 0;
}

double UaStatistics::tableHalfWidth(int i) const {
  if (!valid(i)) return kAbsent;
  long n = curveRuns(i);
  // The run count is clamped to 2^30 so it fits the int the table lookup takes.
  double c = coefficientTable(static_cast<int>(std::min<long>(n, 1L << 30)), static_cast<float>(level1_));
  if (c < 0) return -1;
  return c * stdDev_[i] / std::sqrt(static_cast<double>(n));
}

// Each curve point counts as a bin from its x to the next x, and a bin partly inside [low, high]
// adds its count in proportion to the overlap. Example: a bin of width 0.03 at x = 1 holding 2
// runs, with low 1.015, adds 1. A constant output has zero width, so whole counts of points inside
// the range are taken. On the log scale the bounds are logged, and a low of 0 or less is taken as
// −1e308.
double UaStatistics::rangeFraction(double low, double high, int i, int logScale) const {
  if (high <= low || !valid(i)) return 0;
  const FrequencyCurve &curve = logScale ? log_[i] : linear_[i];
  long n = curveRuns(i);
  if (n == 0) return 0;
  if (logScale) {
    if (high <= 0) return 0;
    low = low > 0 ? std::log(low) : -1e308;
    high = std::log(high);
  }
  const double width = curve[1].x - curve[0].x;
  double counted = 0;
  for (const CurvePoint &p : curve) {
    if (width <= 0) {
      counted += p.x >= low && p.x <= high ? p.count : 0;
      continue;
    }
    double covered = std::min(p.x + width, high) - std::max(p.x, low);
    if (covered > 0) counted += p.count * covered / width;
  }
  // The share is of every run counted in the linear curve.
  return counted / n;
}

const char *UaStatistics::outputName(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < names_.size() ? names_[i].c_str() : nullptr;
}

void UaStatistics::writeSection(std::ostream &out) const {
  // Order: outputs, runs, level2 then level1, one name per line, six moment lines of tab-ended
  // values, all linear curves, then all logarithmic ones. readSection expects exactly this order.
  out << outputs_ << '\n' << runs_ << '\n';
  putNumber(out, level2_);
  out << '\t';
  putNumber(out, level1_);
  out << '\n';
  for (const Text &name : names_) out << name << '\n';
  for (const Seq<double> *values : moments()) {
    for (double v : *values) {
      putNumber(out, v);
      out << '\t';
    }
    out << '\n';
  }
  for (const Seq<FrequencyCurve> *curves : {&linear_, &log_})
    for (const FrequencyCurve &curve : *curves) {
      for (const CurvePoint &p : curve) {
        putNumber(out, p.x);
        out << '\t';
        putNumber(out, p.count);
        out << '\t';
      }
      out << '\n';
    }
}

void UaStatistics::readSection(std::istream &in) {
  clear();
  int outputs = 0;
  // A count of 0, or no number at all, leaves the object cleared and reads nothing further.
  if (!(in >> outputs) || outputs == 0) return;
  int runs = 0;
  in >> runs >> level2_ >> level1_;
  Text line;
  // Discards the rest of this line so that the names begin on the next one.
  readLine(in, line, kStatisticsLineLimit);
  if (!in) return;
  // A name line per output, then its moments and both frequency curves.
  constexpr std::uint64_t kNumbersPerOutput = 6 + 2 * 2 * std::tuple_size_v<FrequencyCurve>;
  // A negative count, or one declaredCountFits rejects for this stream, fails the stream before
  // any array is sized by it.
  if (outputs < 0 || !declaredCountFits(in, static_cast<std::uint64_t>(outputs) * (1 + kNumbersPerOutput))) {
    in.setstate(std::ios::failbit);
    return;
  }
  for (int i = 0; i < outputs; ++i) {
    // Names as long as the Model and Spop sections keep them.
    if (!readNameLine(in, line, kSectionLineLimit, WholeLine::kOutputName)) return;
    names_.push_back(line);
  }
  for (Seq<double> *values : moments()) {
    values->assign(outputs, 0.0);
    for (double &v : *values) in >> v;
  }
  for (Seq<FrequencyCurve> *curves : {&linear_, &log_}) {
    curves->assign(outputs, FrequencyCurve{});
    for (FrequencyCurve &curve : *curves)
      for (CurvePoint &p : curve) in >> p.x >> p.count;
  }
  // On any failed read every array is cleared. outputs_ and runs_ are set only after success, so
  // valid() rejects every index until then.
  if (!in) {
    clear();
    return;
  }
  outputs_ = outputs;
  runs_ = runs;
}

}  // namespace pelmux
