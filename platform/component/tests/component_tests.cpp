#include <gtest/gtest.h>
#include <cmath>

#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"

using namespace qelm::platform;

namespace {
class Counter : public ComponentObject {
 public:
  std::string className() const override { return "Counter"; }
  Variant invoke(const std::string& member, std::vector<Variant>& args) override {
    if (sameMemberName(member, "Add")) {
      value_ += toDouble(args.at(0));
      args.at(0) = value_;  // by-reference argument written back
      return value_;
    }
    throw ComponentError(runtime_errors::MemberNotFound, className(), "Object doesn't support this property or method");
  }

 private:
  double value_ = 0;
};
}  // namespace

TEST(ComponentFactory, CreatesByClassIdOrProgIdInAnyCase) {
  auto& f = ComponentFactory::instance();
  f.registerClass("{AAAA-1}", "Test.Counter", [] { return std::make_shared<Counter>(); });
  for (const char* name : {"{aaaa-1}", "AAAA-1", "test.counter", "Test.Counter"}) {
    auto obj = f.create(name);
    ASSERT_TRUE(obj) << name;
    EXPECT_EQ(obj->className(), "Counter");
  }
  // Each creation is a fresh object.
  EXPECT_NE(f.create("Test.Counter"), f.create("Test.Counter"));
}

TEST(ComponentFactory, LateBoundCallsAndErrors) {
  auto& f = ComponentFactory::instance();
  f.registerClass("{AAAA-2}", "Test.Counter2", [] { return std::make_shared<Counter>(); });
  auto obj = f.create("Test.Counter2");
  std::vector<Variant> args{std::int32_t{2}};
  EXPECT_DOUBLE_EQ(toDouble(obj->invoke("add", args)), 2.0);
  EXPECT_DOUBLE_EQ(toDouble(args[0]), 2.0);
  try {
    obj->invoke("Nope", args);
    FAIL();
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), runtime_errors::MemberNotFound);
  }
  try {
    f.create("No.Such");
    FAIL();
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), runtime_errors::ClassNotRegistered);
  }
}

TEST(Variant, ConversionsRoundHalvesToEvenAndRejectMismatches) {
  EXPECT_EQ(toInt32(Variant{2.5}), 2);
  EXPECT_EQ(toInt32(Variant{3.5}), 4);
  EXPECT_EQ(toInt32(Variant{true}), -1);
  EXPECT_THROW(toInt32(Variant{1e12}), ComponentError);
  EXPECT_THROW(toInt32(Variant{std::nan("")}), ComponentError);  // found by fuzzing: no whole number
  EXPECT_THROW(toDouble(Variant{std::string("x")}), ComponentError);
  EXPECT_EQ(toObject(Variant{}), nullptr);
}

TEST(Variant, ArraysKeepTheirBoundsAndMatrixShape) {
  const DoubleArray vector{1, {4, 5}};
  EXPECT_FALSE(vector.isMatrix());
  EXPECT_EQ(vector.rows(), 0);
  // A 2 x 3 matrix stored row by row, indexed from its lower bound.
  const DoubleArray matrix{1, {1, 2, 3, 4, 5, 6}, 3};
  EXPECT_TRUE(matrix.isMatrix());
  EXPECT_EQ(matrix.rows(), 2);
  EXPECT_EQ(matrix.at(2, 1), 4);
  EXPECT_EQ(matrix.at(1, 3), 3);
  EXPECT_THROW(matrix.at(3, 1), std::out_of_range);
  const DoubleArray zeroBased{0, {1, 2, 3, 4}, 2};
  EXPECT_EQ(zeroBased.at(1, 0), 3);
}
