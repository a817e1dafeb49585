#pragma once
// A fuzzy indicator: modules under names, each graded by how unfavourable its
// value is and combined with their expert weights through the modules' rule
// base into one value from 0 to 1.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "statistics/indices/ODRINobj_Module.h"

namespace odrin {

class ODRINobj_Indicator {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(modules_.size()); }
  // Names are unique whatever their letter case: a name already held raises
  // the duplicate-key error and leaves the module and the indicator as they
  // were. Otherwise the module takes the name.
  void Add_Module(std::shared_ptr<ODRINobj_Module> Module, const std::string& Name);
  // No object for a name not held.
  std::shared_ptr<ODRINobj_Module> Item(const std::string& Name = {}) const;
  double IndicatorValue();

 private:
  std::vector<std::pair<std::string, std::shared_ptr<ODRINobj_Module>>> modules_;  // in the order of adding
};

}  // namespace odrin
