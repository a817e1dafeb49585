/*
 * Holds one process-wide map from lower-cased enumeration name to its members. members looks a
 * name up without raising, require raises 429 on a miss, and value builds on require to find one
 * member.
 */
#include "platform/component/Enumerations.h"

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentObject.h"

namespace qelm::platform {

namespace {
constexpr const char* kSource = "Enumerations";
}  // namespace

Enumerations& Enumerations::instance() {
  static Enumerations enumerations;
  return enumerations;
}

void Enumerations::registerEnumeration(const std::string& name, std::vector<EnumMember> members) {
  byName_[memberKey(name)] = std::move(members);
}

const std::vector<EnumMember>* Enumerations::members(const std::string& name) const {
  const auto it = byName_.find(memberKey(name));
  return it == byName_.end() ? nullptr : &it->second;
}

const std::vector<EnumMember>& Enumerations::require(const std::string& name) const {
  const std::vector<EnumMember>* all = members(name);
  if (!all) throw runtimeError(runtime_errors::ClassNotRegistered, kSource, "no enumeration is registered as " + name);
  return *all;
}

std::int32_t Enumerations::value(const std::string& name, const std::string& member) const {
  // Scans in declaration order with case-insensitive names, so of two members whose names differ
  // only in case, the first declared wins.
  for (const EnumMember& m : require(name))
    if (sameMemberName(m.name, member)) return m.value;
  throw runtimeError(runtime_errors::MemberNotFound, kSource, name + " has no member " + member);
}

}  // namespace qelm::platform
