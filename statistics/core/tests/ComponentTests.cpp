#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/component/ComponentFactory.h"
#include "statistics/core/component/ClassIds.h"
#include "statistics/core/tests/TestData.h"

using namespace qelm::platform;
using odrin::kMissing;
using odrin::testing::expectError;
using odrin::testing::expectErrorNumber;

namespace {
ObjectRef create(const std::string& name) { return ComponentFactory::instance().create(name); }

Variant call(const ObjectRef& o, const std::string& member, std::vector<Variant> args = {}) {
  return o->invoke(member, args);
}

ObjectRef handSetObject() {
  ObjectRef d = create("ODRIN_DLL.ODRINobj_DataObject");
  const double est[] = {2, 4, 5, 4, 5};
  for (int r = 1; r <= 5; ++r) {
    call(d, "Estimated", {r, std::int32_t{1}, est[r - 1]});
    call(d, "measured", {r, std::int32_t{1}, double(r)});
  }
  return d;
}

double element(const Record& rec, const std::string& field, int index) {
  const auto& a = std::get<DoubleArray>(*rec.field(field));
  EXPECT_EQ(a.lowerBound, 1);
  return a.values.at(std::size_t(index - a.lowerBound));
}
}  // namespace

TEST(Components, EveryCoreClassIsCreatableByProgIdAndClassId) {
  using namespace odrin::component;
  for (const ClassIdentity* c : {&kDataObject, &kDataObjects, &kDistrFunctions, &kRegression, &kTests}) {
    EXPECT_EQ(create(progId(*c))->className(), c->className);
    EXPECT_EQ(create(c->classId)->className(), c->className);
  }
  EXPECT_EQ(progId(kRegression), "ODRIN_DLL.ODRINobj_Regression");
}

TEST(Components, DataObjectPropertiesByArgumentCount) {
  ObjectRef d = create("odrin_dll.odrinobj_dataobject");
  call(d, "Name", {std::string("Plot 4")});
  EXPECT_EQ(toString(call(d, "NAME")), "Plot 4");
  call(d, "Estimated", {std::int32_t{5}, std::int32_t{2}, 3.5});
  EXPECT_EQ(toInt32(call(d, "Est_RowCount")), 5);
  EXPECT_EQ(toDouble(call(d, "Estimated", {std::int32_t{5}, std::int32_t{2}})), 3.5);
  EXPECT_EQ(toDouble(call(d, "Estimated", {std::int32_t{1}, std::int32_t{1}})), kMissing);
  call(d, "Independent", {std::int32_t{1}, 2.0});
  EXPECT_EQ(toDouble(call(d, "Sum_Independent")), 2.0);
  call(d, "Measured_Heading", {std::int32_t{1}, std::string("Yield")});
  EXPECT_EQ(toString(call(d, "Measured_Heading", {std::int32_t{1}})), "Yield");
  EXPECT_EQ(toInt32(call(d, "NumberOfEstimated", {std::int32_t{2}})), 1);
  // Whole numbers may come as doubles, as late-bound callers often pass them.
  EXPECT_EQ(toDouble(call(d, "Estimated", {5.0, 2.0})), 3.5);

  expectError(
      [&] {
        call(d, "Estimated", {std::int32_t{5}, std::int32_t{2}, 1.0});
      },
      457, "ODRIN_DLL", "This key is already associated with an element of this collection");
  expectErrorNumber([&] { call(d, "Estimated", {std::int32_t{1}}); }, runtime_errors::WrongArgumentCount);
  expectErrorNumber([&] { call(d, "NoSuchMember"); }, runtime_errors::MemberNotFound);
  expectErrorNumber([&] { call(d, "Estimated", {std::string("a"), std::int32_t{1}}); }, runtime_errors::TypeMismatch);
  call(d, "RemoveAll");
  EXPECT_EQ(toInt32(call(d, "Est_ColCount")), 0);
}

