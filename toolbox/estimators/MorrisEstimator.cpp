#include "toolbox/estimators/MorrisEstimator.h"

#include <algorithm>
#include <cmath>

namespace pelmux {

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
  appendFactorRecords(input.factors, 2);

  Seq<double> effects(static_cast<std::size_t>(d) * r);
  for (int o = 0; o < outputCount_; ++o) {
    std::fill(effects.begin(), effects.end(), 0.0);
    int column = -1;
    for (int i = 0; i < n; ++i) {
      if (changed[i] == -1) {
        if (++column >= r) {
          clear();
          return fail("The sample holds more trajectories than the Morris design");
        }
      } else if (changed[i] >= 0 && changed[i] < d && column >= 0) {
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
