// The plain C interface over the component factory (see qelm_component.h).
#include "platform/component-c/qelm_component.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/Enumerations.h"
#include "platform/component/RecordTypes.h"

using qelm::platform::ComponentError;
using qelm::platform::ComponentFactory;
using qelm::platform::DoubleArray;
using qelm::platform::Enumerations;
using qelm::platform::ObjectRef;
using qelm::platform::RecordRef;
using qelm::platform::RecordTypes;
using qelm::platform::runtimeError;
using qelm::platform::Variant;
namespace rt = qelm::platform::runtime_errors;

// The handle behind qelm_object: a reference to the component plus its class name, read once when
// the handle is made, so qelm_object_class_name can hand out a pointer that stays valid while the
// handle lives. Each handle is its own heap allocation; duplicating makes another, and releasing
// deletes only that one.
struct qelm_object_s {
  ObjectRef ref;
  std::string className;
};

// The handle behind qelm_record; deleting it drops only this handle's reference, and the record
// goes on living through any other handle or object holding it.
struct qelm_record_s {
  RecordRef ref;
};

namespace {

// Numbers from the runtime's list in the header: 48 library not loaded, 51 internal failure.
constexpr long kLibraryNotLoaded = 48;
constexpr long kInternalError = 51;
// Source text for errors raised by this layer itself rather than by a component.
constexpr const char* kSource = "qelm_component";

struct LastError {
  long number = 0;
  std::string source;
  std::string description;
};
// Thread-local, so each thread reads back only its own failure; successful calls never touch it,
// which keeps an error readable until the next failing call.
thread_local LastError lastError;

int fail(long number, std::string source, std::string description) {
  lastError = {number, std::move(source), std::move(description)};
  // Returns the number so callers can write "return fail(...)"; the long is narrowed to the int
  // the C functions return.
  return static_cast<int>(number);
}

// Runs body, turning any exception into the thread's last error.
template <class F>
int guarded(F body) {
  // Nothing thrown crosses the extern "C" boundary: a ComponentError keeps its own number, source
  // and description, any other exception becomes 51 with its what() text, and 0 is returned only
  // when body ran to its end.
  try {
    body();
    return 0;
  } catch (const ComponentError& e) {
    return fail(e.number(), e.source(), e.description());
  } catch (const std::exception& e) {
    return fail(kInternalError, kSource, e.what());
  } catch (...) {
    return fail(kInternalError, kSource, "Internal error");
  }
}

void require(const void* p, const char* what) {
  // Raises 91, e.g. require(out, "output handle") gives "No output handle given", which is the
  // text the tests look for.
  if (!p) throw ComponentError(rt::ObjectNotSet, kSource, std::string("No ") + what + " given");
}

qelm_object newHandle(ObjectRef ref) {
  // A null reference maps to a null handle, which is how a QELM_OBJECT result comes to hold NULL.
  if (!ref) return nullptr;
  std::string name = ref->className();
  return new qelm_object_s{std::move(ref), std::move(name)};
}

char* copyString(const std::string& s) {
  // malloc rather than new, because qelm_variant_clear frees strings with std::free; size + 1
  // carries the terminating NUL.
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (!out) throw std::bad_alloc();
  std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// Builds the component-side Variant from a caller's variant by copying: a NULL string reads as
// empty text and an array is copied out of the caller's buffer, while an object or record argument
// shares the handle's reference, so the member sees the caller's record itself. Any unknown type
// tag is a type mismatch.
Variant fromC(const qelm_variant& v) {
  switch (v.type) {
    case QELM_EMPTY:
      return {};
    case QELM_BOOL:
      return v.value.b != 0;
    case QELM_INT32:
      return v.value.i;
    case QELM_DOUBLE:
      return v.value.d;
    case QELM_STRING:
      return std::string(v.value.s ? v.value.s : "");
    case QELM_ARRAY: {
      // A count of 0 with a NULL pointer is an empty array; a negative count or column count, or
      // data missing for a non-zero count, is refused with 5.
      if (v.count < 0 || (v.count > 0 && !v.value.a) || v.columns < 0)
        throw ComponentError(rt::InvalidArgument, kSource, "Invalid array argument");
      DoubleArray a{v.lower_bound, std::vector<double>(v.value.a, v.value.a + v.count), v.columns};
      return a;
    }
    case QELM_OBJECT:
      return v.value.o ? v.value.o->ref : ObjectRef{};
    case QELM_RECORD:
      return v.value.r ? v.value.r->ref : RecordRef{};
    default:
      throw runtimeError(rt::TypeMismatch, kSource);
  }
}

void toC(const Variant& in, qelm_variant& out) {
  // Reset first so the array fields read 0 for non-arrays and an alternative not handled below
  // leaves QELM_EMPTY.
  out = qelm_variant{};
  if (auto b = std::get_if<bool>(&in)) {
    out.type = QELM_BOOL;
    out.value.b = *b ? 1 : 0;
  } else if (auto i = std::get_if<std::int32_t>(&in)) {
    out.type = QELM_INT32;
    out.value.i = *i;
  } else if (auto d = std::get_if<double>(&in)) {
    out.type = QELM_DOUBLE;
    out.value.d = *d;
  } else if (auto s = std::get_if<std::string>(&in)) {
    // The type is set only after the copy succeeds, so if allocation throws the variant is still
    // QELM_EMPTY and clearing it frees nothing.
    out.value.s = copyString(*s);
    out.type = QELM_STRING;
  } else if (auto a = std::get_if<DoubleArray>(&in)) {
    // At least one double is allocated so an empty array still gets a non-null pointer; malloc(0)
    // may return NULL, which the next line would take as out of memory.
    double* data = static_cast<double*>(std::malloc(sizeof(double) * (a->values.empty() ? 1 : a->values.size())));
    if (!data) throw std::bad_alloc();
    std::copy(a->values.begin(), a->values.end(), data);
    out.type = QELM_ARRAY;
    out.lower_bound = a->lowerBound;
    out.columns = a->columns;
    out.count = static_cast<int32_t>(a->values.size());
    out.value.a = data;
  } else if (auto o = std::get_if<ObjectRef>(&in)) {
    out.type = QELM_OBJECT;
    out.value.o = newHandle(*o);
  } else if (auto r = std::get_if<RecordRef>(&in)) {
    out.type = QELM_RECORD;
    out.value.r = *r ? new qelm_record_s{*r} : nullptr;
  }
}

// Write-back after a call is limited to slots that held one of these, so a caller's own string,
// array or handle is never overwritten.
bool isScalar(int32_t type) {
  return type == QELM_EMPTY || type == QELM_BOOL || type == QELM_INT32 || type == QELM_DOUBLE;
}

}  // namespace

extern "C" {

int qelm_load_library(const char* path) {
  // RTLD_NOW resolves every symbol at load time, so a broken library fails here rather than on
  // first use; RTLD_GLOBAL lets later libraries see its symbols.
  if (!path) return fail(kLibraryNotLoaded, kSource, "Error in loading DLL: no file name");
  // Kept loaded for the life of the process: its classes stay registered.
  if (!dlopen(path, RTLD_NOW | RTLD_GLOBAL)) {
    // dlerror can return NULL, in which case the path itself is reported.
    const char* why = dlerror();
    return fail(kLibraryNotLoaded, kSource, std::string("Error in loading DLL: ") + (why ? why : path));
  }
  return 0;
}

int qelm_create(const char* name, qelm_object* out) {
  return guarded([&] {
    require(name, "class name");
    // Once out is known to be non-null it is set to NULL before the factory runs, so a failed
    // create leaves *out NULL.
    require(out, "output handle");
    *out = nullptr;
    *out = newHandle(ComponentFactory::instance().create(name));
  });
}

// A NULL handle yields an empty text, not NULL.
const char* qelm_object_class_name(qelm_object obj) { return obj ? obj->className.c_str() : ""; }

qelm_object qelm_object_duplicate(qelm_object obj) {
  return obj ? new qelm_object_s{obj->ref, obj->className} : nullptr;
}

void qelm_object_release(qelm_object obj) { delete obj; }

int qelm_invoke(qelm_object obj, const char* member, qelm_variant* args, int32_t nargs, qelm_variant* result) {
  // Cleared before any check, so on every failure the result is QELM_EMPTY and safe to pass to
  // qelm_variant_clear.
  if (result) *result = qelm_variant{};
  return guarded([&] {
    require(obj, "object");
    require(member, "member name");
    // A negative count, or a positive one with no array, is reported as 450.
    if (nargs < 0 || (nargs > 0 && !args))
      throw ComponentError(rt::WrongArgumentCount, kSource, "Wrong number of arguments");
    std::vector<Variant> in;
    in.reserve(static_cast<std::size_t>(nargs));
    for (int32_t i = 0; i < nargs; ++i) in.push_back(fromC(args[i]));
    // The member receives copies in `in` and may change them there; those changes reach the caller
    // only through the write-back below.
    const Variant r = obj->ref->invoke(member, in);
    // Example: a QELM_DOUBLE 1.5 passed to a member that replaces it with the running total 4.0
    // comes back as QELM_DOUBLE 4.0; a string argument is left as it was even if the member
    // changed its copy.
    for (int32_t i = 0; i < nargs; ++i) {
      const Variant& back = in[static_cast<std::size_t>(i)];
      const bool scalarBack = std::holds_alternative<bool>(back) || std::holds_alternative<std::int32_t>(back) ||
                              std::holds_alternative<double>(back);
      if (isScalar(args[i].type) && scalarBack) toC(back, args[i]);
    }
    if (result) toC(r, *result);
  });
}

// NULL handles yield an empty name and a count of 0 rather than an error.
const char* qelm_record_type_name(qelm_record rec) { return rec ? rec->ref->typeName.c_str() : ""; }

int32_t qelm_record_field_count(qelm_record rec) { return rec ? static_cast<int32_t>(rec->ref->fields.size()) : 0; }

const char* qelm_record_field_name(qelm_record rec, int32_t index) {
  // Out of range or no record gives NULL, not an error number.
  if (!rec || index < 0 || index >= qelm_record_field_count(rec)) return nullptr;
  return rec->ref->fields[static_cast<std::size_t>(index)].first.c_str();
}

int qelm_record_field(qelm_record rec, int32_t index, qelm_variant* out) {
  // The output is reset before validation, so a failing call still leaves it QELM_EMPTY.
  if (out) *out = qelm_variant{};
  return guarded([&] {
    require(rec, "record");
    require(out, "output variant");
    if (index < 0 || index >= qelm_record_field_count(rec)) throw runtimeError(rt::SubscriptOutOfRange, kSource);
    toC(rec->ref->fields[static_cast<std::size_t>(index)].second, *out);
  });
}

int qelm_record_field_by_name(qelm_record rec, const char* name, qelm_variant* out) {
  if (out) *out = qelm_variant{};
  return guarded([&] {
    require(rec, "record");
    require(name, "field name");
    require(out, "output variant");
    const Variant* v = rec->ref->field(name);
    // A missing field is 438, with the name asked for in the description.
    if (!v) throw ComponentError(rt::MemberNotFound, kSource, std::string("No field named ") + name);
    toC(*v, *out);
  });
}

void qelm_record_release(qelm_record rec) { delete rec; }

int qelm_record_create(const char* type_name, qelm_record* out) {
  // Nulled up front so every failure, including an unregistered type (429), leaves *out NULL.
  if (out) *out = nullptr;
  return guarded([&] {
    require(type_name, "record type name");
    require(out, "output handle");
    *out = new qelm_record_s{RecordTypes::instance().create(type_name)};
  });
}

int qelm_record_set_number(qelm_record rec, const char* field, double value) {
  return guarded([&] {
    require(rec, "record");
    require(field, "field name");
    // setField checks the field's kind and range and raises 438, 13 or 6; the header states that a
    // refused value leaves the record unchanged.
    qelm::platform::setField(*rec->ref, field, value);
  });
}

int qelm_record_set_text(qelm_record rec, const char* field, const char* value) {
  return guarded([&] {
    require(rec, "record");
    require(field, "field name");
    require(value, "text");
    qelm::platform::setField(*rec->ref, field, std::string(value));
  });
}

int qelm_variant_from_record(qelm_record rec, qelm_variant* out) {
  if (out) *out = qelm_variant{};
  return guarded([&] {
    require(rec, "record");
    require(out, "output variant");
    // toC makes a new handle to the same record, so clearing this variant leaves the caller's own
    // handle valid.
    toC(rec->ref, *out);
  });
}

void qelm_variant_clear(qelm_variant* v) {
  if (!v) return;
  // Only strings, arrays and handles own memory; scalars need nothing freed. Resetting afterwards
  // makes a second clear harmless.
  switch (v->type) {
    case QELM_STRING:
      std::free(v->value.s);
      break;
    case QELM_ARRAY:
      std::free(v->value.a);
      break;
    case QELM_OBJECT:
      delete v->value.o;
      break;
    case QELM_RECORD:
      delete v->value.r;
      break;
    default:
      break;
  }
  *v = qelm_variant{};
}

int qelm_enum_value(const char* enum_name, const char* member, int32_t* out) {
  return guarded([&] {
    require(enum_name, "enumeration name");
    require(member, "member name");
    require(out, "output value");
    *out = Enumerations::instance().value(enum_name, member);
  });
}

int32_t qelm_enum_member_count(const char* enum_name) {
  // Reports no error: a NULL or unknown name both give -1.
  const auto* members = enum_name ? Enumerations::instance().members(enum_name) : nullptr;
  return members ? static_cast<int32_t>(members->size()) : -1;
}

int qelm_enum_member(const char* enum_name, int32_t index, const char** name, int32_t* value) {
  return guarded([&] {
    require(enum_name, "enumeration name");
    require(name, "output name");
    require(value, "output value");
    // Looks the enumeration up the same way qelm_enum_value does, so an unknown name fails with
    // the same error; the name handed out points into the registry's own storage.
    const auto& members = Enumerations::instance().require(enum_name);
    if (index < 0 || static_cast<std::size_t>(index) >= members.size())
      throw runtimeError(rt::SubscriptOutOfRange, kSource);
    const auto& m = members[static_cast<std::size_t>(index)];
    *name = m.name.c_str();
    *value = m.value;
  });
}

long qelm_error_number(void) { return lastError.number; }
const char* qelm_error_source(void) { return lastError.source.c_str(); }
const char* qelm_error_description(void) { return lastError.description.c_str(); }
// Resets the thread's error to number 0 and empty texts.
void qelm_error_clear(void) { lastError = LastError{}; }

}  // extern "C"
