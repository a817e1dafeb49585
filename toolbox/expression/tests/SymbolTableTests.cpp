/*
 * Exercises SymbolTable on its own: byte ordering of names, the 0.0 start value, and the same
 * value place on every lookup of a name. It also covers find never adding, refusal of new names at
 * capacity, clear, and use of the given memory resource.
 */
#include "toolbox/expression/SymbolTable.h"

#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <vector>

namespace pelmux {
namespace {

// Reads the entries through at, so the vector shows table order.
std::vector<std::string> names(const SymbolTable &table) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < table.size(); ++i) {
    result.emplace_back(table.at(i).name);
  }
  return result;
}

TEST(SymbolTable, KeepsNamesInByteOrder) {
  SymbolTable table;
  for (const char *name : {"b", "a1", "a", "B", "_x", "Z9"}) {
    ASSERT_NE(table.findOrAdd(name), nullptr);
  }
  // Upper-case letters (65..90) come before "_" (95) and lower-case ones.
  EXPECT_EQ(names(table), (std::vector<std::string>{"B", "Z9", "_x", "a", "a1", "b"}));
}

TEST(SymbolTable, NewEntriesStartAtZeroAndKeepTheirPlace) {
  SymbolTable table;
  double *x = table.findOrAdd("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(*x, 0.0);
  *x = 2.5;
  // A second findOrAdd of the same name returns the same place and adds no entry.
  EXPECT_EQ(table.findOrAdd("x"), x);
  ASSERT_NE(table.find("x"), nullptr);
  EXPECT_EQ(*table.find("x"), 2.5);
  EXPECT_EQ(table.size(), 1u);
}

TEST(SymbolTable, FindDoesNotAdd) {
  SymbolTable table;
  table.findOrAdd("a");
  EXPECT_EQ(table.find("b"), nullptr);
  EXPECT_EQ(table.find("A"), nullptr);
  EXPECT_EQ(table.size(), 1u);
}

TEST(SymbolTable, RefusesNewNamesWhenFull) {
  SymbolTable table;
  for (std::size_t i = 0; i < SymbolTable::capacity; ++i) {
    // The names v0 to v498 fill the table, and the next new name gets null.
    ASSERT_NE(table.findOrAdd("v" + std::to_string(i)), nullptr);
  }
  EXPECT_EQ(table.findOrAdd("another"), nullptr);
  EXPECT_NE(table.findOrAdd("v7"), nullptr) << "existing names are still found";
  EXPECT_EQ(table.size(), SymbolTable::capacity);
}

TEST(SymbolTable, ClearForgetsEveryEntry) {
  SymbolTable table;
  *table.findOrAdd("a") = 1.0;
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find("a"), nullptr);
  EXPECT_EQ(*table.findOrAdd("a"), 0.0);
}

TEST(SymbolTable, TakesItsMemoryFromTheGivenResource) {
  std::pmr::monotonic_buffer_resource arena;
  // With the default resource null, any allocation outside the arena would throw, so the vector
  // and the copied long name must both come from the arena.
  std::pmr::memory_resource *previous = std::pmr::set_default_resource(std::pmr::null_memory_resource());
  {
    SymbolTable table(&arena);
    EXPECT_NE(table.findOrAdd("a_name_longer_than_any_short_string_buffer"), nullptr);
    table.clear();
  }
  std::pmr::set_default_resource(previous);
}

}  // namespace
}  // namespace pelmux
