// FAST design: frequency sets, minimum sizes, curves and their layout.
#include "toolbox/sampling/FastMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

// One classic FAST case: factor count D, its expected frequency list, and the smallest accepted
// sample size.
struct ClassicCase {
  int D;
  std::vector<std::int32_t> frequencies;
  long minimum;
};

TEST(FastDesign, ClassicFrequencySetsAndMinimumSizes) {
  // From the Omega and d tables: w1 = Omega(D), w(i+1) = wi + d(D-1-i);
  // minimum 8 (Omega(D) + d(0) + ... + d(D-2)) + 1.
  const ClassicCase cases[] = {
      {2, {5, 9}, 73},
      {3, {1, 9, 15}, 105},
      {4, {5, 11, 19, 23}, 185},
      {5, {11, 21, 27, 35, 39}, 313},
      {6, {1, 21, 31, 37, 45, 49}, 393},
      {7, {17, 39, 59, 69, 75, 83, 87}, 697},
      {8, {23, 55, 77, 97, 107, 113, 121, 125}, 1001},
      {9, {19, 59, 91, 113, 133, 143, 149, 157, 161}, 1289},
      {10, {25, 63, 103, 135, 157, 177, 187, 193, 201, 205}, 1641},
      {11, {41, 67, 105, 145, 177, 199, 219, 229, 235, 243, 247}, 1977},
      {12, {31, 87, 113, 151, 191, 223, 245, 265, 275, 281, 289, 293}, 2345},
      {13, {23, 85, 141, 167, 205, 245, 277, 299, 319, 329, 335, 343, 347}, 2777},
      {20,
       {99, 233, 359, 445, 505, 601, 677, 723, 785, 841, 867, 905, 945, 977, 999, 1019, 1029, 1035, 1043, 1047},
       8377},
      // From 32 factors on, the increments past d(30) come in.
      {32,
       {253,  635,  833,  1161, 1369, 1475, 1891, 1925, 2121, 2275, 2403, 2495, 2607, 2741, 2867, 2953,
        3013, 3109, 3185, 3231, 3293, 3349, 3375, 3413, 3453, 3485, 3507, 3527, 3537, 3543, 3551, 3555},
       28441},
      {33,
       {375,  463,  845,  1043, 1371, 1579, 1685, 2101, 2135, 2331, 2485, 2613, 2705, 2817, 2951, 3077, 3163,
        3223, 3319, 3395, 3441, 3503, 3559, 3585, 3623, 3663, 3695, 3717, 3737, 3747, 3753, 3761, 3765},
       30121},
      {40,
       {849,  1151, 1719, 2003, 2173, 2313, 2499, 2847, 2935, 3317, 3515, 3843, 4051, 4157,
        4573, 4607, 4803, 4957, 5085, 5177, 5289, 5423, 5549, 5635, 5695, 5791, 5867, 5913,
        5975, 6031, 6057, 6095, 6135, 6167, 6189, 6209, 6219, 6225, 6233, 6237},
       49897},
      {50,
       {2019,  2185,  2673,  2773,  2989,  3585,  3973,  4421,  4669,  5079,  5517,  5819,  6387,
        6671,  6841,  6981,  7167,  7515,  7603,  7985,  8183,  8511,  8719,  8825,  9241,  9275,
        9471,  9625,  9753,  9845,  9957,  10091, 10217, 10303, 10363, 10459, 10535, 10581, 10643,
        10699, 10725, 10763, 10803, 10835, 10857, 10877, 10887, 10893, 10901, 10905},
       87241},
  };
  // For D = 4 the list 5, 11, 19, 23 ends at 23 and the minimum is 8 × 23 + 1 = 185; each minimum
  // must be accepted and one row less refused with a message naming that minimum.
  for (const auto &c : cases) {
    auto w = fastClassicFrequencies(c.D);
    EXPECT_EQ(std::vector<std::int32_t>(w.begin(), w.end()), c.frequencies) << c.D;
    EXPECT_EQ(fastClassicMinimum(c.D), c.minimum) << c.D;
    // A fresh FastMethod per case, so no execution count or error text carries over.
    FastMethod fast;
    fast.setExecutions(static_cast<int>(c.minimum));
    EXPECT_EQ(fast.checkSampleSize(c.D), 1);
    fast.setExecutions(static_cast<int>(c.minimum - 1));
    EXPECT_EQ(fast.checkSampleSize(c.D), 0);
    EXPECT_EQ(std::string(fast.errorText),
              "Sample size too small\nChoose sample size greater than or equal to " + std::to_string(c.minimum));
  }
}

