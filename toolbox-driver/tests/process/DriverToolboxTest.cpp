// The driver as a separate process on the paths that reach the toolbox:
// sample generation, sensitivity analysis and the toolbox's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "toolbox-driver/tests/TestSupport.h"
#include "toolbox-driver/tests/process/ProcessRun.h"
#include "toolbox/api/pelmux.h"

using namespace qelm::driver::testing;
namespace fs = std::filesystem;

namespace {

constexpr int exampleRuns = 1000;
// Standard normal quantile of 0.99: the factors are drawn between the levels 0.01 and 0.99.
constexpr double z99 = 2.3263478740408408;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(line);
  }
  return result;
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (double v; in >> v;) values.push_back(v);
  return values;
}

struct SampleFile {
  std::vector<std::string> header;  // the first four lines
  std::vector<std::vector<double>> rows;
};

// The sample as the front end reads it: four header lines, then rows of tab-ended values.
SampleFile readSample(const fs::path& path) {
  const std::vector<std::string> text = lines(readFile(path));
  SampleFile s;
  if (text.size() < 4) return s;
  s.header.assign(text.begin(), text.begin() + 4);
  const int rows = std::stoi(s.header[1]);
  for (int r = 0; r < rows && 4 + r < static_cast<int>(text.size()); ++r) s.rows.push_back(numbers(text[4 + r]));
  return s;
}

// The lines that a successful sample generation writes after its parse.
std::string generationOutput(int settingsCount) {
  return "control creato\ncreazione fattori\ncreazione correlazione\ncreazione metodo\n" +
         std::to_string(settingsCount) + "\ncreazione sample\ncreazione sam file\n";
}

// Model outputs as the front end writes them: one value per line, a blank before a non-negative value.
std::string modelOutputText(const std::vector<std::string>& names, const std::vector<std::vector<double>>& runs) {
  std::string text = std::to_string(names.size()) + "\r\n";
  for (const std::string& n : names) text += n + "\r\n";
  text += "Time = 0\r\n " + std::to_string(runs.size()) + "\r\n";
  char value[40];
  for (const auto& run : runs) {
    for (double v : run) {
      std::snprintf(value, sizeof value, "%s%.17g\r\n", v < 0 ? "" : " ", v);
      text += value;
    }
  }
  return text;
}

// A linear model of the standardised factors, so its indices follow from the
// sample alone, with a faint interaction that keeps the output off the
// factors' plane: an exactly linear output makes the correlation matrix
// singular, whose indices are all 1.
const double weights[exampleFactors] = {4, -3, 2, 1, 0.5, 0, 0, 0, 0, 0, 0};
constexpr double kInteraction = 1e-4;

double linearModel(const std::vector<double>& row) {
  double y = 0;
  std::vector<double> z;
  for (int i = 0; i < exampleFactors; ++i) {
    z.push_back((row[i] - exampleMoments[i][0]) / exampleMoments[i][1]);
    y += weights[i] * z.back();
  }
  return y + kInteraction * z[5] * z[6];
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s / v.size();
}

double covariance(const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = mean(a), mb = mean(b);
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += (a[i] - ma) * (b[i] - mb);
  return s / (a.size() - 1);
}

std::vector<double> column(const SampleFile& s, int c) {
  std::vector<double> values;
  for (const auto& row : s.rows) values.push_back(row.at(c));
  return values;
}

struct IndexRecord {
  std::string name;
  std::vector<double> values;  // after the status
};

// The records after "indexes = yes": a name line, then the status and the values.
std::vector<IndexRecord> readIndexTable(const fs::path& path, int records) {
  const std::vector<std::string> text = lines(readFile(path));
  std::vector<IndexRecord> table;
  std::size_t at = 0;
  while (at < text.size() && text[at] != "indexes = yes") ++at;
  for (int r = 0; r < records && at + 2 < text.size(); ++r, at += 2) {
    std::vector<double> values = numbers(text[at + 2]);
    if (!values.empty()) values.erase(values.begin());
    table.push_back({text[at + 1], values});
  }
  return table;
}

// A mode-1 parameter file of the example factors that the toolbox refuses.
struct RefusedSample {
  const char* label;
  const char* keyword;
  const char* settings;
  int factors;
  const char* text;  // the toolbox's line, or its beginning
};

