// Method configurators: settings checks, refusals with their codes, installed
// designs, the settings read back.
#include "toolbox/sampling/MethodConfigurators.h"

#include "toolbox/core/LastError.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/SobolMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// lastError() can be null, as the ternary allows; an empty string then keeps each comparison below
// a plain string comparison, since building a std::string from a null pointer is undefined.
std::string error() { return lastError() ? lastError() : ""; }

// One refused call: the keyword, the integer parameters handed over through data() the way
// configureMethod reads them, and the exact last-error text that must follow.
struct Refusal {
  const char *keyword;
  std::vector<int> parameters;
  const char *text;
};

// A valid LHS design is installed first so that each refusal can be checked for leaving that same
// object in place, compared by address and not only by its fields.
TEST(Configurators, RefusalsLeaveTheInstalledMethod) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> installed;
  // For lhs the first value is the seed and the second the execution count, as the seed and
  // execution refusals in the table below show.
  ASSERT_EQ(configureMethod("LHS", std::vector<int>{1, 10}.data(), set, installed), 1);
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->displayName, "Latin Hypercube");
  EXPECT_EQ(installed->factorCount, 3);
  SamplingMethod *before = installed.get();
  // For fast, the values after the first three give a group count, then the 1-based factor numbers
  // of each group, each group ended by -1; factor 4 does not exist among three factors, and factor
  // 1 in both groups is a repeat. With three sampled factors 104 rows is one short of the 105 FAST
  // accepts further down.
  const Refusal refusals[] = {
      {"rlhs", {1, 4, 2}, "PELMUX-2001: method not allowed with the factor configuration selected"},
      {"grid", {1}, "PELMUX-2002: invalid method"},
      {"lhs", {0, 10}, "PELMUX-2013: Seed must be a value greater than 0 and less than 2147483647"},
      {"lhs", {1, -1}, "PELMUX-2013: Number of execution must be a positive value"},
      {"random", {-3, 10}, "PELMUX-2019: Seed must be a value greater than 0 and less than 2147483647"},
      {"lptau", {100}, "PELMUX-2014: wrong number of executions for lptau method"},
      {"lptau", {2097152}, "PELMUX-2014: wrong number of executions for lptau method"},
      {"morris", {1, 5, 5}, "PELMUX-2016: wrong number of levels for Morris"},
      {"morris", {1, 11, 4}, "PELMUX-2017: wrong number of trajectories for Morris"},
      {"morris", {0, 5, 4}, "PELMUX-2018: Seed must be a value greater than 0 and less than 2147483647"},
      {"sobol", {2, 0, 1}, "PELMUX-2024: wrong sobol method"},
      {"sobol", {1, 8, 1}, "PELMUX-2025: wrong executions number generator for Sobol"},
      {"sobol", {3, 0, 4}, "PELMUX-2026: wrong number of orders for custom Sobol"},
      {"fast", {3, 1, 1000}, "PELMUX-2005: Fast computation not allowed"},
      {"fast", {0, 1, 104}, "PELMUX-2006: Sample size too small\nChoose sample size greater than or equal to 105"},
      {"fast",
       {2, 1, 1000, 2, 1, 2, -1, 4, -1},
       "PELMUX-2008: Fast computation, a factor assigned to a group does not exists"},
      {"fast",
       {2, 1, 1000, 2, 1, 2, -1, 1, -1},
       "PELMUX-2010: Fast computation, factor already assigned to another group"},
  };
  // Every entry must return 0, set its own text and keep the earlier LHS method; the keyword is
  // streamed so a failure names its entry.
  for (const auto &r : refusals) {
    EXPECT_EQ(configureMethod(r.keyword, r.parameters.data(), set, installed), 0) << r.keyword;
    EXPECT_EQ(error(), r.text);
    EXPECT_EQ(installed.get(), before);
  }
}

