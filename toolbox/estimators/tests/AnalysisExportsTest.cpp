// The model-output and analysis exports end to end: samples from the
// designs, model outputs in, statistics and indices out, the UA/SA file.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/SobolEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"
#include "toolbox/tests/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

const double kPi = std::numbers::pi;

// Each test works in a fresh directory with no pending error; the directory is removed afterwards.
class AnalysisExports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-analysis-");
    pelmux_cleanError();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char *name) const { return (dir_ / name).string(); }
  // Returns an empty string when no error is set, so tests can compare against exact texts.
  static std::string error() { return pelmux_getError() ? pelmux_getError() : ""; }

  // k uniform factors on [low, high], a design, the sample it makes.
  std::vector<double> prepare(int k, double low, double high, const char *method, std::vector<int> parameters,
                              long capacity) {
    // All names are pushed before any record takes a c_str pointer, because a push_back could move
    // earlier strings. names_ and params_ are members, so those pointers stay valid through
    // pelmux_prep.
    names_.clear();
    params_.assign(k, {low, high});
    std::vector<FactorRecord> records(k);
    for (int i = 0; i < k; ++i) names_.push_back("x" + std::to_string(i + 1));
    for (int i = 0; i < k; ++i) records[i] = {"uniform", names_[i].c_str(), nullptr, params_[i].data()};
    std::vector<double> sample(capacity);
    int ok = pelmux_prep(k, records.data(), "no-method", 0, nullptr, method, parameters.data(), sample.data(),
                         static_cast<int>(capacity));
    EXPECT_EQ(ok, 1) << error();
    const SampleDesign &s = toolboxState().prep().sample();
    // The buffer is trimmed to the rows the design actually made, taken from the state's sample.
    sample.resize(static_cast<std::size_t>(s.filled()) * k);
    return sample;
  }

  template <class Model>
  std::vector<double> outputs(const std::vector<double> &sample, int k, Model model) {
    std::vector<double> y;
    // One model value per sample row of k doubles.
    for (std::size_t r = 0; r * k < sample.size(); ++r) y.push_back(model(&sample[r * k]));
    return y;
  }

  // Loads y as one output column with y.size() runs.
  int load(const std::vector<double> &y, const char *name = "y") {
    const char *names[] = {name};
    return pelmux_loadMdlOut(static_cast<int>(y.size()), 1, names, y.data());
  }

  // Index tables of one output: kinds x n doubles behind the pointers.
  struct Tables {
    std::vector<std::vector<double>> a, b;
    std::vector<double *> aKinds, bKinds;
    double **aOut, **bOut;
    // Every cell starts at −9, so a test can tell cells the export left untouched. The per-kind
    // pointer arrays give the double*** shape the export takes.
    Tables(int kinds, int n) : a(kinds, std::vector<double>(n, -9)), b(kinds, std::vector<double>(n, -9)) {
      for (auto &v : a) aKinds.push_back(v.data());
      for (auto &v : b) bKinds.push_back(v.data());
      aOut = aKinds.data();
      bOut = bKinds.data();
    }
    double ***tableA() { return &aOut; }
    double ***tableB() { return &bOut; }
  };

  fs::path dir_;
  std::vector<std::string> names_;
  std::vector<std::vector<double>> params_;
};

// Ishigami function with a = 7 and b = 0.1.
double ishigamiValues(const double *x) {
  return std::sin(x[0]) + 7 * std::sin(x[1]) * std::sin(x[1]) + 0.1 * std::pow(x[2], 4) * std::sin(x[0]);
}

TEST_F(AnalysisExports, SobolIndicesOfIshigamiSurviveTheUaSaFile) {
  std::vector<double> sample = prepare(3, -kPi, kPi, "sobol", {1, 7, 0}, 8 * 2048 * 3);
  ASSERT_EQ(sample.size(), 8u * 2048 * 3);
  ASSERT_EQ(load(outputs(sample, 3, ishigamiValues)), 1) << error();
  Tables t(2, 3);
  // Two kinds per factor, first-order then total, each checked within 0.03 of the exact indices.
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 1) << error();
  IshigamiIndices exact = ishigamiIndices();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(t.a[0][i], exact.first[i], 0.03) << i;
    EXPECT_NEAR(t.a[1][i], exact.total[i], 0.03) << i;
  }
  std::string file = path("indexes.txt");
  ASSERT_EQ(pelmux_saveUASAConf(file.c_str()), 1) << error();
  // A copy of the records, so the comparison after loading is made against the values as saved.
  Seq<SaIndexRecord> before = toolboxState().spop().estimator()->records();
  // Another analysis replaces the results; loading the file restores them.
  ASSERT_EQ(pelmux_getUAValues(nullptr, nullptr, nullptr, 1), 0);
  ASSERT_EQ(pelmux_loadUASAConf(file.c_str()), 1) << error();
  SaEstimator *loaded = toolboxState().spop().estimator();
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->type(), kSobolEstimator);
  // Values that went through the text file must match to 1e-9.
  ASSERT_EQ(loaded->records().size(), before.size());
  for (std::size_t v = 0; v < before.size(); ++v)
    for (std::size_t k = 0; k < before[v].values.size(); ++k)
      EXPECT_NEAR(loaded->records()[v].values[k], before[v].values[k], 1e-9);
  EXPECT_EQ(toolboxState().model().runs(), 8 * 2048);
  EXPECT_EQ(toolboxState().uaSaFileName(), file.c_str());
}

TEST_F(AnalysisExports, SobolGroupsNeedRoomForTermsAndTotals) {
  std::vector<double> sample = prepare(3, 0, 1, "sobol", {3, 2, 2}, 8 * 64 * 3);
  ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0] + x[1] * x[2]; })), 1) << error();
  Tables small(2, 3);
  EXPECT_EQ(pelmux_getSAValues(small.tableA(), small.tableB(), 1, 3), 0);
  EXPECT_EQ(error(), "PELMUX-5005: Error not enough space for saving the SA indices");
  // Six groups of one or two factors, then the three totals.
  Tables room(2, 9);
  // Kind 0 holds the six group values at 0 to 5 and the three totals at 6 to 8. Kind 1 fills only
  // the six group positions, so position 6 keeps its −9.
  ASSERT_EQ(pelmux_getSAValues(room.tableA(), room.tableB(), 1, 9), 1) << error();
  EXPECT_NE(room.a[0][6], -9);
  EXPECT_NE(room.a[0][8], -9);
  EXPECT_NE(room.a[1][5], -9);
  EXPECT_EQ(room.a[1][6], -9);
}