class DriverWithToolbox : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths in the parameter files may hold blanks.
    folder_ = testFolder() / "run folder";
    fs::create_directories(folder_);
  }

  fs::path file(const std::string& name) const { return folder_ / name; }

  // Mode 1 on the example parameter file.
  ProcessResult generateExample() { return runQuorvi({"1", exampleFile("QUORVIconfig.txt", folder_)}); }

  // The example sample and the linear model's outputs for it, as the front end leaves them.
  SampleFile prepareExampleAnalysis() {
    const ProcessResult generated = generateExample();
    EXPECT_EQ(generated.exitCode, 0) << generated.out;
    SampleFile sample = readSample(file("SAsample.txt"));
    std::vector<std::vector<double>> runs;
    for (const auto& row : sample.rows) runs.push_back({linearModel(row)});
    writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));
    return sample;
  }

  // A mode-1 parameter file of the example factors with another method.
  std::string sampleParameters(const std::string& keyword, const std::string& settings, int factors = exampleFactors) {
    std::vector<std::string> factorLines;
    for (int i = 0; i < factors; ++i) factorLines.push_back(exampleFactorLine(i));
    return sampleParameters(factorLines, keyword, settings);
  }

  std::string sampleParameters(const std::vector<std::string>& factorLines, const std::string& keyword,
                               const std::string& settings) {
    std::string text = " " + std::to_string(factorLines.size()) + "\r\n";
    for (const std::string& line : factorLines) text += line + "\r\n";
    text += keyword + "\r\n" + settings + "\r\n" + file("SAsample.txt").string() + "\r\n";
    return writeFile(file("QUORVIconfig.txt"), text);
  }

  std::string analysisParameters(const std::string& sample, const std::string& counts, const std::string& outputs,
                                 const std::string& method = "lhs\r\n12345 1000") {
    return writeFile(file("qelmSA_2.txt"), sample + "\r\n" + method + "\r\n" + counts + "\r\n" + outputs + "\r\n" +
                                               file("qelmSAindex.txt").string() + "\r\n");
  }

  // The toolbox's line, then the driver's, as the last lines of a failed run.
  static void expectRefusal(const ProcessResult& r, const std::string& toolboxText, const std::string& label) {
    EXPECT_EQ(r.exitCode, 1) << label;
    const std::vector<std::string> out = lines(withoutUnloadLine(r.out));
    ASSERT_GE(out.size(), 2u) << label;
    EXPECT_TRUE(out[out.size() - 2].starts_with(toolboxText)) << label << ": " << out[out.size() - 2];
    EXPECT_EQ(out.back(), "error creating sample") << label;
  }

  // Runs mode 1 on the refused parameter file: the refusal, and no sample file.
  ProcessResult runRefusedSample(const RefusedSample& c) {
    fs::remove(file("SAsample.txt"));
    const ProcessResult r = runQuorvi({"1", sampleParameters(c.keyword, c.settings, c.factors)});
    expectRefusal(r, c.text, c.label);
    EXPECT_FALSE(fs::exists(file("SAsample.txt"))) << c.label;
    return r;
  }

  fs::path folder_;
};

// Refusals that come before the toolbox samples or analyses anything.
class DriverToolboxRefusal : public DriverWithToolbox {};

// Mode 2, which needs the toolbox's analysis as well as its sampling.
class DriverAnalysis : public DriverWithToolbox {};

TEST_F(DriverToolboxRefusal, SampleParametersTheToolboxRefuses) {
  const RefusedSample cases[] = {
      {"no factor", "lhs", "12345 1000", 0, "PELMUX-3002: Wrong number of factors"},
      {"unknown keyword", "latin", "12345 1000", 11, "PELMUX-2002: invalid method"},
      {"keyword with a trailing blank", "fast ", "1 12345 1000", 11, "PELMUX-2002: invalid method"},
      // Refused at once, before any group is made (before, a signed overflow
      // and gigabytes taken before the allocation failed).
      {"FAST with 2,147,483,647 groups", "fast", "2 12345 1000 2147483647 1 -1", 11,
       "PELMUX-2007: Fast computation, wrong number of groups"},
  };
  for (const RefusedSample& c : cases) {
    const ProcessResult r = runRefusedSample(c);
    EXPECT_TRUE(
        withoutUnloadLine(r.out).ends_with("creazione sample\n" + std::string(c.text) + "\nerror creating sample\n"))
        << c.label << '\n'
        << r.out;
  }
}

// A relation is accepted and adds no factor, so a file of relations alone
// leaves a design of no factor: its sample is refused as every design
// refuses it (before, mode 1 exited 0 and mode 2 refused the sample file it
// had written, PELMUX-3004).
TEST_F(DriverToolboxRefusal, ADesignOfNoFactor) {
  for (const char* method : {"lhs", "random"}) {
    fs::remove(file("SAsample.txt"));
    const ProcessResult r = runQuorvi({"1", sampleParameters({"r relation 0 0"}, method, "12345 10")});
    expectRefusal(r, "PELMUX-3012: The sample does not have one column per factor", method);
    EXPECT_FALSE(fs::exists(file("SAsample.txt"))) << method;
  }
}

