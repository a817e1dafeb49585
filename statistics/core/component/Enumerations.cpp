// The library's enumerations, registered by name when the library is loaded,
// so that clients calling by name pass a member's name (Add_Index with
// RMSE_Sys_LS_EM) rather than its number.
#include "platform/component/Enumerations.h"
#include "statistics/core/Declarations.h"

namespace odrin::component {

namespace {

using qelm::platform::EnumMember;

// The member's own name, spelled once.
#define ODRIN_MEMBER(member) \
  EnumMember { #member, member }

[[maybe_unused]] const bool enumerationsRegistered = [] {
  auto& e = qelm::platform::Enumerations::instance();
  e.registerEnumeration("ODRINconst_Mode", {ODRIN_MEMBER(Paired_Columns), ODRIN_MEMBER(Paired_rows),
                                            ODRIN_MEMBER(Unpaired_Average), ODRIN_MEMBER(Unpaired_One_to_One)});
  e.registerEnumeration("ODRINconst_IndependentVariable",
                        {ODRIN_MEMBER(Estimated_Variable), ODRIN_MEMBER(Measured_Variable)});
#define ODRIN_INDEX_MEMBER(name, code) ODRIN_MEMBER(name),
  e.registerEnumeration("ODRINconst_Index", {ODRIN_INDEX_CODES(ODRIN_INDEX_MEMBER)});
#undef ODRIN_INDEX_MEMBER
  e.registerEnumeration("ODRINconst_PatternType", {ODRIN_MEMBER(PI_Fixed), ODRIN_MEMBER(PI_Variable)});
  e.registerEnumeration("ODRINconst_p_Level",
                        {ODRIN_MEMBER(p_Level_01), ODRIN_MEMBER(p_Level_05), ODRIN_MEMBER(p_Level_10)});
  e.registerEnumeration("ODRINconst_GroupsNumber", {ODRIN_MEMBER(two_groups), ODRIN_MEMBER(three_groups),
                                                    ODRIN_MEMBER(four_groups), ODRIN_MEMBER(five_groups)});
  e.registerEnumeration("ODRINconst_MinDataPerc",
                        {ODRIN_MEMBER(perc_5), ODRIN_MEMBER(perc_10), ODRIN_MEMBER(perc_15), ODRIN_MEMBER(perc_20)});
  return true;
}();

#undef ODRIN_MEMBER

}  // namespace

}  // namespace odrin::component