// A first-order sample whose file is edited to ask for groups up to order 15
// of its 16 factors: refused as the runs do not fit, before the 2^16 groups
// take the heap.
TEST_F(AnalysisExports, SobolOrderEditedBeyondTheRunsIsRefusedBeforeItsGroups) {
  const int k = 16;
  std::vector<double> sample = prepare(k, 0, 1, "sobol", {3, 0, 1}, 18 * 16 * k);
  ASSERT_EQ(load(outputs(sample, k, [](const double *x) { return x[0] + x[1]; })), 1) << error();
  const std::string file = path("sobol.txt");
  ASSERT_EQ(pelmux_saveSampleCfg(file.c_str()), 1) << error();
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string edited = text.str();
  // 288 runs are 18 × 16. Only the last number of this head changes, from 1 to 15, which is the
  // order the test's comment names.
  const std::string section = "Sobol\n16\n288\n3\n1\n";
  const std::size_t at = edited.find(section);
  ASSERT_NE(at, std::string::npos);
  edited.replace(at, section.size(), "Sobol\n16\n288\n3\n15\n");
  std::ofstream(file, std::ios::binary) << edited;
  ASSERT_EQ(pelmux_loadSampleCfg(file.c_str()), 1) << error();

  Tables t(2, k);
  // The peak is reset just before the call, so it measures only the refused analysis, which must
  // stay under 1 MiB.
  resetHeapPeak();
  const std::size_t before = heapBytesInUse();
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, k), 0);
  EXPECT_EQ(error(), "PELMUX-5006: The Sobol design's runs do not fit its blocks");
  EXPECT_LT(heapPeakBytes() - before, std::size_t{1} << 20);
}

TEST_F(AnalysisExports, FastFirstOrderOfIshigami) {
  std::vector<double> sample = prepare(3, -kPi, kPi, "fast", {1, 3, 6000}, 6000 * 3);
  ASSERT_EQ(load(outputs(sample, 3, ishigamiValues)), 1) << error();
  Tables t(2, 3);
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 1) << error();
  IshigamiIndices exact = ishigamiIndices();
  // Only first-order indices are checked for this FAST design.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.a[0][i], exact.first[i], 0.03) << i;
}

TEST_F(AnalysisExports, RegressionOfALinearModelOnALatinHypercube) {
  std::vector<double> sample = prepare(3, 0, 1, "lhs", {7, 1000}, 3000);
  std::mt19937 random(17);
  std::normal_distribution<double> noise(0, 0.05);
  ASSERT_EQ(load(outputs(sample, 3, [&](const double *x) { return 2 * x[0] + x[1] + 0.5 * x[2] + noise(random); })), 1);
  Tables t(7, 3);
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 1) << error();
  // sy is the output deviation: (4 + 1 + 0.25)/12 for the uniform factors plus 0.05² of noise. For
  // x1 the SRC is 2/√12/0.6633 ≈ 0.870.
  const double sy = std::sqrt(5.25 / 12 + 0.0025), b[3] = {2, 1, 0.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(t.a[4][i], b[i] / std::sqrt(12.0) / sy, 0.01) << i;  // SRC
    // Ranks follow decreasing SRC: x1 is 1, x2 is 2, x3 is 3.
    EXPECT_EQ(t.b[4][i], i + 1);                                     // its rank
  }
}

TEST_F(AnalysisExports, MorrisMeansAreTheElementaryEffects) {
  std::vector<double> sample = prepare(2, 0, 1, "morris", {5, 4, 4}, 12 * 2);
  ASSERT_EQ(sample.size(), 24u);
  ASSERT_EQ(load(outputs(sample, 2, [](const double *x) { return 3 * x[0]; })), 1);
  Tables t(2, 2);
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 2), 1) << error();
  // Values pass through the factors' quantiles, hence the last digits.
  EXPECT_NEAR(t.a[0][0], 3, 1e-9);
  // y = 3·x1 gives mean effect 3 for x1 with no spread, and mean 0 for x2.
  EXPECT_NEAR(t.a[1][0], 0, 1e-6);
  EXPECT_EQ(t.a[0][1], 0);
}

TEST_F(AnalysisExports, UncertaintyStatisticsOfFourRuns) {
  std::vector<double> sample = prepare(1, 0, 1, "lhs", {3, 4}, 4);
  ASSERT_EQ(load({1, 2, 3, 4}), 1);
  double stats[7], x1[101], n1[101], x2[101], n2[101];
  double *statsOut[] = {stats};
  double *curve1[] = {x1, n1}, *curve2[] = {x2, n2};
  double **c1[] = {curve1}, **c2[] = {curve2};
  ASSERT_EQ(pelmux_getUAValues(statsOut, c1, c2, 1), 1) << error();
  // Stats order: mean, variance, standard deviation, skewness, kurtosis, Chebyshev half-width,
  // table half-width. Variance 1.25 is d2/n = 5/4.
  EXPECT_DOUBLE_EQ(stats[0], 2.5);
  EXPECT_DOUBLE_EQ(stats[1], 1.25);
  EXPECT_DOUBLE_EQ(stats[2], std::sqrt(1.25));
  EXPECT_NEAR(stats[3], 0, 1e-15);
  EXPECT_NEAR(stats[4], 10.25 / (1.5625 * 3) - 3, 1e-12);
  // √(1/(1 − 0.75)) = 2, times √1.25, divided by √4.
  EXPECT_DOUBLE_EQ(stats[5], 2 * std::sqrt(1.25) / 2);
  // 0.741 is the table's coefficient for four runs at this level.
  EXPECT_NEAR(stats[6], 0.741 * std::sqrt(1.25) / 2, 1e-12);
  // Runs 1 to 4 land on linear points 0, 33, 66 and 100.
  EXPECT_EQ(n1[0] + n1[33] + n1[66] + n1[100], 4);
  // The logarithmic curve's last point is the log of the maximum.
  EXPECT_DOUBLE_EQ(x2[100], std::log(4.0));

  // Names but no selection yet: the file still reads back.
  std::string file = path("ua.txt");
  ASSERT_EQ(pelmux_saveUASAConf(file.c_str()), 1);
  ASSERT_EQ(pelmux_loadUASAConf(file.c_str()), 1) << error();
  EXPECT_EQ(toolboxState().spop().names().size(), 1u);
  EXPECT_NEAR(toolboxState().spop().uaStatistics().kurtosis(0), stats[4], 1e-9);
}

