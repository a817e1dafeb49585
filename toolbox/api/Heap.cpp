#include "api/Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pelmux {
namespace {

// The arena's own upstream: plain C allocation, so no global operator new is
// involved and the arena can be torn down with the process.
class SystemUpstream final : public std::pmr::memory_resource {
    void *do_allocate(std::size_t bytes, std::size_t align) override {
        std::size_t alignment = align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align;
        std::size_t size = (bytes + alignment - 1) / alignment * alignment;
        void *p = std::aligned_alloc(alignment, size == 0 ? alignment : size);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void do_deallocate(void *p, std::size_t, std::size_t) override { std::free(p); }
    bool do_is_equal(const memory_resource &other) const noexcept override { return this == &other; }
};

class ZeroFillingArena final : public std::pmr::memory_resource {
public:
    ZeroFillingArena() : pool_(options(), &upstream_) {}
    std::size_t inUse() const { return inUse_; }

private:
    static std::pmr::pool_options options() {
        std::pmr::pool_options o;
        o.largest_required_pool_block = 64 * 1024;
        o.max_blocks_per_chunk = kHeapReservation / (64 * 1024);
        return o;
    }
    void *do_allocate(std::size_t bytes, std::size_t align) override {
        void *p = pool_.allocate(bytes, align);
        std::memset(p, 0, bytes);
        inUse_ += bytes;
        return p;
    }
    void do_deallocate(void *p, std::size_t bytes, std::size_t align) override {
        pool_.deallocate(p, bytes, align);
        inUse_ -= bytes;
    }
    bool do_is_equal(const memory_resource &other) const noexcept override { return this == &other; }

    SystemUpstream upstream_;
    std::pmr::unsynchronized_pool_resource pool_;
    std::size_t inUse_ = 0;
};

ZeroFillingArena &arena() {
    // Constructed on first use (the library state's construction), so it
    // outlives every object taken from it.
    static ZeroFillingArena instance;
    return instance;
}

} // namespace

std::pmr::memory_resource &heap() { return arena(); }
std::size_t heapBytesInUse() { return arena().inUse(); }

} // namespace pelmux
