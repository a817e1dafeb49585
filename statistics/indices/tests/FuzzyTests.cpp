/*
 * Tests the fuzzy grading layer, which has three parts: the S-shaped membership functions with the
 * weighted rule base, modules and indicators. A module grades one or more agreement indices
 * between a favourable and an unfavourable limit. An indicator combines named modules by their
 * expert weights. Data sets come from makeData (estimated columns, measured columns, optional
 * independent values) and are shared, because a module keeps the data object it is given. Expected
 * values are worked from the S curve; for example, an index three quarters of the way from F to U
 * grades 1 - 2(0.25)^2 = 0.875.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/tests/TestData.h"
#include "statistics/indices/FuzzyRules.h"
#include "statistics/indices/ODRINobj_Index.h"
#include "statistics/indices/ODRINobj_Indicator.h"
#include "statistics/indices/ODRINobj_Module.h"

using namespace odrin;
using namespace odrin::testing;

namespace {

// Wraps a data set in the shared pointer that Add_Index and the helpers below take.
std::shared_ptr<ODRINobj_DataObject> shared(ODRINobj_DataObject d) {
  return std::make_shared<ODRINobj_DataObject>(std::move(d));
}

// Every estimate off its measurement by `error`: RMSE and MAE are `error`.
std::shared_ptr<ODRINobj_DataObject> offBy(double error) {
  // Four rows measured 1..4, with independent values 1..4 as well.
  return shared(makeData({{1 + error, 2 + error, 3 + error, 4 + error}}, {{1, 2, 3, 4}}, {1, 2, 3, 4}));
}

// Builds a module from (code, favourable limit, unfavourable limit, weight, data) tuples. It also
// names the module, since an unnamed module refuses to evaluate.
std::shared_ptr<ODRINobj_Module> moduleOf(
    std::initializer_list<std::tuple<std::int32_t, double, double, double, std::shared_ptr<ODRINobj_DataObject>>>
        indices,
    const std::string& name = "m") {
  auto m = std::make_shared<ODRINobj_Module>();
  for (const auto& [code, F, U, w, data] : indices) m->Add_Index(code, F, U, w, data);
  m->Name(name);
  return m;
}

}  // namespace

TEST(FuzzyRules, Membership) {
  // 2.5 lies three quarters of the way from 1 to 3, so the upper half of the curve gives 1 -
  // 2(0.25)^2 = 0.875.
  EXPECT_EQ(S_Membership(2.5, 1, 3), 0.875);
  // Reversed limits are accepted, and the midpoint still maps to 0.5.
  EXPECT_EQ(S_Membership(2, 3, 1), 0.5);
  EXPECT_EQ(S_Membership(0.5, 1, 3), 0);
  EXPECT_EQ(S_Membership(4, 1, 3), 1);
  // Equal limits raise error 11.
  expectErrorNumber([] { S_Membership(1, 2, 2); }, 11);
  // On the unit scale, 0.25 gives 2(0.25)^2 = 0.125, while values outside 0..1 give 0 on either
  // side.
  EXPECT_EQ(S_MembershipUnit(0.25), 0.125);
  EXPECT_EQ(S_MembershipUnit(0.75), 0.875);
  EXPECT_EQ(S_MembershipUnit(1.5), 0);
  EXPECT_EQ(S_MembershipUnit(-0.5), 0);
  // Weights 0.25 and 0.75: conclusions 0, 0.25, 0.75, 1.
  EXPECT_EQ(RuleBase_Value({1, 1}, {0, 0}, {0.25, 0.75}), 0);
  EXPECT_EQ(RuleBase_Value({0, 1}, {1, 0}, {0.25, 0.75}), 0.25);
  EXPECT_EQ(RuleBase_Value({1, 0}, {0, 1}, {0.25, 0.75}), 0.75);
  EXPECT_EQ(RuleBase_Value({0, 0}, {1, 1}, {0.25, 0.75}), 1);
  // Inputs fifteen rules long raise error 6, the same number that a fifteen-index module raises
  // further down.
  expectErrorNumber(
      [] { RuleBase_Value(std::vector<double>(15, 0.5), std::vector<double>(15, 0.5), std::vector<double>(15, 0)); },
      6);
}

TEST(Module, Fresh) {
  ODRINobj_Module m;
  EXPECT_EQ(m.IndicesCount(), 0);
  // On an empty module, ShowIndexValue(0) answers 0 rather than failing.
  EXPECT_EQ(m.ShowIndexValue(0), 0);
  EXPECT_EQ(m.Number_of_Observations(), 0);
  EXPECT_EQ(m.ModuleExpWeight(), 0);
  EXPECT_EQ(m.Name(), "");
  // A module needs both a name and at least one index. The empty module, the named module without
  // an index and the unnamed module with an index all raise 1008.
  expectError([&] { m.ModuleValue(); }, 1008, texts::ModuleSource, texts::InvalidModule);
  m.Name("named");
  expectErrorNumber([&] { m.ModuleValue(); }, 1008);
  ODRINobj_Module unnamed;
  unnamed.Add_Index(RMSE, 1, 3, 1, offBy(2));
  expectErrorNumber([&] { unnamed.ModuleValue(); }, 1008);
}

TEST(Module, SingleIndexGradedBetweenItsLimits) {
  struct Case {
    std::int32_t code;
    double F, U, error, expected;  // expected: the unfavourable membership
  } cases[] = {
      {RMSE, 1, 3, 2.5, 0.875}, {RMSE, 1, 3, 0.5, 0},    {RMSE, 1, 3, 4, 1},
      {RMSE, 1, 3, 2, 0.5},     {MAE, 0, 2, 1.5, 0.875}, {MBE, 0.1, 0.5, -0.3, 0.5},  // MBE by its magnitude
  };
  // With RMSE limits 1 and 3, an error of 2.5 gives 0.875, 0.5 gives 0, 4 gives 1 and 2 gives 0.5.
  // MBE -0.3 between 0.1 and 0.5 is graded by its magnitude 0.3, the midpoint.
  for (const Case& c : cases)
    for (double weight : {1.0, 0.0, -2.0}) {  // a single index carries the whole weight
      auto m = moduleOf({{c.code, c.F, c.U, weight, offBy(c.error)}});
      EXPECT_NEAR(m->ModuleValue(), c.expected, 1e-12) << c.code << " error " << c.error;
      // The absolute value is used because MBE reports the signed error.
      EXPECT_NEAR(std::abs(m->ShowIndexValue(1)), std::abs(c.error), 1e-12);
      EXPECT_EQ(m->Number_of_Observations(), 4);
    }
}

TEST(Module, EfficiencyGradedFavourable) {
  // Measured 1..5 (spread 10), two errors of 1: EF 0.8, between 0.9 and 0.5.
  auto data = shared(makeData({{2, 1, 3, 4, 5}}, {{1, 2, 3, 4, 5}}));
  auto m = moduleOf({{EF, 0.9, 0.5, 1, data}});
  // EF 0.8 lies a quarter of the way from 0.9 toward 0.5, so the unfavourable membership is
  // 2(0.25)^2 = 0.125.
  EXPECT_NEAR(m->ModuleValue(), 0.125, 1e-12);
  EXPECT_NEAR(m->ShowIndexValue(1), 0.8, 1e-12);
}

TEST(Module, WeightedRuleBase) {
  // Weights 1 and 3: index 1 unfavourable alone gives 0.25, index 2 alone 0.75.
  const auto good = offBy(0.5), bad = offBy(4);
  EXPECT_NEAR(moduleOf({{RMSE, 1, 3, 1, good}, {MAE, 1, 3, 3, good}})->ModuleValue(), 0, 1e-12);
  EXPECT_NEAR(moduleOf({{RMSE, 1, 3, 1, bad}, {MAE, 1, 3, 3, good}})->ModuleValue(), 0.25, 1e-12);
  EXPECT_NEAR(moduleOf({{RMSE, 1, 3, 1, good}, {MAE, 1, 3, 3, bad}})->ModuleValue(), 0.75, 1e-12);
  EXPECT_NEAR(moduleOf({{RMSE, 1, 3, 1, bad}, {MAE, 1, 3, 3, bad}})->ModuleValue(), 1, 1e-12);
  // Halfway on both: memberships 0.5 everywhere, the mean of the conclusions.
  const auto half = offBy(2);
  EXPECT_NEAR(moduleOf({{RMSE, 1, 3, 1, half}, {MAE, 1, 3, 3, half}})->ModuleValue(), 0.5, 1e-12);
}

TEST(Module, LimitsThatDoNotFitAreRefused) {
  struct Case {
    std::int32_t code;
    double F, U;
    bool valid;
  } cases[] = {
      {RMSE, 3, 1, false},
      {RMSE, 1, 3, true},
      {EF, 0.5, 0.9, false},
      {EF, 0.9, -0.2, true},
      {MBE, -0.1, 0.2, true},
      {MBE, -0.2, 0.2, false},
      {Slope_LS_EM, 1.5, 0.5, false},
      {Slope_LS_EM, 1.1, 0.5, true},
      {r_Pearson, 0.9, 0.5, true},
      {r_Pearson, 0.5, 0.9, false},
      {CD, 0.75, 1.25, true},
      {CD, -0.5, 0.5, false},
      {CD, 0.5, 0.5, false},
      {none, 3, 1, true},
  };
  // The cases show the limit order each code needs. RMSE needs F below U; EF and r_Pearson need F
  // above U. MBE compares magnitudes, so -0.1 with 0.2 passes and -0.2 with 0.2 fails. Slope
  // compares distances from 1, so 1.1 with 0.5 passes and 1.5 with 0.5 fails. Equal limits fail,
  // and none is not checked.
  for (const Case& c : cases) EXPECT_EQ(ODRINobj_Module::Validate_Index(c.code, c.F, c.U), c.valid) << c.code;
  ODRINobj_Module m;
  // Add_Index refuses limits that fail validation, raising 1012.
  expectError([&] { m.Add_Index(CD, -0.5, 0.5, 1, offBy(1)); }, 1012, texts::ValidateIndexSource, texts::InvalidLimits);
}

TEST(Module, DeterminationCoefficientGradedFromZero) {
  // Perfect agreement: CD 0 is fully favourable.
  auto perfect = shared(makeData({{1, 2, 3, 4, 5}}, {{1, 2, 3, 4, 5}}));
  // CD 0 is below the favourable limit 0.1, so its membership is 0.
  EXPECT_EQ(moduleOf({{CD, 0.1, 0.5, 1, perfect}})->ModuleValue(), 0);
  // Errors 1, -1 over a measured spread of 10: CD 0.2, a quarter of the way.
  auto off = shared(makeData({{2, 1, 3, 4, 5}}, {{1, 2, 3, 4, 5}}));
  auto m = moduleOf({{CD, 0.1, 0.5, 1, off}});
  EXPECT_NEAR(m->ModuleValue(), 2 * 0.25 * 0.25, 1e-12);
  // Limits on either side of 1, which a grading from 1 could not tell apart.
  EXPECT_NEAR(moduleOf({{CD, 0.75, 1.25, 1, off}})->ModuleValue(), 0, 1e-12);
}

TEST(Module, FailedAddChangesNothing) {
  auto first = offBy(2.5), second = offBy(0.5);
  first->Name("plot A");
  ODRINobj_Module m;
  m.Name("m");
  m.Add_Index(RMSE, 1, 3, 0, first);
  EXPECT_EQ(first->Name(), "1");
  // Second index with weights summing to zero.
  expectErrorNumber([&] { m.Add_Index(MAE, 1, 3, 0, second); }, 11);
  expectErrorNumber([&] { m.Add_Index(RMSE, 3, 1, 1, second); }, 1012);
  // handSet supplies no independent variable, which the pattern codes need, so 1011 is raised.
  expectError([&] { m.Add_Index(PI_F_3_0, 1, 3, 1, shared(handSet())); }, 1011, texts::AddIndexSource,
              "To add a Pattern Index in a module, you need to \r\nhave selected an Indipendent variable in the "
              "\r\nODRINobj_dataobject object.");
  // After the three failed adds, the module still has one index and its earlier value 0.875 (RMSE
  // 2.5 between 1 and 3). Each failure therefore left the module unchanged.
  EXPECT_EQ(m.IndicesCount(), 1);
  EXPECT_NEAR(m.ModuleValue(), 0.875, 1e-12);
  second->Name("plot B");
  m.Add_Index(MAE, 1, 3, 2, second);
  EXPECT_EQ(second->Name(), "plot B");
  EXPECT_EQ(m.IndicesCount(), 2);
  // Normalised weights 0 and 1: only the second index counts.
  EXPECT_NEAR(m.ModuleValue(), 0, 1e-12);
}

TEST(Module, EvaluatesEachCodeByName) {
  // Every code against the member it names, called directly.
  auto data = shared(makeData({{2.2, 3.1, 5.3, 6.2, 7.9, 9.4}}, {{2, 3.5, 4.8, 6.5, 8.4, 8.9}}, {1, 2, 3, 4, 5, 6}));
  ODRINobj_Index index;
  ODRINobj_Regression regression;
  struct Case {
    std::int32_t code;
    double expected;
  } cases[] = {
      {RMSE, index.RMSE(*data, Paired_Columns).Value(1)},
      {RMSE_Sys_LS_EM, index.RMSE_components(*data, Paired_Columns, Measured_Variable).Systematic_LS.Value(1)},
      {RMSE_Unsys_RMA_ME, index.RMSE_components(*data, Paired_Columns, Estimated_Variable).Unsystematic_RMA.Value(1)},
      {MBE_Unsys_LS_ME, index.MBE_components(*data, Paired_Columns, Estimated_Variable).Unsystematic_LS.Value(1)},
      {D_Sys_RMA_EM, index.d_components(*data, Paired_Columns, Measured_Variable).Systematic_RMA.Value(1)},
      {Intercept_LS_ME, regression.Regression_LS(*data, Paired_Columns, Estimated_Variable).Intercept(1)},
      {Intercept_RMA_EM, regression.Regression_RMA(*data, Paired_Columns, Measured_Variable).Intercept(1)},
      {Slope_RMA_ME, regression.Regression_RMA(*data, Paired_Columns, Estimated_Variable).Slope(1)},
      {r_Pearson, regression.r_Pearson(*data, Paired_Columns).Value(1)},
  };
  for (const Case& c : cases) {
    ODRINobj_Module m;
    m.Name("m");
    // Codes that want F below U get 0.9 and 0.5 swapped, so every code passes validation.
    m.Add_Index(c.code, ODRINobj_Module::Validate_Index(c.code, 0.9, 0.5) ? 0.9 : 0.5,
                ODRINobj_Module::Validate_Index(c.code, 0.9, 0.5) ? 0.5 : 0.9, 1, data);
    // ShowIndexValue reports the value from the last evaluation, so ModuleValue must run first.
    m.ModuleValue();
    EXPECT_EQ(m.ShowIndexValue(1), c.expected) << c.code;
  }
}

TEST(Module, PatternIndexByName) {
  // Estimates rising with the independent values 1..10 against measurements that are all 0. Both
  // the fixed-class F index and the searched range index should find a pattern.
  auto data = shared(makeData({{1, 2, 1.5, 3, 4, 3.5, 6, 5, 7, 6.5}}, {std::vector<double>(10, 0.0)},
                              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  auto m = moduleOf({{PI_F_3_0, 1, 30, 1, data}, {PIv_R_2_10, 1, 6, 1, data}});
  m->ModuleValue();
  const double fixedF = m->ShowIndexValue(1);
  EXPECT_GT(fixedF, 1);
  EXPECT_GT(m->ShowIndexValue(2), 0);
}

TEST(Module, LagReachesTheEvaluators) {
  auto m = moduleOf({{RMSE, 1, 3, 1, offBy(1)}});
  // ShiftN 1 drops one of the four rows, and the next call without a lag brings back all four.
  m->ModuleValue(1);
  EXPECT_EQ(m->Number_of_Observations(), 3);
  m->ModuleValue();
  EXPECT_EQ(m->Number_of_Observations(), 4);
}

TEST(Module, FailuresOfEvaluation) {
  // One estimated column against two measured columns passes Add_Index but fails at evaluation
  // with 1010.
  auto uneven = shared(makeData({{1, 2, 3}}, {{1, 2, 3}, {2, 3, 4}}));
  expectErrorNumber([&] { moduleOf({{RMSE, 1, 3, 1, uneven}})->ModuleValue(); }, 1010);
  // A code of none fails at evaluation with error 9.
  expectErrorNumber([&] { moduleOf({{RMSE, 1, 3, 1, offBy(1)}, {none, 1, 3, 1, offBy(1)}})->ModuleValue(); }, 9);
  auto big = std::make_shared<ODRINobj_Module>();
  // Fifteen indices exceed what the rule base takes, so evaluation raises error 6.
  for (int i = 0; i < 15; ++i) big->Add_Index(RMSE, 1, 3, 1, offBy(1));
  big->Name("big");
  expectErrorNumber([&] { big->ModuleValue(); }, 6);
}

TEST(Indicator, ModulesByName) {
  ODRINobj_Indicator indicator;
  EXPECT_EQ(indicator.Count(), 0);
  EXPECT_EQ(indicator.Item("x"), nullptr);
  auto m = moduleOf({{RMSE, 1, 3, 1, offBy(1)}}, "old");
  // Add_Module renames the module to its key, and lookups ignore case.
  indicator.Add_Module(m, "Growth");
  EXPECT_EQ(m->Name(), "Growth");
  EXPECT_EQ(indicator.Item("GROWTH"), m);
  EXPECT_EQ(indicator.Item(""), nullptr);
  auto other = moduleOf({{RMSE, 1, 3, 1, offBy(1)}}, "kept");
  // The same key in another case raises 457 and leaves the module's name and the count unchanged,
  // so the rename takes effect only after the duplicate check.
  expectErrorNumber([&] { indicator.Add_Module(other, "growth"); }, 457);
  EXPECT_EQ(other->Name(), "kept");
  EXPECT_EQ(indicator.Count(), 1);
}

TEST(Indicator, Values) {
  // RMSE between 0 and 1 graded as S(error): module values from the error.
  const auto moduleWorth = [](double value, double weight) {
    // Inverts the S curve. For a wanted value v of at most 0.5, the error e = sqrt(v/2) gives 2e^2
    // = v. Above 0.5, e = 1 - sqrt((1 - v)/2) gives 1 - 2(1 - e)^2 = v.
    auto m = moduleOf({{RMSE, 0, 1, 1, offBy(value <= 0.5 ? std::sqrt(value / 2) : 1 - std::sqrt((1 - value) / 2))}});
    m->ModuleExpWeight(weight);
    return m;
  };
  struct Case {
    double module, expected;
  } single[] = {{0.25, 0.125}, {0.75, 0.875}, {0.5, 0.5}};
  for (const Case& c : single) {
    ODRINobj_Indicator indicator;
    indicator.Add_Module(moduleWorth(c.module, 2), "a");
    EXPECT_NEAR(indicator.IndicatorValue(), c.expected, 1e-12);
  }
  ODRINobj_Indicator two;
  two.Add_Module(moduleWorth(0, 1), "good");
  two.Add_Module(moduleWorth(1, 1), "bad");
  EXPECT_NEAR(two.IndicatorValue(), 0.5, 1e-12);

  ODRINobj_Indicator unweighted;
  unweighted.Add_Module(moduleWorth(0.5, 0), "a");
  // Weights summing to zero raise 11, an indicator with no modules raises 9, and a module that
  // cannot evaluate passes its 1008 up.
  expectErrorNumber([&] { unweighted.IndicatorValue(); }, 11);
  expectErrorNumber([] { ODRINobj_Indicator().IndicatorValue(); }, 9);
  ODRINobj_Indicator failing;
  failing.Add_Module(std::make_shared<ODRINobj_Module>(), "empty");
  expectErrorNumber([&] { failing.IndicatorValue(); }, 1008);
}

TEST(Indicator, ModuleValueAboveOneIsFullyUnfavourable) {
  // Weights 2 and -1: the first index unfavourable, the second favourable
  // makes the module value 1 - (-1) = 2.
  auto m = moduleOf({{RMSE, 1, 3, 2, offBy(4)}, {MAE, 1, 3, -1, offBy(0.5)}});
  EXPECT_NEAR(m->ModuleValue(), 2, 1e-12);
  m->ModuleExpWeight(1);
  ODRINobj_Indicator indicator;
  indicator.Add_Module(m, "over");
  // S_MembershipUnit gives 0 above 1, yet the indicator treats the module value 2 as fully
  // unfavourable.
  EXPECT_NEAR(indicator.IndicatorValue(), 1, 1e-12);
}

TEST(Indicator, ModulesAreEvaluatedWithoutLag) {
  auto m = moduleOf({{RMSE, 1, 3, 1, offBy(1)}});
  m->ModuleExpWeight(1);
  m->ModuleValue(2);
  ODRINobj_Indicator indicator;
  indicator.Add_Module(m, "a");
  indicator.IndicatorValue();
  // The indicator evaluates the module without ShiftN, so all four rows are back after the earlier
  // call with a lag of 2.
  EXPECT_EQ(m->Number_of_Observations(), 4);
}