// Values a factor line leaves out count as 0, which the toolbox refuses.
TEST_F(DriverToolboxRefusal, ShortFactorLines) {
  const struct {
    const char* label;
    const char* line;
    const char* text;
  } cases[] = {
      {"normal factor without truncations", "par1 normal 3 0.5", "PELMUX-1032: "},
      {"discrete factor with fewer points than announced", "par1 discrete 3 1 0.5 2", "PELMUX-1026: "},
  };
  for (const auto& c : cases) {
    const ProcessResult r = runQuorvi({"1", sampleParameters({c.line}, "lhs", "12345 1000")});
    expectRefusal(r, c.text, c.label);
    EXPECT_FALSE(fs::exists(file("SAsample.txt"))) << c.label;
  }
}

// A factor line's fields are split at blanks only, so a tab or a lone CR
// stays in a name: the toolbox refuses such a name, which the sample file
// would not give back, as it does through its C interface.
TEST_F(DriverToolboxRefusal, FactorNamesTheSampleFileCouldNotKeep) {
  const std::string rule =
      "PELMUX-1003: Wrong factor name, The name must begin with a letter and can contain only numbers and letters";
  for (const char* line : {"dry\tweight normal 3 0.5 0.01 0.99", "dry\rweight normal 3 0.5 0.01 0.99"}) {
    fs::remove(file("SAsample.txt"));
    const ProcessResult r = runQuorvi({"1", sampleParameters({line}, "lhs", "12345 1000")});
    expectRefusal(r, rule, line);
    EXPECT_FALSE(fs::exists(file("SAsample.txt"))) << line;
  }
}

TEST_F(DriverToolboxRefusal, MoreDiscretePointsThanALineCanHold) {
  const ProcessResult r = runQuorvi({"1", sampleParameters({"par1 discrete 1e9 1 1"}, "lhs", "12345 1000")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(
      "control creato\n"
      "factor par1: more discrete points announced than a factor line can hold\nerror creating sample\n"))
      << r.out;
}

TEST_F(DriverToolboxRefusal, AMissingSampleFile) {
  const ProcessResult r =
      runQuorvi({"2", analysisParameters(file("absent.txt").string(), "11 1", file("qelmSAout.txt").string())});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(
      "control creato\nPELMUX-3003: Error reading sample configuration file\nerror creating sample\n"))
      << r.out;
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

// Under a file-size limit the sample cannot be saved: the driver says so
// and exits 1, where the limit's signal ended it without a word, and the
// sample saved before stays byte for byte, with nothing beside it.
TEST_F(DriverWithToolbox, AFileSizeLimitFailsTheSaveAndLeavesTheEarlierSample) {
  ASSERT_EQ(generateExample().exitCode, 0);
  const std::string before = readFile(file("SAsample.txt"));
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto files = entries();
  const ProcessResult r = runProgram(
      "/bin/sh", {"-c", "ulimit -f 8; exec \"$0\" 1 \"$1\"", QELMQUORVI_PROGRAM, file("QUORVIconfig.txt").string()});
  expectRefusal(r, "PELMUX-3007: Error saving sample configuration file", "under a file-size limit");
  EXPECT_EQ(readFile(file("SAsample.txt")), before);
  EXPECT_EQ(entries(), files);
}

// Under a file-size limit the model outputs cannot go into the toolbox's
// own temporary file: the driver says so, naming it with the reason (before,
// "PELMUX-4004: Wrong model outputs file", the file it was given blamed).
TEST_F(DriverAnalysis, AFileSizeLimitOnTheToolboxsTemporaryFileIsSaid) {
  prepareExampleAnalysis();
  const std::string parameters = exampleFile("qelmSA_2.txt", folder_);
  const ProcessResult r =
      runProgram("/bin/sh", {"-c", "ulimit -f 1; exec \"$0\" 2 \"$1\"", QELMQUORVI_PROGRAM, parameters});
  expectRefusal(r, "PELMUX-4004: The toolbox's temporary file ", "under a file-size limit");
  EXPECT_NE(r.out.find(" could not be written: it would be larger than the size limit on files\n"), std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

// A FAST sample file whose group member line names another factor than the
// group's curves were drawn for is refused where mode 2 loads it (before, the
// other factor's index was written under the member's name, exit 0).
TEST_F(DriverAnalysis, AFastGroupEditedToNameAnotherFactorIsRefused) {
  ASSERT_EQ(runQuorvi({"1", sampleParameters("fast", "2 12345 1000 1 1 2 -1")}).exitCode, 0);
  std::string text = readFile(file("SAsample.txt"));
  const std::size_t member = text.find("\n0\tpar2\n");
  ASSERT_NE(member, std::string::npos);
  text.replace(member, 7, "\n0\tpar3");
  writeFile(file("SAsample.txt"), text);
  const SampleFile sample = readSample(file("SAsample.txt"));
  std::vector<std::vector<double>> runs;
  for (const auto& row : sample.rows) runs.push_back({linearModel(row)});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));
  const ProcessResult r = runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "11 1",
                                                             file("qelmSAout.txt").string(), "fast\r\n2 12345 1000")});
  expectRefusal(r,
                "PELMUX-3004: Error reading sample configuration file: the FAST design's curves do not match its "
                "sample",
                "a member line naming another factor");
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

