#pragma once
// The input record as a late-bound record: its type, registered so that a
// client can build one by name and fill it field by field, and its reading
// into the C++ record.
#include "evapotranspiration/ET_QXinputs.h"
#include "platform/component/Variant.h"

namespace qelm::evapotranspiration::component {

// Registers ET_QXinputs with its fields in declaration order: ET_Method a
// 32-bit integer, DOY a 16-bit integer, the others doubles.
void RegisterInputsRecord();

// The C++ record from a late-bound one. Fields are found by name in any
// letter case and a field left out is 0. Throws ComponentError 13 for a field
// that is not a number and 6 for a DOY outside 16 bits.
ET_QXinputs toInputs(const platform::Record& r);

}  // namespace qelm::evapotranspiration::component
