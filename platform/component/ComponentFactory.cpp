/*
 * Keeps one process-wide registry of creatable classes. registerClass files a creator under the
 * normalised class identifier and maps the lower-cased ProgID to that identifier, so find resolves
 * either form to the same entry. isRegistered and create both go through find, and create raises
 * 429 when find returns nothing.
 */
#include "platform/component/ComponentFactory.h"

#include <algorithm>
#include <cctype>

#include "platform/component/ComponentError.h"

namespace qelm::platform {

namespace {
// Casting each char to unsigned char first keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

// The size test rejects names of different length before either copy is lowered.
bool sameMemberName(const std::string& a, const std::string& b) { return a.size() == b.size() && lower(a) == lower(b); }

std::string memberKey(std::string name) { return lower(std::move(name)); }

const Variant* Record::field(const std::string& name) const {
  for (const auto& [n, v] : fields)
    if (sameMemberName(n, name)) return &v;
  return nullptr;
}

ComponentFactory& ComponentFactory::instance() {
  static ComponentFactory factory;
  return factory;
}

std::string ComponentFactory::normalise(const std::string& name) {
  std::string s = lower(name);
  // Strips one outer pair of braces, so "{AbC}" and "abc" both become "abc".
  if (s.size() >= 2 && s.front() == '{' && s.back() == '}') s = s.substr(1, s.size() - 2);
  return s;
}

void ComponentFactory::registerClass(const std::string& classId, const std::string& progId, Creator create) {
  const std::string id = normalise(classId);
  byClassId_[id] = Entry{progId, std::move(create)};
  classIdByProgId_[lower(progId)] = id;
}

const ComponentFactory::Entry* ComponentFactory::find(const std::string& name) const {
  const std::string key = normalise(name);
  if (auto it = byClassId_.find(key); it != byClassId_.end()) return &it->second;
  // Falls back to the ProgID only when the name is not a class identifier; the ProgID maps to a
  // key of byClassId_.
  if (auto p = classIdByProgId_.find(lower(name)); p != classIdByProgId_.end()) return &byClassId_.at(p->second);
  return nullptr;
}

bool ComponentFactory::isRegistered(const std::string& name) const { return find(name) != nullptr; }

ObjectRef ComponentFactory::create(const std::string& name) const {
  const Entry* e = find(name);
  if (!e)
    throw ComponentError(runtime_errors::ClassNotRegistered, "ComponentFactory",
                         "ActiveX component can't create object: " + name);
  return e->create();
}

std::vector<std::string> ComponentFactory::progIds() const {
  std::vector<std::string> out;
  for (const auto& [id, e] : byClassId_) out.push_back(e.progId);
  return out;
}

}  // namespace qelm::platform
