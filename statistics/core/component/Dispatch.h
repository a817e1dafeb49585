#pragma once
// Late-bound member calls on the library's classes: a table per class maps
// member names (any letter case) to handlers that read Variant arguments.
// A readable and writable property is written when it receives one argument
// more than its reader takes.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/ComponentObject.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/ODRINobj_DataObject.h"
#include "statistics/core/component/ClassIds.h"

namespace odrin::component {

using qelm::platform::ComponentObject;
using qelm::platform::ObjectRef;
using qelm::platform::Variant;

class DataObjectComponent;

// Defaults of the optional arguments shared by the computation members.
inline constexpr std::int32_t kDefaultShiftN = 0;
inline constexpr double kDefaultProbLevel = 0.05;

// The arguments of one call. An optional argument left out (absent or
// empty) takes its default.
class Args {
 public:
  explicit Args(std::vector<Variant>& values) : v_(values) {}
  std::size_t count() const { return v_.size(); }
  // Raises "wrong number of arguments" unless min <= count <= max.
  void expect(std::size_t min, std::size_t max) const;

  std::int32_t Long(std::size_t i) const;
  std::int32_t optLong(std::size_t i, std::int32_t fallback) const;
  double Double(std::size_t i) const;
  double optDouble(std::size_t i, double fallback) const;
  std::string String(std::size_t i) const;
  std::string optString(std::size_t i, const std::string& fallback) const;
  // Any object reference (no object allowed).
  ObjectRef Object(std::size_t i) const;
  std::shared_ptr<ODRINobj_DataObject> DataObject(std::size_t i) const;
  // The data set's component face itself, for members that keep it.
  std::shared_ptr<DataObjectComponent> DataObjectFace(std::size_t i) const;

 private:
  bool omitted(std::size_t i) const;
  const Variant& at(std::size_t i) const;
  std::vector<Variant>& v_;
};

// Base of the adapters: Self provides static const Table& members().
template <class Self>
class Dispatched : public ComponentObject {
 public:
  using Handler = Variant (*)(Self&, Args&);
  using Table = std::map<std::string, Handler>;

  std::string className() const override { return Self::identity().className; }

  Variant invoke(const std::string& member, std::vector<Variant>& args) override {
    const Table& table = Self::members();
    const auto it = table.find(lowerName(member));
    if (it == table.end())
      throw qelm::platform::runtimeError(qelm::platform::runtime_errors::MemberNotFound, kLibraryName);
    Args a(args);
    return it->second(static_cast<Self&>(*this), a);
  }

  static Table makeTable(std::initializer_list<std::pair<const char*, Handler>> entries) {
    Table t;
    for (const auto& [name, h] : entries) t.emplace(lowerName(name), h);
    return t;
  }

  static std::string lowerName(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  }
};

// The component face of a data set, shared by the classes that take one.
class DataObjectComponent : public Dispatched<DataObjectComponent> {
 public:
  explicit DataObjectComponent(std::shared_ptr<ODRINobj_DataObject> obj = std::make_shared<ODRINobj_DataObject>())
      : obj_(std::move(obj)) {}
  static const ClassIdentity& identity() { return kDataObject; }
  static const Table& members();
  ODRINobj_DataObject& data() { return *obj_; }
  const std::shared_ptr<ODRINobj_DataObject>& object() const { return obj_; }

 private:
  std::shared_ptr<ODRINobj_DataObject> obj_;
};

// Registers a creatable class under its class identifier and ProgID.
template <class Adapter>
void registerComponent(const ClassIdentity& id) {
  qelm::platform::ComponentFactory::instance().registerClass(id.classId, progId(id),
                                                             [] { return std::make_shared<Adapter>(); });
}

}  // namespace odrin::component
