// The component face of ODRINobj_GeneralRoutines and its registration when
// the library is loaded.
#include "statistics/core/about/ODRINobj_GeneralRoutines.h"
#include "statistics/core/component/Dispatch.h"

namespace odrin::component {

class GeneralRoutinesComponent : public Dispatched<GeneralRoutinesComponent> {
 public:
  static const ClassIdentity& identity() { return kGeneralRoutines; }
  static const Table& members();
  ODRINobj_GeneralRoutines& routines() { return routines_; }

 private:
  ODRINobj_GeneralRoutines routines_;
};

namespace {

// A member without arguments or result.
template <void (ODRINobj_GeneralRoutines::*Member)()>
Variant call(GeneralRoutinesComponent& o, Args& a) {
  a.expect(0, 0);
  (o.routines().*Member)();
  return kNothing;
}

}  // namespace

const GeneralRoutinesComponent::Table& GeneralRoutinesComponent::members() {
  static const Table table = makeTable({
      {"Get_Info", call<&ODRINobj_GeneralRoutines::Get_Info>},
      {"Get_Splash", call<&ODRINobj_GeneralRoutines::Get_Splash>},
      {"Get_Help", call<&ODRINobj_GeneralRoutines::Get_Help>},
  });
  return table;
}

namespace {
[[maybe_unused]] const bool generalRoutinesRegistered =
    (registerComponent<GeneralRoutinesComponent>(kGeneralRoutines), true);
}  // namespace

}  // namespace odrin::component
