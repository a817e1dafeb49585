// The factor set: matrix upkeep, generation order, and the factors file
// written and read back for every kind of factor.
#include "toolbox/configuration/FactorSet.h"
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace pelmux;

namespace {

// Makes a factor of type F, names it, records in its link whether it is sampled, and hands
// ownership to the set; the pointer returned stays owned by the set.
template <class F>
F *add(FactorSet &set, const char *name) {
  auto *f = new F;
  f->setName(name);
  FactorLink link;
  link.name = name;
  link.sampled = isSampledType(*f) ? 1 : 0;
  set.add(Owned<Factor>(f), link);
  return f;
}

// The set's factors-file text, used both as input for reading back and as the equality check
// between sets.
std::string text(const FactorSet &set) {
  std::ostringstream out;
  set.print(out);
  return out.str();
}

// One factor of every kind the file holds, with parameters off their defaults.
void fillEveryKind(FactorSet &set) {
  auto *n = add<Normal>(set, "normal1");
  n->mu = 3.25;
  n->setStdDev(0.5);
  n->setLeftTruncation(0.01);
  n->note = "a note";
  auto *ln = add<LogNormal>(set, "lognormal1");
  ln->mu = -1;
  ln->setStdDev(0.3);
  auto *e = add<Exponential>(set, "expo1");
  e->setLambda(4);
  e->setB(1.5);
  e->setRightTruncation(0.95);
  auto *g = add<Gamma>(set, "gamma1");
  g->setR(2.5);
  g->setLambda(3);
  auto *w = add<Weibull>(set, "weibull1");
  w->setBeta(2);
  w->setN(7);
  // Lower 100 and upper 104 give the range of 4 checked after reading back.
  add<Beta>(set, "beta1")->setParameters(2, 3, 100, 104);
  add<Triangular>(set, "triangle1")->setParameters(-1, 0.5, 4);
  auto *u = add<Uniform>(set, "uniform1");
  // Cleared first so the only intervals are [0, 1] and [2, 3], each of weight 0.5.
  u->clearIntervals();
  for (double left : {0.0, 2.0}) {
    Owned<Interval> i = interval(left, left + 1, 0.5);
    u->addInterval(i);
  }
  auto *lu = add<LogUniform>(set, "loguniform1");
  lu->clearIntervals();
  Owned<Interval> li = interval<LogInterval>(1, 1000);
  lu->addInterval(li);
  auto *d = add<Discrete>(set, "discrete1");
  d->clearPoints();
  for (double v : {1.0, 2.0, 4.0}) {
    // Points 1, 2 and 4 with weights 0.25, 0.25 and 0.5, which sum to 1.
    Owned<Interval> p = interval(v, v + 1, v == 4 ? 0.5 : 0.25);
    d->addPoint(p);
  }
  add<Constant>(set, "constant1")->value = 42.5;
  // The expression names only factors added before it.
  ASSERT_EQ(add<Relation>(set, "relation1")->setExpression("normal1 / gamma1 + constant1"), 1);
  // A long name, to show names are printed and read back whole.
  add<Normal>(set, "aVeryLongFactorNameOfThirtyTwoChars");
}

}  // namespace

TEST(FactorSet, MatrixFollowsTheSampledFactors) {
  FactorSet set;
  add<Normal>(set, "a");
  add<Normal>(set, "b");
  add<Constant>(set, "k");
  // The constant is not sampled, so only a and b get matrix rows.
  EXPECT_EQ(set.distributionCount(), 2);
  EXPECT_EQ(set.correlationValue(0, 0), 1);
  EXPECT_EQ(set.correlationValue(0, 1), 0);
  EXPECT_EQ(set.isConstant(2), 1);
  EXPECT_EQ(set.isDistribution(2), 0);
  // Position 3 is past the three factors, so the answer is -1 rather than 0.
  EXPECT_EQ(set.isDistribution(3), -1);
  add<Normal>(set, "c");
  set.setCorrelationValue(1, 2, 0.25f);
  // 1.5 is outside [-1, 1] and is ignored; the cell keeps 0.
  set.setCorrelationValue(0, 1, 1.5f);
  EXPECT_EQ(set.correlationValue(0, 1), 0);
  set.setCorrelationValue(0, 2, -1);
  // Cells are symmetric: setting (0, 2) also sets (2, 0).
  EXPECT_EQ(set.correlationValue(2, 0), -1);
  // Removing a drops its row and column, so b and c become 0 and 1 and their 0.25 moves to cell
  // (0, 1).
  ASSERT_EQ(set.remove(0), 1);
  EXPECT_EQ(set.correlationValue(0, 1), 0.25f);
  // Out of range, so nothing is removed and 0 is returned.
  EXPECT_EQ(set.remove(7), 0);
}

