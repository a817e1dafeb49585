// The rank re-ordering phase of the Latin hypercube and random designs: each
// sampled column is sorted and row r receives the value of its target rank.
#pragma once

#include "sampling/CorrelationInduction.h"

namespace pelmux {

class FactorSet;
class SampleDesign;

class RankReordering {
public:
    // Builds the Iman-Conover ranks (kind 1) or the Stein ranks in one block
    // of N rows; false with a message when they cannot be had.
    bool start(const FactorSet &set, int rows, Text &error);
    // Row r of column c takes the value of its target rank; row 0 sorts the
    // column first (nothing for a factor that is not sampled).
    void reorder(SampleDesign &sample, const FactorSet &set, int column, int row);
    void finish();
    // The whole re-ordering phase of a design, cell by cell until `progress`
    // (25 to 50) reaches `target`: the progress reached, 50 when done, or -1
    // with `error` set when the ranks cannot be had.
    float run(SampleDesign &sample, const FactorSet &set, int &step, int &row, int columns, int rows,
              float target, float &progress, Text &error);
    bool started() const { return imanConover_ || stein_; }

private:
    Owned<ImanConover> imanConover_;
    Owned<SteinSample> stein_;
    Seq<double> sorted_;
    int rows_ = 0;
};

} // namespace pelmux
