// The variables of the expression language: names with double values, kept
// sorted byte by byte so that readers get them in a stable order.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace pelmux {

struct SymbolEntry {
  std::pmr::string name;
  double value = 0.0;
};

class SymbolTable {
 public:
  static constexpr std::size_t capacity = 499;

  explicit SymbolTable(std::pmr::memory_resource *memory = std::pmr::get_default_resource());

  // Forgets every entry (and releases the copied names).
  void clear();
  std::size_t size() const { return entries_.size(); }
  // Entry i, 0 <= i < size(), in ascending order of the names.
  const SymbolEntry &at(std::size_t i) const { return entries_.at(i); }
  // The value of the named entry, or null when there is none.
  const double *find(std::string_view name) const;
  // The value place of the named entry; a missing name is added with 0.0.
  // Null when the name is missing and the table is full.
  double *findOrAdd(std::string_view name);

 private:
  std::pmr::vector<SymbolEntry> entries_;
};

}  // namespace pelmux
