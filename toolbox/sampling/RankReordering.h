// The rank re-ordering phase of the Latin hypercube and random designs: each
// sampled column is sorted and row r receives the value of its target rank.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/sampling/CorrelationInduction.h"

namespace pelmux {

class FactorSet;
struct FactorRoles;

// Re-orders the `rows` values of column c from row `first` on so that row
// first + r receives the value of rank rankAt(r) among them, one row per call
// (row 0 sorts the block into `sorted`), so a generation can pause. The
// replicated design uses it on each replication's block.
template <class RankAt>
void reorderCell(SampleDesign &sample, int c, int first, int rows, int r, Seq<double> &sorted, RankAt rankAt) {
  if (r == 0) {
    sorted.resize(static_cast<std::size_t>(rows));
    for (int n = 0; n < rows; ++n) sorted[n] = sample.row(first + n)[c];
    long counter = 0;
    quickSort(sorted.data(), 0, rows - 1, &counter);
  }
  int k = rankAt(r);
  sample.row(first + r)[c] = sorted[k >= 0 && k < rows ? k : 0];
}

class RankReordering {
 public:
  // The whole re-ordering phase of a design, cell by cell until `progress`
  // (25 to 50) reaches `target`: the progress reached, 50 when done, or -1
  // with `error` set when the ranks cannot be had.
  float run(SampleDesign &sample, const FactorSet &set, const FactorRoles &roles, int &step, int &row, int rows,
            float target, float &progress, Text &error);
  void finish();

 private:
  // Builds the Iman-Conover ranks (kind 1) or the Stein ranks in one block
  // of N rows; false with a message when they cannot be had.
  bool start(const FactorSet &set, int rows, Text &error);
  // Row r of column c takes the value of its target rank; row 0 sorts the
  // column first (nothing for a factor that is not sampled, i < 0).
  void reorder(SampleDesign &sample, int i, int column, int row);
  bool started() const { return imanConover_ || stein_; }

  Owned<ImanConover> imanConover_;
  Owned<SteinSample> stein_;
  Seq<double> sorted_;
  int rows_ = 0;
};

}  // namespace pelmux
