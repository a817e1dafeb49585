// Registers the library's class and its input record when the library is
// loaded, as a self-registering component server does.
#include "evapotranspiration/component/ClassIds.h"
#include "evapotranspiration/component/PAVU_dllComponent.h"
#include "evapotranspiration/component/Records.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/Dispatch.h"
#include "platform/component/RecordTypes.h"

namespace qelm::evapotranspiration::component {

namespace {
void RegisterClass() { platform::registerComponent<PAVU_dllComponent>(kPAVU_dll.classId, kPAVU_dll.progId); }
}  // namespace

void RegisterPAVU_dll() {
  RegisterClass();
  RegisterInputsRecord();
}

namespace {
[[maybe_unused]] const bool registeredAtLoad = (RegisterPAVU_dll(), true);
}

}  // namespace qelm::evapotranspiration::component

extern "C" void PAVU_dll_EnsureRegistered(void) {
  namespace component = qelm::evapotranspiration::component;
  // Leaves an existing registration alone (a client may have put its own
  // class under the identifier, or its own record under the name).
  if (!qelm::platform::ComponentFactory::instance().isRegistered(component::kPAVU_dll.classId))
    component::RegisterClass();
  if (!qelm::platform::RecordTypes::instance().isRegistered(component::kInputsTypeName))
    component::RegisterInputsRecord();
}