TEST(Components, CollectionHoldsTheClientsObjects) {
  ObjectRef c = create("ODRIN_DLL.ODRINobj_DataObjects");
  EXPECT_EQ(toInt32(call(c, "Count")), 0);
  EXPECT_EQ(toObject(call(c, "Item", {std::string("A")})), nullptr);
  call(c, "New_DataObject", {std::string("A")});
  expectError([&] { call(c, "New_DataObject", {std::string("A")}); }, 457, "ODRIN_DLL",
              "This key is already associated with an element of this collection");
  call(c, "New_DataObject", {std::string("")});
  EXPECT_EQ(toInt32(call(c, "Count")), 1);
  ObjectRef a = toObject(call(c, "Item", {std::string("A")}));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(toString(call(a, "Name")), "A");

  ObjectRef d = create("ODRIN_DLL.ODRINobj_DataObject");
  call(c, "Add_DataObject", {d, std::string("B")});
  call(d, "Measured", {std::int32_t{1}, std::int32_t{1}, 7.0});
  ObjectRef b = toObject(call(c, "Item", {std::string("B")}));
  EXPECT_EQ(toDouble(call(b, "Measured", {std::int32_t{1}, std::int32_t{1}})), 7.0);
  EXPECT_EQ(toString(call(d, "Name")), "") << "adding does not rename";
  EXPECT_EQ(toObject(call(c, "Item", {std::string("b")})), nullptr) << "names differ by case";

  call(c, "Remove_DataObject", {std::string("nothing")});
  EXPECT_EQ(toInt32(call(c, "Count")), 2);
  call(c, "Remove_DataObject", {std::string("A")});
  EXPECT_EQ(toInt32(call(c, "Count")), 1);
  call(c, "Remove_All");
  EXPECT_EQ(toInt32(call(c, "Count")), 0);
  call(c, "New_DataObject", {std::string("A")});
  EXPECT_EQ(toInt32(call(c, "Count")), 1);
  expectErrorNumber([&] { call(c, "Add_DataObject", {ObjectRef{}, std::string("C")}); }, runtime_errors::ObjectNotSet);
  expectErrorNumber([&] { call(c, "Add_DataObject", {c, std::string("C")}); }, runtime_errors::TypeMismatch);
}

TEST(Components, RegressionByNameWithDefaultShift) {
  ObjectRef reg = create("ODRIN_DLL.ODRINobj_Regression");
  ObjectRef d = handSetObject();
  EXPECT_EQ(toInt32(call(reg, "Number_of_Observations")), 0);
  const RecordRef r = std::get<RecordRef>(call(reg, "regression_ls", {d, std::int32_t{1}, std::int32_t{2}}));
  EXPECT_EQ(r->typeName, "ODRINvar_Regression");
  ASSERT_EQ(r->fields.size(), 12u);
  EXPECT_EQ(r->fields.front().first, "Intercept");
  EXPECT_EQ(r->fields.back().first, "Prob_F");
  EXPECT_NEAR(element(*r, "Intercept", 1), 2.2, 1e-12);
  EXPECT_NEAR(element(*r, "Slope", 1), 0.6, 1e-12);
  EXPECT_NEAR(element(*r, "Slope_StandError", 1), std::sqrt(0.08), 1e-12);
  EXPECT_EQ(toInt32(call(reg, "Number_of_Observations")), 5);

  // An empty optional argument is the same as leaving it out.
  const RecordRef same =
      std::get<RecordRef>(call(reg, "Regression_LS", {d, std::int32_t{1}, std::int32_t{2}, Variant{}}));
  EXPECT_EQ(element(*same, "F", 1), element(*r, "F", 1));
  const RecordRef lagged =
      std::get<RecordRef>(call(reg, "Regression_LS", {d, std::int32_t{1}, std::int32_t{2}, std::int32_t{1}}));
  EXPECT_EQ(toInt32(call(reg, "Number_of_Observations")), 4);
  EXPECT_NE(element(*lagged, "Slope", 1), element(*r, "Slope", 1));

  const RecordRef p = std::get<RecordRef>(call(reg, "r_Pearson", {d, std::int32_t{1}}));
  EXPECT_NEAR(element(*p, "Value", 1), 6 / std::sqrt(60.0), 1e-12);
  const RecordRef s = std::get<RecordRef>(call(reg, "R_SPEARMAN", {d, std::int32_t{1}}));
  EXPECT_NEAR(element(*s, "Value", 1), 7 / std::sqrt(90.0), 1e-12);
  const RecordRef rma = std::get<RecordRef>(call(reg, "Regression_RMA", {d, std::int32_t{1}, std::int32_t{2}}));
  EXPECT_NEAR(element(*rma, "Slope", 1), std::sqrt(0.6), 1e-12);
}