TEST_F(DriverWithToolbox, GeneratesTheExampleSample) {
  const std::string parameters = exampleFile("QUORVIconfig.txt", folder_);
  const ProcessResult r = runQuorvi({"1", parameters});
  ASSERT_EQ(r.exitCode, 0) << r.out;

  EXPECT_EQ(withoutUnloadLine(r.out), "prima di creare control 1 " + parameters + "\n" +
                                          exampleSampleEcho(file("SAsample.txt").string()) + generationOutput(2));

  const SampleFile sample = readSample(file("SAsample.txt"));
  ASSERT_EQ(sample.header.size(), 4u);
  EXPECT_EQ(sample.header[1], "1000");
  EXPECT_EQ(sample.header[2], "11");
  EXPECT_EQ(sample.header[3], "0");
  ASSERT_EQ(sample.rows.size(), static_cast<std::size_t>(exampleRuns));
  for (int c = 0; c < exampleFactors; ++c) {
    const double mu = exampleMoments[c][0], sigma = exampleMoments[c][1];
    const std::vector<double> values = column(sample, c);
    for (double v : values) {
      ASSERT_GE(v, mu - z99 * sigma * (1 + 1e-9)) << "par" << c + 1;
      ASSERT_LE(v, mu + z99 * sigma * (1 + 1e-9)) << "par" << c + 1;
    }
    // One value in every stratum of a symmetric range: the mean lies close to mu.
    EXPECT_NEAR(mean(values), mu, 0.02 * sigma) << "par" << c + 1;
  }

  // The toolbox loads the saved configuration back with its factors and method.
  ASSERT_EQ(pelmux_loadSampleCfg(file("SAsample.txt").c_str()), 1) << pelmux_getError();
  int methodParameters[3] = {};
  ASSERT_EQ(pelmux_getMethodParams(methodParameters, 3), 1) << pelmux_getError();
  EXPECT_EQ(methodParameters[1], 12345);
  EXPECT_EQ(methodParameters[2], 1000);
  char type[32] = {};
  ASSERT_EQ(pelmux_getFactorType("par11", type, sizeof type - 1), 1) << pelmux_getError();
  EXPECT_STRCASEEQ(type, "normal");
}

TEST_F(DriverAnalysis, AnalysesTheExampleSample) {
  const SampleFile sample = prepareExampleAnalysis();
  ASSERT_EQ(sample.rows.size(), static_cast<std::size_t>(exampleRuns));
  const std::string parameters = exampleFile("qelmSA_2.txt", folder_);
  const ProcessResult r = runQuorvi({"2", parameters});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(withoutUnloadLine(r.out),
            "prima di creare control 2 " + parameters + "\n" +
                exampleAnalysisEcho(file("SAsample.txt").string(), file("qelmSAout.txt").string(),
                                    file("qelmSAindex.txt").string()) +
                "control creato\n");

  const std::vector<std::string> text = lines(readFile(file("qelmSAindex.txt")));
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text[0], "Prep Configuration");
  EXPECT_EQ(text[2], "1000");
  EXPECT_EQ(text[3], "11");

  // Pearson correlation (first value) and standardised regression coefficient
  // (fifth) of each factor with the linear model's output.
  std::vector<double> y;
  for (const auto& row : sample.rows) y.push_back(linearModel(row));
  const double sdY = std::sqrt(covariance(y, y));
  const std::vector<IndexRecord> table = readIndexTable(file("qelmSAindex.txt"), exampleFactors);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(exampleFactors));
  for (int i = 0; i < exampleFactors; ++i) {
    const std::vector<double> x = column(sample, i);
    const double sdX = std::sqrt(covariance(x, x));
    EXPECT_EQ(table[i].name, "par" + std::to_string(i + 1));
    ASSERT_EQ(table[i].values.size(), 21u) << table[i].name;
    EXPECT_NEAR(table[i].values[0], covariance(x, y) / (sdX * sdY), 1e-5) << table[i].name;
    EXPECT_NEAR(table[i].values[4], weights[i] / exampleMoments[i][1] * sdX / sdY, 1e-4) << table[i].name;
  }
}

