#pragma once
// Arrays indexed from 1, as the library's records and routines count their
// elements. An index outside the bounds raises the subscript error.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace odrin {

[[noreturn]] void raiseSubscriptOutOfRange();

// A vector with elements 1 to n.
class Array1 {
 public:
  Array1() = default;
  explicit Array1(std::int32_t n, double fill = 0.0) { resize(n, fill); }
  Array1(std::initializer_list<double> values) : v_(values) {}

  void resize(std::int32_t n, double fill = 0.0) {
    if (n < 0) raiseSubscriptOutOfRange();
    v_.assign(static_cast<std::size_t>(n), fill);
  }
  std::int32_t ubound() const { return static_cast<std::int32_t>(v_.size()); }
  static constexpr std::int32_t lbound() { return 1; }
  bool empty() const { return v_.empty(); }

  double& operator()(std::int32_t i) { return v_[check(i)]; }
  double operator()(std::int32_t i) const { return v_[check(i)]; }

  const std::vector<double>& values() const { return v_; }
  std::vector<double>& values() { return v_; }

 private:
  std::size_t check(std::int32_t i) const {
    if (i < 1 || i > ubound()) raiseSubscriptOutOfRange();
    return static_cast<std::size_t>(i - 1);
  }
  std::vector<double> v_;
};

// A matrix with rows 1 to r and columns 1 to c, stored row by row.
class Array2 {
 public:
  Array2() = default;
  Array2(std::int32_t rows, std::int32_t cols, double fill = 0.0) { resize(rows, cols, fill); }

  void resize(std::int32_t rows, std::int32_t cols, double fill = 0.0) {
    if (rows < 0 || cols < 0) raiseSubscriptOutOfRange();
    rows_ = rows;
    cols_ = cols;
    v_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill);
  }
  std::int32_t rows() const { return rows_; }
  std::int32_t cols() const { return cols_; }

  double& operator()(std::int32_t r, std::int32_t c) { return v_[check(r, c)]; }
  double operator()(std::int32_t r, std::int32_t c) const { return v_[check(r, c)]; }

  const std::vector<double>& values() const { return v_; }

 private:
  std::size_t check(std::int32_t r, std::int32_t c) const {
    if (r < 1 || r > rows_ || c < 1 || c > cols_) raiseSubscriptOutOfRange();
    return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c - 1);
  }
  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
  std::vector<double> v_;
};

}  // namespace odrin
