#include <gtest/gtest.h>

#include <sstream>

#include "toolbox-driver/ParameterParser.h"
#include "toolbox-driver/tests/TestSupport.h"

using namespace qelm::driver;
using namespace qelm::driver::testing;

namespace {

// What one parse of a parameter file gives.
template <class Parameters>
struct Parse {
  int result = 0;
  Parameters parameters;
  std::string output;
  std::string failure;
};

template <class Parameters>
Parse<Parameters> parse(const std::string& path, int (ParameterParser::*read)(Parameters&)) {
  std::ostringstream out;
  parseInFile in(path, out);
  ParameterParser parser(in, out);
  Parse<Parameters> r;
  r.result = (parser.*read)(r.parameters);
  r.output = out.str();
  r.failure = parser.failure();
  return r;
}

using SampleParse = Parse<SampleParameters>;
using AnalysisParse = Parse<AnalysisParameters>;

SampleParse parseSample(const std::string& path) { return parse(path, &ParameterParser::parseSampleParameters); }
AnalysisParse parseAnalysis(const std::string& path) { return parse(path, &ParameterParser::parseAnalysisParameters); }

}  // namespace

TEST(ParameterParser, ReadsTheExampleSampleParameterFile) {
  const auto folder = testFolder();
  const SampleParse r = parseSample(exampleFile("QUORVIconfig.txt", folder));
  ASSERT_EQ(r.result, 1) << r.failure;

  const SampleParameters& p = r.parameters;
  EXPECT_EQ(p.factorCount, exampleFactors);
  ASSERT_EQ(p.factors.size(), std::size_t{exampleFactors});
  for (int i = 0; i < exampleFactors; ++i) {
    const FactorSpec& f = p.factors[i];
    EXPECT_EQ(f.name(), "par" + std::to_string(i + 1));
    EXPECT_EQ(f.type(), "normal");
    EXPECT_EQ(f.parameters(), (std::vector<double>{exampleMoments[i][0], exampleMoments[i][1], 0.01, 0.99}));
    EXPECT_EQ(f.parameterCount(), 4);
  }
  EXPECT_EQ(p.method.keyword(), "lhs");
  EXPECT_EQ(p.method.settings(), (std::vector<int>{12345, 1000}));
  EXPECT_EQ(p.method.settingsCount(), 2);
  EXPECT_EQ(p.sampleFile, (folder / "SAsample.txt").string());

  EXPECT_EQ(r.output, exampleSampleEcho(p.sampleFile));
}

TEST(ParameterParser, ReadsTheExampleAnalysisParameterFile) {
  const auto folder = testFolder();
  const AnalysisParse r = parseAnalysis(exampleFile("qelmSA_2.txt", folder));
  ASSERT_EQ(r.result, 1) << r.failure;

  const AnalysisParameters& p = r.parameters;
  EXPECT_EQ(p.sampleFile, (folder / "SAsample.txt").string());
  EXPECT_EQ(p.method.keyword(), "lhs");
  EXPECT_EQ(p.method.settings(), (std::vector<int>{12345, 1000}));
  EXPECT_EQ(p.factorCount, 11);
  EXPECT_EQ(p.outputCount, 1);
  EXPECT_EQ(p.modelOutputFile, (folder / "qelmSAout.txt").string());
  EXPECT_EQ(p.resultFile, (folder / "qelmSAindex.txt").string());

  EXPECT_EQ(r.output, exampleAnalysisEcho(p.sampleFile, p.modelOutputFile, p.resultFile));
}

TEST(ParameterParser, WholeLinesKeepTheirBlanks) {
  const auto folder = testFolder();
  const SampleParse r = parseSample(writeFile(folder / "p.txt", "0\nfast \n1 2 3\n/my data/SA sample.txt \n"));
  ASSERT_EQ(r.result, 1) << r.failure;
  EXPECT_EQ(r.parameters.method.keyword(), "fast ");
  EXPECT_EQ(r.parameters.sampleFile, "/my data/SA sample.txt ");
}

