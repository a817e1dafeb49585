// Morris trajectories and the replicated Latin hypercube.
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// Each trajectory holds D + 1 points, so the executions are (D + 1) * r. For D = 2 and r = 4 that
// is 12 rows.
MorrisMethod morris(int D, int r, int L) {
  MorrisMethod m;
  m.setLevels(static_cast<std::uint32_t>(L));
  m.setTrajectories(static_cast<std::uint32_t>(r));
  m.setExecutions((D + 1) * r);
  return m;
}

// Column 1 stays at the constant value while columns 0 and 2 take the levels (k + 0.5) / 4. Rows
// 0, 3, 6 and 9 start trajectories and are marked -1. Every other row differs from the row before
// it in exactly one sampled column, by 0.5, which is half of the four-level range.
TEST(MorrisDesign, TrajectoriesChangeOneFactorByHalfARange) {
  FactorSet set = makeSet("ncn");
  MorrisMethod m = morris(2, 4, 4);
  m.setFactorCount(3);
  SampleDesign sample;
  // A completed generation reports 50. The method's error text is streamed if it does not.
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f) << m.errorText;
  ASSERT_EQ(sample.filled(), 12);
  const std::set<double> levels = {0.125, 0.375, 0.625, 0.875};
  for (int r = 0; r < 12; ++r) {
    EXPECT_EQ(sample.row(r)[1], kConstantValue);
    for (int c : {0, 2}) EXPECT_TRUE(levels.count(sample.row(r)[c])) << sample.row(r)[c];
    if (r % 3 == 0) {
      EXPECT_EQ(m.changedFactor[r], -1);
      continue;
    }
    int changed = 0, which = -1;
    for (int c : {0, 2})
      if (sample.row(r)[c] != sample.row(r - 1)[c]) {
        ++changed;
        // changedFactor counts sampled factors only, so column 2 is factor 1 because constant
        // column 1 is skipped.
        which = c == 0 ? 0 : 1;
        EXPECT_DOUBLE_EQ(std::fabs(sample.row(r)[c] - sample.row(r - 1)[c]), 0.5);
      }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(m.changedFactor[r], which);
  }
  // Recomputing from the finished sample must give the same list that generation recorded.
  auto recomputed = m.changedFactors(set, sample);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(recomputed[r], m.changedFactor[r]);
}

TEST(MorrisDesign, SeedOneTrajectoriesWorkedOutFromTheGenerator) {
  // D = 2, r = 4, L = 4, seed 1: per trajectory two direction bits, two
  // bases, two column exchanges, then the levels (k + 0.5) / 4.
  const double expected[12][2] = {{0.125, 0.375}, {0.625, 0.375}, {0.625, 0.875}, {0.125, 0.375},
                                  {0.125, 0.875}, {0.625, 0.875}, {0.375, 0.875}, {0.875, 0.875},
                                  {0.875, 0.375}, {0.625, 0.125}, {0.625, 0.625}, {0.125, 0.625}};
  // -1 marks each trajectory start; the other entries name the factor that moved into that row.
  const int changed[12] = {-1, 0, 1, -1, 1, 0, -1, 0, 1, -1, 1, 0};
  FactorSet set = makeSet("nn");
  MorrisMethod m = morris(2, 4, 4);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f) << m.errorText;
  for (int r = 0; r < 12; ++r) {
    for (int j = 0; j < 2; ++j) EXPECT_EQ(sample.row(r)[j], expected[r][j]) << r << "," << j;
    EXPECT_EQ(m.changedFactor[r], changed[r]) << r;
  }
}

