// The files exchanged with the driver: numbers in the classic form, the
// parameter files with "/" paths that may hold blanks, and the readers of
// the sample and of the index table.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaFiles.h"
#include "platform/services/Paths.h"

using namespace qelm::sensitivity;
namespace fs = std::filesystem;

namespace {

fs::path writeText(const std::string& name, const std::string& text) {
  const fs::path file = qelm::platform::workingFolder() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(SaNumbers, SingleValuesAsTheModelOutputFileHoldsThem) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.5f, " .5"},
               {-0.5f, "-.5"},
               {1234.5f, " 1234.5"},
               {7.f, " 7"},
               {0.f, " 0"},
               {123456.78f, " 123456.8"},
               {12345678.f, " 1.234568E+07"},
               {0.00001f, " 1E-05"},
               {1560.25f, " 1560.25"}};
  for (const auto& c : cases) EXPECT_EQ(printSingle(c.value), c.text) << c.value;
}

TEST(SaNumbers, ClassicWhateverTheRegion) {
  // A decimal-comma region must not reach the driver's files.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string kept = before ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.utf8");
  EXPECT_EQ(classicNumber(0.005), "0.005");
  EXPECT_EQ(printSingle(2.25f), " 2.25");
  EXPECT_EQ(parseClassic("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, kept.c_str());
  EXPECT_FALSE(parseClassic("2,5"));
  EXPECT_FALSE(parseClassic("x"));
}

TEST(SaParameterFiles, SampleParametersWithSlashPathsHoldingBlanks) {
  const fs::path sample = fs::path("/work folder/run 1") / "SAsample.txt";
  const auto lines =
      sampleParameterLines({{1, "normal", 3, 0.5}, {6, "normal", 0.01, 0.005}}, "lhs", "12345 1000", sample);
  const std::vector<std::string> expected{
      " 2",         "par1 normal 3 0.5 0.01 0.99",    "par6 normal 0.01 0.005 0.01 0.99", "lhs",
      "12345 1000", "/work folder/run 1/SAsample.txt"};
  EXPECT_EQ(lines, expected);
}

TEST(SaParameterFiles, AnalysisParametersWrittenAndReadBack) {
  const AnalysisParameters p{"/a b/SAsample.txt",   "morris", "1 4 4", 3, 1, "/a b/qelmSAout.txt",
                             "/a b/qelmSAindex.txt"};
  std::string error;
  const fs::path file = qelm::platform::workingFolder() / "params.txt";
  ASSERT_TRUE(writeLines(file, analysisParameterLines(p), error)) << error;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "/a b/SAsample.txt\r\nmorris\r\n1 4 4\r\n3 1\r\n/a b/qelmSAout.txt\r\n/a b/qelmSAindex.txt\r\n");
  AnalysisParameters back;
  ASSERT_TRUE(readAnalysisParameters(file, back, error)) << error;
  EXPECT_EQ(back.sampleFile, p.sampleFile);
  EXPECT_EQ(back.factorCount, 3);
  EXPECT_EQ(back.outputCount, 1);
  EXPECT_EQ(back.resultFile, p.resultFile);
  EXPECT_FALSE(readAnalysisParameters(writeText("short.txt", "a\r\nb\r\n"), back, error));
  EXPECT_NE(error.find("incomplete"), std::string::npos);
}

TEST(SaParameterFiles, BatchLineKeepsPathsWithBlanksTogether) {
  EXPECT_EQ(batchLine("/opt/qelm/qelmQuorvi", 1, "/w/QUORVIconfig.txt"),
            "Call /opt/qelm/qelmQuorvi 1 /w/QUORVIconfig.txt");
  EXPECT_EQ(batchLine("/opt/q elm/qelmQuorvi", 2, "/my work/qelmSA_2.txt"),
            "Call \"/opt/q elm/qelmQuorvi\" 2 \"/my work/qelmSA_2.txt\"");
}

TEST(SaParameterFiles, ModelOutputsOfFortyEightRuns) {
  const auto lines = modelOutputLines(std::vector<float>(48, 1560.5f));
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], " 1");
  EXPECT_EQ(lines[1], "total AGB");
  EXPECT_EQ(lines[2], "Time = 0");
  EXPECT_EQ(lines[3], " 48");
  EXPECT_EQ(lines[4], " 1560.5");
}

TEST(SaSampleFile, RowsEndingWithATabAndTheirCounts) {
  std::string error;
  const auto s =
      readSampleFile(writeText("s.txt", "0\r\n2\r\n3\r\n0\r\n1.5\t2\t3\t\r\n4\t5\t6.25\t\r\nStatistics\r\n"), error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->rows, 2);
  EXPECT_EQ(s->columns, 3);
  EXPECT_EQ(s->values[1], (std::vector<float>{4, 5, 6.25f}));
}

