// The import of a plain sample file into the sample preparation: placeholder
// factors named after the columns, a random design of the file's run count,
// the sample with its statistics, both flags set; a file that is not a plain
// sample leaves the preparation as it was.
#include "toolbox/configuration/PrepConfiguration.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace pelmux;

namespace {

void writeFile(const char *name, const std::string &text) { std::ofstream(name, std::ios::binary) << text; }

// Columns 1, 2, 4 and 10, 20, 40: means 7/3 and 70/3, correlation 1.
constexpr const char *kPlain = "3 2\nalpha\nbeta gamma\n1 10\n2 20\n4\t40\n";

}  // namespace

TEST(PrepImport, FillsThePreparationWithPlaceholdersARandomDesignAndTheSample) {
  writeFile("plain.txt", kPlain);
  PrepConfiguration prep;
  Text error;
  ASSERT_EQ(prep.importSampleFile("plain.txt", error), 1) << error;

  ASSERT_EQ(prep.factorSet().factorCount(), 2);
  EXPECT_EQ(prep.factorSet().factor(0)->getType(), kDummy);
  EXPECT_EQ(prep.factorSet().factor(0)->name, "alpha");
  EXPECT_EQ(prep.factorSet().factor(1)->name, "beta");
  EXPECT_EQ(prep.factorSet().distributionCount(), 2);

  ASSERT_NE(prep.method(), nullptr);
  EXPECT_EQ(prep.method()->code, kRandomCode);
  EXPECT_EQ(prep.method()->executions, 3);
  EXPECT_EQ(prep.method()->factorCount, 2);

  ASSERT_EQ(prep.sample().filled(), 3);
  EXPECT_EQ(prep.sample().columns(), 2);
  EXPECT_EQ(prep.sample().row(2)[0], 4);
  EXPECT_EQ(prep.sample().row(2)[1], 40);

  ASSERT_EQ(prep.statisticsFlag(), 1);
  EXPECT_DOUBLE_EQ(prep.statistics()->mean(0), 7.0 / 3);
  EXPECT_DOUBLE_EQ(prep.statistics()->mean(1), 70.0 / 3);
  EXPECT_NEAR(prep.statistics()->correlation(0, 1), 1, 1e-12);
  EXPECT_EQ(prep.generatedFlag(), 1);
  EXPECT_EQ(prep.sourceText(), "plain.txt");
}

TEST(PrepImport, AGenerationLeavesTheImportedSampleAndTheSectionHoldsIt) {
  writeFile("plain.txt", kPlain);
  PrepConfiguration prep;
  Text error;
  ASSERT_EQ(prep.importSampleFile("plain.txt", error), 1) << error;
  EXPECT_EQ(prep.generationStep(), 100);
  EXPECT_EQ(prep.sample().row(1)[1], 20);

  // The section holds the generated flag, the sample and the placeholders
  // (which the factors-file reader, taking no placeholder, does not read).
  std::ostringstream section;
  prep.writeSection(section);
  EXPECT_EQ(section.str().rfind("1\n3\n2\n", 0), 0u) << section.str();
  EXPECT_NE(section.str().find("Dummy\nalpha\n"), std::string::npos) << section.str();
  EXPECT_NE(section.str().find("5\nRandom\n3\n2\n"), std::string::npos) << section.str();
}

TEST(PrepImport, AFileThatIsNoPlainSampleChangesNothing) {
  struct Case {
    const char *what;
    const char *text;  // null: no file
  };
  const Case cases[] = {
      {"missing file", nullptr},
      {"no counts", "runs factors\na\n1\n"},
      {"no runs", "0 1\na\n"},
      {"no factors", "2 0\n1\n2\n"},
      {"negative factors", "2 -1\n1\n2\n"},
      {"a name missing", "1 2\na\n"},
      {"a name starting with a digit", "1 1\n9a\n1\n"},
      {"a value missing", "2 2\na\nb\n1 2\n3\n"},
      {"a value that is no number", "1 2\na\nb\n1 x\n"},
      {"a header promising far more than the file holds", "1000000000 2\na\nb\n1 2\n"},
      {"more cells than a sample holds", "2147483647 2\na\nb\n1 2\n"},
  };
  for (const Case &c : cases) {
    PrepConfiguration prep;
    prep.factorSet().add(Owned<Factor>(new Normal), FactorLink{});
    const LatinHypercubeMethod lhs;
    prep.replaceMethod(&lhs);
    const char *name = "not-plain.txt";
    std::remove(name);
    if (c.text) writeFile(name, c.text);
    Text error;
    EXPECT_EQ(prep.importSampleFile(name, error), 0) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(prep.factorSet().factorCount(), 1) << c.what;
    EXPECT_EQ(prep.factorSet().factor(0)->getType(), kNormal) << c.what;
    EXPECT_EQ(prep.method()->code, kLatinHypercubeCode) << c.what;
    EXPECT_EQ(prep.generatedFlag(), 0) << c.what;
    EXPECT_EQ(prep.statisticsFlag(), 0) << c.what;
  }
}
