#pragma once
// The enumerations a library publishes beside its classes and records (a type
// library's constants), registered by their library when it is loaded, so a
// late-bound client can pass a member by name rather than by number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qelm::platform {

struct EnumMember {
  std::string name;
  std::int32_t value;
};

class Enumerations {
 public:
  static Enumerations& instance();

  // Registers an enumeration (or replaces one of the same name) with its
  // members in declaration order. Names are matched without letter case.
  void registerEnumeration(const std::string& name, std::vector<EnumMember> members);

  // The members of an enumeration, in declaration order; nullptr when none
  // has that name.
  const std::vector<EnumMember>* members(const std::string& name) const;

  // The members of an enumeration, in declaration order. Throws
  // ComponentError 429 when none has that name.
  const std::vector<EnumMember>& require(const std::string& name) const;

  // The value of a member. Throws ComponentError 429 when no enumeration has
  // that name and 438 when it has no such member.
  std::int32_t value(const std::string& name, const std::string& member) const;

 private:
  std::map<std::string, std::vector<EnumMember>> byName_;
};

}  // namespace qelm::platform