TEST(Components, ErrorsReachTheLateBoundCallerUnchanged) {
  ObjectRef reg = create("ODRIN_DLL.ODRINobj_Regression");
  ObjectRef d = handSetObject();
  expectError(
      [&] {
        call(reg, "Regression_LS", {d, std::int32_t{1}, std::int32_t{0}});
      },
      1001, odrin::texts::AssignXandYSource, odrin::texts::IndependentVariableRequired);
  expectError(
      [&] {
        call(reg, "r_Pearson", {d, std::int32_t{3}});
      },
      1010, odrin::texts::InitializeSource, odrin::texts::WrongColumnLayout);
  ObjectRef small = create("ODRIN_DLL.ODRINobj_DataObject");
  for (int r = 1; r <= 2; ++r) {
    call(small, "Estimated", {r, std::int32_t{1}, double(r)});
    call(small, "Measured", {r, std::int32_t{1}, double(r * r)});
  }
  expectError(
      [&] {
        call(reg, "r_Pearson", {small, std::int32_t{1}});
      },
      1002, "ODRIN_DLL", odrin::texts::InsufficientDataRegression);
  ObjectRef tests = create("ODRIN_DLL.ODRINobj_Tests");
  expectError([&] { call(tests, "Paired_Test", {d}); }, 1004, "ODRIN_DLL", odrin::texts::PairedTestColumns);
  expectErrorNumber([&] { call(tests, "Unpaired_Test", {d}); }, 1003);
  expectErrorNumber([&] { call(reg, "r_Pearson", {d}); }, runtime_errors::WrongArgumentCount);
}

TEST(Components, DistributionAndTestRecords) {
  ObjectRef d = handSetObject();
  ObjectRef f = create("ODRIN_DLL.ODRINobj_DistrFunctions");
  const RecordRef cdf = std::get<RecordRef>(call(f, "CumDistFunctions", {d}));
  EXPECT_EQ(cdf->typeName, "ODRINvar_CDF");
  ASSERT_EQ(cdf->fields.size(), 10u);
  const auto& asc = std::get<DoubleArray>(*cdf->field("Estimated_AscSorted"));
  EXPECT_EQ(asc.lowerBound, 1);
  EXPECT_EQ(asc.columns, 1);
  EXPECT_EQ(asc.rows(), 5);
  EXPECT_EQ(asc.at(5, 1), 5);
  EXPECT_EQ(asc.at(1, 1), 2);
  const RecordRef pdf = std::get<RecordRef>(call(f, "Probability_Density", {d, std::int32_t{2}}));
  EXPECT_EQ(toDouble(*pdf->field("Classes_Width")), 2.0);
  EXPECT_EQ(std::get<DoubleArray>(*pdf->field("Classes_central_values")).values, (std::vector<double>{2, 4}));
  EXPECT_EQ(toInt32(call(f, "Number_of_Observations")), 5);

  ObjectRef rows = create("ODRIN_DLL.ODRINobj_DataObject");
  for (int c = 1; c <= 3; ++c) {
    call(rows, "Estimated", {std::int32_t{1}, c, double(c)});
    call(rows, "Measured", {std::int32_t{1}, c, double(c + 3)});
  }
  ObjectRef t = create("ODRIN_DLL.ODRINobj_Tests");
  const RecordRef u = std::get<RecordRef>(call(t, "Unpaired_Test", {rows, Variant{}}));
  EXPECT_EQ(u->typeName, "ODRINvar_UnpairedTest");
  EXPECT_EQ(toInt32(*u->field("N_Est")), 3);
  EXPECT_EQ(element(*u, "F", 1), 1.0);
  const RecordRef pt = std::get<RecordRef>(call(t, "Paired_Test", {rows}));
  EXPECT_EQ(pt->typeName, "ODRINvar_PairedTest");
  EXPECT_EQ(element(*pt, "Average_D", 1), -3.0);
}

