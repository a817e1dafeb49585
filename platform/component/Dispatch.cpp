/*
 * Reads a late-bound call's arguments by position. A missing required argument becomes error 450,
 * and a value of the wrong kind becomes the Variant conversions' error.
 */
#include "platform/component/Dispatch.h"

namespace qelm::platform {

void CallArgs::expect(std::size_t min, std::size_t max) const {
  if (v_.size() < min || v_.size() > max) throw runtimeError(runtime_errors::WrongArgumentCount, source_);
}

const Variant& CallArgs::at(std::size_t i) const {
  if (i >= v_.size()) throw runtimeError(runtime_errors::WrongArgumentCount, source_);
  return v_[i];
}

// An index past the end counts as omitted, just like an empty Variant, so the opt readers return
// the fallback instead of raising 450.
bool CallArgs::omitted(std::size_t i) const { return i >= v_.size() || std::holds_alternative<std::monostate>(v_[i]); }

std::int32_t CallArgs::Long(std::size_t i) const { return toInt32(at(i)); }
std::int32_t CallArgs::optLong(std::size_t i, std::int32_t fallback) const { return omitted(i) ? fallback : Long(i); }
double CallArgs::Double(std::size_t i) const { return toDouble(at(i)); }
double CallArgs::optDouble(std::size_t i, double fallback) const { return omitted(i) ? fallback : Double(i); }
std::string CallArgs::String(std::size_t i) const { return toString(at(i)); }
std::string CallArgs::optString(std::size_t i, const std::string& fallback) const {
  return omitted(i) ? fallback : String(i);
}
ObjectRef CallArgs::Object(std::size_t i) const { return toObject(at(i)); }

const Record& CallArgs::RecordArg(std::size_t i) const {
  const auto* ref = std::get_if<RecordRef>(&at(i));
  // A null RecordRef is rejected along with a non-record, so the dereference below has a record
  // behind it.
  if (!ref || !*ref) throw runtimeError(runtime_errors::TypeMismatch, source_);
  return **ref;
}

}  // namespace qelm::platform
