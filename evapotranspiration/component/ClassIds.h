#pragma once
// The names under which clients reach the library: the class with its
// identifier and ProgID (the class's own, see PAVU_dll.h), the source its
// faults carry, and the input record's type name.
#include "evapotranspiration/PAVU_dll.h"

namespace qelm::evapotranspiration::component {

struct ClassIdentity {
  const char* className;
  const char* classId;
  const char* progId;
};

inline constexpr ClassIdentity kPAVU_dll{"PAVU_dll", PAVU_dll::ClassId, PAVU_dll::ProgId};

// Source of every fault a late-bound call of the library raises.
inline constexpr const char* kErrorSource = kPAVU_dll.className;

inline constexpr const char* kInputsTypeName = "ET_QXinputs";

}  // namespace qelm::evapotranspiration::component
