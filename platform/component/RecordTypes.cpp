/*
 * Builds records of registered types and checks values written to their fields. create fills each
 * declared field with zeroOf its kind. setField finds the field and takes its kind from the
 * registered type, or failing that from what the field holds now. converted then turns the value
 * into that kind or raises 13 or 6. Both integer kinds are stored as std::int32_t, so the 16-bit
 * range is enforced only when a field is written.
 */
#include "platform/component/RecordTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentObject.h"

namespace qelm::platform {

namespace {

constexpr const char* kSource = "RecordTypes";

// Integer16 also starts as a 32-bit zero, matching how both integer kinds are stored.
Variant zeroOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer16:
    case FieldKind::Integer32:
      return std::int32_t{0};
    case FieldKind::Double:
      return 0.0;
    case FieldKind::Text:
      return std::string();
  }
  return {};
}

// The kind of what an unregistered record's field holds, when it is one a
// setter can replace.
std::optional<FieldKind> heldKind(const Variant& v) {
  // Only an int32, double or text can be replaced; a bool, array, object or record field yields no
  // kind, and setField refuses it.
  if (std::holds_alternative<std::int32_t>(v)) return FieldKind::Integer32;
  if (std::holds_alternative<double>(v)) return FieldKind::Double;
  if (std::holds_alternative<std::string>(v)) return FieldKind::Text;
  return std::nullopt;
}

[[noreturn]] void wrongKind(const Record& r, const std::string& field, const char* wanted) {
  throw ComponentError(runtime_errors::TypeMismatch, r.typeName,
                       runtime_errors::describe(runtime_errors::TypeMismatch, "field " + field + " takes " + wanted));
}

Variant wholeNumber(const Record& r, const std::string& field, const Variant& value, FieldKind kind) {
  double number = 0;
  if (auto i = std::get_if<std::int32_t>(&value))
    number = *i;
  else if (auto d = std::get_if<double>(&value))
    number = *d;
  else
    wrongKind(r, field, "a whole number");
  // Rejects infinities, NaN and fractions: 2.5 fails here as a type mismatch, while 3.0 passes and
  // is stored as 3.
  if (!std::isfinite(number) || std::trunc(number) != number) wrongKind(r, field, "a whole number");
  const bool narrow = kind == FieldKind::Integer16;
  const double low = narrow ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
  const double high = narrow ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
  // For Integer16 the bounds are -32768 and 32767, so 40000 raises error 6 with text naming that
  // range; an Integer32 field accepts any value an int32 holds.
  if (number < low || number > high)
    throw runtimeError(runtime_errors::Overflow, r.typeName,
                       "field " + field + " holds a whole number from " + std::to_string(static_cast<long>(low)) +
                           " to " + std::to_string(static_cast<long>(high)));
  return static_cast<std::int32_t>(number);
}

Variant converted(const Record& r, const std::string& field, const Variant& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer16:
    case FieldKind::Integer32:
      return wholeNumber(r, field, value, kind);
    case FieldKind::Double:
      // An integer is widened to double for a Double field; a double is passed through unchanged.
      if (auto i = std::get_if<std::int32_t>(&value)) return static_cast<double>(*i);
      if (!std::holds_alternative<double>(value)) wrongKind(r, field, "a number");
      return value;
    case FieldKind::Text:
      if (!std::holds_alternative<std::string>(value)) wrongKind(r, field, "a text");
      return value;
  }
  // Reached only for a kind outside the four enumerators, since every case above returns or
  // throws.
  wrongKind(r, field, "a value of its own kind");
}

}  // namespace

RecordTypes& RecordTypes::instance() {
  static RecordTypes types;
  return types;
}

void RecordTypes::registerType(const std::string& typeName, std::vector<FieldType> fields) {
  byName_[memberKey(typeName)] = Type{typeName, std::move(fields)};
}

const RecordTypes::Type* RecordTypes::find(const std::string& typeName) const {
  const auto it = byName_.find(memberKey(typeName));
  return it == byName_.end() ? nullptr : &it->second;
}

bool RecordTypes::isRegistered(const std::string& typeName) const { return find(typeName) != nullptr; }

RecordRef RecordTypes::create(const std::string& typeName) const {
  const Type* type = find(typeName);
  if (!type)
    throw ComponentError(runtime_errors::ClassNotRegistered, kSource,
                         "No record type named " + typeName + " is registered");
  auto record = std::make_shared<Record>();
  record->typeName = type->name;
  // Fields are appended in declaration order, so the record lists them as they were registered.
  for (const FieldType& f : type->fields) record->fields.emplace_back(f.name, zeroOf(f.kind));
  return record;
}

const FieldType* RecordTypes::field(const std::string& typeName, const std::string& fieldName) const {
  const Type* type = find(typeName);
  if (!type) return nullptr;
  for (const FieldType& f : type->fields)
    if (sameMemberName(f.name, fieldName)) return &f;
  return nullptr;
}

void setField(Record& record, const std::string& fieldName, const Variant& value) {
  auto slot = std::find_if(record.fields.begin(), record.fields.end(),
                           [&](const auto& f) { return sameMemberName(f.first, fieldName); });
  if (slot == record.fields.end())
    throw ComponentError(runtime_errors::MemberNotFound, record.typeName,
                         "No field named " + fieldName + " in " + record.typeName);
  std::optional<FieldKind> kind;
  // The lookup uses the record's own typeName and stored field name; a record whose typeName is
  // not registered falls through to heldKind.
  if (const FieldType* registered = RecordTypes::instance().field(record.typeName, slot->first))
    kind = registered->kind;
  else
    kind = heldKind(slot->second);
  if (!kind) wrongKind(record, slot->first, "no value from a setter");
  // The slot is written only after conversion succeeds, so a rejected value leaves the field
  // unchanged.
  slot->second = converted(record, slot->first, value, *kind);
}

}  // namespace qelm::platform