// Each factor added appends one cell to every row and one row: the cells
// written stay within a few times the final matrix, where growing it by a
// whole copy per factor writes about n^3 / 3 of them.
TEST(FactorSet, AddingFactorsWritesAboutTheMatrixOnce) {
  constexpr int n = 200;
  FactorSet set;
  add<Normal>(set, "f0");
  add<Normal>(set, "f1");
  set.setCorrelationValue(0, 1, 0.5f);
  for (int i = 2; i < n; ++i) {
    add<Normal>(set, ("f" + std::to_string(i)).c_str());
    // Constants are interleaved to show they add no matrix cells.
    if (i % 7 == 0) add<Constant>(set, ("k" + std::to_string(i)).c_str());
  }
  ASSERT_EQ(set.distributionCount(), n);
  // With n = 200 the bound is 120000 cells, against roughly 2.7 million for a copy per added
  // factor.
  EXPECT_LE(set.matrixCellWrites(), std::size_t{3} * n * n);
  EXPECT_EQ(set.correlationValue(1, 0), 0.5f);
  EXPECT_EQ(set.correlationValue(0, n - 1), 0);
  EXPECT_EQ(set.correlationValue(n - 1, 1), 0);
  EXPECT_EQ(set.correlationValue(n - 1, n - 1), 1);
  // Column n is past the matrix; reading it gives 0.
  EXPECT_EQ(set.correlationValue(n - 1, n), 0);
  set.setCorrelationValue(n - 1, 0, -0.25f);
  std::istringstream in(text(set));
  FactorSet back;
  ASSERT_EQ(back.readFactorsFile(in), 1);
  EXPECT_EQ(back.correlationValue(0, n - 1), -0.25f);
  EXPECT_EQ(text(back), text(set));
}

// A chain of parents as deep as the factors: each factor's depth is found
// once, whether the file is checked for cycles or the generation ordered.
TEST(FactorSet, AChainOfParentsIsWalkedOnce) {
  constexpr int n = 2000;
  FactorSet set;
  for (int i = 0; i < n; ++i) add<Constant>(set, ("c" + std::to_string(i)).c_str());
  Seq<FactorLink> links;
  for (int i = 0; i < n; ++i) links.push_back(*set.link(i));
  // Each factor's parent comes after it, so the first one is the deepest.
  for (int i = 0; i + 1 < n; ++i) {
    // Both sides of each link are set: the parent on the child and the child in the parent's list.
    links[i].parent = i + 1;
    links[i + 1].children.push_back(i);
  }
  set.setLinks(links);
  std::istringstream in(text(set));
  FactorSet back;
  ASSERT_EQ(back.readFactorsFile(in), 1);
  // Checking the file for cycles takes at most one parent step per factor.
  EXPECT_LE(back.parentSteps(), std::size_t{n});
  back.buildGenerationOrder();
  // Ordering adds at most another n steps, even though the chain is 2000 deep.
  EXPECT_LE(back.parentSteps(), std::size_t{2} * n);
  // The deepest factor, 0, has depth n - 1; two more levels give n + 1.
  EXPECT_EQ(back.levelCount(), n + 1);
  EXPECT_EQ(back.parentIndex(0), 1);
}

