/*
 * Converts a Variant to the type a caller needs, widening between bool, int32 and double, and
 * raising 13 from source "Variant" for any other kind.
 */
#include "platform/component/Variant.h"

#include <cmath>

#include "platform/component/ComponentError.h"

namespace qelm::platform {

namespace {
[[noreturn]] void mismatch() { throw runtimeError(runtime_errors::TypeMismatch, "Variant"); }
}  // namespace

double toDouble(const Variant& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto i = std::get_if<std::int32_t>(&v)) return *i;
  // True converts to -1.0 and false to 0.0, as toInt32 does with -1 and 0.
  if (auto b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  mismatch();
}

std::int32_t toInt32(const Variant& v) {
  if (auto i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto b = std::get_if<bool>(&v)) return *b ? -1 : 0;
  if (auto d = std::get_if<double>(&v)) {
    // Whole-number conversion rounds halves to even, as the platform did.
    const double r = std::nearbyint(*d);
    // Written so that NaN fails it too: it has no whole-number value.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw runtimeError(runtime_errors::Overflow, "Variant");
    // The cast is defined here because r is a whole number within the int32 range.
    return static_cast<std::int32_t>(r);
  }
  mismatch();
}

bool toBool(const Variant& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto i = std::get_if<std::int32_t>(&v)) return *i != 0;
  if (auto d = std::get_if<double>(&v)) return *d != 0.0;
  mismatch();
}

const std::string& toString(const Variant& v) {
  if (auto s = std::get_if<std::string>(&v)) return *s;
  mismatch();
}

ObjectRef toObject(const Variant& v) {
  if (auto o = std::get_if<ObjectRef>(&v)) return *o;
  // An empty Variant reads as a null object, so CallArgs::Object accepts an argument passed as
  // empty.
  if (std::holds_alternative<std::monostate>(v)) return nullptr;
  mismatch();
}

}  // namespace qelm::platform
