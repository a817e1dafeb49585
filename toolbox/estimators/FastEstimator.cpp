/*
 * Computes FAST indices from outputs laid along the design's search curves. compute builds one
 * record per factor, or per group and ungrouped factor in variant 2, and pairs each sampled record
 * with the layout's next unit. For each output it centres each curve and sums harmonic powers.
 * Classic designs read every curve from run 0, extended ones read the units' curves end to end.
 * Each record keeps first-order then total per output.
 */
#include "toolbox/estimators/FastEstimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmux {

double fourierPower(const double *y, int n, int p, int f, bool classicEven) {
  double a = 0, b = 0;
  const double step = 2 * std::numbers::pi * p * f / n;
  if (classicEven) {
    // An even n has no centre value: n = 4 gives m = 2, and j = 1 pairs y[1] with y[2], j = 2
    // pairs y[0] with y[3].
    const int m = n / 2;
    for (int j = 1; j <= m; ++j) {
      a += (y[m - j] + y[m + j - 1]) * std::cos(step * j);
      b += (y[m + j - 1] - y[m - j]) * std::sin(step * j);
    }
  } else {
    const int m = (n - 1) / 2;
    // An odd n puts its centre value into the cosine sum alone: n = 5 gives m = 2 and the pairs
    // (1, 3) and (0, 4).
    a = y[m];
    for (int j = 1; j <= m; ++j) {
      a += (y[m - j] + y[m + j]) * std::cos(step * j);
      b += (y[m + j] - y[m - j]) * std::sin(step * j);
    }
  }
  a /= n;
  b /= n;
  return 2 * (a * a + b * b);
}

void FastEstimator::clear() {
  SaEstimator::clear();
  unitCount_ = 0;
}

void FastEstimator::buildRecords(const FactorSet &factors, const FastLayout &layout) {
  if (layout.variant != 2) {
    appendFactorRecords(factors, 2);
  } else {
    for (const Text &group : layout.groupNames) appendRecord(group, kStatusSampled, 2);
    for (int i = 0; i < factorCount_; ++i) {
      const Text &name = factors.factor(i)->name;
      // Factors listed as group members are left out, since their group's record already stands
      // for them.
      if (std::find(layout.memberNames.begin(), layout.memberNames.end(), name) == layout.memberNames.end())
        appendRecord(name, recordStatus(factors, i), 2);
    }
  }
  unitCount_ = static_cast<int>(records_.size());
}

double FastEstimator::centredCurve(const SampleDesign &outputs, int o, int first, int count, Seq<double> &buffer) {
  buffer.resize(count);
  double mean = 0;
  for (int j = 0; j < count; ++j) mean += buffer[j] = outputs.row(first + j)[o];
  mean /= count;
  double squares = 0;
  for (double &v : buffer) {
    v -= mean;
    squares += v * v;
  }
  return squares;
}

int FastEstimator::compute(const AnalysisInput &input, const SampleDesign &outputs) {
  clear();
  if (!checkShapes(input.factors, input.sample, outputs)) return 0;
  if (input.design.methodCode != 0) return fail("The sample was not made by the FAST design");
  const FastLayout &layout = input.design.fast;
  buildRecords(input.factors, layout);
  const bool classic = layout.variant == 0;

  // Every unit's curves must lie inside the outputs: runs are read by position.
  std::size_t unit = 0;
  long runs = 0;
  for (const SaIndexRecord &record : records_) {
    // Only sampled records consume a unit, in order, so the k-th sampled record reads the k-th
    // unit.
    if (record.status != kStatusSampled) continue;
    if (unit >= layout.units.size()) return fail("The FAST design holds fewer units than the analysis needs");
    const FastUnit &u = layout.units[unit++];
    if (u.resamplings >= 1 && u.curveLength < 2) return fail("The FAST design's curves are too short");
    // All classic curves start at run 0, so the longest one bounds the runs; extended curves
    // follow one another, so units of 2 × 65 and 3 × 65 runs need 325.
    if (classic)
      runs = std::max<long>(runs, u.curveLength);
    else if (u.resamplings >= 1)
      runs += static_cast<long>(u.resamplings) * u.curveLength;
  }
  if (outputCount_ > 0 && runs > outputs.filled())
    return fail("The model outputs hold fewer runs than the FAST design");

  Seq<double> y;
  for (int o = 0; o < outputCount_; ++o) {
    unit = 0;
    int next = 0;
    for (SaIndexRecord &record : records_) {
      double &first = record.values[2 * o], &total = record.values[2 * o + 1];
      first = total = 0;
      if (record.status != kStatusSampled) continue;
      const FastUnit &u = layout.units[unit++];
      const int n = u.curveLength;
      if (classic) {
        double d = centredCurve(outputs, o, 0, n, y) / (n - 1), v = 0;
        // Powers at harmonics 1 to 4 of the unit's frequency (4, 8, 12 and 16 for omega 4), taken
        // against the curve's sample variance.
        for (int p = 1; p <= 4; ++p) v += fourierPower(y.data(), n, p, u.omega, n % 2 == 0);
        first = d == 0 ? 0 : v / d;
        continue;
      }
      if (u.resamplings < 1) continue;
      double d = 0, v = 0, low = 0;
      // Variances and powers are summed over the unit's curves before dividing, so each index is a
      // ratio of sums; next carries the run position on to the following unit.
      for (int curve = 0; curve < u.resamplings; ++curve, next += n) {
        d += centredCurve(outputs, o, next, n, y) / (n - 1);
        for (int p = 1; p <= 4; ++p) v += fourierPower(y.data(), n, p, u.omega, false);
        // Power summed at frequencies 1 to omega / 2 (1 to 4 for omega 8); its share of the
        // variance, taken from 1, gives the total index.
        for (int p = 1; p <= u.omega / 2; ++p) low += fourierPower(y.data(), n, p, 1, false);
      }
      if (d != 0) {
        first = v / d;
        total = 1 - low / d;
      }
    }
  }
  computed_ = 1;
  return 1;
}

void FastEstimator::writeSection(std::ostream &out) const {
  out << kFastEstimator << '\n' << factorCount_ << '\n' << outputCount_ << '\n' << unitCount_ << '\n';
  writeIndexes(out);
}

void FastEstimator::readSection(std::istream &in) {
  clear();
  int f = 0, o = 0, units = 0;
  in >> f >> o >> units;
  setFactorCount(f);
  setOutputCount(o);
  if (!readIndexes(in, units, 2)) return;
  unitCount_ = static_cast<int>(records_.size());
  computed_ = 1;
}

}  // namespace pelmux
