#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/Dispatch.h"

namespace pc = qelm::platform;
using pc::CallArgs;
using pc::ComponentError;
using pc::Variant;
namespace rt = qelm::platform::runtime_errors;

namespace {

struct Identity {
  const char* className;
};

const Variant kNothing{};

// A small adapter of this test's own: a running total with a label.
class Meter : public pc::Dispatched<Meter> {
 public:
  static const Identity& identity() {
    static const Identity id{"Meter"};
    return id;
  }
  static const char* errorSource() { return "MeterLib"; }
  static const Table& members() {
    static const Table table = makeTable({
        {"Total",
         [](Meter& m, CallArgs& a) -> Variant {
           a.expect(0, 0);
           return m.total_;
         }},
        {"Add",
         [](Meter& m, CallArgs& a) -> Variant {
           a.expect(1, 2);
           m.total_ += a.Double(0) * a.optLong(1, 1);
           return kNothing;
         }},
        {"Label",
         [](Meter& m, CallArgs& a) -> Variant {
           a.expect(0, 1);
           if (a.count() == 0) return m.label_;
           m.label_ = a.String(0);
           return kNothing;
         }},
        {"AddRecord",
         [](Meter& m, CallArgs& a) -> Variant {
           a.expect(1, 1);
           m.total_ += pc::toDouble(*a.RecordArg(0).field("Amount"));
           return kNothing;
         }},
    });
    return table;
  }

 private:
  double total_ = 0;
  std::string label_;
};

// The same class, describing an unknown member by its name.
class NamingMeter : public pc::Dispatched<NamingMeter> {
 public:
  static const Identity& identity() {
    static const Identity id{"NamingMeter"};
    return id;
  }
  static const char* errorSource() { return "NamingLib"; }
  static const Table& members() {
    static const Table table = makeTable({});
    return table;
  }
  static ComponentError memberNotFound(const std::string& member) {
    return pc::runtimeError(rt::MemberNotFound, errorSource(), member);
  }
};

Variant call(pc::ComponentObject& o, const std::string& member, std::vector<Variant> args = {}) {
  return o.invoke(member, args);
}

ComponentError errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ComponentError& e) {
    return e;
  }
  ADD_FAILURE() << "no ComponentError raised";
  return ComponentError(0, "", "");
}

pc::RecordRef amountRecord(double amount) {
  return std::make_shared<pc::Record>(pc::Record{"Amount", {{"Amount", amount}}});
}

}  // namespace

TEST(Dispatched, MembersAreFoundInAnyLetterCaseWithOptionalArguments) {
  Meter m;
  EXPECT_EQ(m.className(), "Meter");
  call(m, "ADD", {2.5});
  call(m, "add", {1.0, std::int32_t{3}});
  call(m, "Add", {1.0, Variant{}});  // an empty optional argument takes its default
  EXPECT_EQ(pc::toDouble(call(m, "total")), 6.5);
  call(m, "Label", {std::string("north")});
  EXPECT_EQ(pc::toString(call(m, "LABEL")), "north");
  call(m, "AddRecord", {amountRecord(0.5)});
  EXPECT_EQ(pc::toDouble(call(m, "Total")), 7.0);
}

TEST(Dispatched, CallFaultsCarryTheAdaptersSourceAndTheRuntimesText) {
  struct Case {
    const char* what;
    const char* member;
    std::vector<Variant> args;
    long number;
  };
  const Case cases[] = {
      {"unknown member", "Nothing", {}, rt::MemberNotFound},
      {"too many arguments", "Total", {1.0}, rt::WrongArgumentCount},
      {"too few arguments", "Add", {}, rt::WrongArgumentCount},
      {"a number where a record is wanted", "AddRecord", {1.0}, rt::TypeMismatch},
      {"an empty record", "AddRecord", {pc::RecordRef{}}, rt::TypeMismatch},
  };
  for (const Case& c : cases) {
    Meter m;
    const ComponentError e = errorOf([&] { call(m, c.member, c.args); });
    EXPECT_EQ(e.number(), c.number) << c.what;
    EXPECT_EQ(e.source(), "MeterLib") << c.what;
    EXPECT_EQ(e.description(), rt::text(c.number)) << c.what;
  }
}

TEST(Dispatched, AnAdapterMayDescribeAnUnknownMemberItsOwnWay) {
  NamingMeter m;
  const ComponentError e = errorOf([&] { call(m, "get_Nothing"); });
  EXPECT_EQ(e.number(), rt::MemberNotFound);
  EXPECT_EQ(e.source(), "NamingLib");
  EXPECT_EQ(e.description(), rt::describe(rt::MemberNotFound, "get_Nothing"));
}

TEST(Dispatched, RegisteredAdaptersAreCreatedByName) {
  pc::registerComponent<Meter>("{AAAA-D1}", "Test.Meter");
  auto o = pc::ComponentFactory::instance().create("test.meter");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->className(), "Meter");
  EXPECT_TRUE(std::dynamic_pointer_cast<Meter>(o));
  EXPECT_NE(pc::ComponentFactory::instance().create("{aaaa-d1}"), o) << "a new object every time";
}
