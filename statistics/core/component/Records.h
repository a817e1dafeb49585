#pragma once
// The result records as late-bound records: named fields in declaration
// order, arrays with lower bound 1, matrices row by row.
#include "platform/component/Variant.h"
#include "statistics/core/Declarations.h"

namespace odrin::component {

qelm::platform::Variant toVariant(const Array1& a);
qelm::platform::Variant toVariant(const Array2& a);

qelm::platform::RecordRef toRecord(const ODRINvar_CDF& r);
qelm::platform::RecordRef toRecord(const ODRINvar_PDF& r);
qelm::platform::RecordRef toRecord(const ODRINvar_r& r);
qelm::platform::RecordRef toRecord(const ODRINvar_Regression& r);
qelm::platform::RecordRef toRecord(const ODRINvar_UnpairedTest& r);
qelm::platform::RecordRef toRecord(const ODRINvar_PairedTest& r);

}  // namespace odrin::component
