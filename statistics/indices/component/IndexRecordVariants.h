#pragma once
// The indices' result records as late-bound records.
#include "platform/component/Variant.h"
#include "statistics/indices/IndexRecords.h"

namespace odrin::component {

qelm::platform::RecordRef toRecord(const ODRINvar_Index& r);
qelm::platform::RecordRef toRecord(const ODRINvar_IndexComponents& r);
qelm::platform::RecordRef toRecord(const ODRINvar_Lofit& r);
qelm::platform::RecordRef toRecord(const ODRINvar_Pattern& r);

}  // namespace odrin::component