TEST_F(AnalysisExports, ConstantAndZeroMinimumOutputs) {
  prepare(1, 0, 1, "lhs", {3, 4}, 4);
  const char *names[] = {"flat", "fromZero"};
  // Row-major, two outputs per run: "flat" is 2 in every run, "fromZero" runs 0 to 3.
  const double values[] = {2, 0, 2, 1, 2, 2, 2, 3};
  ASSERT_EQ(pelmux_loadMdlOut(4, 2, names, values), 1) << error();
  // Indexed as curves[output][scale: linear, log][x or count][point].
  double stats[2][7], curves[2][2][2][101];
  double *statsOut[] = {stats[0], stats[1]};
  double *c1[2][2] = {{curves[0][0][0], curves[0][0][1]}, {curves[1][0][0], curves[1][0][1]}};
  double *c2[2][2] = {{curves[0][1][0], curves[0][1][1]}, {curves[1][1][0], curves[1][1][1]}};
  double **curve1[] = {c1[0], c1[1]}, **curve2[] = {c2[0], c2[1]};
  ASSERT_EQ(pelmux_getUAValues(statsOut, curve1, curve2, 2), 1) << error();
  EXPECT_EQ(stats[0][0], 2);
  EXPECT_EQ(stats[0][1], 0);  // variance
  EXPECT_EQ(stats[0][2], 0);  // standard deviation
  // Minimum 0: no logarithmic curve, 101 points (0, 0).
  for (int j = 0; j <= 100; ++j) {
    EXPECT_EQ(curves[1][1][0][j], 0) << j;
    EXPECT_EQ(curves[1][1][1][j], 0) << j;
  }
  // Offsets 0 to 3 of range 3 give shares 0, 33.3, 66.7 and 100, hence points 0, 33, 66 and 100.
  EXPECT_EQ(curves[1][0][1][0] + curves[1][0][1][33] + curves[1][0][1][66] + curves[1][0][1][100], 4);
}

TEST_F(AnalysisExports, SensitivityAfterUncertaintyLeavesEmptyStatistics) {
  std::vector<double> sample = prepare(3, 0, 1, "lhs", {5, 20}, 60);
  ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0] + 2 * x[1] - x[2]; })), 1);
  double stats[7], x[101], n[101];
  double *statsOut[] = {stats}, *curve[] = {x, n};
  double **curves[] = {curve};
  ASSERT_EQ(pelmux_getUAValues(statsOut, curves, curves, 1), 1) << error();
  // A Latin hypercube of 3 factors and 1 output: 7 kinds of 3 doubles each.
  Tables t(7, 3);
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 1) << error();
  for (int k = 0; k < 7; ++k)
    for (int i = 0; i < 3; ++i) {
      EXPECT_NE(t.a[k][i], -9) << k;
      EXPECT_NE(t.b[k][i], -9) << k;
    }
  std::string file = path("analysis.txt");
  ASSERT_EQ(pelmux_saveUASAConf(file.c_str()), 1) << error();
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t prep = text.find("Prep Configuration\n"), model = text.find("\nModel Configuration\n"),
                    spop = text.find("\nSpop Configuration\n");
  ASSERT_EQ(prep, 0u);
  ASSERT_NE(model, std::string::npos);
  ASSERT_NE(spop, std::string::npos);
  EXPECT_LT(model, spop);
  // One selection of weight 1, then the regression section (type 0) and
  // statistics that the sensitivity analysis emptied.
  EXPECT_NE(text.find("1\ny\n1\n\n0\n3\n1\n0.95\nindexes = yes\n", spop), std::string::npos);
  // As writeSection traces it: outputs 0, runs 0, level2 0.9 tab level1 0.75, no names, then six
  // empty moment lines and no curves.
  const std::string emptyStatistics = "\t \t0\n0\n0.9\t0.75\n\n\n\n\n\n\n";
  ASSERT_GE(text.size(), emptyStatistics.size());
  EXPECT_EQ(text.substr(text.size() - emptyStatistics.size()), emptyStatistics);
  ASSERT_EQ(pelmux_loadUASAConf(file.c_str()), 1) << error();
  // Loading that file leaves zero outputs in the statistics.
  EXPECT_EQ(toolboxState().spop().uaStatistics().outputs(), 0);
}

