// Rank re-ordering shared by the Latin hypercube, random and replicated designs.
#include "configuration/SampleDesign.h"
#include "numerics/Sorting.h"

namespace pelmux {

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

template <class RankAt>
void reorderColumn(SampleDesign &sample, int c, int first, int rows, Seq<double> &sorted, RankAt rankAt) {
    for (int r = 0; r < rows; ++r) reorderCell(sample, c, first, rows, r, sorted, rankAt);
}

} // namespace pelmux
