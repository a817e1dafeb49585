/*
 * Checks the C interface against Accumulator, a class defined here and registered, with the record
 * type CTest_Sample, during static initialisation. Each fixture test gets a fresh object from
 * qelm_create, which Handle releases at the end; RecordHandle does the same for records. The tests
 * follow a value through the interface both ways: name matching in any letter case, by-reference
 * write-back, array bounds and matrix shape, records read and built by type name, errors kept as
 * the thread's last error, the C clients in c_client.c, and enumeration lookups.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/component-c/qelm_component.h"
#include "platform/component-c/tests/c_client.h"
#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/component/RecordTypes.h"

using namespace qelm::platform;

namespace {
// A small class of this test's own, registered through the factory.
class Accumulator : public ComponentObject {
 public:
  std::string className() const override { return "Accumulator"; }
  // Members are matched with sameMemberName, which the tests call as "ADD" and "add" alike.
  Variant invoke(const std::string& member, std::vector<Variant>& args) override {
    if (sameMemberName(member, "Add")) {
      total_ += toDouble(args.at(0));
      // Replacing the argument is what the C layer writes back into the caller's scalar slot.
      args.at(0) = total_;  // by reference
      return total_;
    }
    if (sameMemberName(member, "Text")) return std::string("total ") + std::to_string(int(total_));
    // Lower bound 1, six values, three columns: a 2 x 3 matrix stored row by row.
    if (sameMemberName(member, "Matrix")) return DoubleArray{1, {1, 2, 3, 4, 5, 6}, 3};
    if (sameMemberName(member, "Echo")) return args.at(0);
    if (sameMemberName(member, "Rec")) {
      auto r = std::make_shared<Record>();
      r->typeName = "Sums";
      // Values sum to 1.5 + 2.5 + 3 = 7, which c_client_record_sum must return.
      r->fields = {{"Count", std::int32_t{3}}, {"Values", DoubleArray{1, {1.5, 2.5, 3}}}};
      return r;
    }
    // Takes a sample record and keeps it: adds Count x Weight, answers the
    // number of samples taken so far.
    if (sameMemberName(member, "Load")) {
      // Keeping the reference makes the record outlive the caller's handle; e.g. Count 3 and
      // Weight 2.5 add 7.5 to the total.
      kept_ = std::get<RecordRef>(args.at(0));
      total_ += toInt32(*kept_->field("Count")) * toDouble(*kept_->field("Weight"));
      return ++loads_;
    }
    if (sameMemberName(member, "Total")) return total_;
    if (sameMemberName(member, "LastLabel")) return toString(*kept_->field("Label"));
    // Writes into the record it is given.
    if (sameMemberName(member, "Stamp")) {
      // Changes the very record it was passed, so the caller sees the new Label through its own
      // handle.
      setField(*std::get<RecordRef>(args.at(0)), "Label", std::string("stamped"));
      return Variant{};
    }
    // Carries its own number and source so the test can see both pass through unchanged.
    if (sameMemberName(member, "Fail")) throw ComponentError(1234, "Class: Accumulator", "Failed on purpose");
    throw ComponentError(runtime_errors::MemberNotFound, className(), "Object doesn't support this property or method");
  }

 private:
  double total_ = 0;
  std::int32_t loads_ = 0;
  RecordRef kept_;
};

// Registered once, through an immediately invoked lambda, under both a class identifier and a
// ProgID; Count is a 16-bit field, which is why 40000 overflows below.
const bool registered = [] {
  ComponentFactory::instance().registerClass("{C0FFEE00-0000-4000-8000-000000000001}", "CTest.Accumulator",
                                             [] { return std::make_shared<Accumulator>(); });
  RecordTypes::instance().registerType(
      "CTest_Sample", {{"Count", FieldKind::Integer16}, {"Weight", FieldKind::Double}, {"Label", FieldKind::Text}});
  return true;
}();

// Releases at scope end; releasing a NULL handle is a no-op.
struct Handle {
  qelm_object obj = nullptr;
  ~Handle() { qelm_object_release(obj); }
};

struct RecordHandle {
  qelm_record rec = nullptr;
  ~RecordHandle() { qelm_record_release(rec); }
};

// A sample record built by type name: Count, Weight and Label set.
RecordHandle sample(double count, double weight, const char* label) {
  // EXPECT rather than ASSERT because gtest's ASSERT needs a void function; the lower-case type
  // and field names exercise matching in any letter case.
  RecordHandle h;
  EXPECT_EQ(qelm_record_create("ctest_sample", &h.rec), 0);
  EXPECT_EQ(qelm_record_set_number(h.rec, "count", count), 0);
  EXPECT_EQ(qelm_record_set_number(h.rec, "Weight", weight), 0);
  EXPECT_EQ(qelm_record_set_text(h.rec, "Label", label), 0);
  return h;
}

qelm_variant dbl(double d) {
  qelm_variant v{};
  v.type = QELM_DOUBLE;
  v.value.d = d;
  return v;
}

// Each test works on a fresh object of the test class.
class ComponentC : public ::testing::Test {
 protected:
  // A fresh object per test keeps totals and load counts from leaking between tests.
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
  // Lower-case and upper-case member names reach the same Add.
  ASSERT_EQ(qelm_invoke(h.obj, "ADD", &arg, 1, &result), 0);
  EXPECT_EQ(result.type, QELM_DOUBLE);
  EXPECT_DOUBLE_EQ(result.value.d, 2.5);
  arg = dbl(1.5);
  // No result pointer is needed; 2.5 + 1.5 = 4.0 still comes back through the argument.
  ASSERT_EQ(qelm_invoke(h.obj, "add", &arg, 1, nullptr), 0);
  EXPECT_DOUBLE_EQ(arg.value.d, 4.0) << "by-reference argument written back";

  ASSERT_EQ(qelm_invoke(h.obj, "Text", nullptr, 0, &result), 0);
  ASSERT_EQ(result.type, QELM_STRING);
  EXPECT_STREQ(result.value.s, "total 4");
  qelm_variant_clear(&result);
  EXPECT_EQ(result.type, QELM_EMPTY);

  Handle byId;
  // The class identifier matches in lower case too.
  EXPECT_EQ(qelm_create("{c0ffee00-0000-4000-8000-000000000001}", &byId.obj), 0);
}

TEST_F(ComponentC, ArraysKeepLowerBoundAndMatrixShape) {
  qelm_variant result{};
  ASSERT_EQ(qelm_invoke(h.obj, "Matrix", nullptr, 0, &result), 0);
  ASSERT_EQ(result.type, QELM_ARRAY);
  EXPECT_EQ(result.lower_bound, 1);
  EXPECT_EQ(result.columns, 3);
  ASSERT_EQ(result.count, 6);
  // Element (2, 1) with lower bound 1 and three columns sits at offset (2 - 1) * 3 + (1 - 1) = 3,
  // value 4.
  EXPECT_DOUBLE_EQ(result.value.a[1 * 3 + 0], 4.0);  // element (2, 1)
  qelm_variant_clear(&result);

  // An array argument goes in and comes back with its bounds.
  double values[] = {7, 8};
  qelm_variant arg{};
  arg.type = QELM_ARRAY;
  arg.lower_bound = 0;
  arg.count = 2;
  // The test owns this buffer; the member gets a copy, and an array slot is never written back.
  arg.value.a = values;
  ASSERT_EQ(qelm_invoke(h.obj, "Echo", &arg, 1, &result), 0);
  ASSERT_EQ(result.type, QELM_ARRAY);
  EXPECT_EQ(result.lower_bound, 0);
  // columns stays 0 because arg was zero-initialised, so the array travels as a vector.
  EXPECT_EQ(result.columns, 0);
  EXPECT_DOUBLE_EQ(result.value.a[1], 8.0);
  EXPECT_EQ(arg.value.a, values) << "caller-owned arrays are never replaced";
  qelm_variant_clear(&result);

  // Objects pass through as handles.
  qelm_variant objArg{};
  objArg.type = QELM_OBJECT;
  objArg.value.o = h.obj;
  // The result is a second handle on the same object; clearing it leaves h.obj alive for the
  // fixture to release.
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
  // Index 2 of a two-field record lies outside and gives NULL.
  EXPECT_EQ(qelm_record_field_name(rec.value.r, 2), nullptr);
  qelm_variant f{};
  ASSERT_EQ(qelm_record_field(rec.value.r, 0, &f), 0);
  EXPECT_EQ(f.type, QELM_INT32);
  EXPECT_EQ(f.value.i, 3);
  // A bad index and an unknown name report 9 and 438.
  EXPECT_EQ(qelm_record_field(rec.value.r, 5, &f), runtime_errors::SubscriptOutOfRange);
  EXPECT_EQ(qelm_record_field_by_name(rec.value.r, "nope", &f), runtime_errors::MemberNotFound);
  qelm_variant_clear(&rec);

  EXPECT_DOUBLE_EQ(c_client_record_sum("CTest.Accumulator"), 7.0);
}

TEST_F(ComponentC, ErrorsCarryNumberSourceAndDescription) {
  qelm_variant result{};
  // The result was reset before the member ran, so after the failure it is still QELM_EMPTY.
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
  // dlopen fails for a missing file and the interface reports 48 with the loader's text.
  EXPECT_EQ(qelm_load_library("/nonexistent/libnothing.so"), 48);
  EXPECT_NE(std::string(qelm_error_description()).find("Error in loading DLL"), std::string::npos);
  qelm_error_clear();
  EXPECT_EQ(qelm_error_number(), 0);
}

TEST_F(ComponentC, BuildsARecordByTypeNameAndPassesItToAMember) {
  RecordHandle s = sample(3, 2.5, "north");
  EXPECT_STREQ(qelm_record_type_name(s.rec), "CTest_Sample");
  ASSERT_EQ(qelm_record_field_count(s.rec), 3);
  EXPECT_STREQ(qelm_record_field_name(s.rec, 0), "Count");
  qelm_variant f{};
  ASSERT_EQ(qelm_record_field_by_name(s.rec, "Count", &f), 0);
  // Set from the double 3.0, an integer field reads back as QELM_INT32 3.
  EXPECT_EQ(f.type, QELM_INT32) << "an integer field holds a whole number";
  EXPECT_EQ(f.value.i, 3);

  qelm_variant arg{}, result{};
  ASSERT_EQ(qelm_variant_from_record(s.rec, &arg), 0);
  EXPECT_EQ(arg.type, QELM_RECORD);
  ASSERT_EQ(qelm_invoke(h.obj, "Load", &arg, 1, &result), 0);
  qelm_variant_clear(&arg);
  EXPECT_EQ(result.type, QELM_INT32);
  // First load on a fresh object answers 1; the total is 3 x 2.5 = 7.5.
  EXPECT_EQ(result.value.i, 1);
  ASSERT_EQ(qelm_invoke(h.obj, "Total", nullptr, 0, &result), 0);
  EXPECT_DOUBLE_EQ(result.value.d, 7.5);

  // The object keeps the record after the caller released its handle.
  qelm_record_release(s.rec);
  s.rec = nullptr;
  ASSERT_EQ(qelm_invoke(h.obj, "LastLabel", nullptr, 0, &result), 0);
  ASSERT_EQ(result.type, QELM_STRING);
  EXPECT_STREQ(result.value.s, "north");
  qelm_variant_clear(&result);
}

TEST_F(ComponentC, ARecordArgumentIsPassedByReference) {
  RecordHandle s = sample(1, 1, "plain");
  qelm_variant arg{};
  ASSERT_EQ(qelm_variant_from_record(s.rec, &arg), 0);
  ASSERT_EQ(qelm_invoke(h.obj, "Stamp", &arg, 1, nullptr), 0);
  qelm_variant_clear(&arg);
  qelm_variant label{};
  ASSERT_EQ(qelm_record_field_by_name(s.rec, "Label", &label), 0);
  // "stamped" shows the member wrote into the caller's record, not a copy.
  EXPECT_STREQ(label.value.s, "stamped");
  qelm_variant_clear(&label);
}

TEST_F(ComponentC, CClientBuildsTheRecordAndCallsTheMember) {
  const char* names[] = {"Count", "Weight"};
  const double values[] = {4, 1.5};
  int32_t status = 0;
  double total = 0;
  ASSERT_EQ(c_client_call_with_record("CTest.Accumulator", "CTest_Sample", names, values, 2, "Load", "Total", &status,
                                      &total),
            0);
  // A fresh object: one load, total 4 x 1.5 = 6.0.
  EXPECT_EQ(status, 1);
  EXPECT_DOUBLE_EQ(total, 6.0);
  const char* wrong[] = {"Count", "Height"};
  // "Height" is no field of CTest_Sample, so setting it fails with 438 and the client returns that
  // number.
  EXPECT_EQ(c_client_call_with_record("CTest.Accumulator", "CTest_Sample", wrong, values, 2, "Load", "Total", &status,
                                      &total),
            runtime_errors::MemberNotFound);
}

TEST_F(ComponentC, RecordBuildingErrors) {
  RecordHandle s = sample(0, 0, "");
  struct Case {
    const char* what;
    std::function<int()> call;
    long number;
    const char* mentions;
  } cases[] = {
      {"unknown type",
       [] {
         qelm_record r = nullptr;
         return qelm_record_create("No_Such_Record", &r);
       },
       runtime_errors::ClassNotRegistered, "No_Such_Record"},
      {"no type name",
       [] {
         qelm_record r = nullptr;
         return qelm_record_create(nullptr, &r);
       },
       runtime_errors::ObjectNotSet, "record type name"},
      {"no output handle", [] { return qelm_record_create("CTest_Sample", nullptr); }, runtime_errors::ObjectNotSet,
       "output handle"},
      {"unknown field", [&] { return qelm_record_set_number(s.rec, "Height", 1); }, runtime_errors::MemberNotFound,
       "Height"},
      {"text into a number field", [&] { return qelm_record_set_text(s.rec, "Weight", "heavy"); },
       runtime_errors::TypeMismatch, "Weight"},
      {"number into a text field", [&] { return qelm_record_set_number(s.rec, "Label", 2); },
       runtime_errors::TypeMismatch, "Label"},
      {"fraction into an integer field", [&] { return qelm_record_set_number(s.rec, "Count", 2.5); },
       runtime_errors::TypeMismatch, "whole number"},
      {"beyond 16 bits", [&] { return qelm_record_set_number(s.rec, "Count", 40000); }, runtime_errors::Overflow,
       "32767"},
      {"no record", [] { return qelm_record_set_number(nullptr, "Count", 1); }, runtime_errors::ObjectNotSet, "record"},
      {"no text", [&] { return qelm_record_set_text(s.rec, "Label", nullptr); }, runtime_errors::ObjectNotSet, "text"},
      {"no record to pass",
       [] {
         qelm_variant v{};
         return qelm_variant_from_record(nullptr, &v);
       },
       runtime_errors::ObjectNotSet, "record"},
  };
  for (const Case& c : cases) {
    // Clearing first ensures the error read afterwards comes from this case's call alone.
    qelm_error_clear();
    EXPECT_EQ(c.call(), c.number) << c.what;
    EXPECT_EQ(qelm_error_number(), c.number) << c.what;
    EXPECT_NE(std::string(qelm_error_description()).find(c.mentions), std::string::npos)
        << c.what << ": " << qelm_error_description();
  }
  // Nothing refused was stored.
  qelm_variant f{};
  ASSERT_EQ(qelm_record_field_by_name(s.rec, "Count", &f), 0);
  // Every refused set left Count at its initial 0.
  EXPECT_EQ(f.value.i, 0);
  // Pre-set to a non-null value to show a failed create overwrites it with NULL rather than
  // leaving it.
  qelm_record none = s.rec;  // any earlier value
  EXPECT_NE(qelm_record_create("No_Such_Record", &none), 0);
  EXPECT_EQ(none, nullptr) << "no handle after a failure";
}

TEST(ComponentCEnumerations, AnUnknownEnumerationIsRefusedAlikeByMemberNameAndByIndex) {
  std::int32_t value = 0;
  const char* name = nullptr;
  EXPECT_EQ(qelm_enum_value("No_Such_Enumeration", "Any", &value), runtime_errors::ClassNotRegistered);
  const std::string source = qelm_error_source();
  const std::string description = qelm_error_description();
  EXPECT_NE(description.find("No_Such_Enumeration"), std::string::npos) << description;
  // By index, an unknown enumeration fails with the same number, source and description as by
  // member name.
  EXPECT_EQ(qelm_enum_member("No_Such_Enumeration", 0, &name, &value), runtime_errors::ClassNotRegistered);
  EXPECT_EQ(qelm_error_source(), source);
  EXPECT_EQ(qelm_error_description(), description);
  // The count reports an unknown enumeration as -1 instead of an error number.
  EXPECT_EQ(qelm_enum_member_count("No_Such_Enumeration"), -1);
}