TEST_F(DriverAnalysis, EveryModeButOneAnalyses) {
  prepareExampleAnalysis();
  const std::string parameters = exampleFile("qelmSA_2.txt", folder_);
  const ProcessResult r = runQuorvi({"word", parameters});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(r.out.starts_with("prima di creare control 0 " + parameters + "\n"));
  EXPECT_EQ(readIndexTable(file("qelmSAindex.txt"), exampleFactors).size(), static_cast<std::size_t>(exampleFactors));
}

TEST_F(DriverAnalysis, BothOutputsOfATwoOutputAnalysisGetTheirIndices) {
  const SampleFile sample = prepareExampleAnalysis();
  std::vector<std::vector<double>> runs;
  for (const auto& row : sample.rows) runs.push_back({linearModel(row), row[0] * row[1]});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB", "yield"}, runs));

  const ProcessResult r =
      runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "11 2", file("qelmSAout.txt").string())});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::vector<IndexRecord> table = readIndexTable(file("qelmSAindex.txt"), exampleFactors);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(exampleFactors));
  for (const IndexRecord& record : table) EXPECT_EQ(record.values.size(), 42u) << record.name;
}

// A custom Sobol design fills more index values per kind than there are factors.
TEST_F(DriverAnalysis, AnalysesACustomSobolSample) {
  ASSERT_EQ(runQuorvi({"1", sampleParameters("sobol", "3 0 1")}).exitCode, 0);
  const SampleFile sample = readSample(file("SAsample.txt"));
  ASSERT_FALSE(sample.rows.empty());
  std::vector<std::vector<double>> runs;
  for (const auto& row : sample.rows) runs.push_back({linearModel(row)});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));

  // Whatever keyword the analysis file names, the tables hold what the loaded design fills.
  for (const char* method : {"sobol\r\n3 0 1", "lhs\r\n12345 1000"}) {
    fs::remove(file("qelmSAindex.txt"));
    const ProcessResult r = runQuorvi(
        {"2", analysisParameters(file("SAsample.txt").string(), "11 1", file("qelmSAout.txt").string(), method)});
    EXPECT_EQ(r.exitCode, 0) << method << '\n' << r.out;
    EXPECT_TRUE(fs::exists(file("qelmSAindex.txt"))) << method;
  }
}

// A custom Sobol sample edited to ask for every group of up to 10 of its 11
// factors, which its runs cannot hold: the toolbox's refusal, as before.
TEST_F(DriverAnalysis, RefusesACustomSobolSampleWhoseRunsCannotHoldItsOrder) {
  ASSERT_EQ(runQuorvi({"1", sampleParameters("sobol", "3 0 1")}).exitCode, 0);
  const SampleFile sample = readSample(file("SAsample.txt"));
  std::vector<std::vector<double>> runs;
  for (const auto& row : sample.rows) runs.push_back({linearModel(row)});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));
  std::string text = readFile(file("SAsample.txt"));
  const std::string firstOrder = "Sobol\n16\n208\n3\n1\n";
  const std::size_t at = text.find(firstOrder);
  ASSERT_NE(at, std::string::npos);
  writeFile(file("SAsample.txt"), text.replace(at, firstOrder.size(), "Sobol\n16\n208\n3\n10\n"));

  const ProcessResult r = runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "11 1",
                                                             file("qelmSAout.txt").string(), "sobol\r\n3 0 10")});
  expectRefusal(r, "PELMUX-5006: The Sobol design's runs do not fit its blocks", "order 10 of 11");
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

// Methods whose sample fits the buffer the driver sizes: rows = capacity / factors.
TEST_F(DriverWithToolbox, SampleBuffersFitEachMethod) {
  const struct {
    const char* keyword;
    const char* settings;
    int settingsCount;
    std::size_t rows;
  } cases[] = {
      {"morris", "1 4 4", 3, 12 * 4},
      {"sobol", "1 0", 2, 32 * 12},
      {"lptau", "1024", 1, 1024},
      {"random", "7 100", 2, 100},
      // FAST shrinks its executions to whole curves: 1000 div 11 = 90 rows per factor,
      // curves of 8 * ((90 - 1) div 8) + 1 = 89 points, 11 * 89 rows.
      {"fast", "1 12345 1000", 3, 11 * 89},
  };
  for (const auto& c : cases) {
    fs::remove(file("SAsample.txt"));
    const ProcessResult r = runQuorvi({"1", sampleParameters(c.keyword, c.settings)});
    EXPECT_EQ(r.exitCode, 0) << c.keyword << '\n' << r.out;
    EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(generationOutput(c.settingsCount))) << c.keyword;
    EXPECT_EQ(readSample(file("SAsample.txt")).rows.size(), c.rows) << c.keyword;
  }
  // Sobol "custom" of the first order only fits the buffer as well.
  const ProcessResult custom = runQuorvi({"1", sampleParameters("sobol", "3 0 1")});
  EXPECT_EQ(custom.exitCode, 0) << custom.out;
}