// Rebuilds the first point from a generator with seed 1, drawing in the order the method uses: one
// direction draw per column, then one base draw per column.
TEST(MorrisDesign, FirstPointFollowsTheDirectionBits) {
  FactorSet set = makeSet("nn");
  MorrisMethod m = morris(2, 1, 4);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f);
  // Directions then bases for each column, then D column exchanges.
  Draws u(1);
  int s[2], b[2];
  // Rounding u + 0.5 down turns each draw into a direction of 0 or 1.
  for (int &v : s) v = static_cast<int>(u() + 0.5);
  for (int &v : b) {
    // 4 * u * 0.5 truncates to 0, 1 or 2, and 2 is pulled back to 1, so the base stays in {0, 1}.
    // Adding a 2-level step then stays within the four levels.
    v = static_cast<int>(4 * u() * 0.5);
    if (v == 2) --v;
  }
  // Multisets are compared because the column exchanges that follow can move these values to the
  // other column.
  std::multiset<double> expected, actual;
  // For s = 1 and b = 0 the level is (2 + 0 + 0.5) / 4 = 0.625.
  for (int j = 0; j < 2; ++j) expected.insert((s[j] * 2 + b[j] + 0.5) / 4);
  for (int j = 0; j < 2; ++j) actual.insert(sample.row(0)[j]);
  EXPECT_EQ(expected, actual);
}

TEST(MorrisDesign, StepThatChangesNoSampledValueIsMarkedNotCounted) {
  // A discrete factor whose two levels map to one value: after the quantile
  // mapping the step changes nothing.
  FactorSet set = makeSet("nn");
  MorrisMethod m = morris(2, 4, 4);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f);
  // Forcing column 1 to 3.0 in every row means a step on factor 1 no longer changes any value.
  for (int r = 0; r < 12; ++r) sample.row(r)[1] = 3.0;
  auto changed = m.changedFactors(set, sample);
  int skipped = 0;
  for (int r = 0; r < 12; ++r) {
    if (r % 3 == 0)
      EXPECT_EQ(changed[r], MorrisMethod::kTrajectoryStart);
    else if (changed[r] == MorrisMethod::kNoChange)
      ++skipped;
    else
      EXPECT_EQ(changed[r], 0);
  }
  // Each 3-row trajectory has two steps, one per factor, so 4 trajectories give 4 unchanged steps.
  // All the remaining steps move factor 0.
  EXPECT_EQ(skipped, 4);  // one step per trajectory moved factor 2
}

TEST(MorrisDesign, WithoutSampledFactorsEveryTrajectoryIsOneRowOfConstants) {
  // D = 0: trajectories of D + 1 = 1 point, each a new start.
  FactorSet set = makeSet("cc");
  // With D = 0 the executions are (0 + 1) * 4 = 4.
  MorrisMethod m = morris(0, 4, 4);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f) << m.errorText;
  ASSERT_EQ(sample.filled(), 4);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(sample.row(r)[0], kConstantValue);
    EXPECT_EQ(m.changedFactor[r], MorrisMethod::kTrajectoryStart);
  }
}

TEST(MorrisDesign, SettersAndStaleExecutions) {
  MorrisMethod m;
  // A zero level count is refused: the setter returns 0 and sets the message.
  EXPECT_EQ(m.setLevels(0), 0);
  EXPECT_EQ(m.errorText, "Num level must be a positive value");
  EXPECT_EQ(m.setLevels(5), 1);
  EXPECT_EQ(m.setTrajectories(0), 0);
  EXPECT_EQ(m.errorText, "Num trajectories must be a positive value");
  // The helper sets executions to 12 for D = 2, but three sampled factors need (3 + 1) * 4 = 16
  // rows, so generate returns -1.
  MorrisMethod stale = morris(2, 4, 4);
  FactorSet three = makeSet("nnn");
  SampleDesign sample(12, 3);
  EXPECT_EQ(stale.generate(50, sample, three), -1.0f);
}

TEST(MorrisDesign, MethodPartRoundTrip) {
  FactorSet set = makeSet("nn");
  MorrisMethod m = morris(2, 4, 6);
  m.setFactorCount(2);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(m, set, sample), 50.0f);
  std::stringstream text;
  m.writePart(text);
  auto back = readMethodPart(text);
  ASSERT_TRUE(back && !text.fail());
  auto *read = dynamic_cast<MorrisMethod *>(back.get());
  EXPECT_EQ(read->levels, 6u);
  EXPECT_EQ(read->trajectories, 4u);
  ASSERT_EQ(read->changedFactor.size(), 12u);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(read->changedFactor[r], m.changedFactor[r]);
  // A part written by hand whose last line is the no-effects text reads back with an empty
  // changedFactor list.
  std::stringstream none("4\nMorris\n4\n4\n12\n2\n1\nNo elementary effects\n");
  back = readMethodPart(none);
  ASSERT_TRUE(back && !none.fail());
  EXPECT_TRUE(dynamic_cast<MorrisMethod *>(back.get())->changedFactor.empty());
}