// Under the dependence tree even grid, answered with the invalid-method error in the table above,
// gets PELMUX-2001 instead.
TEST(Configurators, CorrelationKindLimitsTheMethods) {
  FactorSet set = makeSet("nn");
  Owned<SamplingMethod> installed;
  int p[] = {1, 2, 2};
  set.setCorrelationKind(kStein);
  EXPECT_EQ(configureMethod("random", p, set, installed), 0);
  EXPECT_EQ(error(), "PELMUX-2001: method not allowed with the factor configuration selected");
  set.setCorrelationKind(kDependenceTree);
  EXPECT_EQ(configureMethod("rlhs", p, set, installed), 0);
  EXPECT_EQ(configureMethod("grid", p, set, installed), 0);
  EXPECT_EQ(error(), "PELMUX-2001: method not allowed with the factor configuration selected");
  // Under Iman-Conover rlhs is accepted; with both trailing parameters at 2 it installs 4
  // executions.
  set.setCorrelationKind(kImanConover);
  EXPECT_EQ(configureMethod("rlhs", p, set, installed), 1);
  EXPECT_EQ(installed->executions, 4);
}

// A Stein sample of two rows caps the run: lhs with 3 executions is refused, 2 is accepted, and
// rlhs is refused with its own code. Only the 12-character code prefix is pinned, so the wording
// after it is free.
TEST(Configurators, SteinCardinalityLimitsExecutions) {
  FactorSet set = makeSet("nn");
  set.steinSample().setSize(2, 2);
  double row[2] = {1, 2};
  set.steinSample().appendRow(row);
  set.steinSample().appendRow(row);
  set.setCorrelationKind(kStein);
  Owned<SamplingMethod> installed;
  int three[] = {1, 3};
  EXPECT_EQ(configureMethod("lhs", three, set, installed), 0);
  EXPECT_EQ(error().substr(0, 12), "PELMUX-2012:");
  int two[] = {1, 2};
  EXPECT_EQ(configureMethod("lhs", two, set, installed), 1);
  int rlhs[] = {1, 2, 2};
  EXPECT_EQ(configureMethod("rlhs", rlhs, set, installed), 0);
  EXPECT_EQ(error().substr(0, 12), "PELMUX-2020:");
}

// Execution counts each design installs on three factors, plus two accepted calls whose counts are
// not checked.
TEST(Configurators, ExecutionsOfTheDesigns) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> installed;
  ASSERT_EQ(configureMethod("morris", std::vector<int>{1, 5, 4}.data(), set, installed), 1);
  EXPECT_EQ(installed->executions, 20);
  ASSERT_EQ(configureMethod("sobol", std::vector<int>{1, 0, 0}.data(), set, installed), 1);
  EXPECT_EQ(installed->executions, 128);
  ASSERT_EQ(configureMethod("sobol", std::vector<int>{3, 0, 3}.data(), set, installed), 1);
  EXPECT_EQ(installed->executions, 8 * 16);
  ASSERT_EQ(configureMethod("lptau", std::vector<int>{131072}.data(), set, installed), 1);
  EXPECT_EQ(installed->executions, 131072);
  // 105 is the smallest size accepted for three sampled factors; 104 is in the refusal table.
  ASSERT_EQ(configureMethod("fast", std::vector<int>{0, 1, 105}.data(), set, installed), 1);
  ASSERT_EQ(configureMethod("random", std::vector<int>{4, 0}.data(), set, installed), 1);
  // One factor changes the Sobol count: 48 here against 128 for the three-factor call with {3, 0,
  // 3}.
  FactorSet one = makeSet("n");
  ASSERT_EQ(configureMethod("sobol", std::vector<int>{3, 0, 1}.data(), one, installed), 1);
  EXPECT_EQ(installed->executions, 3 * 16);
}