// Parameter files the toolbox refuses: its text, then the driver's, and no sample file.
TEST_F(DriverWithToolbox, RefusedSamplesPrintTheToolboxText) {
  const RefusedSample cases[] = {
      {"second-order Sobol terms", "sobol", "3 0 2", 11,
       "PELMUX-3011: The sample generated is too big for the space allocated in the matrix"},
      // The replicated design needs a rank correlation, which the driver never asks for.
      {"replicated design without a buffer", "rlhs", "12345 100 3", 11,
       "PELMUX-2001: method not allowed with the factor configuration selected"},
      // The settings the line leaves out count as 0: no executions, no levels.
      {"settings line too short", "lhs", "12345", 11, "PELMUX-3009: No sample to generate"},
      {"morris without trajectories", "morris", "1", 11, "PELMUX-2016: wrong number of levels for Morris"},
      // Beyond the driver's ceiling: refused before a sample of its size is allocated.
      {"a Latin hypercube of 10^9 runs", "lhs", "12345 1000000000", 11,
       "PELMUX-3011: The sample generated is too big for the space allocated in the matrix"},
      {"a random design of 2^31 - 1 runs", "random", "7 2147483647", 11,
       "PELMUX-3011: The sample generated is too big for the space allocated in the matrix"},
  };
  for (const RefusedSample& c : cases) {
    const ProcessResult r = runRefusedSample(c);
    EXPECT_TRUE(
        withoutUnloadLine(r.out).ends_with("creazione sample\n" + std::string(c.text) + "\nerror creating sample\n"))
        << c.label << '\n'
        << r.out;
  }
}

TEST_F(DriverAnalysis, RefusedAnalysesPrintTheToolboxText) {
  const SampleFile sample = prepareExampleAnalysis();
  std::vector<std::vector<double>> shortRuns;
  for (std::size_t r = 0; r + 1 < sample.rows.size(); ++r) shortRuns.push_back({linearModel(sample.rows[r])});
  writeFile(file("short outputs.txt"), modelOutputText({"total AGB"}, shortRuns));
  writeFile(file("bad outputs.txt"), modelOutputText({"1total"}, {{1.0}}));

  const std::string sampleFile = file("SAsample.txt").string();
  const std::string outputs = file("qelmSAout.txt").string();
  const std::string data = QELMQUORVI_TEST_DATA;
  const struct {
    const char* label;
    std::string sample, counts, outputs;
    const char* text;
  } cases[] = {
      {"missing model-output file", sampleFile, "11 1", file("absent.txt").string(),
       "PELMUX-4004: Wrong model outputs file"},
      {"output name beginning with a digit", sampleFile, "11 1", file("bad outputs.txt").string(),
       "PELMUX-4004: Wrong model outputs file"},
      {"fewer runs than sample rows", sampleFile, "11 1", file("short outputs.txt").string(),
       "PELMUX-5004: The cardinality of the sample set differs from the number of runs of the model"},
      {"no room for the outputs", sampleFile, "11 0", outputs,
       "PELMUX-5005: Error not enough space for saving the SA indices"},
      {"no room for the factors", sampleFile, "10 1", outputs,
       "PELMUX-5005: Error not enough space for saving the SA indices"},
      // Refused before the index tables for 4,000 outputs and factors are made.
      {"a header of 4,000 columns and no rows beside 4,000 outputs", data + "/sample-4000-columns.txt", "4000 4000",
       data + "/outputs-4000.txt",
       "PELMUX-5004: The cardinality of the sample set differs from the number of runs of the model"},
  };
  for (const auto& c : cases) {
    fs::remove(file("qelmSAindex.txt"));
    const ProcessResult r = runQuorvi({"2", analysisParameters(c.sample, c.counts, c.outputs)});
    expectRefusal(r, c.text, c.label);
    EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(std::string(c.text) + "\nerror creating sample\n")) << c.label;
    EXPECT_FALSE(fs::exists(file("qelmSAindex.txt"))) << c.label;
  }
}

