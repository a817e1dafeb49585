#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/component/ComponentError.h"
#include "platform/component/RecordTypes.h"

namespace pc = qelm::platform;
using pc::ComponentError;
using pc::FieldKind;
using pc::Variant;
namespace rt = qelm::platform::runtime_errors;

namespace {

// A record type of this test's own, one field of each kind.
const bool registered = [] {
  pc::RecordTypes::instance().registerType("Test_Sample", {{"Day", FieldKind::Integer16},
                                                           {"Count", FieldKind::Integer32},
                                                           {"Weight", FieldKind::Double},
                                                           {"Label", FieldKind::Text}});
  return true;
}();

long numberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ComponentError& e) {
    return e.number();
  }
  return 0;
}

bool stillZero(const pc::Record& r) {
  return std::get<std::int32_t>(*r.field("Day")) == 0 && std::get<std::int32_t>(*r.field("Count")) == 0 &&
         std::get<double>(*r.field("Weight")) == 0.0 && std::get<std::string>(*r.field("Label")).empty();
}

}  // namespace

TEST(RecordTypes, CreatesARecordByTypeNameWithEveryFieldZeroOrEmpty) {
  ASSERT_TRUE(registered);
  const pc::RecordRef r = pc::RecordTypes::instance().create("test_sample");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->typeName, "Test_Sample") << "named as registered";
  ASSERT_EQ(r->fields.size(), 4u);
  EXPECT_EQ(r->fields[0].first, "Day");
  EXPECT_EQ(r->fields[3].first, "Label");
  EXPECT_TRUE(stillZero(*r));
  EXPECT_NE(pc::RecordTypes::instance().create("Test_Sample"), r) << "a new record every time";
  EXPECT_EQ(numberOf([] { pc::RecordTypes::instance().create("No_Such_Type"); }), rt::ClassNotRegistered);
}

TEST(RecordTypes, SettersStoreValuesAsTheFieldHoldsThem) {
  const pc::RecordRef r = pc::RecordTypes::instance().create("Test_Sample");
  pc::setField(*r, "DAY", 180.0);
  pc::setField(*r, "Count", std::int32_t{-7});
  pc::setField(*r, "weight", std::int32_t{3});
  pc::setField(*r, "Label", std::string("plot 4"));
  EXPECT_EQ(std::get<std::int32_t>(*r->field("Day")), 180);
  EXPECT_EQ(std::get<std::int32_t>(*r->field("Count")), -7);
  EXPECT_EQ(std::get<double>(*r->field("Weight")), 3.0);
  EXPECT_EQ(std::get<std::string>(*r->field("Label")), "plot 4");
  pc::setField(*r, "Day", -32768.0);
  EXPECT_EQ(std::get<std::int32_t>(*r->field("Day")), -32768);
}

TEST(RecordTypes, SettersRefuseUnknownFieldsValuesOfAnotherKindAndOutOfRangeNumbers) {
  struct Case {
    const char* field;
    Variant value;
    long number;
  } cases[] = {
      {"Nope", 1.0, rt::MemberNotFound},
      {"Weight", std::string("heavy"), rt::TypeMismatch},
      {"Label", 2.0, rt::TypeMismatch},
      {"Day", 180.5, rt::TypeMismatch},
      {"Count", std::string("3"), rt::TypeMismatch},
      {"Weight", Variant{}, rt::TypeMismatch},
      {"Day", 32768.0, rt::Overflow},
      {"Day", std::int32_t{-40000}, rt::Overflow},
      {"Count", 3e9, rt::Overflow},
  };
  for (const Case& c : cases) {
    const pc::RecordRef r = pc::RecordTypes::instance().create("Test_Sample");
    EXPECT_EQ(numberOf([&] { pc::setField(*r, c.field, c.value); }), c.number) << c.field;
    EXPECT_TRUE(stillZero(*r)) << "a refused value leaves the record alone: " << c.field;
  }
}

TEST(RecordTypes, FieldsOfAnUnregisteredRecordKeepTheKindTheyHold) {
  pc::Record r{"Result", {{"N", std::int32_t{2}}, {"Mean", 1.5}, {"Values", pc::DoubleArray{1, {1, 2}}}}};
  pc::setField(r, "N", 4.0);
  pc::setField(r, "Mean", std::int32_t{2});
  EXPECT_EQ(std::get<std::int32_t>(*r.field("N")), 4);
  EXPECT_EQ(std::get<double>(*r.field("Mean")), 2.0);
  EXPECT_EQ(numberOf([&] { pc::setField(r, "N", 0.5); }), rt::TypeMismatch);
  EXPECT_EQ(numberOf([&] { pc::setField(r, "Values", 1.0); }), rt::TypeMismatch);
}