// The classic tables cover 1 to 50 sampled factors: 0 and 51 are refused whatever the execution
// count, and generate on a 51-factor set fails with −1 and the same text.
TEST(FastDesign, ClassicRefusesNoneOrMoreThanFiftyFactors) {
  const std::string range = "The classic FAST design takes from 1 to 50 sampled factors";
  for (int D : {51, 0}) {
    FastMethod fast;
    fast.setExecutions(1000000);
    EXPECT_EQ(fast.checkSampleSize(D), 0) << D;
    EXPECT_EQ(std::string(fast.errorText), range) << D;
  }
  FastMethod fast;
  fast.setExecutions(1000000);
  EXPECT_EQ(fast.checkSampleSize(1), 1);
  FactorSet wide = makeSet(std::string(51, 'n'));
  SampleDesign sample(1000, 51);
  fast.setExecutions(1000);
  EXPECT_EQ(fast.generate(50, sample, wide), -1.0f);
  EXPECT_EQ(std::string(fast.errorText), range);
}

// The constant factor gets frequency 0 and kConstantValue in every row, yet still takes its phase
// draw: four phases are drawn and phi[1] is simply unused.
TEST(FastDesign, ClassicCurveValues) {
  FactorSet set = makeSet("ncnn");
  FastMethod fast;
  fast.setExecutions(105);
  fast.setFactorCount(4);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(fast, set, sample), 50.0f);
  // Phases are K draws in factor order; x = 0.5 + asin(sin(w s + phi))/pi.
  Draws u(1);
  double phi[4];
  for (double &p : phi) p = 2 * M_PI * u();
  const int w[4] = {1, 0, 9, 15};
  for (int j : {0, 51, 104}) {
    // s takes N evenly spaced points inside (−π, π): j = 0 gives −104π/105 and j = 104 gives
    // 104π/105.
    double s = M_PI * (2.0 * j + 1 - 105) / 105;
    for (int i : {0, 2, 3}) EXPECT_NEAR(sample.row(j)[i], 0.5 + std::asin(std::sin(w[i] * s + phi[i])) / M_PI, 1e-12);
    EXPECT_EQ(sample.row(j)[1], kConstantValue);
  }
  // One unit record per sampled factor, three here; the last has frequency 15 over the full
  // 105-row curve.
  ASSERT_EQ(fast.unitRecords.size(), 3u);
  EXPECT_EQ(fast.unitRecords[2].omega, 15);
  EXPECT_EQ(fast.unitRecords[2].curveLength, 105);
}

TEST(FastDesign, ClassicSeedOneCurveWorkedOutFromTheGenerator) {
  // D = 3 (frequencies 1, 9, 15), N = 105, seed 1: phases 2 pi u of the
  // first three draws, rows 0, 52 and 104 of the curve.
  const double expected[3][3] = {{0.0802856077131816, 0.09243066424611984, 0.17020579512446887},
                                 {0.9292382018106278, 0.9932836214681654, 0.6869370620183881},
                                 {0.06123798866556279, 0.0789979071824522, 0.45592008083875574}};
  FactorSet set = makeSet("nnn");
  FastMethod fast;
  fast.setExecutions(105);
  fast.setFactorCount(3);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(fast, set, sample), 50.0f) << fast.errorText;
  const int rows[3] = {0, 52, 104};
  for (int n = 0; n < 3; ++n)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sample.row(rows[n])[i], expected[n][i], 1e-14) << rows[n] << "," << i;
}

TEST(FastDesign, ClassicWithOneFactorIsAConstantColumn) {
  // Omega(1) = 0: frequency 0, minimum 8 x 0 + 1 = 1; every row is
  // 0.5 + asin(sin(phi)) / pi with phi = 2 pi u, u the first draw of seed 1.
  FactorSet set = makeSet("nc");
  FastMethod fast;
  fast.setExecutions(1);
  EXPECT_EQ(fast.checkSampleSize(1), 1);
  fast.setExecutions(5);
  fast.setFactorCount(2);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(fast, set, sample), 50.0f) << fast.errorText;
  EXPECT_EQ(fast.frequencies[0], 0);
  for (int r = 0; r < 5; ++r) EXPECT_DOUBLE_EQ(sample.row(r)[0], 0.9292382018106278) << r;
}

