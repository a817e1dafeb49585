#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "main/engine/clsCalculateLeafLife.h"
#include "main/engine/clsCalculatePanicleHeight.h"

using qelm::engine::clsCalculateLeafLife;
using qelm::engine::clsCalculatePanicleHeight;
using qelm::engine::DayArray;

namespace {

class DeadLAI : public ::testing::Test {
 protected:
  DayArray<float> gdd{};
  DayArray<float> lai{};
  clsCalculateLeafLife leaf;
  void SetUp() override {
    for (int d = 0; d < 366; ++d) lai[d] = 0.001f * d;
    gdd[100] = 390;
    gdd[101] = 405;
    gdd[102] = 420;
    gdd[149] = 1000;
  }
};

TEST_F(DeadLAI, FirstDayWithinTheLeafLifeWindow) {
  // 1000 - 600 = 400: day 101 (405) is the first within 400..418.
  leaf.CalculateDeadLAI(gdd, lai, 600, 150, 90);
  EXPECT_FLOAT_EQ(leaf.GetDeadLAI(), lai[100]);
}

TEST_F(DeadLAI, WindowBoundsAreInclusive) {
  leaf.CalculateDeadLAI(gdd, lai, 595, 150, 90);  // 405 .. 423: day 101 exactly at the bottom
  EXPECT_FLOAT_EQ(leaf.GetDeadLAI(), lai[100]);
  leaf.CalculateDeadLAI(gdd, lai, 613, 150, 90);  // 387 .. 405: day 100
  EXPECT_FLOAT_EQ(leaf.GetDeadLAI(), lai[99]);
}

TEST_F(DeadLAI, YoungCanopyLosesNothing) {
  leaf.CalculateDeadLAI(gdd, lai, 1200, 150, 90);
  EXPECT_EQ(leaf.GetDeadLAI(), 0.0f);
}

TEST_F(DeadLAI, NoDayInTheWindowLosesNothing) {
  gdd[101] = 430;  // thermal time jumps by more than 18
  leaf.CalculateDeadLAI(gdd, lai, 600, 150, 90);
  EXPECT_EQ(leaf.GetDeadLAI(), 0.0f);
}

TEST_F(DeadLAI, SlotsOutsideTheSeasonDoNotDecide) {
  // Values an earlier pass left before this season's first day, or after
  // today, must not match.
  gdd[20] = 401;
  gdd[200] = 402;
  leaf.CalculateDeadLAI(gdd, lai, 600, 150, 90);
  EXPECT_FLOAT_EQ(leaf.GetDeadLAI(), lai[100]);
  // A season starting after day 101: nothing of it lies in the window.
  leaf.CalculateDeadLAI(gdd, lai, 600, 150, 120);
  EXPECT_EQ(leaf.GetDeadLAI(), 0.0f);
}

TEST_F(DeadLAI, TodayAndLaterCountAsNotYetWritten) {
  gdd[149] = 1000;
  gdd[150] = 405;
  gdd[101] = 500;
  leaf.CalculateDeadLAI(gdd, lai, 600, 150, 90);
  EXPECT_EQ(leaf.GetDeadLAI(), 0.0f);
}

TEST_F(DeadLAI, ExactTargetZeroMatchesAnUnwrittenSlotAsAFreshProgramWould) {
  // Target 0 matches the zero slots before the season, whose leaf area is 0.
  leaf.CalculateDeadLAI(gdd, lai, 1000, 150, 90);
  EXPECT_EQ(leaf.GetDeadLAI(), 0.0f);
}

// The search over the whole array, as a freshly started program runs it:
// the first day 1..365 whose thermal time lies in the window gives the leaf
// area born the day before; otherwise slot 0.
float WholeArraySearch(const DayArray<float>& gdd, const DayArray<float>& lai, float leafLife, int today) {
  const float target = static_cast<float>(double(gdd[today - 1]) - leafLife);
  if (target < 0) return lai[0];
  const float upper = static_cast<float>(double(target) + 18);
  for (int j = 1; j <= 365; ++j)
    if (target <= gdd[j] && gdd[j] <= upper) return lai[j - 1];
  return lai[0];
}

TEST(DeadLAIFreshProgram, SameResultAsTheWholeArraySearch) {
  // Passes on arrays that hold nothing but the pass itself (days first ..
  // today - 1, and today's new leaf area, written before senescence).
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> dailyGdd(0, 25), newLeaf(0, 0.3f);
  for (int pass = 0; pass < 300; ++pass) {
    const int first = 1 + pass % 150;
    const int today = first + pass % 200;
    if (today > 365) continue;
    DayArray<float> gdd{}, lai{};
    float cum = 0;
    for (int d = first; d < today; ++d) {
      cum += (pass % 7 == 0 && d % 5 == 0) ? 30 : dailyGdd(random);  // some jumps beyond 18
      gdd[d] = cum;
      lai[d] = newLeaf(random);
    }
    lai[today] = newLeaf(random);
    // Leaf life spans below, near and exactly at yesterday's thermal time.
    const float yesterday = gdd[today - 1];
    for (float leafLife : {200.0f, 600.0f, yesterday, yesterday - 10, yesterday + 1}) {
      clsCalculateLeafLife leaf;
      leaf.CalculateDeadLAI(gdd, lai, leafLife, today, first);
      EXPECT_EQ(leaf.GetDeadLAI(), WholeArraySearch(gdd, lai, leafLife, today))
          << "first " << first << " today " << today << " leaf life " << leafLife;
    }
  }
}

TEST_F(DeadLAI, DaysOutsideTheArrayAreRefused) {
  EXPECT_THROW(leaf.CalculateDeadLAI(gdd, lai, 600, 366, 90), std::out_of_range);
  EXPECT_THROW(leaf.CalculateDeadLAI(gdd, lai, 600, 0, 0), std::out_of_range);
  EXPECT_THROW(leaf.CalculateDeadLAI(gdd, lai, 600, 80, 90), std::out_of_range);
}

TEST(PanicleHeight, CurveFromStage06ToFlowering) {
  const struct {
    float dvs;
    double share;
  } cases[] = {{0.3f, 0}, {0.6f, 0}, {0.7f, 0.0259}, {0.8f, 0.3052}, {0.9f, 0.7811}, {1.0f, 1}, {1.3f, 1}};
  for (const auto& c : cases) {
    clsCalculatePanicleHeight ph;
    ph.CalculatePanicleHeightVORNA(100, c.dvs);
    EXPECT_NEAR(ph.GetPanicleHeight(), 100 * c.share, 0.01) << c.dvs;
  }
  clsCalculatePanicleHeight fresh;
  EXPECT_EQ(fresh.GetPanicleHeight(), 0.0f);
}

}  // namespace
