#include "statistics/core/component/Dispatch.h"

#include "statistics/core/Errors.h"

namespace odrin::component {

namespace rt = qelm::platform::runtime_errors;

std::shared_ptr<DataObjectComponent> Args::DataObjectFace(std::size_t i) const {
  const ObjectRef ref = qelm::platform::toObject(at(i));
  if (!ref) raise(rt::ObjectNotSet, "", rt::text(rt::ObjectNotSet));
  auto data = std::dynamic_pointer_cast<DataObjectComponent>(ref);
  if (!data) raise(rt::TypeMismatch, "", rt::text(rt::TypeMismatch));
  return data;
}

std::shared_ptr<ODRINobj_DataObject> Args::DataObject(std::size_t i) const { return DataObjectFace(i)->object(); }

}  // namespace odrin::component
