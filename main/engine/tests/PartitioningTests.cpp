#include <gtest/gtest.h>

#include "main/engine/clsCalculateLAIandPartitioning.h"

using P = qelm::engine::clsCalculateLAIandPartitioning;

namespace {

TEST(SLAfunction, FromEmergenceToTillering) {
  EXPECT_FLOAT_EQ(P::SLAfunction(27, 18, 0), 0.027f);
  EXPECT_FLOAT_EQ(P::SLAfunction(27, 18, 0.35f), 0.018f);
  EXPECT_FLOAT_EQ(P::SLAfunction(27, 18, 0.5f), 0.018f);
  // Halfway in stage: 27 - 9 * 0.25
  EXPECT_NEAR(P::SLAfunction(27, 18, 0.175f), 0.02475, 1e-7);
}

TEST(RipLfunction, LeafShare) {
  EXPECT_FLOAT_EQ(P::RipLfunction(0.8f, 0), 0.8f);
  EXPECT_FLOAT_EQ(P::RipLfunction(0.8f, 0.5f), 0.6f);
  EXPECT_EQ(P::RipLfunction(0.8f, 1), 0.0f);
  EXPECT_EQ(P::RipLfunction(0.8f, 1.2f), 0.0f);
}

TEST(RipPfunction, PanicleShare) {
  EXPECT_EQ(P::RipPfunction(0.69f), 0.0f);
  // Where the polynomial is below 0 (down to -0.0222 at 0.7) the share is 0.
  for (float dvs : {0.7f, 0.703f, 0.707f}) EXPECT_EQ(P::RipPfunction(dvs), 0.0f) << dvs;
  EXPECT_NEAR(P::RipPfunction(0.71f), 0.005625, 1e-5);  // above its root it is the polynomial
  EXPECT_NEAR(P::RipPfunction(1), 0.6509, 1e-4);
  EXPECT_NEAR(P::RipPfunction(1.2f), 0.912156, 1e-5);
  EXPECT_FLOAT_EQ(P::RipPfunction(1.4f), 1);
  EXPECT_FLOAT_EQ(P::RipPfunction(1.5f), 1);
  EXPECT_FLOAT_EQ(P::RipPfunction(1.6f), 1);
}

struct SplitCase {
  float agb, dvs, sterility;
  float leaves, panicles, stems;
};

TEST(CalculatePartitionedAGBs, SplitsByStageAndSterility) {
  const SplitCase cases[] = {
      {10, 0.5f, 0, 6, 0, 4},
      {10, 1, 0, 0, 6.509f, 3.491f},
      {10, 0.7f, 0, 4.08f, 0, 5.92f},  // no negative panicle growth: the stems take the rest
      {10, 0.705f, 0.2f, 4.0238f, 0, 5.9762f},
      {10, 1.4f, 0, 0, 10, 0},
      {10, 1.4f, 0.4f, 0, 6, 4},
      {1, 1.2f, 0.3f, 0, 0.638509f, 0.361491f},
      {-10, 0.5f, 0, -6, 0, -4},  // a negative day carries its sign
      // Cumulated sterility beyond 1 or below 0 is taken as 1 or 0.
      {10, 1.4f, 1.5f, 0, 0, 10},
      {10, 1.4f, -0.5f, 0, 10, 0},
  };
  for (const auto& c : cases) {
    P p;
    p.CalculatePartitionedAGBs(c.agb, 27, 18, 0.8f, c.dvs, c.sterility);
    EXPECT_NEAR(p.GetLeavesAGBday(), c.leaves, 2e-4) << c.dvs << " " << c.sterility;
    EXPECT_NEAR(p.GetPaniclesAGBday(), c.panicles, 2e-4) << c.dvs << " " << c.sterility;
    EXPECT_NEAR(p.GetStemsAGBday(), c.stems, 2e-4) << c.dvs << " " << c.sterility;
  }
}

TEST(CalculatePartitionedAGBs, PanicleShareIsTakenIn64BitAndRoundedOnce) {
  // share(1.13) x 1.2 x (1 - 0.23): chained in 32-bit it would give
  // 0.774108529 instead of 0.774108589.
  const double d = 1.13f;
  const float share = static_cast<float>(-1.8751 * (d * d) + 5.4315 * d - 2.9055);
  P p;
  p.CalculatePartitionedAGBs(1.2f, 27, 18, 0.8f, 1.13f, 0.23f);
  EXPECT_EQ(P::RipPfunction(1.13f), share);
  EXPECT_EQ(p.GetPaniclesAGBday(), static_cast<float>(double(share) * double(1.2f) * (1 - double(0.23f))));
}

TEST(CalculateLAIdayZEP, LeafAreaFromLastPartition) {
  P p;
  p.CalculateLAIdayZEP(10, 27, 18, 0.8f, 0);
  EXPECT_EQ(p.GetLAIday(), 0.0f);  // nothing partitioned yet
  p.CalculatePartitionedAGBs(10, 27, 18, 0.8f, 0, 0);
  p.CalculateLAIdayZEP(10, 27, 18, 0.8f, 0);
  EXPECT_FLOAT_EQ(p.GetLAIday(), 8 * 0.027f);
}

}  // namespace
