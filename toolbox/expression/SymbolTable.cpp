/*
 * Finds and adds variables by binary search: entries stay sorted by the byte order of their names,
 * partition_point locates where a name is or belongs, and findOrAdd inserts a missing name there
 * with 0.0 unless capacity entries are already held.
 */
#include "toolbox/expression/SymbolTable.h"

#include <algorithm>

namespace pelmux {

namespace {

// std::string_view compares chars as unsigned codes, so upper-case names
// sort before lower-case ones.
auto byName(std::string_view name) {
  return [name](const SymbolEntry &entry) { return std::string_view(entry.name) < name; };
}

}  // namespace

SymbolTable::SymbolTable(std::pmr::memory_resource *memory) : entries_(memory) {}

void SymbolTable::clear() { entries_.clear(); }

const double *SymbolTable::find(std::string_view name) const {
  auto it = std::partition_point(entries_.begin(), entries_.end(), byName(name));
  if (it == entries_.end() || it->name != name) {
    return nullptr;
  }
  return &it->value;
}

double *SymbolTable::findOrAdd(std::string_view name) {
  auto it = std::partition_point(entries_.begin(), entries_.end(), byName(name));
  if (it != entries_.end() && it->name == name) {
    return &it->value;
  }
  if (entries_.size() >= capacity) {
    return nullptr;
  }
  SymbolEntry entry{std::pmr::string(name, entries_.get_allocator()), 0.0};
  // Inserting can move the vector's elements, so pointers returned by earlier calls may then
  // dangle.
  return &entries_.insert(it, std::move(entry))->value;
}

}  // namespace pelmux
