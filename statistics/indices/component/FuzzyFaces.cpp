// Component faces of the fuzzy module and indicator and their registration
// when the library is loaded.
#include <map>

#include "statistics/core/Errors.h"
#include "statistics/core/component/Dispatch.h"
#include "statistics/indices/ODRINobj_Indicator.h"
#include "statistics/indices/ODRINobj_Module.h"

namespace odrin::component {

namespace {

namespace rt = qelm::platform::runtime_errors;

// Exposes one ODRINobj_Module to late-bound callers. Each table entry checks the argument count,
// converts the arguments by position and forwards the call to the module.
class ModuleComponent : public Dispatched<ModuleComponent> {
 public:
  static const ClassIdentity& identity() { return kModule; }
  static const Table& members() {
    static const Table table = makeTable({
        {"Add_Index",
         [](ModuleComponent& o, Args& a) -> Variant {
           // Exactly five arguments in this order: index code, the two limits, the weight and a
           // data object.
           a.expect(5, 5);
           o.module_->Add_Index(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.DataObject(4));
           return kNothing;
         }},
        {"ModuleValue",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(0, 1);
           // ShiftN may be left out, in which case kDefaultShiftN is used.
           return o.module_->ModuleValue(a.optLong(0, kDefaultShiftN));
         }},
        {"Name",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(0, 1);
           // With no argument, Name reads the module's name. With one argument, it writes the name
           // and returns nothing; ModuleExpWeight follows the same pattern.
           if (a.count() == 0) return o.module_->Name();
           o.module_->Name(a.String(0));
           return kNothing;
         }},
        {"ModuleExpWeight",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(0, 1);
           if (a.count() == 0) return o.module_->ModuleExpWeight();
           o.module_->ModuleExpWeight(a.Double(0));
           return kNothing;
         }},
        {"ShowIndexValue",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(1, 1);
           return o.module_->ShowIndexValue(a.Long(0));
         }},
        {"IndicesCount",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.module_->IndicesCount();
         }},
        {"Number_of_Observations",
         [](ModuleComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.module_->Number_of_Observations();
         }},
    });
    return table;
  }
  // Handed out as the shared pointer, so the indicator holds the very module this face wraps.
  const std::shared_ptr<ODRINobj_Module>& module() const { return module_; }

 private:
  // Each face creates its own module when it is constructed.
  std::shared_ptr<ODRINobj_Module> module_ = std::make_shared<ODRINobj_Module>();
};

class IndicatorComponent : public Dispatched<IndicatorComponent> {
 public:
  static const ClassIdentity& identity() { return kIndicator; }
  static const Table& members() {
    static const Table table = makeTable({
        {"Count",
         [](IndicatorComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.indicator_.Count();
         }},
        {"Add_Module",
         [](IndicatorComponent& o, Args& a) -> Variant {
           a.expect(2, 2);
           // Only module faces are accepted. Any other object, such as a data object, raises
           // TypeMismatch before the indicator is touched.
           const auto face = std::dynamic_pointer_cast<ModuleComponent>(a.Object(0));
           if (!face) raise(rt::TypeMismatch, "", rt::text(rt::TypeMismatch));
           o.indicator_.Add_Module(face->module(), a.String(1));
           // Keyed by the module's address, so that Item can return this same face. The entry is
           // made only after Add_Module returns, so a failed add leaves no entry.
           o.faces_[face->module().get()] = face;
           return kNothing;
         }},
        {"Item",
         [](IndicatorComponent& o, Args& a) -> Variant {
           a.expect(0, 1);
           // An omitted name is passed as an empty string. A name that finds no module yields an
           // empty object reference.
           const auto module = o.indicator_.Item(a.optString(0, std::string()));
           return module ? ObjectRef(o.faces_.at(module.get())) : ObjectRef{};
         }},
        {"IndicatorValue",
         [](IndicatorComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.indicator_.IndicatorValue();
         }},
    });
    return table;
  }

 private:
  ODRINobj_Indicator indicator_;
  // Item answers with the very face the client added.
  std::map<const ODRINobj_Module*, std::shared_ptr<ModuleComponent>> faces_;
};

// Runs during static initialisation and registers both faces under their class identities, so the
// factory can create them by name.
[[maybe_unused]] const bool fuzzyClassesRegistered = [] {
  registerComponent<ModuleComponent>(kModule);
  registerComponent<IndicatorComponent>(kIndicator);
  return true;
}();

}  // namespace

}  // namespace odrin::component
