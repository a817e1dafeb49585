#include "statistics/core/component/Dispatch.h"

#include "statistics/core/Errors.h"

namespace odrin::component {

namespace rt = qelm::platform::runtime_errors;

namespace {
[[noreturn]] void raiseWrongArgumentCount() { raise(rt::WrongArgumentCount, "", rt::text(rt::WrongArgumentCount)); }
}  // namespace

void Args::expect(std::size_t min, std::size_t max) const {
  if (v_.size() < min || v_.size() > max) raiseWrongArgumentCount();
}

const Variant& Args::at(std::size_t i) const {
  if (i >= v_.size()) raiseWrongArgumentCount();
  return v_[i];
}

bool Args::omitted(std::size_t i) const { return i >= v_.size() || std::holds_alternative<std::monostate>(v_[i]); }

std::int32_t Args::Long(std::size_t i) const { return qelm::platform::toInt32(at(i)); }
std::int32_t Args::optLong(std::size_t i, std::int32_t fallback) const { return omitted(i) ? fallback : Long(i); }
double Args::Double(std::size_t i) const { return qelm::platform::toDouble(at(i)); }
double Args::optDouble(std::size_t i, double fallback) const { return omitted(i) ? fallback : Double(i); }
std::string Args::String(std::size_t i) const { return qelm::platform::toString(at(i)); }
std::string Args::optString(std::size_t i, const std::string& fallback) const {
  return omitted(i) ? fallback : String(i);
}
ObjectRef Args::Object(std::size_t i) const { return qelm::platform::toObject(at(i)); }

std::shared_ptr<DataObjectComponent> Args::DataObjectFace(std::size_t i) const {
  const ObjectRef ref = qelm::platform::toObject(at(i));
  if (!ref) raise(rt::ObjectNotSet, "", rt::text(rt::ObjectNotSet));
  auto data = std::dynamic_pointer_cast<DataObjectComponent>(ref);
  if (!data) raise(rt::TypeMismatch, "", rt::text(rt::TypeMismatch));
  return data;
}

std::shared_ptr<ODRINobj_DataObject> Args::DataObject(std::size_t i) const { return DataObjectFace(i)->object(); }

}  // namespace odrin::component
