// Component faces of the agreement-index and residual-pattern classes and
// their registration when the library is loaded.
#include "statistics/core/component/Dispatch.h"
#include "statistics/indices/ODRINobj_Index.h"
#include "statistics/indices/ODRINobj_Pattern.h"
#include "statistics/indices/component/IndexRecordVariants.h"

namespace odrin::component {

namespace {

// Wraps one ODRINobj_Index. Its members are instantiated from the templates below, so every index
// method shares one argument-parsing routine.
class IndexComponent : public Dispatched<IndexComponent> {
 public:
  static const ClassIdentity& identity() { return kIndex; }
  static const Table& members();

  // (Sel, Mode[, ShiftN[, Prob_level]])
  template <auto Member>
  static Variant basic(IndexComponent& o, Args& a) {
    // Accepts two to four arguments. A missing ShiftN or Prob_level takes kDefaultShiftN or
    // kDefaultProbLevel. Member is fixed at compile time, and the returned struct is converted to
    // a late-bound record.
    a.expect(2, 4);
    return toRecord((o.index_.*Member)(*a.DataObject(0), a.Long(1), a.optLong(2, kDefaultShiftN),
                                       a.optDouble(3, kDefaultProbLevel)));
  }
  // (Sel, Mode, IndVar[, ShiftN[, Prob_level]])
  template <auto Member>
  static Variant components(IndexComponent& o, Args& a) {
    // As in basic, but the third argument is required and the defaults move one position later.
    a.expect(3, 5);
    return toRecord((o.index_.*Member)(*a.DataObject(0), a.Long(1), a.Long(2), a.optLong(3, kDefaultShiftN),
                                       a.optDouble(4, kDefaultProbLevel)));
  }
  static Variant lofit(IndexComponent& o, Args& a) {
    a.expect(2, 2);
    return toRecord(o.index_.LOFIT(*a.DataObject(0), a.Long(1)));
  }
  static Variant observations(IndexComponent& o, Args& a) {
    a.expect(0, 0);
    // Read straight from the wrapped index object, so it reflects whichever index call ran before
    // it.
    return o.index_.Number_of_Observations();
  }

 private:
  ODRINobj_Index index_;
};

// Builds a table entry whose late-bound name is the C++ method name, spelled by the preprocessor.
#define ODRIN_BASIC(name) \
  { #name, &IndexComponent::basic < &ODRINobj_Index::name> }
#define ODRIN_COMPONENTS(name) \
  { #name, &IndexComponent::components < &ODRINobj_Index::name> }

const IndexComponent::Table& IndexComponent::members() {
  // The function-local static table is built on the first call and shared by every IndexComponent.
  static const Table table = makeTable({
      ODRIN_BASIC(RMSE),
      ODRIN_BASIC(CD),
      ODRIN_BASIC(CRM),
      ODRIN_BASIC(D),
      ODRIN_COMPONENTS(d_components),
      ODRIN_BASIC(E),
      ODRIN_COMPONENTS(E_components),
      ODRIN_BASIC(EF),
      ODRIN_COMPONENTS(EF_components),
      ODRIN_BASIC(EFperc),
      ODRIN_COMPONENTS(EFperc_components),
      ODRIN_BASIC(EF1),
      ODRIN_COMPONENTS(EF1_components),
      ODRIN_BASIC(FB),
      ODRIN_BASIC(GASD),
      ODRIN_COMPONENTS(GASD_components),
      ODRIN_BASIC(GSD),
      ODRIN_COMPONENTS(GSD_components),
      ODRIN_BASIC(MAE),
      ODRIN_COMPONENTS(MAE_components),
      ODRIN_BASIC(MaxAbsEperc),
      ODRIN_COMPONENTS(MaxAbsEperc_components),
      ODRIN_BASIC(MaxAbsErr),
      ODRIN_COMPONENTS(MaxAbsErr_components),
      ODRIN_BASIC(MaxE),
      ODRIN_COMPONENTS(MaxE_components),
      ODRIN_BASIC(MaxEperc),
      ODRIN_COMPONENTS(MaxEperc_components),
      ODRIN_BASIC(MBE),
      ODRIN_COMPONENTS(MBE_components),
      ODRIN_BASIC(NMSE),
      ODRIN_COMPONENTS(NMSE_components),
      ODRIN_BASIC(RMSV),
      ODRIN_COMPONENTS(RMSV_components),
      ODRIN_BASIC(SB),
      ODRIN_BASIC(Prob_t),
      ODRIN_COMPONENTS(Prob_t_components),
      {"LOFIT", &IndexComponent::lofit},
      {"Number_of_Observations", &IndexComponent::observations},
      ODRIN_COMPONENTS(RMSE_components),
  });
  return table;
}

#undef ODRIN_BASIC
#undef ODRIN_COMPONENTS

class PatternComponent : public Dispatched<PatternComponent> {
 public:
  static const ClassIdentity& identity() { return kPattern; }
  static const Table& members() {
    static const Table table = makeTable({
        // (Sel, PatternType, Groups_Number, p_Level, ShiftN[, MinDataPerc])
        {"Pattern",
         [](PatternComponent& o, Args& a) -> Variant {
           // Five or six arguments. A missing MinDataPerc defaults to perc_5.
           a.expect(5, 6);
           return toRecord(
               o.pattern_.Pattern(*a.DataObject(0), a.Long(1), a.Long(2), a.Long(3), a.Long(4), a.optLong(5, perc_5)));
         }},
        {"Number_of_Observations",
         [](PatternComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.pattern_.Number_of_Observations();
         }},
    });
    return table;
  }

 private:
  ODRINobj_Pattern pattern_;
};

// Runs during static initialisation and registers the index and pattern faces, so the factory can
// create them by name.
[[maybe_unused]] const bool indexClassesRegistered = [] {
  registerComponent<IndexComponent>(kIndex);
  registerComponent<PatternComponent>(kPattern);
  return true;
}();

}  // namespace

}  // namespace odrin::component
