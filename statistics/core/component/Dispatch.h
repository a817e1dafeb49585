#pragma once
// Late-bound member calls on the library's classes: a table per class maps
// member names (any letter case) to handlers that read Variant arguments
// (platform/component/Dispatch.h). A readable and writable property is
// written when it receives one argument more than its reader takes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/component/Dispatch.h"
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

// The result of a member that returns nothing.
inline const Variant kNothing{};

// The arguments of one call, with the library's own readers of a data set.
class Args : public qelm::platform::CallArgs {
 public:
  using CallArgs::CallArgs;
  std::shared_ptr<ODRINobj_DataObject> DataObject(std::size_t i) const;
  // The data set's component face itself, for members that keep it.
  std::shared_ptr<DataObjectComponent> DataObjectFace(std::size_t i) const;
};

// Base of the adapters: Self provides static const ClassIdentity& identity()
// and static const Table& members(). Faults of a call name the library.
template <class Self>
class Dispatched : public qelm::platform::Dispatched<Self, Args> {
 public:
  static const char* errorSource() { return kLibraryName; }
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
  qelm::platform::registerComponent<Adapter>(id.classId, progId(id));
}

}  // namespace odrin::component