// Fixed seed 3 makes the design repeatable across tests. The executions are M * R.
ReplicatedLatinHypercubeMethod rlhs(int M, int R, int K) {
  ReplicatedLatinHypercubeMethod method;
  method.setSeed(3);
  method.setBaseDesign(M);
  method.setReplications(R);
  method.setExecutions(M * R);
  method.setFactorCount(K);
  return method;
}

// In each sampled column, the base block (rows 0 to 3) holds one value per stratum [k/4, (k+1)/4).
// Every replication block is a permutation of those same values, and stratumRows(c, k)[q] gives
// the row of block q whose value lies in stratum k.
TEST(ReplicatedLatinHypercube, EveryBlockHoldsTheBaseValuesOnePerStratum) {
  FactorSet set = makeSet("ncn");
  set.setCorrelationKind(kImanConover);
  auto method = rlhs(4, 3, 3);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(method, set, sample), 50.0f) << method.errorText;
  ASSERT_EQ(sample.filled(), 12);
  for (int c : {0, 2}) {
    std::vector<double> base;
    for (int r = 0; r < 4; ++r) base.push_back(sample.row(r)[c]);
    std::sort(base.begin(), base.end());
    // Truncation gives the stratum, for example 0.6 * 4 = 2.4, which is stratum 2.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<int>(base[k] * 4), k);
    for (int q = 0; q < 3; ++q) {
      std::vector<double> block;
      for (int r = 0; r < 4; ++r) block.push_back(sample.row(q * 4 + r)[c]);
      std::sort(block.begin(), block.end());
      EXPECT_EQ(block, base);
      for (int k = 0; k < 4; ++k) {
        const std::int32_t *rows = method.stratumRows(c, k);
        ASSERT_TRUE(rows);
        EXPECT_GE(rows[q], q * 4);
        EXPECT_LT(rows[q], q * 4 + 4);
        EXPECT_EQ(static_cast<int>(sample.row(rows[q])[c] * 4), k);
      }
    }
  }
  EXPECT_EQ(method.stratumRows(1, 0)[0], 0);
  // Column 3 and stratum 4 are outside the 3 columns and 4 strata, so both lookups return null.
  EXPECT_FALSE(method.stratumRows(3, 0));
  EXPECT_FALSE(method.stratumRows(0, 4));
  for (int r = 0; r < 12; ++r) EXPECT_EQ(sample.row(r)[1], kConstantValue);
}

TEST(ReplicatedLatinHypercube, ReplicationsProgressRowByRowAndPauseAnywhere) {
  // M = 4, R = 3, K = 2 (N = 12): the replications run from 10 to 50 as
  // ((K q + c) M + r') / (N K) 40 + 10; a target of 20 stops in replication 0
  // after row 2 of column 1, where 10 + 40 (4 + 2) / 24 is exactly 20.
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  // whole generates in one call while stepped stops at several targets. Their matrices and stratum
  // tables must come out identical.
  auto whole = rlhs(4, 3, 2), stepped = rlhs(4, 3, 2);
  whole.reset();
  stepped.reset();
  SampleDesign a(12, 2), b(12, 2);
  ASSERT_EQ(whole.generate(50, a, set), 50.0f);
  EXPECT_EQ(stepped.generate(10, b, set), 10.0f);
  EXPECT_FLOAT_EQ(stepped.generate(20, b, set), 20.0f);
  // Each row advances progress by 40 / 24, about 1.667, so a target can fall between rows. For 23
  // the first reachable value is 10 + 40 * 8 / 24 = 23.33, which is why only a lower bound is
  // checked.
  for (float target : {23.0f, 31.0f, 37.5f, 49.0f}) EXPECT_GE(stepped.generate(target, b, set), target);
  EXPECT_EQ(stepped.generate(50, b, set), 50.0f);
  ASSERT_EQ(b.filled(), 12);
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 2; ++c) ASSERT_EQ(a.row(r)[c], b.row(r)[c]) << r << "," << c;
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 4; ++k)
      for (int q = 0; q < 3; ++q) EXPECT_EQ(whole.stratumRows(c, k)[q], stepped.stratumRows(c, k)[q]);
}

