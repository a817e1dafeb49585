#include "sampling/RankReordering.h"

#include "configuration/FactorSet.h"
#include "sampling/LatinHypercubeMethod.h"

namespace pelmux {

bool RankReordering::start(const FactorSet &set, int rows, Text &error) {
    rows_ = rows;
    if (set.correlationKind() == kStein) {
        stein_.reset(new SteinSample(set, rows, rows, 1));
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

void RankReordering::reorder(SampleDesign &sample, const FactorSet &set, int column, int row) {
    int i = set.sampledIndex(column);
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

} // namespace pelmux
