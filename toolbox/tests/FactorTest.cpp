// Text records of single factors and the rules of their heads.
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Factor.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelmux;

// A record is the type line, the name, an empty note line, then the numbers; each kind has its own
// default name.
TEST(FactorRecord, FreshFactorsPrintTheirDefaults) {
  Normal n;
  n.setName("x1");
  EXPECT_EQ(printed(n), "Normal\nx1\n\n1\t0\t1\t0.001\t0.999\n");
  Constant c;
  c.value = 3.5;
  EXPECT_EQ(printed(c), "Constant\nnonameConst\n\n1\t3.5\n");
  Dummy d;
  EXPECT_EQ(printed(d), "Dummy\nnonameDummy\n\n1\n");
  Uniform u;
  EXPECT_EQ(printed(u), "Uniform\nnonameUnif\n\n1\t1\n0\t1\t1\n");
  Triangular t;
  EXPECT_EQ(printed(t), "Triangular\nnonameTriang\n\n1\t0\t1\t2\n");
}

TEST(FactorRecord, GammaReadsItsNumbersAndGammaOfR) {
  // The record starts after the type line: name, note, then the numbers, here r = 2 and lambda =
  // 0.5, with truncations 0 and 0.99.
  std::istringstream in("g\n\n1\t2\t0.5\t0\t0.99\n");
  Gamma g;
  g.read(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(g.r, 2);
  EXPECT_EQ(g.lambda, 0.5);
  EXPECT_EQ(g.rightTruncation, 0.99);
  EXPECT_EQ(g.leftTruncation, 0);
  // gammaOfR is worked out on reading: Γ(2) = 1.
  EXPECT_DOUBLE_EQ(g.gammaOfR(), 1);
}

TEST(FactorRecord, TriangularOutOfOrderKeepsItsValuesAndTheStream) {
  // Neither triple is in order (lower, mode, upper), so the defaults 0, 1, 2 stay and cdfAtMode
  // stays (1 - 0) / (2 - 0) = 0.5.
  for (const char *numbers : {"1\t5\t1\t2\n", "1\t0\t0\t2\n"}) {
    std::istringstream in(std::string("t\n\n") + numbers);
    Triangular t;
    t.read(in);
    // A bad triple sets the error text but leaves the stream good, so reading a file can go on.
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(t.lower, 0);
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(t.upper, 2);
    EXPECT_EQ(t.cdfAtMode, 0.5);
    EXPECT_EQ(t.errorText, "Wrong values assigned to the distribution definition interval: check alfa beta and gamma");
  }
}

TEST(FactorRecord, NameRulesOfTheHead) {
  struct Case {
    const char *head;
    bool accepted;
    const char *name;
  };
  // Only the first word becomes the name; an empty name, one starting with a digit, or one with
  // '-' fails the stream.
  for (Case c : {Case{"x1\n\n", true, "x1"}, Case{"two words\n\n", true, "two"}, Case{"1x\n\n", false, ""},
                 Case{"a-b\n\n", false, ""}, Case{"\n\n", false, ""}}) {
    std::istringstream in(std::string(c.head) + "1\t5\n");
    Constant k;
    k.read(in);
    EXPECT_EQ(!in.fail(), c.accepted) << c.head;
    if (c.accepted) {
      EXPECT_EQ(k.name, c.name);
      EXPECT_EQ(k.value, 5);
    }
  }
}

// The creators take the first word of the name, which must start it.
TEST(FactorRecord, NameRuleOfTheCreators) {
  struct Case {
    const char *name;
    int accepted;
  };
  // The name must start at the first character: a leading blank or tab is refused, while anything
  // after the first word, even "-", is ignored.
  for (Case c : {Case{"x1", 1}, Case{"x1 ", 1}, Case{"ab cd", 1}, Case{"ab\t-", 1}, Case{"", 0}, Case{nullptr, 0},
                 Case{" x", 0}, Case{"\tx", 0}, Case{"1x", 0}, Case{"a-b", 0}, Case{"-a", 0}})
    EXPECT_EQ(checkFactorName(c.name), c.accepted) << (c.name ? c.name : "(null)");
}

TEST(FactorRecord, PiecewiseAndDiscreteNeedAPositiveCount) {
  // A count of 0 fails the stream; LogUniform with a count of 1 reads fine.
  std::istringstream none("u\n\n1\t0\n");
  Uniform u;
  u.read(none);
  EXPECT_TRUE(none.fail());
  LogUniform l;
  std::istringstream logRecord("l\n\n1\t1\n1\t10\t1\n");
  l.read(logRecord);
  EXPECT_FALSE(logRecord.fail());
  EXPECT_EQ(l.intervalCount(), 1u);
  std::istringstream noPoints("d\n\n1\t0\n");
  Discrete d;
  d.read(noPoints);
  EXPECT_TRUE(noPoints.fail());
}

TEST(FactorRecord, CopiesTakeParametersAndStartAfresh) {
  Gamma g;
  g.setR(3);
  g.setLambda(2);
  g.flag = 7;
  g.setError("old");
  Owned<Factor> copy(g.clone());
  auto &c = static_cast<Gamma &>(*copy);
  EXPECT_EQ(c.r, 3);
  // The clone keeps the parameters but resets flag to 1 and the error text to "No errors".
  EXPECT_EQ(c.flag, 1u);
  EXPECT_EQ(c.errorText, "No errors");
  // gammaOfR is recomputed for the copy: Γ(3) = 2.
  EXPECT_DOUBLE_EQ(c.gammaOfR(), 2);
  EXPECT_EQ(c.typeName, "Gamma");
  Discrete d;
  Owned<Factor> dc(d.clone());
  // A fresh Discrete holds two points, and its clone keeps both.
  EXPECT_EQ(static_cast<Discrete &>(*dc).pointCount(), 2u);
}

TEST(FactorRecord, IntervalRules) {
  Interval i;
  // Equal bounds are refused.
  EXPECT_EQ(i.setBounds(1, 1), 0);
  EXPECT_EQ(i.errorText, "left bound >= of right bound");
  LogInterval l;
  // A LogInterval needs a left bound above 0.
  EXPECT_EQ(l.setBounds(0, 10), 0);
  EXPECT_EQ(l.errorText, "left bound < 0");
  EXPECT_EQ(l.setBounds(10, 1), 0);
  EXPECT_EQ(l.errorText, "left bound >= of right bound");
  Uniform u;
  Owned<Interval> over = interval(0.5, 2);
  // [0.5, 2] overlaps the default [0, 1] and is refused.
  EXPECT_EQ(u.addInterval(over), 0);
  EXPECT_EQ(u.errorText, "Interval to insert overloads previous intervals stored");
  // A refused interval stays with the caller.
  ASSERT_NE(over, nullptr);  // still the caller's
  // [1, 2] only touches the end of [0, 1] and is accepted.
  Owned<Interval> touching = interval(1, 2);
  EXPECT_EQ(u.addInterval(touching), 1);
  // Filled up to kMostIntervals + 1 intervals, each starting one unit past the last.
  for (std::size_t n = u.intervalCount(); n <= Uniform::kMostIntervals; ++n) {
    Owned<Interval> next = interval(static_cast<double>(n + 1), static_cast<double>(n + 2));
    ASSERT_EQ(u.addInterval(next), 1) << n;
  }
  Owned<Interval> tooMany = interval(1e9, 1e9 + 1);
  // Once the limit is reached, one more is refused and the count stays at kMostIntervals + 1.
  EXPECT_EQ(u.addInterval(tooMany), 0);
  EXPECT_EQ(u.errorText, "Too much intervals stored");
  EXPECT_EQ(u.intervalCount(), Uniform::kMostIntervals + 1);
}