TEST_F(AnalysisExports, RefusedLoadLeavesNoTemporaryFile) {
  // TEMP points at an empty directory for this test and is restored afterwards.
  const char *old = std::getenv("TEMP");
  const std::string saved = old ? old : "";
  const fs::path temp = dir_ / "temp";
  fs::create_directories(temp);
  setenv("TEMP", temp.c_str(), 1);
  const char *names[] = {"y"};
  const double values[] = {1};
  // A run count of 0 is refused, and the directory must stay empty.
  EXPECT_EQ(pelmux_loadMdlOut(0, 1, names, values), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-4001: Wrong number of model's runs");
  EXPECT_TRUE(fs::is_empty(temp));
  if (old)
    setenv("TEMP", saved.c_str(), 1);
  else
    unsetenv("TEMP");
}

TEST_F(AnalysisExports, LongOutputNamesReadBackWhole) {
  prepare(1, 0, 1, "lhs", {3, 2}, 2);
  const std::string name(255, 'q');
  ASSERT_EQ(load({1, 2}, name.c_str()), 1);
  std::string file = path("long.txt");
  ASSERT_EQ(pelmux_saveUASAConf(file.c_str()), 1);
  // Other outputs replace the long name, so the check after loading shows the file restored it.
  ASSERT_EQ(load({5, 6}, "other"), 1);
  ASSERT_EQ(pelmux_loadUASAConf(file.c_str()), 1) << error();
  int runs = 0, count = 0;
  std::vector<char> buffer(300, 'x');
  char *names[] = {buffer.data()};
  double values[2];
  ASSERT_EQ(pelmux_getMdlOut(&runs, &count, names, 0, 300, values, 1), 1) << error();
  // The whole 255-byte name comes back, and values[1] is the second run's 2.
  EXPECT_EQ(std::string(buffer.data()), name);
  EXPECT_EQ(values[1], 2);
}

// A model-output file's names are kept whole up to the most a UA/SA
// configuration file keeps (before, a name was cut to 255 bytes without a
// word), and a longer one is refused by the code of a name given too long.
TEST_F(AnalysisExports, ModelOutputFileNamesAreKeptWholeOrRefused) {
  prepare(1, 0, 1, "lhs", {3, 2}, 2);
  ASSERT_EQ(load({5, 6}, "kept"), 1);
  const struct {
    std::size_t length;
    bool kept;
  } cases[] = {{300, true}, {PELMUX_OUTPUT_NAME_MAX, true}, {PELMUX_OUTPUT_NAME_MAX + 1, false}, {70000, false}};
  for (const auto &c : cases) {
    const std::string name = "y" + std::string(c.length - 1, 'q');
    // The name line carries a trailing " note" and a CRLF ending, yet the stored name is exactly
    // name.
    std::ofstream(path("outputs.txt")) << "1\n" << name << " note\r\nTime = 0\n2\n1\n2\n";
    EXPECT_EQ(pelmux_loadMdlOutFile(path("outputs.txt").c_str()), c.kept ? 1 : 0) << c.length;
    if (!c.kept) {
      EXPECT_EQ(error(), "PELMUX-4009: Wrong model output name: it has more than 4094 bytes") << c.length;
      // A refused file leaves the earlier output's name in place.
      EXPECT_EQ(std::string(toolboxState().model().outputName(0)), "kept") << c.length;
      continue;
    }
    EXPECT_EQ(std::string(toolboxState().model().outputName(0)), name) << c.length;
    // Through the UA/SA configuration file and back, the same name.
    ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
    // Outputs named "kept" are loaded before reading back, so the name check shows the UA/SA file
    // restored the long name.
    ASSERT_EQ(load({5, 6}, "kept"), 1);
    ASSERT_EQ(pelmux_loadUASAConf(path("uasa.txt").c_str()), 1) << error();
    EXPECT_EQ(std::string(toolboxState().model().outputName(0)), name) << c.length;
    ASSERT_EQ(load({5, 6}, "kept"), 1);
  }
}

// Where a saved sample's row (from 1) begins: after the flag, the counts and
// the 0, under the heading of a UA/SA configuration file's section.
std::size_t sampleRow(const std::string &text, int row, bool headed) {
  std::size_t at = 0;
  // Example: row 3 of a UA/SA file skips 3 + 3 + 1 = 7 lines.
  for (int line = 0; line < 3 + row + (headed ? 1 : 0); ++line) at = text.find('\n', at) + 1;
  return at;
}

// A saved sample value the program could not read (beyond the single
// precision the program reads samples in) is refused where the UA/SA or the
// sample configuration file is loaded, by its row and column (before, a
// value of 1e308 loaded, its factor's indices came out 0, and saving the
// results failed); the state stays as it was.
TEST_F(AnalysisExports, ASampleValueTheProgramCouldNotReadIsRefusedByItsPlace) {
  prepare(2, 0, 1, "lhs", {3, 4}, 8);
  ASSERT_EQ(load({1, 2, 3, 4}), 1);
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  ASSERT_EQ(pelmux_saveSampleCfg(path("sample.txt").c_str()), 1) << error();
  // The first sample row before any edit, checked after each refusal.
  const std::vector<double> before(toolboxState().prep().sample().row(0), toolboxState().prep().sample().row(0) + 2);
  const struct {
    const char *value;
    int column;
    std::string held;
  } cases[] = {
      {"1e308", 2, "1e+308"},
      {"-3.5e38", 1, "-3.5e+38"},
      {"1e-50", 2, "1e-50"},
  };
  const std::string beyond =
      ", beyond what a single-precision number holds (0, or 1.401298E-45 to 3.402823E+38 in magnitude).";
  for (const auto &c : cases) {
    for (const auto &[file, heading] : {std::pair<const char *, std::string>{"uasa.txt",
                                                                             "PELMUX-5007: Error reading "
                                                                             "the UA/SA configuration file"},
                                        {"sample.txt", "PELMUX-3004: Error reading sample configuration file"}}) {
      std::string text = fileBytes(path(file));
      std::size_t at = sampleRow(text, 3, std::string(file) == "uasa.txt");
      // Column 1 starts the line; column 2 starts after its first tab. The replacement runs up to
      // the next tab.
      if (c.column == 2) at = text.find('\t', at) + 1;
      text.replace(at, text.find('\t', at) - at, c.value);
      writeBytes(path("edited.txt"), text);
      const int loaded = std::string(file) == "uasa.txt" ? pelmux_loadUASAConf(path("edited.txt").c_str())
                                                         : pelmux_loadSampleCfg(path("edited.txt").c_str());
      EXPECT_EQ(loaded, 0) << c.value << ' ' << file;
      // The message quotes the value as the program holds it, so "1e308" reads back as "1e+308".
      EXPECT_EQ(error(),
                heading + ": row 3, column " + std::to_string(c.column) + " of the sample holds " + c.held + beyond)
          << c.value << ' ' << file;
      const double *row = toolboxState().prep().sample().row(0);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(std::vector<double>(row, row + 2), before) << c.value << ' ' << file;
    }
  }
  // The largest single-precision magnitude loads.
  std::string text = fileBytes(path("uasa.txt"));
  const std::size_t at = sampleRow(text, 1, true);
  // −3.4e38 lies within single precision, so this edit loads.
  text.replace(at, text.find('\t', at) - at, "-3.4e38");
  writeBytes(path("edited.txt"), text);
  EXPECT_EQ(pelmux_loadUASAConf(path("edited.txt").c_str()), 1) << error();
}

TEST_F(AnalysisExports, ModelOutputRefusals) {
  prepare(1, 0, 1, "lhs", {3, 3}, 3);
  ASSERT_EQ(load({1, 2, 3}), 1);
  const char *names[] = {"y"};
  const double values[] = {1, 2, 3};
  const std::string missing = path("missing.txt");
  struct Case {
    std::function<int()> call;
    const char *error;
  } cases[] = {
      {[&] { return pelmux_loadMdlOut(0, 1, names, values); }, "PELMUX-4001: Wrong number of model's runs"},
      {[&] { return pelmux_loadMdlOut(3, 1, nullptr, values); }, "PELMUX-4002: Wrong model outputs names"},
      {[&] { return pelmux_loadMdlOut(3, 0, names, values); }, "PELMUX-4002: Wrong model outputs names"},
      {[&] { return pelmux_loadMdlOut(3, 1, names, nullptr); }, "PELMUX-4003: Wrong model outputs"},
      {[&] { return pelmux_loadMdlOutFile(nullptr); }, "PELMUX-4004: Wrong model outputs file"},
      {[&] { return pelmux_loadMdlOutFile(missing.c_str()); }, "PELMUX-4004: Wrong model outputs file"},
  };
  // Each call is refused with its own code.
  for (const Case &c : cases) {
    EXPECT_EQ(c.call(), 0);
    EXPECT_STREQ(pelmux_getError(), c.error);
  }
  // The earlier outputs stay after every refusal.
  EXPECT_EQ(toolboxState().model().runs(), 3);

  std::ofstream(path("time.txt")) << "1\ny\nTime = yes\n1\n2\n";
  // A file whose time line reads "Time = yes" is refused as a model outputs file.
  EXPECT_EQ(pelmux_loadMdlOutFile(path("time.txt").c_str()), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-4004: Wrong model outputs file");

  int runs = -1, count = -1;
  char buffer[8];
  char *bufferOut[] = {buffer};
  double out[3] = {-1, -1, -1};
  // Refused with 4007, yet runs and count are still written as 3 and 1, and the values stay
  // untouched.
  EXPECT_EQ(pelmux_getMdlOut(&runs, &count, bufferOut, 0, 8, out, 0), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-4007: Too many model outputs variable for the stored matrix");
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(pelmux_getMdlOut(nullptr, &count, bufferOut, 0, 8, out, 1), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-4005: Wrong model configuration");
  EXPECT_EQ(pelmux_getMdlOut(&runs, &count, bufferOut, 0, 8, nullptr, 1), 0);
  // The third run's value, 3, lands in out[2].
  EXPECT_EQ(pelmux_getMdlOut(&runs, &count, bufferOut, 0, 8, out, 1), 1);
  EXPECT_EQ(out[2], 3);
}

TEST_F(AnalysisExports, AnalysisRefusals) {
  prepare(2, 0, 1, "lhs", {3, 100}, 200);
  // 99 outputs against 100 runs: both the UA and the SA export refuse with the cardinality error.
  std::vector<double> y(99, 1.0);
  ASSERT_EQ(load(y), 1);
  const char *cardinality =
      "PELMUX-5004: The cardinality of the sample set differs from the number of runs of the model";
  Tables t(7, 2);
  double stats[7], a[101], b[101];
  double *statsOut[] = {stats}, *curve[] = {a, b};
  double **curves[] = {curve};
  EXPECT_EQ(pelmux_getUAValues(statsOut, curves, curves, 1), 0);
  EXPECT_STREQ(pelmux_getError(), cardinality);
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 2), 0);
  EXPECT_STREQ(pelmux_getError(), cardinality);

  // With 100 runs the data fit, so the next refusals are about room only: zero outputs, null
  // statistics, one slot for two factors, and a null table.
  y.push_back(2);
  ASSERT_EQ(load(y), 1);
  EXPECT_EQ(pelmux_getUAValues(statsOut, curves, curves, 0), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5005: Error not enough space for saving the UA indices");
  EXPECT_EQ(pelmux_getUAValues(nullptr, curves, curves, 1), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5005: Error not enough space for saving the UA indices");
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 1), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5005: Error not enough space for saving the SA indices");
  EXPECT_EQ(pelmux_getSAValues(nullptr, t.tableB(), 1, 2), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5005: Error not enough space for saving the SA indices");

  EXPECT_EQ(pelmux_saveUASAConf(nullptr), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5008: Error saving the UA/SA configuration file");
  EXPECT_EQ(pelmux_saveUASAConf(path("no/such/dir/file.txt").c_str()), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5008: Error saving the UA/SA configuration file");
  EXPECT_EQ(pelmux_loadUASAConf(nullptr), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5007: Error reading the UA/SA configuration file");
  EXPECT_EQ(pelmux_loadUASAConf(path("missing.txt").c_str()), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5007: Error reading the UA/SA configuration file");

  FactorRecord none[1] = {};
  // Zero factors are refused by the whole-chain call.
  EXPECT_EQ(pelmux_spop(0, none, "no-method", 0, nullptr, "lhs", nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5002: Wrong number of factors for sample configuration");
}

TEST_F(AnalysisExports, ConstantFactorsOnlyIsReportedByTheEstimator) {
  std::vector<double> constant = {3};
  FactorRecord record = {"constant", "c", nullptr, constant.data()};
  std::vector<int> lhs = {3, 5};
  double sample[5];
  // A single constant factor: the sample is made, but the estimator refuses it.
  ASSERT_EQ(pelmux_prep(1, &record, "no-method", 0, nullptr, "lhs", lhs.data(), sample, 5), 1) << error();
  ASSERT_EQ(load({1, 2, 3, 4, 5}), 1);
  Tables t(7, 1);
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 1), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-5006: All input factors are constant");
}

TEST_F(AnalysisExports, FrozenReplicatedHypercubeReportsItsFailure) {
  std::vector<double> range = {0, 1};
  FactorRecord records[2] = {{"uniform", "a", nullptr, range.data()}, {"uniform", "b", nullptr, range.data()}};
  const double identity[4] = {1, 0, 0, 1};
  // A replicated hypercube of 20 runs with an identity correlation between the two factors.
  std::vector<int> rlhs = {5, 20, 3};
  std::vector<double> sample(120);
  ASSERT_EQ(pelmux_prep(2, records, "iman-conover", 4, identity, "rlhs", rlhs.data(), sample.data(), 120), 1)
      << error();
  ASSERT_EQ(load(outputs(sample, 2, [](const double *x) { return x[0] + 2 * x[1]; })), 1);
  Tables t(1, 2);
  ASSERT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 2), 1) << error();
  // y = x1 + 2·x2, so the second factor's index is the larger.
  EXPECT_LT(t.a[0][0], t.a[0][1]);
  // A design read as frozen has no strata: no index may pass for a result.
  auto *design = dynamic_cast<ReplicatedLatinHypercubeMethod *>(toolboxState().prep().method());
  ASSERT_NE(design, nullptr);
  // Marking the design frozen makes the same analysis fail and leaves the table at −9.
  design->frozen = 1;
  Tables frozen(1, 2);
  EXPECT_EQ(pelmux_getSAValues(frozen.tableA(), frozen.tableB(), 1, 2), 0);
  EXPECT_STREQ(pelmux_getError(),
               "PELMUX-5006: The replicated Latin hypercube design is frozen: no strata, no indices");
  EXPECT_EQ(frozen.a[0][0], -9);
}

// A design keeps the factor count it took when it was set, and a sample its
// columns, while factors are added or deleted: such a preparation saves and
// loads again as it stood, and its sample is analysed only once made anew.
TEST_F(AnalysisExports, FactorsChangedAfterTheDesignSaveAndLoadAsTheyStood) {
  struct Case {
    const char *method;
    bool sampleMade;
    bool deleted;  // else one added
  };
  const Case cases[] = {
      {"lhs", true, true}, {"lhs", true, false}, {"rlhs", false, true}, {"rlhs", false, false}, {"rlhs", true, true}};
  const double identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, range[] = {0, 1};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.sampleMade ? ", sample made, " : ", no sample, ") +
                 (c.deleted ? "x2 deleted" : "x4 added"));
    // Each case starts from a 3-factor LHS of 20 runs. The rlhs cases switch to M = 5, R = 4,
    // which also gives 20 runs, and make its sample only where sampleMade is set.
    std::vector<double> sample = prepare(3, 0, 1, "lhs", {1, 20}, 3 * 20);
    if (c.method == std::string("rlhs")) {
      ASSERT_EQ(pelmux_setCorrelation("iman-conover", 9, identity), 1) << error();
      ASSERT_EQ(pelmux_setMethod("rlhs", std::vector<int>{1, 5, 4}.data()), 1) << error();
      if (c.sampleMade) {
        ASSERT_EQ(pelmux_createSample(sample.data(), 3 * 20), 1) << error();
      }
    }
    ASSERT_EQ(c.deleted ? pelmux_delFactor("x2") : pelmux_addFactor("uniform", "x4", nullptr, range), 1) << error();
    const int factors = c.deleted ? 2 : 4;

    // Save, load, then save again must give identical bytes.
    ASSERT_EQ(pelmux_saveSampleCfg(path("changed.txt").c_str()), 1) << error();
    ASSERT_EQ(pelmux_loadSampleCfg(path("changed.txt").c_str()), 1) << error();
    ASSERT_EQ(pelmux_saveSampleCfg(path("again.txt").c_str()), 1) << error();
    EXPECT_EQ(fileBytes(path("again.txt")), fileBytes(path("changed.txt")));
    if (!c.sampleMade) continue;

    // Outputs from the old 3-column sample: analysis is refused until a sample is made for the
    // changed set.
    ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0] + 2 * x[2]; })), 1) << error();
    Tables stale(7, factors);  // room for every estimator's kinds
    EXPECT_EQ(pelmux_getSAValues(stale.tableA(), stale.tableB(), 1, factors), 0);
    EXPECT_EQ(error(), "PELMUX-5006: The sample was made for another set of factors: make the sample again");
    std::vector<double> fresh(factors * 20);
    ASSERT_EQ(pelmux_createSample(fresh.data(), factors * 20), 1) << error();
    ASSERT_EQ(load(outputs(fresh, factors, [](const double *x) { return x[0] + 2 * x[1]; })), 1) << error();
    Tables made(7, factors);
    EXPECT_EQ(pelmux_getSAValues(made.tableA(), made.tableB(), 1, factors), 1) << error();
  }
}

