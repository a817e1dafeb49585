#pragma once
// A late-bound value: what a member called by name takes and gives back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qelm::platform {

class ComponentObject;
struct Record;

using ObjectRef = std::shared_ptr<ComponentObject>;
using RecordRef = std::shared_ptr<Record>;

// Arrays keep their lower bound, since the libraries' records are 1-based.
// A matrix keeps its column count (0 for a plain vector) and its values row
// by row; both of its dimensions start at lowerBound.
struct DoubleArray {
  int lowerBound = 1;
  std::vector<double> values;
  int columns = 0;

  bool isMatrix() const { return columns > 0; }
  int rows() const { return columns > 0 ? static_cast<int>(values.size()) / columns : 0; }
  // Element (row, col) of a matrix, both counted from lowerBound.
  double at(int row, int col) const {
    return values.at(static_cast<std::size_t>(row - lowerBound) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(col - lowerBound));
  }
};

using Variant =
    std::variant<std::monostate, bool, std::int32_t, double, std::string, DoubleArray, ObjectRef, RecordRef>;

// A record returned by value: named fields in declaration order.
struct Record {
  std::string typeName;
  std::vector<std::pair<std::string, Variant>> fields;

  const Variant* field(const std::string& name) const;
};

// Conversions used by late-bound callers: a number stored as another
// numeric kind is widened; anything else throws ComponentError (type mismatch).
double toDouble(const Variant& v);
std::int32_t toInt32(const Variant& v);
bool toBool(const Variant& v);
const std::string& toString(const Variant& v);
ObjectRef toObject(const Variant& v);

}  // namespace qelm::platform
