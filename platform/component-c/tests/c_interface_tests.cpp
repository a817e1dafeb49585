#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/component-c/qelm_component.h"
#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"

extern "C" double c_client_record_sum(const char* prog_id);

using namespace qelm::platform;

namespace {
// A small class of this test's own, registered through the factory.
class Accumulator : public ComponentObject {
 public:
  std::string className() const override { return "Accumulator"; }
  Variant invoke(const std::string& member, std::vector<Variant>& args) override {
    if (sameMemberName(member, "Add")) {
      total_ += toDouble(args.at(0));
      args.at(0) = total_;  // by reference
      return total_;
    }
    if (sameMemberName(member, "Text")) return std::string("total ") + std::to_string(int(total_));
    if (sameMemberName(member, "Matrix")) return DoubleArray{1, {1, 2, 3, 4, 5, 6}, 3};
    if (sameMemberName(member, "Echo")) return args.at(0);
    if (sameMemberName(member, "Rec")) {
      auto r = std::make_shared<Record>();
      r->typeName = "Sums";
      r->fields = {{"Count", std::int32_t{3}}, {"Values", DoubleArray{1, {1.5, 2.5, 3}}}};
      return r;
    }
    if (sameMemberName(member, "Fail")) throw ComponentError(1234, "Class: Accumulator", "Failed on purpose");
    throw ComponentError(runtime_errors::MemberNotFound, className(), "Object doesn't support this property or method");
  }

 private:
  double total_ = 0;
};

const bool registered = [] {
  ComponentFactory::instance().registerClass("{C0FFEE00-0000-4000-8000-000000000001}", "CTest.Accumulator",
                                             [] { return std::make_shared<Accumulator>(); });
  return true;
}();

struct Handle {
  qelm_object obj = nullptr;
  ~Handle() { qelm_object_release(obj); }
};

qelm_variant dbl(double d) {
  qelm_variant v{};
  v.type = QELM_DOUBLE;
  v.value.d = d;
  return v;
}

// Each test works on a fresh object of the test class.
class ComponentC : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qelm_create("CTest.Accumulator", &h.obj), 0); }
  Handle h;
};
}  // namespace

TEST_F(ComponentC, CreatesByProgIdOrClassIdAndCallsMembersByName) {
  ASSERT_TRUE(registered);
  Handle byLowerCase;
  ASSERT_EQ(qelm_create("ctest.accumulator", &byLowerCase.obj), 0);
  EXPECT_STREQ(qelm_object_class_name(byLowerCase.obj), "Accumulator");

  qelm_variant arg = dbl(2.5), result{};
  ASSERT_EQ(qelm_invoke(h.obj, "ADD", &arg, 1, &result), 0);
  EXPECT_EQ(result.type, QELM_DOUBLE);
  EXPECT_DOUBLE_EQ(result.value.d, 2.5);
  arg = dbl(1.5);
  ASSERT_EQ(qelm_invoke(h.obj, "add", &arg, 1, nullptr), 0);
  EXPECT_DOUBLE_EQ(arg.value.d, 4.0) << "by-reference argument written back";

  ASSERT_EQ(qelm_invoke(h.obj, "Text", nullptr, 0, &result), 0);
  ASSERT_EQ(result.type, QELM_STRING);
  EXPECT_STREQ(result.value.s, "total 4");
  qelm_variant_clear(&result);
  EXPECT_EQ(result.type, QELM_EMPTY);

  Handle byId;
  EXPECT_EQ(qelm_create("{c0ffee00-0000-4000-8000-000000000001}", &byId.obj), 0);
}