TEST(Components, ItemGivesBackTheObjectItself) {
  ObjectRef c = create("ODRIN_DLL.ODRINobj_DataObjects");
  ObjectRef d = create("ODRIN_DLL.ODRINobj_DataObject");
  call(c, "Add_DataObject", {d, std::string("B")});
  EXPECT_EQ(toObject(call(c, "Item", {std::string("B")})), d) << "the client's own data set";
  // A data set the collection created answers as one object every time.
  call(c, "New_DataObject", {std::string("A")});
  const ObjectRef a = toObject(call(c, "Item", {std::string("A")}));
  EXPECT_EQ(toObject(call(c, "Item", {std::string("A")})), a);
  // Added under two names, it is still the one object.
  call(c, "Add_DataObject", {a, std::string("A2")});
  EXPECT_EQ(toObject(call(c, "Item", {std::string("A2")})), a);
}

namespace {
// Replays a script of calls by name, one a line: "<object>.<member> <arg>...",
// the objects data (the data set, also the argument "@"), distr and tests;
// an argument is a whole number that fits a Long, else a Double. Each call
// must give the error number expected of it, 0 for none; the replay stops at
// the first that does not, as the calls after it may never end.
void replay(const std::string& fixture, const std::vector<long>& expected) {
  std::map<std::string, ObjectRef> objects{{"data", create("ODRIN_DLL.ODRINobj_DataObject")},
                                           {"distr", create("ODRIN_DLL.ODRINobj_DistrFunctions")},
                                           {"tests", create("ODRIN_DLL.ODRINobj_Tests")}};
  std::ifstream script(std::string(QELM_STATISTICS_FIXTURES) + "/" + fixture);
  ASSERT_TRUE(script) << fixture;
  std::size_t calls = 0;
  for (std::string line; std::getline(script, line); ++calls) {
    ASSERT_LT(calls, expected.size()) << fixture << ": " << line;
    std::istringstream words(line);
    std::string target;
    words >> target;
    const std::size_t dot = target.find('.');
    std::vector<Variant> args;
    for (std::string w; words >> w;) {
      std::int32_t whole = 0;
      const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), whole);
      if (w == "@")
        args.emplace_back(objects.at("data"));
      else if (ec == std::errc{} && end == w.data() + w.size())
        args.emplace_back(whole);
      else
        args.emplace_back(std::stod(w));
    }
    long number = 0;
    try {
      objects.at(target.substr(0, dot))->invoke(target.substr(dot + 1), args);
    } catch (const ComponentError& e) {
      number = e.number();
    }
    ASSERT_EQ(number, expected[calls]) << fixture << ": " << line;
  }
  EXPECT_EQ(calls, expected.size()) << fixture;
}
}  // namespace

// Scripts that once hung or asked for gigabytes, with the error each call
// gives now: a cell at column 2147483647 made every walk over the columns
// endless; two billion classes were reserved before anything was counted.
TEST(Components, ImpossibleIndicesAndClassCountsAreRefusedBeforeAnyWork) {
  const long none = 0, subscript = runtime_errors::SubscriptOutOfRange;
  ASSERT_NO_FATAL_FAILURE(replay("cell-at-column-2147483647.txt",
                                 {subscript, none, none, none, none, subscript, odrin::errors::PairedTestColumns}));
  replay("probability-density-2e9-classes.txt", {none, none, none, none, subscript});
}