// A second reset continues the random stream, so the second design differs from the first. Setting
// seed 3 again reproduces the first design.
TEST(ReplicatedLatinHypercube, ResetContinuesTheRandomNumbers) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  auto method = rlhs(5, 2, 2);
  method.reset();
  SampleDesign first(10, 2), second(10, 2);
  ASSERT_EQ(method.generate(50, first, set), 50.0f);
  method.reset();
  ASSERT_EQ(method.generate(50, second, set), 50.0f);
  EXPECT_NE(first.row(0)[0], second.row(0)[0]);
  method.setSeed(3);
  SampleDesign third;
  ASSERT_EQ(generateFresh(method, set, third), 50.0f);
  EXPECT_EQ(first.row(0)[0], third.row(0)[0]);
}

TEST(ReplicatedLatinHypercube, SettersFrozenAndTags) {
  auto method = rlhs(4, 3, 2);
  // Zero replications and a negative base size are ignored, so the previous values 3 and 4 stay.
  method.setReplications(0);
  method.setBaseDesign(-1);
  EXPECT_EQ(method.replications, 3);
  EXPECT_EQ(method.baseSize, 4);
  // With frozen set, generate writes no rows.
  method.frozen = 1;
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  SampleDesign sample(12, 2);
  method.generate(50, sample, set);
  EXPECT_EQ(sample.filled(), 0);
  EXPECT_EQ(method.setTagValue(5, 1), 0);
  EXPECT_EQ(method.errorText, "index out of range");
}

TEST(ReplicatedLatinHypercube, MethodPartRoundTripAndChecks) {
  FactorSet set = makeSet("nn");
  set.setCorrelationKind(kImanConover);
  auto method = rlhs(4, 2, 2);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(method, set, sample), 50.0f);
  // The part is written from a copy so that the copy constructor is covered as well.
  ReplicatedLatinHypercubeMethod copy(method);
  std::stringstream text;
  copy.writePart(text);
  EXPECT_NE(text.str().find("\n-2\t\n-2\t\n"), std::string::npos);
  auto back = readMethodPart(text);
  ASSERT_TRUE(back && !text.fail());
  auto *read = dynamic_cast<ReplicatedLatinHypercubeMethod *>(back.get());
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k)
      for (int q = 0; q < 2; ++q) EXPECT_EQ(read->stratumRows(i, k)[q], method.stratumRows(i, k)[q]);
  std::stringstream again;
  read->writePart(again);
  std::stringstream original;
  copy.writePart(original);
  // Reading a part back and writing it again must reproduce the text exactly.
  EXPECT_EQ(again.str(), original.str());

  const char *refused[] = {
      "6\nReplicated Latin Hypercube\n3\n8\n-1\n0\n4\n2\n",                                       // factors < 0
      "6\nReplicated Latin Hypercube\n3\n9\n1\n0\n4\n2\n-2\t\n",                                  // executions != M x R
      "6\nReplicated Latin Hypercube\n3\n8\n1\n0\n4\n2\n-2\t\n0\t8\t\n1\t2\t\n3\t4\t\n5\t6\t\n",  // row 8
      "6\nReplicated Latin Hypercube\n3\n8\n1\n0\n4\n2\n-2\t\n0\t1\t\n",                          // short table
  };
  // Each refused part must leave the stream in the failed state.
  for (const char *part : refused) {
    std::stringstream in(part);
    readMethodPart(in);
    EXPECT_TRUE(in.fail()) << part;
  }

  // A design set before any factor was added covers none, and its part reads
  // back so, up to its last line (it was refused, and with it the sample
  // configuration file the toolbox had saved).
  std::stringstream none("6\nReplicated Latin Hypercube\n3\n8\n0\n0\n4\n2\nthe next line\n");
  // The part with factor count 0 must consume exactly its own lines, leaving the following line
  // for the next reader.
  auto empty = readMethodPart(none);
  ASSERT_TRUE(empty && !none.fail());
  EXPECT_EQ(empty->factorCount, 0);
  std::string next;
  std::getline(none, next);
  EXPECT_EQ(next, "the next line");
}

}  // namespace
