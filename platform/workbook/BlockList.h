#pragma once

// A list held in blocks of a fixed number of items: it grows without moving
// what it holds, hands each block back as its items are taken from the
// front, and moves without allocating or throwing, so a container of what
// holds one (a workbook's sheets) grows by moving it, never by copying.

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace qelm::platform::workbook::detail {

template <class T, std::size_t kBlock>
class BlockList {
  static_assert(kBlock > 0);

 public:
  // Random access by place in the list.
  template <bool kConst>
  class Iterator {
   public:
    using List = std::conditional_t<kConst, const BlockList, BlockList>;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<kConst, const T*, T*>;
    using reference = std::conditional_t<kConst, const T&, T&>;

    Iterator() = default;
    Iterator(List* list, std::size_t at) : list_(list), at_(at) {}
    // As a container's iterators convert to its const ones.
    template <bool kOther>
    requires(kConst && !kOther) Iterator(const Iterator<kOther>& other)
        : list_(other.list()), at_(other.place()) {}  // NOLINT

    reference operator*() const { return (*list_)[at_]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { return ++at_, *this; }
    Iterator operator++(int) { return {list_, at_++}; }
    Iterator& operator--() { return --at_, *this; }
    Iterator operator--(int) { return {list_, at_--}; }
    Iterator& operator+=(difference_type n) { return at_ += static_cast<std::size_t>(n), *this; }
    Iterator& operator-=(difference_type n) { return at_ -= static_cast<std::size_t>(n), *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }
    std::size_t place() const { return at_; }
    List* list() const { return list_; }

   private:
    List* list_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using value_type = T;

  BlockList() = default;
  BlockList(const BlockList&) = default;
  BlockList& operator=(const BlockList&) = default;
  BlockList(BlockList&& other) noexcept
      : blocks_(std::move(other.blocks_)), head_(std::exchange(other.head_, 0)), size_(std::exchange(other.size_, 0)) {}
  BlockList& operator=(BlockList&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    head_ = std::exchange(other.head_, 0);
    size_ = std::exchange(other.size_, 0);
    other.blocks_.clear();
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t k) { return blocks_[(head_ + k) / kBlock][(head_ + k) % kBlock]; }
  const T& operator[](std::size_t k) const { return blocks_[(head_ + k) / kBlock][(head_ + k) % kBlock]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // The first block grows as a vector does, so a small list takes little
  // room; the others are taken whole.
  void push_back(T value) {
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
      blocks_.emplace_back();
      if (blocks_.size() > 1) blocks_.back().reserve(kBlock);
    }
    blocks_.back().push_back(std::move(value));
    ++size_;
  }

  // The front item is dropped; its block is handed back once all of its
  // items are.
  void pop_front() {
    front() = T();
    ++head_;
    if (--size_ == 0) return clear();
    if (head_ % kBlock == 0) std::vector<T>().swap(blocks_[head_ / kBlock - 1]);
    // The places of blocks handed back are dropped once they are half.
    if (head_ / kBlock > blocks_.size() / 2) {
      const std::size_t gone = head_ / kBlock;
      blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(gone));
      head_ -= gone * kBlock;
    }
  }

  // Drops the items from `first` to the end (the only place it erases).
  iterator erase(const_iterator first, const_iterator) {
    truncate(first.place());
    return end();
  }

  void clear() {
    std::vector<std::vector<T>>().swap(blocks_);
    head_ = size_ = 0;
  }

 private:
  void truncate(std::size_t size) {
    if (size == 0) return clear();
    const std::size_t end = head_ + size;
    blocks_.resize((end + kBlock - 1) / kBlock);
    blocks_.back().resize(end - (blocks_.size() - 1) * kBlock);
    size_ = size;
  }

  std::vector<std::vector<T>> blocks_;  // each full but the last; those before head_'s emptied
  std::size_t head_ = 0;                // the items taken from the front of the first block
  std::size_t size_ = 0;
};

}  // namespace qelm::platform::workbook::detail
