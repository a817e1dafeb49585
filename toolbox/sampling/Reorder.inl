// Rank re-ordering shared by the Latin hypercube, random and replicated designs.
#include "configuration/SampleDesign.h"
#include "numerics/Sorting.h"

namespace pelmux {

template <class RankAt>
void reorderColumn(SampleDesign &sample, int c, int first, int rows, Seq<double> &sorted, RankAt rankAt) {
    sorted.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) sorted[r] = sample.row(first + r)[c];
    long counter = 0;
    quickSort(sorted.data(), 0, rows - 1, &counter);
    for (int r = 0; r < rows; ++r) {
        int k = rankAt(r);
        sample.row(first + r)[c] = sorted[k >= 0 && k < rows ? k : 0];
    }
}

} // namespace pelmux