TEST(ParameterParser, ACountOfZeroOrLessReadsNoFactorLines) {
  for (const char* count : {"0", "-2"}) {
    const SampleParse r = parseSample(writeFile(testFolder() / "p.txt", std::string(count) + "\nlhs\n1 10\nout.txt\n"));
    ASSERT_EQ(r.result, 1) << count << ": " << r.failure;
    EXPECT_EQ(r.parameters.factorCount, std::stoi(count));
    EXPECT_TRUE(r.parameters.factors.empty());
    EXPECT_EQ(r.parameters.method.keyword(), "lhs");
    EXPECT_EQ(r.parameters.sampleFile, "out.txt");
    EXPECT_EQ(r.output.substr(0, r.output.find("factors read")),
              echoed(count) + "num fac read " + std::string(count) + "\n");
  }
}

TEST(ParameterParser, FactorLinesKeepEveryParameterAndConvertWhatTheyCan) {
  const SampleParse r = parseSample(
      writeFile(testFolder() / "p.txt", "2 factors\nA uniform 1 2.5e1 x 7\nB  normal   -1 .5\nlhs\n1 10\ns\n"));
  ASSERT_EQ(r.result, 1) << r.failure;
  ASSERT_EQ(r.parameters.factors.size(), 2u);
  EXPECT_EQ(r.parameters.factors[0].type(), "uniform");
  EXPECT_EQ(r.parameters.factors[0].parameters(), (std::vector<double>{1, 25, 0, 7}));
  EXPECT_EQ(r.parameters.factors[1].name(), "B");
  EXPECT_EQ(r.parameters.factors[1].parameters(), (std::vector<double>{-1, 0.5}));
}

TEST(ParameterParser, SettingsAreTruncatedToIntegers) {
  const SampleParse r = parseSample(writeFile(testFolder() / "p.txt", "0\nmorris\n1 32.9 2 seed 7\ns\n"));
  ASSERT_EQ(r.result, 1) << r.failure;
  EXPECT_EQ(r.parameters.method.settings(), (std::vector<int>{1, 32, 2, 0, 7}));
  EXPECT_NE(r.output.find("read num tokens = 5\n"), std::string::npos);
}

TEST(ParameterParser, AnEmptyKeywordLineIsNoFailure) {
  const SampleParse r = parseSample(writeFile(testFolder() / "p.txt", "0\n\n5\n\n"));
  ASSERT_EQ(r.result, 1) << r.failure;
  EXPECT_EQ(r.parameters.method.keyword(), "");
  EXPECT_EQ(r.parameters.sampleFile, "");
}

TEST(ParameterParser, AnAnalysisFileEndingAfterItsFifthLineGivesAnEmptyResultFile) {
  const AnalysisParse r = parseAnalysis(writeFile(testFolder() / "p.txt", "s.txt\nlhs\n1 10\n3 2 extra\nout.txt\n"));
  ASSERT_EQ(r.result, 1) << r.failure;
  EXPECT_EQ(r.parameters.factorCount, 3);
  EXPECT_EQ(r.parameters.outputCount, 2);
  EXPECT_EQ(r.parameters.resultFile, "");
  EXPECT_TRUE(r.output.ends_with(echoed("") + "sample file read\n"));
}

// Each failing file: what the parse says and where its output stops.
struct SampleFailure {
  const char* label;
  const char* text;
  const char* failure;     // part of the failure text
  const char* outputTail;  // the output ends with this
};

void PrintTo(const SampleFailure& c, std::ostream* os) { *os << c.label; }

class SampleParameterFailures : public ::testing::TestWithParam<SampleFailure> {};