// FAST with groups through both steps, its factors named at length: the
// sample file gives the analysis its groups' members whole (before, with a
// name of 80 bytes the sample step succeeded and the analysis failed with
// "PELMUX-5006: The FAST design holds fewer units than the analysis needs").
TEST_F(DriverAnalysis, FastWithGroupsRunsBothStepsWithFactorNamesOfEveryLength) {
  const std::string settings = "2 12345 300 1 1 2 -1";
  for (const std::size_t length : {std::size_t{80}, std::size_t{PELMUX_FACTOR_TEXT_MAX}}) {
    SCOPED_TRACE("names of " + std::to_string(length) + " bytes");
    std::vector<std::string> names, factorLines;
    for (const char letter : {'a', 'b', 'c'}) {
      names.push_back("L" + std::string(length - 1, letter));
      factorLines.push_back(names.back() + " normal 3 0.5 0.01 0.99");
    }
    fs::remove(file("SAsample.txt"));
    fs::remove(file("qelmSAindex.txt"));
    const ProcessResult generated = runQuorvi({"1", sampleParameters(factorLines, "fast", settings)});
    ASSERT_EQ(generated.exitCode, 0) << generated.out.substr(generated.out.size() - 200);
    const SampleFile sample = readSample(file("SAsample.txt"));
    ASSERT_EQ(sample.header.size(), 4u);
    ASSERT_EQ(sample.rows.size(), std::stoul(sample.header[1]));
    std::vector<std::vector<double>> runs;
    for (const auto& row : sample.rows) runs.push_back({2 * row.at(0) + row.at(1) + 0.5 * row.at(2)});
    writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));

    const ProcessResult analysed =
        runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "3 1", file("qelmSAout.txt").string(),
                                           "fast\r\n" + settings)});
    ASSERT_EQ(analysed.exitCode, 0) << analysed.out.substr(analysed.out.size() - 200);
    // The group's record, then the ungrouped factor's, named whole.
    const std::vector<IndexRecord> table = readIndexTable(file("qelmSAindex.txt"), 2);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, "group1");
    EXPECT_TRUE(table[1].name == names[2]) << table[1].name.size() << " bytes";
    EXPECT_EQ(table[1].values.size(), 2u);
  }
}

// A factor named one byte past the longest a factor may have, in a sample
// file the driver made with the name at its bound, is refused by the code
// that refuses such a name given to the toolbox: before, the name was read
// cut and the analysis exited 0 with it in its results.
TEST_F(DriverAnalysis, ASampleFileNamingAFactorPastTheBoundIsRefused) {
  const std::string name = "L" + std::string(PELMUX_FACTOR_TEXT_MAX - 1, 'a');
  const ProcessResult generated = runQuorvi(
      {"1", sampleParameters({name + " normal 3 0.5 0.01 0.99", "b normal 3 0.5 0.01 0.99"}, "lhs", "12345 10")});
  ASSERT_EQ(generated.exitCode, 0) << generated.out.substr(generated.out.size() - 200);
  std::vector<std::vector<double>> runs;
  for (const auto& row : readSample(file("SAsample.txt")).rows) runs.push_back({row.at(0) + row.at(1)});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));
  const auto analyse = [&] {
    fs::remove(file("qelmSAindex.txt"));
    return runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "2 1", file("qelmSAout.txt").string(),
                                              "lhs\r\n12345 10")});
  };
  ASSERT_EQ(analyse().exitCode, 0);

  std::string text = readFile(file("SAsample.txt"));
  text.replace(text.find("\n" + name + "\n"), name.size() + 2, "\n" + name + "a\n");
  writeFile(file("SAsample.txt"), text);
  expectRefusal(analyse(), "PELMUX-1043: Wrong factor name: it has more than 65535 bytes", "a name of 65,536 bytes");
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

// A model-output file whose name holds a line break is refused with the
// toolbox's text before the analysis: the result file would keep the name.
TEST_F(DriverAnalysis, AModelOutputFileWhoseNameTheResultFileCouldNotKeep) {
  prepareExampleAnalysis();
  const fs::path outputs = file("qelm\rSAout.txt");
  fs::copy_file(file("qelmSAout.txt"), outputs);
  fs::remove(file("qelmSAindex.txt"));
  const ProcessResult r = runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), "11 1", outputs.string())});
  expectRefusal(r, "PELMUX-4009: Wrong model outputs file name: it holds a line break", "a CR in the name");
  EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
}

