// The toolbox's private heap: one growable arena for the whole process from
// which every object, text and sequence of the library is taken zero-filled.
// Global operator new stays untouched; classes opt in through HeapObject and
// containers through HeapAllocator.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace pelmux {

// Initial reservation of the arena's first upstream chunk, in bytes.
inline constexpr std::size_t kHeapReservation = 52428800;

std::pmr::memory_resource &heap();

// Stateless allocator over the arena: copies of containers stay on it.
template <class T>
struct HeapAllocator {
  using value_type = T;
  HeapAllocator() noexcept = default;
  template <class U>
  HeapAllocator(const HeapAllocator<U> &) noexcept {}
  T *allocate(std::size_t n) { return static_cast<T *>(heap().allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T *p, std::size_t n) noexcept { heap().deallocate(p, n * sizeof(T), alignof(T)); }
  template <class U>
  bool operator==(const HeapAllocator<U> &) const noexcept {
    return true;
  }
};

using Text = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;
template <class T>
using Seq = std::vector<T, HeapAllocator<T>>;

// Base of the library's classes: instances live on the arena, zero-filled.
struct HeapObject {
  static void *operator new(std::size_t size) { return heap().allocate(size, alignof(std::max_align_t)); }
  static void operator delete(void *p, std::size_t size) noexcept {
    heap().deallocate(p, size, alignof(std::max_align_t));
  }
  static void *operator new[](std::size_t size) { return operator new(size); }
  static void operator delete[](void *p, std::size_t size) noexcept { operator delete(p, size); }
};

template <class T>
using Owned = std::unique_ptr<T>;

// Bytes the arena currently hands out (for tests and diagnostics).
std::size_t heapBytesInUse();
// Most bytes the arena handed out at once since the last resetHeapPeak (for
// tests that bound what reading a file may take).
std::size_t heapPeakBytes();
void resetHeapPeak();
// Largest block the arena takes from the system at once; a larger one fails
// as an exhausted heap does (for tests of what a failed allocation leaves).
// 0, the default, sets no limit.
void setHeapBlockLimit(std::size_t bytes);

}  // namespace pelmux
