/*
 * Builds the process's one arena: a pool that zero-fills every block and counts bytes in use, fed
 * by an upstream that carves chunks from one mmap reservation and turns to aligned_alloc once it
 * is spent. The free functions reach it through arena(), a function-local static built on first
 * call. The upstream's blockLimit lets tests make a large chunk request throw bad_alloc.
 */
#include "toolbox/core/Heap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace pelmux {
namespace {

// The arena's own upstream, with no global operator new involved: chunks come
// first from an initial reservation of address space (committed by the
// system page by page as it is touched), then from the C allocator.
class SystemUpstream final : public std::pmr::memory_resource {
 public:
  std::size_t blockLimit = 0;

  SystemUpstream() {
    void *region =
        mmap(nullptr, kHeapReservation, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // When mmap fails, reserved_ stays null and every chunk comes from aligned_alloc.
    if (region != MAP_FAILED) reserved_ = static_cast<char *>(region);
  }
  ~SystemUpstream() override {
    if (reserved_) munmap(reserved_, kHeapReservation);
  }

 private:
  bool inReservation(const void *p) const {
    auto *c = static_cast<const char *>(p);
    return reserved_ && c >= reserved_ && c < reserved_ + kHeapReservation;
  }
  void *do_allocate(std::size_t bytes, std::size_t align) override {
    std::size_t alignment = align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align;
    // Size is rounded up to the alignment, at least max_align_t: 100 bytes at alignment 16 take
    // 112.
    std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    if (size == 0) size = alignment;
    // Checked on the rounded size, before either source is tried.
    if (blockLimit > 0 && size > blockLimit) throw std::bad_alloc();
    std::size_t start = (used_ + alignment - 1) / alignment * alignment;
    if (reserved_ && start + size <= kHeapReservation) {
      used_ = start + size;
      return reserved_ + start;
    }
    // The rounding above makes the size a multiple of the alignment, as aligned_alloc requires.
    void *p = std::aligned_alloc(alignment, size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  void do_deallocate(void *p, std::size_t bytes, std::size_t align) override {
    if (!inReservation(p)) {
      std::free(p);
      return;
    }
    // The most recent chunk of the reservation can be handed out again.
    std::size_t alignment = align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align;
    std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    // Only the chunk that ends at used_ rewinds it; any other chunk inside the reservation stays
    // taken until the upstream is destroyed.
    if (static_cast<char *>(p) + size == reserved_ + used_) used_ -= size;
  }
  bool do_is_equal(const memory_resource &other) const noexcept override { return this == &other; }

  char *reserved_ = nullptr;
  std::size_t used_ = 0;
};

class ZeroFillingArena final : public std::pmr::memory_resource {
 public:
  ZeroFillingArena() : pool_(options(), &upstream_) {}
  std::size_t inUse() const { return inUse_; }
  std::size_t peak() const { return peak_; }
  void resetPeak() { peak_ = inUse_; }
  void setBlockLimit(std::size_t bytes) { upstream_.blockLimit = bytes; }

 private:
  static std::pmr::pool_options options() {
    std::pmr::pool_options o;
    // Requests above 64 KiB skip the pools and go to the upstream directly.
    o.largest_required_pool_block = 64 * 1024;
    o.max_blocks_per_chunk = 4096;
    return o;
  }
  void *do_allocate(std::size_t bytes, std::size_t align) override {
    void *p = pool_.allocate(bytes, align);
    // Zero-fills every block, including ones the pool reuses; inUse_ counts the bytes requested,
    // not what the pool rounds them to.
    std::memset(p, 0, bytes);
    inUse_ += bytes;
    if (inUse_ > peak_) peak_ = inUse_;
    return p;
  }
  void do_deallocate(void *p, std::size_t bytes, std::size_t align) override {
    pool_.deallocate(p, bytes, align);
    inUse_ -= bytes;
  }
  bool do_is_equal(const memory_resource &other) const noexcept override { return this == &other; }

  SystemUpstream upstream_;
  // Declared after upstream_, so it is destroyed first and gives its chunks back to a live
  // upstream.
  std::pmr::unsynchronized_pool_resource pool_;
  std::size_t inUse_ = 0;
  std::size_t peak_ = 0;
};

ZeroFillingArena &arena() {
  // Constructed on first use (the library state's construction), so it
  // outlives every object taken from it.
  static ZeroFillingArena instance;
  return instance;
}

}  // namespace

std::pmr::memory_resource &heap() { return arena(); }
std::size_t heapBytesInUse() { return arena().inUse(); }
std::size_t heapPeakBytes() { return arena().peak(); }
void resetHeapPeak() { arena().resetPeak(); }
void setHeapBlockLimit(std::size_t bytes) { arena().setBlockLimit(bytes); }

}  // namespace pelmux
