#pragma once
// Data sets kept under names (case-sensitive). The collection holds the
// client's own objects, not copies.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin {

class ODRINobj_DataObjects {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // Creates an empty data set named Name; an empty name does nothing.
  void New_DataObject(const std::string& Name);
  void Add_DataObject(std::shared_ptr<ODRINobj_DataObject> Sel, const std::string& Name);
  // No object (nullptr) for a name not held.
  std::shared_ptr<ODRINobj_DataObject> Item(const std::string& Name) const;
  void Remove_DataObject(const std::string& Name);
  void Remove_All() { items_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<ODRINobj_DataObject>> items_;
};

}  // namespace odrin