TEST_F(AnalysisExports, WholeChainInOneCall) {
  std::vector<double> sample = prepare(2, 0, 1, "lhs", {11, 50}, 100);
  std::vector<double> y =
      outputs(sample, 2, [](const double *x) { return x[0] - 3 * x[1] + 0.05 * std::sin(1000 * x[0]); });
  std::vector<FactorRecord> records(2);
  for (int i = 0; i < 2; ++i) records[i] = {"uniform", names_[i].c_str(), nullptr, params_[i].data()};
  std::vector<int> lhs = {11, 50};
  const char *names[] = {"y"};
  double stats[7], a[101], b[101];
  double *statsOut[] = {stats}, *curve[] = {a, b};
  double **curves[] = {curve};
  Tables t(7, 2);
  ASSERT_EQ(pelmux_spop(2, records.data(), "no-method", 0, nullptr, "lhs", lhs.data(), sample.data(), 50, 1, names,
                        y.data(), statsOut, curves, curves, t.tableA(), t.tableB()),
            1)
      << error();
  EXPECT_LT(t.a[0][1], -0.9);  // CC of the second factor: y falls with it
  EXPECT_EQ(t.b[0][1], 1);
  EXPECT_NEAR(stats[0], 0.5 - 1.5, 0.05);
}

}  // namespace