// Parents read from a file: any that lead back to a factor refuse it, the
// same whichever factor the cycle is reached from.
TEST(FactorSet, CyclesOfParentsAreRefusedWhereverTheyStart) {
  const struct {
    const char *label;
    std::vector<int> parents;
    bool refused;
    // Example: the forest's parents give depths 0, 1, 1, 2, 0, 1, so 2 + 2 = 4 levels; every cycle
    // case has 6 factors, so 6 + 3 = 9.
    int levels;  // the deepest depth and 2, the factor count and 3 for a cycle
  } cases[] = {
      {"a forest", {-1, 0, 0, 1, -1, 4}, false, 4},
      {"a chain from the last", {1, 2, 3, 4, 5, -1}, false, 7},
      {"its own parent", {-1, 1, -1, -1, -1, -1}, true, 9},
      {"three in a circle", {-1, 2, 3, 1, -1, -1}, true, 9},
      {"a chain into a circle", {1, 2, 3, 4, 5, 4}, true, 9},
      {"a chain whose root is its own parent", {1, 2, 3, 4, 5, 5}, true, 9},
  };
  for (const auto &c : cases) {
    FactorSet set;
    for (std::size_t i = 0; i < c.parents.size(); ++i) add<Constant>(set, ("c" + std::to_string(i)).c_str());
    Seq<FactorLink> links;
    for (int i = 0; i < set.factorCount(); ++i) links.push_back(*set.link(i));
    // Only the parent is set here, not the children lists; this is enough for the checks below.
    for (std::size_t i = 0; i < c.parents.size(); ++i) links[i].parent = c.parents[i];
    set.setLinks(links);
    std::istringstream in(text(set));
    FactorSet back;
    // Written and read back, a file is refused exactly when its parents form a cycle.
    EXPECT_EQ(back.readFactorsFile(in), c.refused ? 0 : 1) << c.label;
    // A cycle put in through the links still orders: its factors sit below
    // every level a tree could reach, as before.
    set.buildGenerationOrder();
    EXPECT_EQ(set.levelCount(), c.levels) << c.label;
  }
}

TEST(FactorSet, GenerationOrderPutsParentsFirstThenConstantsThenRelations) {
  FactorSet set;
  add<Relation>(set, "r");
  add<Normal>(set, "child");
  add<Constant>(set, "k");
  add<Normal>(set, "parent");
  add<Normal>(set, "grandparent");
  Seq<FactorLink> links;
  for (int i = 0; i < set.factorCount(); ++i) links.push_back(*set.link(i));
  links[1].parent = 3;
  links[3].children.push_back(1);
  links[3].parent = 4;
  links[4].children.push_back(3);
  set.setLinks(links);
  set.buildGenerationOrder();
  std::vector<int> order;
  for (int s = 0; s < set.factorCount(); ++s) order.push_back(set.generationIndex(s));
  // Tree members come first by depth (grandparent 4, parent 3, child 1), then the constant k at 2,
  // then the relation r at 0.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 1, 2, 0}));
  set.freeGenerationOrder();
  // Freeing the order leaves no levels.
  EXPECT_EQ(set.levelCount(), 0);
}

TEST(FactorSet, FactorsFileRoundTripForEveryKind) {
  FactorSet set;
  fillEveryKind(set);
  set.setCorrelationValue(0, 1, 0.3f);
  set.setCorrelationKind(kImanConover);
  std::string written = text(set);
  std::istringstream in(written);
  FactorSet back;
  ASSERT_EQ(back.readFactorsFile(in), 1);
  ASSERT_EQ(back.factorCount(), set.factorCount());
  for (int i = 0; i < set.factorCount(); ++i) {
    EXPECT_EQ(back.factor(i)->typeName, set.factor(i)->typeName);
    EXPECT_EQ(back.factor(i)->name, set.factor(i)->name);
    EXPECT_EQ(back.factor(i)->note, set.factor(i)->note);
  }
  EXPECT_EQ(back.correlationKind(), kImanConover);
  EXPECT_FLOAT_EQ(back.correlationValue(0, 1), 0.3f);
  EXPECT_EQ(static_cast<Relation *>(back.factor(back.find("relation1")))->expression, "normal1 / gamma1 + constant1");
  // gammaOfR is recomputed on reading; for r = 2.5 it must match tgamma to within 1e-13.
  EXPECT_NEAR(static_cast<Gamma *>(back.factor(3))->gammaOfR(), std::tgamma(2.5), 1e-13);
  // Range is upper minus lower: 104 - 100 = 4.
  EXPECT_DOUBLE_EQ(static_cast<Beta *>(back.factor(5))->range, 4);
  // Everything the file says comes back: written again, the text is the same.
  EXPECT_EQ(text(back), written);
  // No value that could not be read back.
  std::istringstream words(written);
  // Every whitespace-separated word of the file is checked, so one nan or inf anywhere fails.
  for (std::string word; words >> word;)
    EXPECT_TRUE(word != "nan" && word != "-nan" && word != "inf" && word != "-inf") << word;
}