// A sample configuration that cannot be saved is reported with the toolbox's text.
TEST_F(DriverWithToolbox, ASampleFileThatCannotBeWrittenPrintsTheToolboxText) {
  std::string text = readFile(exampleFile("QUORVIconfig.txt", folder_));
  const std::string sample = file("SAsample.txt").string();
  const std::string unwritable = (folder_ / "no such folder" / "SAsample.txt").string();
  text.replace(text.find(sample), sample.size(), unwritable);
  const ProcessResult r = runQuorvi({"1", writeFile(file("QUORVIconfig.txt"), text)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(
      "creazione sample\ncreazione sam file\nPELMUX-3006: output file locked\nerror creating sample\n"))
      << r.out;
  EXPECT_FALSE(fs::exists(unwritable));
}

// Counts beyond the loaded sample's are not trusted with the index tables'
// size (before, 2 x 7 tables of 2,000,000,000 outputs, or of 2,000,000,000
// doubles each): the analysis runs on what was loaded.
TEST_F(DriverAnalysis, CountsBeyondTheLoadedSampleSizeNothing) {
  prepareExampleAnalysis();
  for (const char* counts : {"11 2000000000", "2000000000 1"}) {
    fs::remove(file("qelmSAindex.txt"));
    const ProcessResult r =
        runQuorvi({"2", analysisParameters(file("SAsample.txt").string(), counts, file("qelmSAout.txt").string())});
    EXPECT_EQ(r.exitCode, 0) << counts << '\n' << r.out;
    EXPECT_TRUE(withoutUnloadLine(r.out).ends_with("control creato\n")) << counts << '\n' << r.out;
    EXPECT_EQ(readIndexTable(file("qelmSAindex.txt"), exampleFactors).size(), static_cast<std::size_t>(exampleFactors))
        << counts;
  }
}

TEST_F(DriverAnalysis, AResultFileThatCannotBeWrittenPrintsTheToolboxText) {
  prepareExampleAnalysis();
  const std::string result = (folder_ / "no such folder" / "qelmSAindex.txt").string();
  const std::string parameters =
      writeFile(file("qelmSA_2.txt"), file("SAsample.txt").string() + "\nlhs\n12345 1000\n11 1\n" +
                                          file("qelmSAout.txt").string() + "\n" + result + "\n");
  const ProcessResult r = runQuorvi({"2", parameters});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(withoutUnloadLine(r.out).ends_with(
      "control creato\nPELMUX-5008: Error saving the UA/SA configuration file\nerror creating sample\n"))
      << r.out;
}

}  // namespace

// A replicated hypercube of a, b, c saved after b was deleted: its strata
// stay those of three factors, whether the sample keeps b's column or an
// edit dropped it. Mode 2 prints the toolbox's refusal and writes no
// indices (before, the edited file was analysed with b's strata for c).
TEST_F(DriverAnalysis, HypercubeStrataOfADeletedFactorAreNotAnalysed) {
  const double range[] = {0, 1}, identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(pelmux_delAllFactors(), 1);
  for (const char* name : {"a", "b", "c"}) ASSERT_EQ(pelmux_addFactor("uniform", name, nullptr, range), 1);
  ASSERT_EQ(pelmux_setCorrelation("iman-conover", 9, identity), 1) << pelmux_getError();
  const int rlhs[] = {1, 5, 4};
  ASSERT_EQ(pelmux_setMethod("rlhs", rlhs), 1) << pelmux_getError();
  std::vector<double> sample(3 * 20);
  ASSERT_EQ(pelmux_createSample(sample.data(), 3 * 20), 1) << pelmux_getError();
  ASSERT_EQ(pelmux_delFactor("b"), 1);
  ASSERT_EQ(pelmux_saveSampleCfg(file("SAsample.txt").string().c_str()), 1) << pelmux_getError();
  const std::string saved = readFile(file("SAsample.txt"));
  std::vector<std::vector<double>> runs;
  for (int r = 0; r < 20; ++r) runs.push_back({sample[3 * r] + 2 * sample[3 * r + 2]});
  writeFile(file("qelmSAout.txt"), modelOutputText({"total AGB"}, runs));

  // The same file with b's column dropped from its rows.
  std::vector<std::string> edited = lines(saved);
  edited[2] = "2";
  for (int r = 0; r < 20; ++r) {
    std::string& row = edited[4 + r];
    const std::size_t from = row.find('\t') + 1;
    row.erase(from, row.find('\t', from) + 1 - from);
  }
  std::string editedText;
  for (const std::string& line : edited) editedText += line + "\n";
  for (const std::string& text : {saved, editedText}) {
    writeFile(file("SAsample.txt"), text);
    fs::remove(file("qelmSAindex.txt"));
    const ProcessResult r = runQuorvi(
        {"2", analysisParameters(file("SAsample.txt").string(), "2 1", file("qelmSAout.txt").string(), "lhs\r\n1 20")});
    expectRefusal(r, "PELMUX-5006: The sample was made for another set of factors: make the sample again",
                  text == saved ? "as saved" : "b's column dropped");
    EXPECT_FALSE(fs::exists(file("qelmSAindex.txt")));
    EXPECT_EQ(readFile(file("SAsample.txt")), text);
  }
}
