#include "app/src/HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace qelm::app {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The example season's run peaks at about 4 MB of heap.
constexpr std::size_t kReserve = std::size_t{16} << 20;
// What malloc keeps before each block it hands out.
constexpr std::size_t kBlockHeader = 2 * sizeof(std::size_t);

char* HugePageAbove(char* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return reinterpret_cast<char*>((value + kHugePage - 1) & ~(kHugePage - 1));
}

char* HeapEnd() { return static_cast<char*>(::sbrk(0)); }

// The free space below the first huge page, set aside for the process's life
// and never touched, so the run's blocks start in huge pages (volatile: the
// compiler may not drop a block that is never read).
void* volatile belowHugePages = nullptr;

}  // namespace

void ReserveHeapInHugePages() {
  // Blocks below the reserve stay on the heap (not in mappings of their own),
  // and the heap keeps the reserve when it is trimmed.
  if (mallopt(M_MMAP_THRESHOLD, kReserve) != 1 || mallopt(M_TOP_PAD, kReserve) != 1) return;
  // One byte more than the heap's free top: the heap grows now, by the
  // reserve (volatile: the compiler may not drop an unused block).
  void* volatile block = std::malloc(mallinfo2().keepcost + 1);
  std::free(block);
  char* const end = HeapEnd();
  char* const top = end - mallinfo2().keepcost;  // the free top begins here
  char* const begin = HugePageAbove(top);
  if (end == reinterpret_cast<char*>(-1) || end <= begin + kHugePage) return;
  if (::madvise(begin, static_cast<std::size_t>(end - begin), MADV_HUGEPAGE) != 0) return;
  if (begin - top > static_cast<std::ptrdiff_t>(2 * kBlockHeader))
    belowHugePages = std::malloc(static_cast<std::size_t>(begin - top) - kBlockHeader);
}

}  // namespace qelm::app
