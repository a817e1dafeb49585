#pragma once
// Base of every creatable class of an in-process library: members can be
// called by name (case-insensitively) with late-bound arguments.
#include <string>
#include <vector>

#include "platform/component/Variant.h"

namespace qelm::platform {

class ComponentObject {
 public:
  virtual ~ComponentObject() = default;

  // The class name as registered, e.g. "PAVU_dll".
  virtual std::string className() const = 0;

  // Calls a member by name. Arguments passed by reference may be written
  // back into `args`. Throws ComponentError for an unknown member, a wrong
  // argument or an error the member raises.
  virtual Variant invoke(const std::string& member, std::vector<Variant>& args) = 0;
};

// Case-insensitive comparison of member names.
bool sameMemberName(const std::string& a, const std::string& b);
// The form under which a member name is looked up: letters in lower case.
std::string memberKey(std::string name);

}  // namespace qelm::platform