TEST(FactorSet, CopiesAreDeepAndComplete) {
  FactorSet set;
  fillEveryKind(set);
  // The copy must print identically but hold its own factor objects.
  FactorSet copy(set);
  EXPECT_EQ(text(copy), text(set));
  EXPECT_NE(copy.factor(0), set.factor(0));
}

TEST(FactorSet, SteinPartAndKindWithoutSteinHeading) {
  FactorSet set;
  add<Normal>(set, "a");
  add<Normal>(set, "b");
  // Two columns with room for two rows; two appended rows make it full.
  set.steinSample().setSize(2, 2);
  const double row[] = {1.5, 2.5};
  set.steinSample().appendRow(row);
  set.steinSample().appendRow(row);
  // A name with blanks must come back whole, not cut at the first blank.
  set.setSteinFileName("folder with blanks/stein.txt");
  set.setCorrelationKind(kStein);
  std::istringstream in(text(set));
  FactorSet back;
  ASSERT_EQ(back.readFactorsFile(in), 1);
  EXPECT_EQ(back.steinFileName(), "folder with blanks/stein.txt");
  EXPECT_EQ(back.steinSample().filled(), 2);
  EXPECT_EQ(back.correlationKind(), kStein);

  // The file ends after the correlation heading with no Stein part; the trailing 3 is read as the
  // kind.
  std::string noStein =
      "Default Truncations:\n0.001\t0.999\n\n0 Distributions:\nCorrelation information\n"
      "Correlation Matrix:\n3\n";
  std::istringstream short_(noStein);
  FactorSet kindOnly;
  ASSERT_EQ(kindOnly.readFactorsFile(short_), 1);
  // That 3 is taken as kStein even without Stein data.
  EXPECT_EQ(kindOnly.correlationKind(), kStein);
}