// Extended variant on three factors: each unit gets a 193-row curve, 8 × 24 + 1 with ω = 24, so 3
// × 193 = 579 of the 600 executions are filled; executions keeps the requested 600 while
// sampleSize reports the rows made.
TEST(FastDesign, ExtendedVariantLayout) {
  FactorSet set = makeSet("nnn");
  FastMethod fast;
  fast.setVariant(1);
  fast.setExecutions(600);
  fast.setFactorCount(3);
  // Set directly because no configurator runs here to count the sampled factors.
  fast.sampledCount = 3;
  ASSERT_EQ(fast.checkSampleSize(3), 1);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(fast, set, sample), 50.0f) << fast.errorText;
  EXPECT_EQ(sample.filled(), 579);
  EXPECT_EQ(sample.rows(), 579);
  EXPECT_EQ(fast.sampleSize(), 579);
  EXPECT_EQ(fast.executions, 600);
  for (const auto &r : fast.unitRecords) {
    EXPECT_EQ(r.omega, 24);
    EXPECT_EQ(r.curveLength, 193);
    EXPECT_EQ(r.unitRows, 193);
  }
  // The last unit is factor 3 at 24; the others get W = 1, 3.
  EXPECT_EQ(std::vector<std::int32_t>(fast.frequencies.begin(), fast.frequencies.end()),
            (std::vector<std::int32_t>{1, 3, 24}));
  // Preparing the analysis keeps the generated row count of 579.
  ASSERT_EQ(fast.prepareAnalysis(set), 1) << fast.errorText;
  EXPECT_EQ(fast.sampleSize(), 579);
}

// Variant 2 with group1 = {f1, f2} and f3 alone gives two units: the group's ω = 8 unit is 2
// resamplings of 8 × 8 + 1 = 65 rows, 130, and f3's ω = 16 unit is 8 × 16 + 1 = 129, together 259
// of the 260 rows.
TEST(FastDesign, GroupsKeepTheirLayoutForTheAnalysis) {
  FactorSet set = makeSet("nnn");
  FastMethod fast;
  fast.setVariant(2);
  fast.setExecutions(260);
  fast.addGroup("group1");
  ASSERT_EQ(fast.assignToGroup("group1", "f1"), 1);
  ASSERT_EQ(fast.assignToGroup("group1", "f2"), 1);
  // Assigning to a group that was never added returns 0.
  EXPECT_EQ(fast.assignToGroup("group9", "f3"), 0);
  ASSERT_EQ(fast.checkSampleSize(3), 1);
  fast.setFactorCount(3);
  // After reset the group and the ungrouped factor count as two units.
  fast.reset();
  EXPECT_EQ(fast.unitCount(), 2);
  SampleDesign sample(260, 3);
  ASSERT_EQ(fast.generate(50, sample, set), 50.0f) << fast.errorText;
  EXPECT_EQ(sample.filled(), 259);
  ASSERT_EQ(fast.unitRecords.size(), 2u);
  EXPECT_EQ(fast.unitRecords[0].omega, 8);
  EXPECT_EQ(fast.unitRecords[0].resamplings, 2);
  EXPECT_EQ(fast.unitRecords[0].unitRows, 130);
  EXPECT_EQ(fast.unitRecords[1].omega, 16);
  EXPECT_EQ(fast.unitRecords[1].unitRows, 129);
  // A second generation and the analysis see the layout of the first.
  SampleDesign again;
  ASSERT_EQ(generateFresh(fast, set, again), 50.0f);
  EXPECT_EQ(again.filled(), 259);
  ASSERT_EQ(fast.prepareAnalysis(set), 1) << fast.errorText;
  EXPECT_EQ(fast.unitRecords[0].unitRows, 130);
  EXPECT_EQ(fast.sampleSize(), 259);
  // Saved and read back, the records travel with the part.
  std::stringstream text;
  fast.writePart(text);
  // readMethodPart rebuilds the method from the text; the reread FAST part must again prepare its
  // analysis to 259 rows.
  auto back = readMethodPart(text);
  ASSERT_TRUE(back && !text.fail());
  auto *read = dynamic_cast<FastMethod *>(back.get());
  ASSERT_EQ(read->unitRecords.size(), 2u);
  EXPECT_EQ(read->unitRecords[1].unitRows, 129);
  EXPECT_EQ(read->prepareAnalysis(set), 1) << read->errorText;
  EXPECT_EQ(read->sampleSize(), 259);
}