// The saved sample configuration and UA/SA files of the state, as bytes.
struct SavedState {
  std::string sample, uasa;
  bool operator==(const SavedState &) const = default;
};

// Lets the test framework print both saved files when two SavedStates differ.
void PrintTo(const SavedState &s, std::ostream *out) { *out << s.sample << "\n----\n" << s.uasa; }

// A refused FAST analysis leaves the design as it found it, and every save
// loads again and saves the same bytes, whatever the factor set did since
// the sample was made.
TEST_F(AnalysisExports, RefusedFastAnalysisLeavesTheDesignAsItWas) {
  struct Case {
    const char *what;
    std::vector<int> parameters;
    const char *deleted;  // else a factor d added
  };
  const Case cases[] = {{"extended, d added", {1, 3, 600}, nullptr},
                        {"extended, x3 deleted", {1, 3, 600}, "x3"},
                        {"classic, d added", {0, 3, 400}, nullptr},
                        {"grouped, cut to one unit", {2, 3, 600, 1, 1, 2, -1}, "x3"}};
  const double range[] = {0, 1};
  auto save = [&] {
    SavedState s;
    EXPECT_EQ(pelmux_saveSampleCfg(path("prep.txt").c_str()), 1) << error();
    EXPECT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
    s.sample = fileBytes(path("prep.txt"));
    s.uasa = fileBytes(path("uasa.txt"));
    return s;
  };
  // Each file is written back, loaded, and the state's saves must reproduce both files byte for
  // byte.
  auto reload = [&](const SavedState &saved) {
    writeBytes(path("prep.txt"), saved.sample);
    writeBytes(path("uasa.txt"), saved.uasa);
    EXPECT_EQ(pelmux_loadSampleCfg(path("prep.txt").c_str()), 1) << error();
    EXPECT_EQ(save(), saved);
    EXPECT_EQ(pelmux_loadUASAConf(path("uasa.txt").c_str()), 1) << error();
    EXPECT_EQ(save(), saved);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> sample = prepare(3, 0, 1, "fast", c.parameters, 3 * 600);
    ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0] + 2 * x[1] + x[2]; })), 1) << error();
    // The factor set changes after the sample, so the FAST analysis below must be refused without
    // touching the design.
    ASSERT_EQ(c.deleted ? pelmux_delFactor(c.deleted) : pelmux_addFactor("uniform", "d", nullptr, range), 1);
    const SavedState before = save();
    Tables t(2, 4);
    EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 4), 0);
    EXPECT_EQ(error(), "PELMUX-5006: The sample was made for another set of factors: make the sample again");
    // The refusal writes nothing to the table, and the saves stay as they were.
    EXPECT_EQ(t.a[0][0], -9);
    EXPECT_EQ(save(), before);
    reload(before);
  }
}

