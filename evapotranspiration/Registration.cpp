// Registers the library's class with the component factory when the library
// is loaded, as a self-registering component server does.
#include <memory>

#include "evapotranspiration/PAVU_dll.h"
#include "platform/component/ComponentFactory.h"

namespace qelm::evapotranspiration {

void RegisterPAVU_dll() {
  platform::ComponentFactory::instance().registerClass(PAVU_dll::ClassId, PAVU_dll::ProgId,
                                                       [] { return std::make_shared<PAVU_dll>(); });
}

namespace {
[[maybe_unused]] const bool registeredAtLoad = (RegisterPAVU_dll(), true);
}

}  // namespace qelm::evapotranspiration

extern "C" void PAVU_dll_EnsureRegistered(void) {
  // Leaves an existing registration alone (a client may have put its own
  // class under the identifier).
  if (!qelm::platform::ComponentFactory::instance().isRegistered(qelm::evapotranspiration::PAVU_dll::ClassId))
    qelm::evapotranspiration::RegisterPAVU_dll();
}
