#include "statistics/core/ODRINobj_DataObjects.h"

#include "statistics/core/Errors.h"

namespace odrin {

void ODRINobj_DataObjects::New_DataObject(const std::string& Name) {
  if (Name.empty()) return;
  auto d = std::make_shared<ODRINobj_DataObject>();
  d->Name(Name);
  Add_DataObject(std::move(d), Name);
}

void ODRINobj_DataObjects::Add_DataObject(std::shared_ptr<ODRINobj_DataObject> Sel, const std::string& Name) {
  if (!items_.emplace(Name, std::move(Sel)).second) raiseDuplicateKey();
}

std::shared_ptr<ODRINobj_DataObject> ODRINobj_DataObjects::Item(const std::string& Name) const {
  auto it = items_.find(Name);
  return it == items_.end() ? nullptr : it->second;
}

void ODRINobj_DataObjects::Remove_DataObject(const std::string& Name) { items_.erase(Name); }

}  // namespace odrin