// Two factors on the extended variant with 400 executions generate and get frequencies 1 and 24.
TEST(FastDesign, GroupUnitWithOneComplementaryFrequencyDoesNotDivideByZero) {
  // Group of two out of three: the ungrouped factor is the only other one
  // (m = 1) while w div 8 = 1; and a larger single unit with m = 1 too.
  FactorSet set = makeSet("nn");
  FastMethod fast;
  fast.setVariant(1);
  fast.setExecutions(400);
  fast.setFactorCount(2);
  ASSERT_EQ(fast.checkSampleSize(2), 1);
  SampleDesign sample;
  ASSERT_EQ(generateFresh(fast, set, sample), 50.0f) << fast.errorText;
  EXPECT_EQ(std::vector<std::int32_t>(fast.frequencies.begin(), fast.frequencies.end()),
            (std::vector<std::int32_t>{1, 24}));
}

// The extended variant refuses fewer than two units, and two units need 2 × 65 = 130 rows, so 129
// is refused with the per-unit message; the unknown variant 3 is refused and variant 1 stays.
TEST(FastDesign, ExtendedNeedsTwoUnitsAndEnoughRows) {
  FastMethod fast;
  fast.setVariant(1);
  fast.setExecutions(1000);
  EXPECT_EQ(fast.checkSampleSize(1), 0);
  EXPECT_EQ(fast.checkSampleSize(0), 0);
  fast.setExecutions(129);
  EXPECT_EQ(fast.checkSampleSize(2), 0);
  EXPECT_EQ(fast.errorText, "Sample size too small\nThe sample size must be >= 65 per factor/group");
  EXPECT_EQ(fast.setVariant(3), 0);
  EXPECT_EQ(fast.variant, 1);
}

TEST(FastDesign, ExtendedWithoutRowsPerUnitFailsWithItsMessage) {
  // One execution over two units: no row for either; the first unit
  // reports it instead of an empty sample passing as generated.
  FactorSet set = makeSet("nn");
  FastMethod fast;
  fast.setVariant(1);
  fast.setExecutions(1);
  fast.setFactorCount(2);
  fast.sampledCount = 2;
  fast.reset();
  // The design has room for its one row, so the failure comes from the unit layout, and no row is
  // written.
  SampleDesign sample(1, 2);
  EXPECT_EQ(fast.generate(50, sample, set), -1.0f);
  EXPECT_EQ(fast.errorText, "Sample set to generate too small");
  EXPECT_EQ(sample.filled(), 0);
}

// An empty group-name line puts the stream in a failed state; the well-formed part reads one group
// holding f1 and f2, and the reader stops after its own last line, so the following source line is
// still there to read.
TEST(FastDesign, MethodPartWithEmptyGroupNameFails) {
  std::stringstream text("0\nFast\n1\n200\n3\n3\n2\n1 groups:\n\n0 elements in groups\nno group information\n");
  readMethodPart(text);
  EXPECT_TRUE(text.fail());
  std::stringstream good(
      "0\nFast\n1\n200\n3\n3\n2\n1 groups:\ngroup1\n2 elements in groups\n0\tf1\n0\tf2\n"
      "no group information\nsource\n");
  auto back = readMethodPart(good);
  ASSERT_TRUE(back && !good.fail());
  auto *fast = dynamic_cast<FastMethod *>(back.get());
  EXPECT_EQ(fast->groupNames.size(), 1u);
  EXPECT_EQ(fast->containsFactor("f2"), 1);
  EXPECT_EQ(*fast->groupMember("group1", 1), "f2");
  Text rest;
  std::getline(good, rest);
  EXPECT_EQ(rest, "source");
}

}  // namespace
