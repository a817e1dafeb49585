/*
 * Exercises the late-bound faces through the component factory. Each class must be creatable by
 * its programmatic name and by its class id. Left-out optional arguments must take defaults, and
 * wrong argument counts or object types must raise the expected errors. Module and indicator faces
 * must keep the very objects the client passes in.
 */
#include <gtest/gtest.h>

#include "platform/component/ComponentFactory.h"
#include "statistics/core/component/ClassIds.h"
#include "statistics/core/tests/TestData.h"

using namespace qelm::platform;

namespace {
ObjectRef create(const std::string& name) { return ComponentFactory::instance().create(name); }
Variant call(const ObjectRef& o, const std::string& member, std::vector<Variant> args = {}) {
  return o->invoke(member, args);
}
}  // namespace

TEST(IndexComponentFaces, CreatableByProgIdAndClassId) {
  using namespace odrin::component;
  for (const ClassIdentity* c : {&kIndex, &kModule, &kIndicator, &kPattern}) {
    EXPECT_EQ(create(progId(*c))->className(), c->className);
    EXPECT_EQ(create(c->classId)->className(), c->className);
  }
}

TEST(IndexComponentFaces, OptionalArgumentsAndErrors) {
  ObjectRef d = create("ODRIN_DLL.ODRINobj_DataObject");
  for (int r = 1; r <= 5; ++r) {
    call(d, "Estimated", {r, std::int32_t{1}, 2.0 * r});
    call(d, "Measured", {r, std::int32_t{1}, double(r)});
  }
  ObjectRef index = create("ODRIN_DLL.ODRINobj_Index");
  // ShiftN and Prob_level left out, then given.
  const auto mbe = std::get<RecordRef>(call(index, "mbe", {d, std::int32_t{1}}));
  // Estimates 2r against measurements r for r = 1..5 give errors 1 to 5, whose mean is 3. The
  // lowercase member name still resolves.
  EXPECT_EQ(std::get<DoubleArray>(*mbe->field("Value")).values.at(0), 3);
  call(index, "MBE", {d, std::int32_t{1}, std::int32_t{1}, 0.1});
  // ShiftN 1 on five rows leaves four observations.
  EXPECT_EQ(toInt32(call(index, "Number_of_Observations")), 4);
  odrin::testing::expectErrorNumber([&] { call(index, "MBE", {d}); }, runtime_errors::WrongArgumentCount);
  odrin::testing::expectError(
      [&] {
        // A decomposition with independent variable 0 raises 1001.
        call(index, "MBE_components", {d, std::int32_t{1}, std::int32_t{0}});
      },
      1001, odrin::texts::AssignXandYSource, odrin::texts::IndependentVariableRequiredIndex);
  // A module keeps the client's data set itself.
  ObjectRef module = create("ODRIN_DLL.ODRINobj_Module");
  call(module, "Add_Index", {std::int32_t{odrin::MBE}, 2.0, 4.0, 1.0, d});  // MBE 3: halfway
  // After the add, the client's own data object reads 1, which shows the module holds that object
  // rather than a separate one.
  EXPECT_EQ(toString(call(d, "Name")), "1");
  call(module, "Name", {std::string("m")});
  EXPECT_NEAR(toDouble(call(module, "ModuleValue")), 0.5, 1e-12);
  ObjectRef indicator = create("ODRIN_DLL.ODRINobj_Indicator");
  call(indicator, "Add_Module", {module, std::string("Crop")});
  // Item finds the module whatever the case of its name and returns the same face passed to
  // Add_Module.
  EXPECT_EQ(toObject(call(indicator, "Item", {std::string("crop")})), module);
  // With no name, Item answers an empty reference.
  EXPECT_EQ(toObject(call(indicator, "Item")), nullptr);
  odrin::testing::expectErrorNumber(
      [&] {
        call(indicator, "Add_Module", {d, std::string("x")});
      },
      runtime_errors::TypeMismatch);
}
