// Quicksorts with the first element as pivot (equal elements go left of it).
#pragma once

#include <cstdint>

namespace pelmux {

// Sorts a[first..last] ascending; adds 1 to *counter per placed pivot.
void quickSort(double *a, int first, int last, long *counter);
// The same, moving index[i] along with a[i].
void quickSortWithIndex(double *a, int first, int last, std::int32_t *index, long *counter);

}  // namespace pelmux