TEST(SaSampleFile, ProblemsAreNamed) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {{"0\n3\n2\n0\n1\t2\t\n", "holds 1 rows, not the 3"},
               {"0\n1\n3\n0\n1\t2\t\n", "row 1 does not hold 3 numbers"},
               {"0\nx\n3\n0\n", "numbers of rows and columns"},
               {"0\n", "no header"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(readSampleFile(writeText("bad.txt", c.text), error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(readSampleFile(qelm::platform::workingFolder() / "none.txt", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
}

const char* const kMorrisIndex =
    "Prep Configuration\n0\n16\n2\n0\n1\t2\t\nModel Configuration\nSpop Configuration\n3\n2\n1\nindexes = yes\n"
    "par1\n3\t \t2.853415\t \t9.99e-06\t \t\npar10\n3\t \t0.0123456\t \t2\t \t\n0\n";

TEST(SaIndexFile, MorrisFactorsAfterTheHeading) {
  std::string error;
  const auto t = readIndexFile(writeText("i.txt", kMorrisIndex), false, 2, error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->size(), 2u);
  EXPECT_EQ((*t)[0].name, "par1");
  EXPECT_DOUBLE_EQ((*t)[0].first, 2.853415);
  EXPECT_DOUBLE_EQ((*t)[0].second, 9.99e-06);
  EXPECT_EQ((*t)[1].name, "par10");
  EXPECT_DOUBLE_EQ((*t)[1].second, 2);
}

TEST(SaIndexFile, RegressionSeparatorAndSobolTerms) {
  std::string error;
  const auto regression = readIndexFile(
      writeText("r.txt", "Prep Configuration\n0\n50\n1\nindexes = yes\npar3\n3\t\t0.98\t \t0.97\t \t0.99\t \t\n"),
      false, 1, error);
  ASSERT_TRUE(regression) << error;
  EXPECT_DOUBLE_EQ((*regression)[0].second, 0.97);
  // A second-order term between the single-factor ones is not a row.
  const auto sobol = readIndexFile(writeText("so.txt",
                                             "Prep Configuration\n0\n96\n2\nindexes = yes\n"
                                             "par1\n1\npar1\n3\t \t0.7\t \t0.8\t \t\n"
                                             "par1_par2\n2\npar1\npar2\n3\t \t0.05\t \t0.06\t \t\n"
                                             "par2\n1\npar2\n3\t \t0.2\t \t0.25\t \t\n"),
                                   true, 2, error);
  ASSERT_TRUE(sobol) << error;
  ASSERT_EQ(sobol->size(), 2u);
  EXPECT_EQ((*sobol)[1].name, "par2");
  EXPECT_DOUBLE_EQ((*sobol)[1].second, 0.25);
}

TEST(SaIndexFile, IncompleteOrDamagedFilesAreRefusedNamingTheLine) {
  const struct {
    const char* text;
    int factors;  // of the analysis
    const char* says;
  } cases[] = {
      {"Prep Configuration\n0\n16\n2\nindexes = no\n", 2, "holds no indices"},
      {"Prep Configuration\n0\n16\n3\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\n", 3, "holds 1 factors' indices, not 3"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \tx\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \tnan\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n2\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\npar2\n3\t \t0.5\t \tinf\t \t\n", 2,
       "i.txt, line 9: the indices of par2 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \t-inf\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \t1e999\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      // A file of fewer (or more) factors than the analysis is not shown cut.
      {"Prep Configuration\n0\n16\n3\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\n", 11,
       "i.txt, line 4: the file holds the indices of 3 factors, but the analysis has 11."},
      {"Prep Configuration\n0\n16\n12\nindexes = yes\n", 11,
       "i.txt, line 4: the file holds the indices of 12 factors, but the analysis has 11."},
      {"Prep Configuration\n0\n", 1, "number of factors"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(readIndexFile(writeText("i.txt", c.text), false, c.factors, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(SaGrowthParameters, FactorNamesStandForRows) {
  EXPECT_EQ(factorName(11), "par11");
  EXPECT_EQ(rowOfFactor("par11"), 11);
  EXPECT_EQ(rowOfFactor("par1"), 1);
  for (const char* name : {"par0", "par12", "par", "parx", "x1", "par1 "}) EXPECT_FALSE(rowOfFactor(name)) << name;
}

}  // namespace