// Two groups, group1 taking factors 1 and 2 and group2 factor 3: groups are named group1 and
// group2 in order, members keep their order, and all three factors count as sampled.
TEST(Configurators, FastGroups) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> installed;
  int p[] = {2, 1, 1000, 2, 1, 2, -1, 3, -1};
  ASSERT_EQ(configureMethod("fast", p, set, installed), 1) << error();
  auto *fast = dynamic_cast<FastMethod *>(installed.get());
  ASSERT_TRUE(fast);
  ASSERT_EQ(fast->groupNames.size(), 2u);
  EXPECT_EQ(fast->groupNames[0], "group1");
  EXPECT_EQ(*fast->groupMember("group1", 0), "f1");
  EXPECT_EQ(*fast->groupMember("group1", 1), "f2");
  EXPECT_EQ(*fast->groupMember("group2", 0), "f3");
  EXPECT_EQ(fast->sampledCount, 3);
  // In ncn the middle factor is the constant column, so putting factor 2 in a group is refused
  // with PELMUX-2009.
  FactorSet withConstant = makeSet("ncn");
  int constant[] = {2, 1, 1000, 1, 2, -1};
  EXPECT_EQ(configureMethod("fast", constant, withConstant, installed), 0);
  EXPECT_EQ(error(), "PELMUX-2009: Fast computation, wrong element assigned to a group");
  // Two groups declared but no group array given: the call returns 0 with PELMUX-2007.
  EXPECT_EQ(configureFast(2, 1, 1000, nullptr, set, installed), 0);
  EXPECT_EQ(error(), "PELMUX-2007: Fast computation, wrong number of groups");
}

TEST(Configurators, NamesAndParametersReadBack) {
  FactorSet set = makeSet("nnn");
  Owned<SamplingMethod> none;
  char name[32];
  EXPECT_EQ(methodName(none.get(), name, 32), 0);
  EXPECT_EQ(error(), "PELMUX-2003: no method selected");
  int out[5];
  EXPECT_EQ(methodParameters(none.get(), out, 5), 0);
  EXPECT_EQ(error(), "PELMUX-2002: no method selected");
  struct Case {
    const char *keyword;
    std::vector<int> parameters;
    const char *name;
    std::vector<int> back;
  };
  // Each read-back array starts with its own length, e.g. morris {5, 6, 8} reads back as {4, 5, 6,
  // 8}; sobol's second value is stored differently, 1 coming back as 256.
  const Case cases[] = {
      {"lhs", {3, 10}, "Latin Hypercube", {3, 3, 10}}, {"random", {4, 11}, "Random", {3, 4, 11}},
      {"lptau", {32}, "QuasiRandom LpTau", {2, 32}},   {"morris", {5, 6, 8}, "Morris", {4, 5, 6, 8}},
      {"fast", {1, 9, 300}, "Fast", {4, 1, 9, 300}},   {"sobol", {1, 1, 0}, "Sobol", {4, 1, 256, 0}},
  };
  Owned<SamplingMethod> installed;
  for (const auto &c : cases) {
    ASSERT_EQ(configureMethod(c.keyword, c.parameters.data(), set, installed), 1) << c.keyword << error();
    ASSERT_EQ(methodName(installed.get(), name, 32), 1);
    EXPECT_STREQ(name, c.name);
    // The buffer is sized exactly to the expected array and then given one slot less: the exact
    // fit succeeds, the short one returns 0 with PELMUX-2004.
    std::vector<int> back(c.back.size());
    ASSERT_EQ(methodParameters(installed.get(), back.data(), static_cast<int>(back.size())), 1);
    EXPECT_EQ(back, c.back);
    EXPECT_EQ(methodParameters(installed.get(), back.data(), static_cast<int>(back.size()) - 1), 0);
    EXPECT_EQ(error(), "PELMUX-2004: the number of parameters to store exceeds the space allocated");
  }
  // A bounded copy: not terminated when the buffer is too short.
  char shortBuffer[4] = {'x', 'x', 'x', 'x'};
  // The loop ends with Sobol installed, so a size of 3 writes S, o, b and the fourth byte keeps
  // its x.
  methodName(installed.get(), shortBuffer, 3);
  EXPECT_EQ(std::string(shortBuffer, 4), "Sobx");
}

}  // namespace
