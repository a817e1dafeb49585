/*
 * Runs the rank re-ordering after a design's cells are drawn. start builds Iman-Conover or Stein
 * ranks once, and run walks every column and row through reorderCell using the caller's counters
 * so it can pause. finish releases the ranks and the sort buffer.
 */
#include "toolbox/sampling/RankReordering.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/sampling/DesignSupport.h"

namespace pelmux {

float RankReordering::run(SampleDesign &sample, const FactorSet &set, const FactorRoles &roles, int &step, int &row,
                          int N, float target, float &progress, Text &error) {
  // Ranks are built only when none exist and the counters are at zero, so a resumed run keeps the
  // ones it has.
  if (!started() && step == 0 && row == 0 && !start(set, N, error)) return -1;
  const int K = static_cast<int>(roles.position.size());
  // Column by column, in column order (not generation order).
  CellRun outcome = runCells(
      step, row, K, N, target, progress,
      [&](int c, int r) {
        reorder(sample, roles.position[c], c, r);
        return true;
      },
      [&](int c, int done) { return ((static_cast<double>(N) * c + done) / (static_cast<double>(K) * N) + 1) * 25; });
  if (outcome == CellRun::Paused) return progress;
  finish();
  return progress = 50;
}

bool RankReordering::start(const FactorSet &set, int rows, Text &error) {
  rows_ = rows;
  if (set.correlationKind() == kStein) {
    stein_.reset(new SteinSample(set, rows, rows, 1));
    // With no distributed factor, an unusable Stein sample is still accepted.
    if (!stein_->usable() && set.distributionCount() > 0) {
      error = "The Stein sample does not hold enough rows for the sample to generate";
      stein_.reset();
      return false;
    }
    return true;
  }
  imanConover_.reset(new ImanConover(set, rows));
  if (!imanConover_->isPositiveDefinite()) {
    // Every rank would be 0, giving each row the column minimum.
    error = kNotPositiveDefinite;
    imanConover_.reset();
    return false;
  }
  return true;
}

void RankReordering::reorder(SampleDesign &sample, int i, int column, int row) {
  if (i < 0) return;
  if (imanConover_)
    reorderCell(sample, column, 0, rows_, row, sorted_, [&](int r) { return imanConover_->rankAt(i, r); });
  else if (stein_)
    reorderCell(sample, column, 0, rows_, row, sorted_, [&](int r) { return stein_->rankAt(i, r); });
}

void RankReordering::finish() {
  imanConover_.reset();
  stein_.reset();
  Seq<double>().swap(sorted_);
}

}  // namespace pelmux
