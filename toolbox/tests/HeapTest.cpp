// The private arena: blocks come zero-filled, also when they are reused, and
// everything a factor takes goes back when it is destroyed.
#include "toolbox/configuration/FactorSet.h"
#include "toolbox/core/Heap.h"
#include "toolbox/factors/Truncatable.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pelmux;

// Each size is filled with 0xAB, freed and requested again with the same size and alignment 8, so
// a block handed back from reuse must arrive with every byte zero.
TEST(Heap, ReusedBlocksComeZeroFilled) {
  for (std::size_t size : {std::size_t(24), std::size_t(4096), std::size_t(200000)}) {
    void *first = heap().allocate(size, 8);
    std::memset(first, 0xAB, size);
    heap().deallocate(first, size, 8);
    auto *again = static_cast<unsigned char *>(heap().allocate(size, 8));
    bool zero = true;
    for (std::size_t i = 0; i < size; ++i) zero = zero && again[i] == 0;
    EXPECT_TRUE(zero) << size;
    heap().deallocate(again, size, 8);
  }
}

// The in-use count must rise while the three factors are held and return exactly to its starting
// value once the set and the Normal with its percentile table are destroyed at the closing brace.
TEST(Heap, FactorsTakeFromTheArenaAndGiveEverythingBack) {
  std::size_t before = heapBytesInUse();
  {
    FactorSet set;
    for (const char *name : {"a", "b", "c"}) {
      Owned<Factor> f(new Normal);
      f->setName(name);
      FactorLink link;
      link.name = name;
      set.add(std::move(f), link);
    }
    EXPECT_GT(heapBytesInUse(), before);
    Normal n;
    n.buildPercentileTable();
  }
  EXPECT_EQ(heapBytesInUse(), before);
}
