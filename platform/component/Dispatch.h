#pragma once
// Late-bound member calls on a library's component adapters: a table per
// class maps member names (any letter case) to handlers that read the call's
// Variant arguments by position, and one helper registers a creatable class.
//
// An adapter class Self derives from Dispatched<Self> (or from a library's
// own argument reader, see Arguments) and provides:
//   static const Table& members();            its member table (makeTable)
//   static const SomeIdentity& identity();    with a `className` member
//   static const char* errorSource();         the source of the call's faults
// It may hide memberNotFound to describe an unknown member its own way.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/ComponentObject.h"
#include "platform/component/Variant.h"

namespace qelm::platform {

// The arguments of one call, read by position. An optional argument left out
// (absent or empty) takes its default. The call's own faults (wrong number of
// arguments, a record that is not one) name `source`.
class CallArgs {
 public:
  CallArgs(std::vector<Variant>& values, const char* source) : v_(values), source_(source) {}

  std::size_t count() const { return v_.size(); }
  // Raises "wrong number of arguments" unless min <= count <= max.
  void expect(std::size_t min, std::size_t max) const;

  const Variant& at(std::size_t i) const;
  bool omitted(std::size_t i) const;
  std::int32_t Long(std::size_t i) const;
  std::int32_t optLong(std::size_t i, std::int32_t fallback) const;
  double Double(std::size_t i) const;
  double optDouble(std::size_t i, double fallback) const;
  std::string String(std::size_t i) const;
  std::string optString(std::size_t i, const std::string& fallback) const;
  // Any object reference (no object allowed).
  ObjectRef Object(std::size_t i) const;
  // A record argument; a type mismatch when it is anything else or empty.
  const Record& RecordArg(std::size_t i) const;

  const char* source() const { return source_; }

 private:
  std::vector<Variant>& v_;
  const char* source_;
};

template <class Self, class Arguments = CallArgs>
class Dispatched : public ComponentObject {
 public:
  using Handler = Variant (*)(Self&, Arguments&);
  using Table = std::map<std::string, Handler>;

  std::string className() const override { return Self::identity().className; }

  Variant invoke(const std::string& member, std::vector<Variant>& args) override {
    const Table& table = Self::members();
    const auto it = table.find(memberKey(member));
    if (it == table.end()) throw Self::memberNotFound(member);
    Arguments a(args, Self::errorSource());
    return it->second(static_cast<Self&>(*this), a);
  }

  static Table makeTable(std::initializer_list<std::pair<const char*, Handler>> entries) {
    Table t;
    for (const auto& [name, h] : entries) t.emplace(memberKey(name), h);
    return t;
  }

  // The runtime's fault for a name the class does not have.
  static ComponentError memberNotFound(const std::string& /*member*/) {
    return runtimeError(runtime_errors::MemberNotFound, Self::errorSource());
  }
};

// Registers a creatable adapter under its class identifier and ProgID.
template <class Adapter>
void registerComponent(const std::string& classId, const std::string& progId) {
  ComponentFactory::instance().registerClass(classId, progId, [] { return std::make_shared<Adapter>(); });
}

}  // namespace qelm::platform