TEST(FactorSet, RefusedFiles) {
  FactorSet one;
  add<Normal>(one, "a");
  add<Normal>(one, "b");
  std::string good = text(one);
  auto refused = [](std::string file) {
    std::istringstream in(file);
    FactorSet set;
    return set.readFactorsFile(in) == 0;
  };
  auto replaced = [&good](const std::string &from, const std::string &to) {
    std::string s = good;
    // Only the first occurrence of `from` is replaced.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  EXPECT_FALSE(refused(good));
  // Type names must match case exactly.
  EXPECT_TRUE(refused(replaced("Normal\na", "normal\na")));
  // With two factors, a parent of -2 is below the "none" value and a parent of 2 is past the last
  // factor; both are refused.
  EXPECT_TRUE(refused(replaced("0 -1 0 \n0 -1 0 \n", "0 -2 0 \n0 -1 0 \n")));
  EXPECT_TRUE(refused(replaced("0 -1 0 \n0 -1 0 \n", "0 2 0 \n0 -1 0 \n")));
  // Parents that lead back to the factor itself.
  EXPECT_TRUE(refused(replaced("0 -1 0 \n0 -1 0 \n", "0.5 1 1 1 \n0.5 0 1 0 \n")));
  // A link from one factor to the other, with no cycle, is accepted.
  EXPECT_FALSE(refused(replaced("0 -1 0 \n0 -1 0 \n", "0.5 1 0 \n0 -1 1 0 \n")));
  // Correlation kinds are 0 to 3.
  EXPECT_TRUE(refused(good.substr(0, good.size() - 2) + "7\n"));
  EXPECT_TRUE(refused(good.substr(0, good.size() - 2) + "-1\n"));
  // A kind of 5 where the Stein part would start is also refused.
  EXPECT_TRUE(refused(good.substr(0, good.find("Stein Information:")) + "5\n"));
  // A file cut in half is refused.
  EXPECT_TRUE(refused(good.substr(0, good.size() / 2)));
}

TEST(FactorSet, LongNamesComeBackWhole) {
  FactorSet set;
  add<Normal>(set, "aNameOfMoreThanNineteenCharacters");
  std::istringstream in(text(set));
  FactorSet back;
  ASSERT_EQ(back.readFactorsFile(in), 1);
  EXPECT_EQ(back.factor(0)->name, "aNameOfMoreThanNineteenCharacters");
}

TEST(FactorSet, MoveReplaceAndTreeMembers) {
  FactorSet set;
  add<Normal>(set, "a");
  add<Constant>(set, "k");
  add<Normal>(set, "b");
  add<Normal>(set, "c");
  set.setCorrelationValue(0, 1, 0.5f);  // a with b
  Seq<FactorLink> links;
  for (int i = 0; i < set.factorCount(); ++i) links.push_back(*set.link(i));
  links[3].parent = 0;
  links[0].children.push_back(3);
  set.setLinks(links);
  EXPECT_EQ(set.treeMemberCount(), 2);
  // Moving a factor onto its own position is refused.
  EXPECT_EQ(set.moveFactor(1, 1), 0);
  // Parent and child indexes are remapped: c's parent a moves from 0 to 3, and c from 3 to 2.
  ASSERT_EQ(set.moveFactor(0, 3), 1);  // order k, b, c, a
  EXPECT_EQ(set.factor(3)->name, "a");
  EXPECT_EQ(set.parentIndex(2), 3);
  EXPECT_EQ(set.link(3)->children[0], 2);
  // The matrix follows the sampled order b, c, a, so the a-with-b value moves from cell (0, 1) to
  // (0, 2).
  EXPECT_EQ(set.correlationValue(0, 2), 0.5f);  // b is now first, a last
  // Refused at position 0, where k now is, and accepted at position 1, where b is.
  EXPECT_EQ(set.replaceFactor(0, Owned<Factor>(new Normal), nullptr), 0);
  ASSERT_EQ(set.replaceFactor(1, Owned<Factor>(new Gamma), nullptr), 1);
  EXPECT_EQ(set.factor(1)->typeName, "Gamma");
}

TEST(FactorSet, SteinFileBecomesTheSteinSampleOrTheFactors) {
  {
    std::ofstream f("stein.txt");
    // The Stein file has 4 rows and 2 columns, then one name line per column, then the rows.
    f << "4 2\nfirst\nsecond word\n1 10\n2 10\n2 20\n3 30\n";
  }
  FactorSet set;
  add<Normal>(set, "x");
  Text error;
  // With the flag set to make factors, the one factor here does not match the file's two columns,
  // so the load is refused.
  EXPECT_EQ(set.loadSteinFile("stein.txt", 1, error), 0);
  EXPECT_EQ(error,
            "Error loading stein file. The number of imported factors is different from the loaded configuration.");
  // With the flag 0, only the Stein sample and kind are loaded; the factors stay as they were.
  ASSERT_EQ(set.loadSteinFile("stein.txt", 0, error), 1);
  EXPECT_EQ(set.correlationKind(), kStein);
  EXPECT_EQ(set.steinSample().filled(), 4);
  EXPECT_EQ(set.factorCount(), 1);

  FactorSet fresh;
  // A fresh set gets one factor per column, built from the column's values.
  ASSERT_EQ(fresh.loadSteinFile("stein.txt", 1, error), 1);
  ASSERT_EQ(fresh.factorCount(), 2);
  // Only the first word of "second word" becomes the name.
  EXPECT_EQ(fresh.factor(1)->name, "second");
  // Column 1, 2, 2, 3: [1, 2] weight 1/3, [2, 3] weight 2/3.
  auto *u = static_cast<Uniform *>(fresh.factor(0));
  ASSERT_EQ(u->intervalCount(), 2u);
  EXPECT_DOUBLE_EQ(u->interval(0)->weight, 1.0 / 3);
  EXPECT_DOUBLE_EQ(u->interval(1)->weight, 2.0 / 3);
  // Column 10, 10, 20, 30: [10, 20] weight 2/3, [20, 30] weight 1/3.
  auto *v = static_cast<Uniform *>(fresh.factor(1));
  EXPECT_DOUBLE_EQ(v->interval(0)->weight, 2.0 / 3);

  // Refused files: zero rows, a name starting with a digit, and fewer rows than declared.
  for (const char *text : {"0 2\na\nb\n", "2 1\n9a\n1\n2\n", "2 1\na\n1\n"}) {
    std::ofstream("bad-stein.txt") << text;
    FactorSet s;
    EXPECT_EQ(s.loadSteinFile("bad-stein.txt", 0, error), 0) << text;
    EXPECT_EQ(error, "Error loading stein file. Current data may be inconsistent or corrupt.");
  }
  // A column whose values are all equal gives no interval; the load fails, yet the error text is
  // left empty.
  std::ofstream("flat-stein.txt") << "2 1\na\n5\n5\n";
  FactorSet flat;
  EXPECT_EQ(flat.loadSteinFile("flat-stein.txt", 1, error), 0);
  EXPECT_EQ(error, "");
}
