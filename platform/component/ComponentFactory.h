#pragma once
// Creates the classes of the in-process libraries by class identifier or by
// name ("Library.Class"), as a component runtime would. Each library
// registers its classes when it is loaded.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component/ComponentObject.h"

namespace qelm::platform {

class ComponentFactory {
 public:
  using Creator = std::function<ObjectRef()>;

  static ComponentFactory& instance();

  // Registers one class. The class identifier is matched without braces or
  // letter case; the ProgID without letter case.
  void registerClass(const std::string& classId, const std::string& progId, Creator create);

  // By class identifier ("{...}" or bare) or by ProgID. Throws ComponentError
  // 429 when nothing is registered under that name.
  ObjectRef create(const std::string& classIdOrProgId) const;

  bool isRegistered(const std::string& classIdOrProgId) const;
  std::vector<std::string> progIds() const;

 private:
  struct Entry {
    std::string progId;
    Creator create;
  };
  static std::string normalise(const std::string& name);
  const Entry* find(const std::string& name) const;

  std::map<std::string, Entry> byClassId_;
  std::map<std::string, std::string> classIdByProgId_;
};

// Typed creation for C++ clients that know the class.
template <class T>
std::shared_ptr<T> createAs(const std::string& classIdOrProgId) {
  return std::dynamic_pointer_cast<T>(ComponentFactory::instance().create(classIdOrProgId));
}

}  // namespace qelm::platform
