/*
 * Computes Morris screening measures. compute checks the layout against the sample, the outputs
 * and the sampled factors, and confirms with trajectoriesFitTheSample that the rows really are
 * one-at-a-time trajectories. Then, for each output, it fills a table of absolute elementary
 * effects, one row per sampled position and one column per trajectory, and reduces each row to a
 * mean and a spread. Records hold two values per output, mean then spread.
 */
#include "toolbox/estimators/MorrisEstimator.h"

#include <algorithm>
#include <cmath>

namespace pelmux {

namespace {

// Whether the first n rows form trajectories of d + 1 points in which each
// step changes at most one sampled factor, and none twice: the design's
// one-at-a-time steps over the set's sampled factors.
bool trajectoriesFitTheSample(const AnalysisInput &input, const Seq<std::int32_t> &changed, int n, int d) {
  const SampleDesign &sample = input.sample;
  // sampled marks columns whose factor is a distribution; seen marks the positions already stepped
  // in the current trajectory and is reset at each start.
  Seq<char> sampled(static_cast<std::size_t>(sample.columns()), 0), seen(static_cast<std::size_t>(d), 0);
  for (int c = 0; c < sample.columns(); ++c) sampled[c] = input.factors.isDistribution(c) == 1;
  for (int i = 0; i < n; ++i) {
    if (changed[i] == -1) {
      std::fill(seen.begin(), seen.end(), 0);
      continue;
    }
    if (i == 0) return false;  // no trajectory starts there
    const double *now = sample.row(i), *before = sample.row(i - 1);
    int differing = 0;
    for (int c = 0; c < sample.columns(); ++c) differing += sampled[c] && now[c] != before[c];
    if (differing > 1) return false;
    // A -2 row has passed the difference check and names no factor to mark.
    if (changed[i] < 0) continue;
    if (changed[i] >= d || seen[changed[i]]) return false;
    seen[changed[i]] = 1;
  }
  return true;
}

}  // namespace

int MorrisEstimator::compute(const AnalysisInput &input, const SampleDesign &outputs) {
  clear();
  if (!checkShapes(input.factors, input.sample, outputs)) return 0;
  if (input.design.methodCode != 4) return fail("The sample was not made by the Morris design");
  const MorrisLayout &layout = input.design.morris;
  const int r = layout.trajectories, n = layout.executions;
  const int d = input.factors.distributionCount();
  if (r < 1) return fail("The Morris design holds no trajectory");
  if (input.sample.filled() < n || (outputCount_ > 0 && outputs.filled() < n))
    return fail("The model outputs hold fewer runs than the Morris design");
  const Seq<std::int32_t> &changed = layout.changed;
  if (changed.size() < static_cast<std::size_t>(n)) return fail("The Morris design lists no changed factors");
  // Trajectories of another length were made for another number of factors
  // (more trajectories than the design's are refused on the way).
  if (n % (d + 1) != 0 || n / (d + 1) < r) return fail(kMadeForOtherFactors);
  if (!trajectoriesFitTheSample(input, changed, n, d))
    return fail("The sample's rows are not the Morris design's trajectories: make the sample again");
  appendFactorRecords(input.factors, 2);

  Seq<double> effects(static_cast<std::size_t>(d) * r);
  for (int o = 0; o < outputCount_; ++o) {
    std::fill(effects.begin(), effects.end(), 0.0);
    int column = -1;
    for (int i = 0; i < n; ++i) {
      if (changed[i] == -1) {
        // column starts at -1, so rows before the first start add nothing; clear drops the records
        // already appended before failing.
        if (++column >= r) {
          clear();
          return fail("The sample holds more trajectories than the Morris design");
        }
      } else if (changed[i] >= 0 && changed[i] < d && column >= 0) {
        // Slots of a factor that no step changed in a trajectory stay 0 and still count towards
        // its mean and spread.
        effects[static_cast<std::size_t>(changed[i]) * r + column] =
            std::fabs(2 * (outputs.row(i - 1)[o] - outputs.row(i)[o]));
      }
    }
    int row = 0;
    for (SaIndexRecord &record : records_) {
      double &mean = record.values[2 * o], &spread = record.values[2 * o + 1];
      if (record.status != kStatusSampled) {
        mean = spread = 0;
        continue;
      }
      double s = 0, q = 0;
      for (int t = 0; t < r; ++t) {
        double e = effects[static_cast<std::size_t>(row) * r + t];
        s += e;
        q += e * e;
      }
      // row advances only over sampled records, so the k-th sampled record reads the effects of
      // position k.
      ++row;
      mean = std::fabs(s / r);
      // One trajectory has no spread to measure.
      spread = r > 1 ? std::sqrt(std::fmax(r * q - s * s, 0.0) / ((r - 1.0) * r)) : 0;
    }
  }
  computed_ = 1;
  return 1;
}

void MorrisEstimator::writeSection(std::ostream &out) const { writeFactorRecordSection(out, kMorrisEstimator); }

void MorrisEstimator::readSection(std::istream &in) { readFactorRecordSection(in, 2); }

}  // namespace pelmux
