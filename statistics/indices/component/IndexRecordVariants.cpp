/*
 * Converts the index result structs into named late-bound records, with one field per struct
 * member under that member's own name. ODRIN_FIELD passes a member through toVariant, while
 * ODRIN_VALUE wraps it in a Variant directly. ODRIN_RECORD nests an ODRINvar_Index as a record of
 * its own. This nesting is how a components result becomes a record holding four records.
 */
#include "statistics/indices/component/IndexRecordVariants.h"

#include <memory>

#include "statistics/core/component/Records.h"

namespace odrin::component {

using qelm::platform::Record;
using qelm::platform::RecordRef;
using qelm::platform::Variant;

namespace {
// Makes a shared record with the given type name and with its fields in the order listed.
RecordRef record(const char* type, std::vector<std::pair<std::string, Variant>> fields) {
  return std::make_shared<Record>(Record{type, std::move(fields)});
}
#define ODRIN_FIELD(name) \
  { #name, toVariant(r.name) }
#define ODRIN_VALUE(name) \
  { #name, Variant(r.name) }
#define ODRIN_RECORD(name) \
  { #name, Variant(toRecord(r.name)) }
}  // namespace

RecordRef toRecord(const ODRINvar_Index& r) {
  return record("ODRINvar_Index",
                {ODRIN_FIELD(Value), ODRIN_VALUE(StandardError), ODRIN_VALUE(ConfInterval), ODRIN_VALUE(mean),
                 ODRIN_VALUE(t_Student), ODRIN_VALUE(UpperLimit), ODRIN_VALUE(LowerLimit), ODRIN_VALUE(Note)});
}

RecordRef toRecord(const ODRINvar_IndexComponents& r) {
  return record("ODRINvar_IndexComponents", {ODRIN_RECORD(Systematic_LS), ODRIN_RECORD(Unsystematic_LS),
                                             ODRIN_RECORD(Systematic_RMA), ODRIN_RECORD(Unsystematic_RMA)});
}

RecordRef toRecord(const ODRINvar_Lofit& r) {
  return record("ODRINvar_Lofit", {ODRIN_VALUE(Value), ODRIN_VALUE(F_LOFIT), ODRIN_VALUE(p_F_LOFIT)});
}

RecordRef toRecord(const ODRINvar_Pattern& r) {
  return record("ODRINvar_Pattern",
                {ODRIN_FIELD(Range_based_Value), ODRIN_FIELD(F_based_Value), ODRIN_FIELD(z_score),
                 ODRIN_FIELD(z_critical), ODRIN_FIELD(pF), ODRIN_FIELD(F_critical), ODRIN_FIELD(Gaps_by_Independent),
                 ODRIN_FIELD(Gaps_by_Range_Minimization), ODRIN_FIELD(Gaps_by_F_Minimization)});
}

#undef ODRIN_FIELD
#undef ODRIN_VALUE
#undef ODRIN_RECORD

}  // namespace odrin::component