TEST_F(ComponentC, ArraysKeepLowerBoundAndMatrixShape) {
  qelm_variant result{};
  ASSERT_EQ(qelm_invoke(h.obj, "Matrix", nullptr, 0, &result), 0);
  ASSERT_EQ(result.type, QELM_ARRAY);
  EXPECT_EQ(result.lower_bound, 1);
  EXPECT_EQ(result.columns, 3);
  ASSERT_EQ(result.count, 6);
  EXPECT_DOUBLE_EQ(result.value.a[1 * 3 + 0], 4.0);  // element (2, 1)
  qelm_variant_clear(&result);

  // An array argument goes in and comes back with its bounds.
  double values[] = {7, 8};
  qelm_variant arg{};
  arg.type = QELM_ARRAY;
  arg.lower_bound = 0;
  arg.count = 2;
  arg.value.a = values;
  ASSERT_EQ(qelm_invoke(h.obj, "Echo", &arg, 1, &result), 0);
  ASSERT_EQ(result.type, QELM_ARRAY);
  EXPECT_EQ(result.lower_bound, 0);
  EXPECT_EQ(result.columns, 0);
  EXPECT_DOUBLE_EQ(result.value.a[1], 8.0);
  EXPECT_EQ(arg.value.a, values) << "caller-owned arrays are never replaced";
  qelm_variant_clear(&result);

  // Objects pass through as handles.
  qelm_variant objArg{};
  objArg.type = QELM_OBJECT;
  objArg.value.o = h.obj;
  ASSERT_EQ(qelm_invoke(h.obj, "Echo", &objArg, 1, &result), 0);
  ASSERT_EQ(result.type, QELM_OBJECT);
  EXPECT_STREQ(qelm_object_class_name(result.value.o), "Accumulator");
  qelm_variant_clear(&result);
}

TEST_F(ComponentC, ReadsRecordsFieldByFieldAndFromC) {
  qelm_variant rec{};
  ASSERT_EQ(qelm_invoke(h.obj, "Rec", nullptr, 0, &rec), 0);
  ASSERT_EQ(rec.type, QELM_RECORD);
  EXPECT_STREQ(qelm_record_type_name(rec.value.r), "Sums");
  ASSERT_EQ(qelm_record_field_count(rec.value.r), 2);
  EXPECT_STREQ(qelm_record_field_name(rec.value.r, 1), "Values");
  EXPECT_EQ(qelm_record_field_name(rec.value.r, 2), nullptr);
  qelm_variant f{};
  ASSERT_EQ(qelm_record_field(rec.value.r, 0, &f), 0);
  EXPECT_EQ(f.type, QELM_INT32);
  EXPECT_EQ(f.value.i, 3);
  EXPECT_EQ(qelm_record_field(rec.value.r, 5, &f), runtime_errors::SubscriptOutOfRange);
  EXPECT_EQ(qelm_record_field_by_name(rec.value.r, "nope", &f), runtime_errors::MemberNotFound);
  qelm_variant_clear(&rec);

  EXPECT_DOUBLE_EQ(c_client_record_sum("CTest.Accumulator"), 7.0);
}

TEST_F(ComponentC, ErrorsCarryNumberSourceAndDescription) {
  qelm_variant result{};
  EXPECT_EQ(qelm_invoke(h.obj, "Fail", nullptr, 0, &result), 1234);
  EXPECT_EQ(qelm_error_number(), 1234);
  EXPECT_STREQ(qelm_error_source(), "Class: Accumulator");
  EXPECT_STREQ(qelm_error_description(), "Failed on purpose");
  EXPECT_EQ(result.type, QELM_EMPTY);

  EXPECT_EQ(qelm_invoke(h.obj, "Missing", nullptr, 0, nullptr), runtime_errors::MemberNotFound);
  qelm_object none = nullptr;
  EXPECT_EQ(qelm_create("No.Such", &none), runtime_errors::ClassNotRegistered);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(qelm_invoke(nullptr, "Add", nullptr, 0, nullptr), runtime_errors::ObjectNotSet);
  EXPECT_EQ(qelm_load_library("/nonexistent/libnothing.so"), 48);
  EXPECT_NE(std::string(qelm_error_description()).find("Error in loading DLL"), std::string::npos);
  qelm_error_clear();
  EXPECT_EQ(qelm_error_number(), 0);
}