TEST_P(SampleParameterFailures, StopAtTheFailingLine) {
  const SampleFailure& c = GetParam();
  const SampleParse r = parseSample(writeFile(testFolder() / "p.txt", c.text));
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
  EXPECT_TRUE(r.output.ends_with(c.outputTail)) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    ParameterParser, SampleParameterFailures,
    ::testing::Values(SampleFailure{"TabSeparatedFactorLine", "1\npar1\tnormal\t3\t0.5\t0.01\t0.99\nlhs\n1 10\ns\n",
                                    "factor line 1 holds 1 blank-separated fields",
                                    "row read: par1\tnormal\t3\t0.5\t0.01\t0.99\n"},
                      SampleFailure{"FactorLineOfThreeTokens", "1\npar1 normal 3\nlhs\n1 10\ns\n",
                                    "factor line 1 holds 3", "row read: par1 normal 3\n"},
                      SampleFailure{"EmptyFactorLine", "2\npar1 normal 3 1\n\nlhs\n1 10\ns\n", "factor line 2 holds 0",
                                    "row read: \n"},
                      SampleFailure{"CountLineWithoutInteger", "eleven\npar1 normal 3 1\nlhs\n1 10\ns\n",
                                    "factor count line does not begin with an integer", "row read: eleven\n"},
                      SampleFailure{"EmptyCountLine", "\nlhs\n1 10\ns\n",
                                    "factor count line does not begin with an integer", "row read: \n"},
                      SampleFailure{"FewerFactorLinesThanCounted", "3\npar1 normal 3 1\npar2 normal 3 1",
                                    "factor line 3 of 3", "row read: par2 normal 3 1\n"},
                      SampleFailure{"SettingsLineWithoutValue", "0\nlhs\n   \ns\n", "settings line holds no value",
                                    "read num tokens = 0\n"},
                      SampleFailure{"NoSettingsLine", "0\nlhs", "method settings line", "row read: lhs\n"},
                      SampleFailure{"NoSampleFileLine", "0\nlhs\n1 10", "sample file name line", "method read\n"},
                      SampleFailure{"EmptyFile", "", "factor count line", "row read: \n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParameterParser, AMissingFileFailsWithoutEcho) {
  const auto path = (testFolder() / "absent.txt").string();
  const SampleParse sample = parseSample(path);
  EXPECT_EQ(sample.result, 0);
  EXPECT_EQ(sample.output, "");
  EXPECT_EQ(sample.failure, "cannot open the parameter file " + path);

  const AnalysisParse analysis = parseAnalysis(path);
  EXPECT_EQ(analysis.result, 0);
  EXPECT_EQ(analysis.output, "");
  EXPECT_EQ(analysis.failure, sample.failure);
}

TEST(ParameterParser, AnalysisFailures) {
  const struct {
    const char* text;
    const char* failure;
    const char* outputTail;
  } cases[] = {
      {"s.txt\nlhs\n1 10\n11\nout\nres\n", "counts line needs the factor count and the output count", "row read: 11\n"},
      {"s.txt\nlhs\n\n11 1\nout\nres\n", "settings line holds no value", "read num tokens = 0\n"},
      {"s.txt\nlhs\n1 10\n11 1", "model-output file name line", "num facs vars read\n"},
  };
  for (const auto& c : cases) {
    const AnalysisParse r = parseAnalysis(writeFile(testFolder() / "p.txt", c.text));
    EXPECT_EQ(r.result, 0) << c.text;
    EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
    EXPECT_TRUE(r.output.ends_with(c.outputTail)) << r.output;
  }
}

// A mode-1 file saved as UTF-16 whose last character lost a byte is refused
// by name as cut (before, the sample file name ended in U+FFFD and the run
// wrote a file of that name); the same file whole parses.
TEST(ParameterParser, Utf16TextCutInHalfACharacterIsRefusedByName) {
  const std::string whole = utf16("1\na normal 0 1 0.01 0.99\nlhs\n1 10\nSAsample.txt");
  const auto folder = testFolder();
  const SampleParse good = parseSample(writeFile(folder / "whole.txt", whole));
  EXPECT_EQ(good.result, 1) << good.failure;
  EXPECT_EQ(good.parameters.sampleFile, "SAsample.txt");

  const std::string path = writeFile(folder / "cut.txt", whole + "x");
  const SampleParse cut = parseSample(path);
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.failure, "the parameter file " + path +
                             " is cut: it is UTF-16 text whose last character has only one of its two bytes");
  EXPECT_EQ(cut.output.find("\xEF\xBF\xBD"), std::string::npos) << cut.output;
}