// A grouped FAST design cut below two units, by a refused sample, saves a
// file that loads again as saved, with or without a sample made before.
TEST_F(AnalysisExports, GroupedFastCutToOneUnitSavesWhatLoads) {
  const std::vector<int> grouped = {2, 3, 600, 1, 1, 2, -1};  // {x1, x2} and x3
  for (const char *deleted : {"x1", "x3"})
    for (bool sampleMade : {false, true}) {
      SCOPED_TRACE(std::string(deleted) + (sampleMade ? " deleted after a sample" : " deleted, no sample"));
      std::vector<double> room(3 * 600);
      prepare(3, 0, 1, "lhs", {1, 20}, 3 * 20);
      ASSERT_EQ(pelmux_setMethod("fast", grouped.data()), 1) << error();
      if (sampleMade) {
        ASSERT_EQ(pelmux_createSample(room.data(), 3 * 600), 1) << error();
      }
      ASSERT_EQ(pelmux_delFactor(deleted), 1) << error();
      // After the deletion a new sample is refused, yet the save, load and save cycle keeps the
      // same bytes.
      EXPECT_EQ(pelmux_createSample(room.data(), 3 * 600), 0);
      ASSERT_EQ(pelmux_saveSampleCfg(path("cut.txt").c_str()), 1) << error();
      const std::string saved = fileBytes(path("cut.txt"));
      ASSERT_EQ(pelmux_loadSampleCfg(path("cut.txt").c_str()), 1) << error();
      ASSERT_EQ(pelmux_saveSampleCfg(path("again.txt").c_str()), 1) << error();
      EXPECT_EQ(fileBytes(path("again.txt")), saved);
    }
}

// A sample configuration file's sample rows, from its line 4 on.
void editSampleRows(std::vector<std::string> &lines, const std::function<void(std::vector<std::string> &)> &edit) {
  // lines[1] gives the row count, and the sample rows start at line index 4.
  const int rows = std::stoi(lines[1]);
  std::vector<std::string> sample(lines.begin() + 4, lines.begin() + 4 + rows);
  edit(sample);
  std::copy(sample.begin(), sample.end(), lines.begin() + 4);
}

// Drops column c of every sample row.
void dropSampleColumn(std::vector<std::string> &lines, int c) {
  // lines[2] is the column count. Example: c = 1 on "a\tb\tc\t" erases "b\t", leaving "a\tc\t".
  lines[2] = std::to_string(std::stoi(lines[2]) - 1);
  editSampleRows(lines, [c](std::vector<std::string> &rows) {
    for (std::string &row : rows) {
      std::size_t from = 0;
      for (int i = 0; i < c; ++i) from = row.find('\t', from) + 1;
      row.erase(from, row.find('\t', from) + 1 - from);
    }
  });
}

// A saved preparation, edited, loads; its analysis is refused with the
// given text and leaves the state's saves as they were.
class EditedDesigns : public AnalysisExports {
 protected:
  void expectRefusedAnalysis(const std::vector<std::string> &edited, int factors, const std::string &why) {
    writeBytes(path("edited.txt"), joined(edited));
    ASSERT_EQ(pelmux_loadSampleCfg(path("edited.txt").c_str()), 1) << error();
    const int runs = toolboxState().prep().sample().filled();
    std::vector<double> y(runs);
    // The value of the last column plus r % 3, so the output varies from run to run.
    for (int r = 0; r < runs; ++r) y[r] = toolboxState().prep().sample().row(r)[factors - 1] + r % 3;
    ASSERT_EQ(load(y), 1) << error();
    // Saved before the analysis, so after.txt must match it byte for byte.
    ASSERT_EQ(pelmux_saveUASAConf(path("before.txt").c_str()), 1) << error();
    Tables t(2, factors);
    EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, factors), 0);
    EXPECT_EQ(error(), "PELMUX-5006: " + why);
    EXPECT_EQ(t.a[0][0], -9);
    ASSERT_EQ(pelmux_saveUASAConf(path("after.txt").c_str()), 1) << error();
    EXPECT_EQ(fileBytes(path("after.txt")), fileBytes(path("before.txt")));
  }

  // A replicated hypercube of x1, x2, x3 (M = 5, R = 4), saved.
  std::vector<std::string> savedHypercube(const char *deleted = nullptr) {
    prepare(3, 0, 1, "lhs", {1, 20}, 3 * 20);
    const double identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(pelmux_setCorrelation("iman-conover", 9, identity), 1) << error();
    EXPECT_EQ(pelmux_setMethod("rlhs", std::vector<int>{1, 5, 4}.data()), 1) << error();
    std::vector<double> sample(3 * 20);
    EXPECT_EQ(pelmux_createSample(sample.data(), 3 * 20), 1) << error();
    if (deleted) {
      EXPECT_EQ(pelmux_delFactor(deleted), 1) << error();
    }
    EXPECT_EQ(pelmux_saveSampleCfg(path("saved.txt").c_str()), 1) << error();
    return linesOf(fileBytes(path("saved.txt")));
  }
};

// First line of factor i's strata table (M = 5 lines per factor).
std::size_t strataLine(const std::vector<std::string> &lines, int i) {
  // Past the section heading by 7 + 3 lines, then 5 lines per factor: factor 2 starts 20 lines
  // further.
  return lineAt(lines, "Replicated Latin Hypercube") + 7 + 3 + 5 * static_cast<std::size_t>(i);
}

TEST_F(EditedDesigns, HypercubeStrataOfADeletedFactorAreNotAnalysed) {
  std::vector<std::string> lines = savedHypercube("x2");
  // After dropping x2's column, the sample and the set agree on two factors, but the strata still
  // cover three.
  dropSampleColumn(lines, 1);  // sample and set of x1, x3; strata of three
  expectRefusedAnalysis(lines, 2, kMadeForOtherFactors);
}

