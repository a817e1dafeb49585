#pragma once
// The component face of PAVU_dll: the class itself (so C++ clients that
// create it by name may use it directly) with its members callable by name.
#include <string>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/ClassIds.h"
#include "platform/component/ComponentError.h"
#include "platform/component/Dispatch.h"

namespace qelm::evapotranspiration::component {

class PAVU_dllComponent final : public PAVU_dll, public platform::Dispatched<PAVU_dllComponent> {
 public:
  static const ClassIdentity& identity() { return kPAVU_dll; }
  static const char* errorSource() { return kErrorSource; }
  static const Table& members();
  // An unknown member is named in the description.
  static platform::ComponentError memberNotFound(const std::string& member);
};

// Registers PAVU_dll with the component factory under its class identifier
// and ProgID, and its input record by type name; runs when the library is
// loaded.
void RegisterPAVU_dll();

}  // namespace qelm::evapotranspiration::component
