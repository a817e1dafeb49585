#include "toolbox/numerics/Sorting.h"

#include <utility>

namespace pelmux {
namespace {

template <class Swap>
void sortRange(double *a, int first, int last, long *counter, Swap swapAt) {
  // Recurse on the smaller part and loop on the larger one, so the depth
  // stays logarithmic even on sorted or constant data. The parts are
  // disjoint, so the order they are sorted in changes nothing.
  while (last > first) {
    double pivot = a[first];
    int i = first, j = last + 1;
    do {
      while (i < j - 1 && a[i + 1] <= pivot) ++i;
      while (j > i + 1 && a[j - 1] > pivot) --j;
      if (j - i > 1) {
        swapAt(i + 1, j - 1);
        ++i;
        --j;
      }
    } while (j - i > 1);
    swapAt(first, i);
    ++*counter;
    if (i - 1 - first < last - j) {
      sortRange(a, first, i - 1, counter, swapAt);
      first = j;
    } else {
      sortRange(a, j, last, counter, swapAt);
      last = i - 1;
    }
  }
}

}  // namespace

void quickSort(double *a, int first, int last, long *counter) {
  sortRange(a, first, last, counter, [a](int x, int y) { std::swap(a[x], a[y]); });
}

void quickSortWithIndex(double *a, int first, int last, std::int32_t *index, long *counter) {
  sortRange(a, first, last, counter, [a, index](int x, int y) {
    std::swap(a[x], a[y]);
    std::swap(index[x], index[y]);
  });
}

}  // namespace pelmux