// Refused where they are read, the design checked against its sample.
TEST_F(EditedDesigns, EditedHypercubeStrataAreNotAnalysed) {
  const std::string why = "the replicated Latin hypercube strata do not match the sample";
  for (bool swapped : {true, false}) {
    SCOPED_TRACE(swapped ? "two strata swapped" : "every stratum at run 0");
    std::vector<std::string> lines = savedHypercube();
    // x3's strata are edited, and the file is refused where it is read.
    const std::size_t first = strataLine(lines, 2);
    if (swapped)
      std::swap(lines[first], lines[first + 1]);
    else
      for (std::size_t k = first; k < first + 5; ++k) lines[k] = "0\t0\t0\t0\t";
    writeBytes(path("edited.txt"), joined(lines));
    EXPECT_EQ(pelmux_loadSampleCfg(path("edited.txt").c_str()), 0);
    EXPECT_EQ(error(), "PELMUX-3004: Error reading sample configuration file: " + why);
  }
}

TEST_F(EditedDesigns, MorrisTrajectoriesOfFewerFactorsAreNotAnalysed) {
  prepare(3, 0, 1, "morris", {5, 4, 4}, 16 * 3);
  const double range[] = {0, 1};
  ASSERT_EQ(pelmux_addFactor("uniform", "x4", nullptr, range), 1) << error();
  ASSERT_EQ(pelmux_saveSampleCfg(path("saved.txt").c_str()), 1) << error();
  std::vector<std::string> lines = linesOf(fileBytes(path("saved.txt")));
  // The file claims four columns and every row gets a 0.5 appended, yet the trajectories were made
  // for three factors.
  lines[2] = "4";  // a fourth column beside trajectories of three
  editSampleRows(lines, [](std::vector<std::string> &rows) {
    for (std::string &row : rows) row += "0.5\t";
  });
  expectRefusedAnalysis(lines, 4, kMadeForOtherFactors);
}

// A sample made for x1, x2, x3 with x2 deleted and z added holds as many
// columns as the set: neither analysed nor saved, where a file could not
// tell it from a sample made for x1, x3, z.
TEST_F(AnalysisExports, SampleOfOtherFactorsOfTheSameCountIsNeitherAnalysedNorSaved) {
  std::vector<double> sample = prepare(3, 0, 1, "lhs", {1, 20}, 3 * 20);
  ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0] + 2 * x[1]; })), 1) << error();
  Tables first(7, 3);
  ASSERT_EQ(pelmux_getSAValues(first.tableA(), first.tableB(), 1, 3), 1) << error();
  // Results of the analysis of the first sample, kept to check that the refusal leaves them in
  // place.
  const Seq<SaIndexRecord> results = toolboxState().spop().estimator()->records();
  const double range[] = {0, 1};
  ASSERT_EQ(pelmux_delFactor("x2"), 1);
  ASSERT_EQ(pelmux_addFactor("uniform", "z", nullptr, range), 1);

  Tables t(7, 3);
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 0);
  // Same column count, other factors: the analysis is refused, the earlier records stay, and
  // neither save writes a file.
  EXPECT_EQ(error(), std::string("PELMUX-5006: ") + kMadeForOtherFactors);
  ASSERT_NE(toolboxState().spop().estimator(), nullptr);
  ASSERT_EQ(toolboxState().spop().estimator()->records().size(), results.size());
  EXPECT_EQ(toolboxState().spop().estimator()->records()[1].values, results[1].values);
  EXPECT_EQ(pelmux_saveSampleCfg(path("prep.txt").c_str()), 0);
  EXPECT_EQ(error(), std::string("PELMUX-3007: ") + kMadeForOtherFactors);
  EXPECT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 0);
  EXPECT_EQ(error(), std::string("PELMUX-5008: ") + kMadeForOtherFactors);
  EXPECT_FALSE(fs::exists(path("prep.txt")) || fs::exists(path("uasa.txt")));

  std::vector<double> fresh(3 * 20);
  // A fresh sample for x1, x3 and z makes analysis and saving work again.
  ASSERT_EQ(pelmux_createSample(fresh.data(), 3 * 20), 1) << error();
  ASSERT_EQ(load(outputs(fresh, 3, [](const double *x) { return x[0] + 2 * x[1]; })), 1) << error();
  EXPECT_EQ(pelmux_getSAValues(t.tableA(), t.tableB(), 1, 3), 1) << error();
  EXPECT_EQ(pelmux_saveSampleCfg(path("prep.txt").c_str()), 1) << error();
}

// A sample row of another length than the sample's columns is refused by
// its number, in a sample configuration and a UA/SA file alike, and the
// state stays as it was.
TEST_F(AnalysisExports, SampleRowOfAnotherLengthIsRefusedByItsNumber) {
  std::vector<double> sample = prepare(3, 0, 1, "lhs", {1, 20}, 3 * 20);
  ASSERT_EQ(load(outputs(sample, 3, [](const double *x) { return x[0]; })), 1) << error();
  ASSERT_EQ(pelmux_saveSampleCfg(path("prep.txt").c_str()), 1) << error();
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  const std::string prepBytes = fileBytes(path("prep.txt")), uasaBytes = fileBytes(path("uasa.txt"));
  struct Case {
    const char *what;
    std::function<void(std::string &)> edit;  // of row 2
  };
  // Short: the last value and its tab go ("a\tb\tc\t" becomes "a\tb\t"). Long: one value is added.
  // Split: a line break follows the first value.
  const Case cases[] = {{"short row", [](std::string &row) { row.erase(row.rfind('\t', row.size() - 2) + 1); }},
                        {"long row", [](std::string &row) { row += "0.5\t"; }},
                        {"row on two lines", [](std::string &row) { row.insert(row.find('\t') + 1, "\n"); }}};
  for (const Case &c : cases)
    for (bool uasa : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (uasa ? " in a UA/SA file" : " in a sample file"));
      std::vector<std::string> lines = linesOf(uasa ? uasaBytes : prepBytes);
      // Row 2 is line index 5; the UA/SA file has one extra heading line.
      const std::size_t row2 = (uasa ? 1 : 0) + 5;
      c.edit(lines[row2]);
      writeBytes(path("edited.txt"), joined(lines));
      const int result =
          uasa ? pelmux_loadUASAConf(path("edited.txt").c_str()) : pelmux_loadSampleCfg(path("edited.txt").c_str());
      EXPECT_EQ(result, 0);
      EXPECT_EQ(error(),
                uasa ? "PELMUX-5007: Error reading the UA/SA configuration file: matrix row 2 does not hold 3 values"
                     : "PELMUX-3004: Error reading sample configuration file: matrix row 2 does not hold 3 values");
      // After each refused load the state still saves the original sample file.
      ASSERT_EQ(pelmux_saveSampleCfg(path("again.txt").c_str()), 1) << error();
      EXPECT_EQ(fileBytes(path("again.txt")), prepBytes);
    }
}
