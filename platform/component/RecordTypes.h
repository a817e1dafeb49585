#pragma once
// The record types a client may build by name (a library's input record, for
// a member that takes one), registered by their library when it is loaded, as
// its classes are. A built record is an ordinary late-bound Record: named
// fields in declaration order.
#include <map>
#include <string>
#include <vector>

#include "platform/component/Variant.h"

namespace qelm::platform {

// How a field of a registered record holds its value. Both integer kinds are
// held as 32-bit integers; a 16-bit field refuses values outside its range.
enum class FieldKind { Integer16, Integer32, Double, Text };

struct FieldType {
  std::string name;
  FieldKind kind;
};

class RecordTypes {
 public:
  static RecordTypes& instance();

  // Registers a type (or replaces one of the same name) with its fields in
  // declaration order. Names are matched without letter case.
  void registerType(const std::string& typeName, std::vector<FieldType> fields);
  bool isRegistered(const std::string& typeName) const;

  // A new record of the type, named as registered, every number 0 and every
  // text empty. Throws ComponentError 429 when no type has that name.
  RecordRef create(const std::string& typeName) const;

  // The field of a registered type; nullptr when either is unknown.
  const FieldType* field(const std::string& typeName, const std::string& fieldName) const;

 private:
  struct Type {
    std::string name;
    std::vector<FieldType> fields;
  };
  const Type* find(const std::string& typeName) const;

  std::map<std::string, Type> byName_;
};

// Sets one field of a record (found in any letter case) to a value of the
// kind the field holds: a text for a text field; a 32-bit integer or a double
// for a number field, where an integer field takes only whole numbers. The
// kind is the registered type's, or for a record of no registered type the
// kind of what the field holds now. Throws ComponentError 438 for a field the
// record does not have, 13 for a value of another kind and 6 for a whole
// number outside the field's range.
void setField(Record& record, const std::string& fieldName, const Variant& value);

}  // namespace qelm::platform
