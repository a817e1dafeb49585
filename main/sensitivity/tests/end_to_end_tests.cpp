// Every method of the set-up list on the eleven growth parameters, end to
// end through the real console driver and toolbox: the indices the results
// window shows are those the toolbox computes when called directly on the
// same sample and model outputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/tests/SaFixture.h"
#include "main/window/run/CropParameterCheck.h"
#include "main/window/simulation/Simulation.h"
#include "toolbox/api/pelmux.h"

using namespace qelm::sensitivity;
using namespace qelm::sensitivity::testing;

namespace {

constexpr int kKinds = 7;  // the most index kinds of any design

struct MethodCase {
  const char* method;
  std::function<void(frmSAparamDistrib&)> settings;
  int runs;  // rows of the sample; 0 when the design decides
};

void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.method; }

// The indices of the toolbox called directly: the first two kinds of each factor.
struct Direct {
  std::vector<double> first, second;
};

Direct directIndices(const std::filesystem::path& sample, const std::vector<double>& outputs, int factors) {
  EXPECT_EQ(pelmux_loadSampleCfg(sample.c_str()), 1) << pelmux_getError();
  const char* names[] = {"total_AGB"};
  EXPECT_EQ(pelmux_loadMdlOut(static_cast<int>(outputs.size()), 1, names, outputs.data()), 1) << pelmux_getError();
  std::vector<std::vector<double>> a(kKinds, std::vector<double>(static_cast<std::size_t>(factors)));
  std::vector<std::vector<double>> b = a;
  std::vector<double*> ka, kb;
  for (int k = 0; k < kKinds; ++k) {
    const auto kind = static_cast<std::size_t>(k);
    ka.push_back(a[kind].data());
    kb.push_back(b[kind].data());
  }
  double** ta[] = {ka.data()};
  double** tb[] = {kb.data()};
  EXPECT_EQ(pelmux_getSAValues(ta, tb, 1, factors), 1) << pelmux_getError();
  return {a[0], a[1]};
}

class EveryMethod : public SaTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(EveryMethod, RunsEndToEndAndShowsTheToolboxIndices) {
  const MethodCase& c = GetParam();
  choose({}, c.method);
  frmSAparamDistrib& w = commands.setup();
  w.cmdSAselectAll.click();
  c.settings(w);
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  // One run per sample row; FAST designs fix their own number of rows.
  std::string error;
  const auto read = readSampleFile(workFile(files::kSample), error);
  ASSERT_TRUE(read) << error;
  const SampleTable& sample = *read;
  // The window answers once before every run, and meanwhile the driver works.
  EXPECT_GE(doubles.events.yields, sample.rows);
  if (c.runs > 0) {
    EXPECT_EQ(sample.rows, c.runs) << c.method;
  }

  // The model outputs the driver analysed, as it read them.
  const auto lines = *readLines(workFile(files::kModelOutputs));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 + sample.rows));
  std::vector<double> outputs;
  for (std::size_t i = 4; i < lines.size(); ++i) outputs.push_back(*parseClassic(lines[i]));
  const Direct direct = directIndices(workFile(files::kSample), outputs, kGrowthRows);

  const frmSAchart& r = commands.results();
  ASSERT_EQ(r.ChartBar.columnCount(), kGrowthRows);
  ASSERT_EQ(r.ScatterPlot.rowCount(), kGrowthRows);
  for (int i = 0; i < kGrowthRows; ++i) {
    const auto f = static_cast<std::size_t>(i);
    EXPECT_EQ(r.sprSAindices.text(1, i + 2), growthParameters()[f].caption);
    const double shownFirst = r.ScatterPlot.data()[f][0], shownSecond = r.ScatterPlot.data()[f][1];
    // The index file holds ten significant digits.
    EXPECT_NEAR(shownFirst, direct.first[f], 1e-9 * (1 + std::fabs(direct.first[f]))) << c.method << " factor " << i;
    EXPECT_NEAR(shownSecond, direct.second[f], 1e-9 * (1 + std::fabs(direct.second[f]))) << c.method << " factor " << i;
    EXPECT_EQ(r.ChartBar.data()[0][f], shownFirst);
  }
  // The efficiency of radiation use weighs on the biomass.
  EXPECT_GT(std::fabs(direct.first[0]), 0.1) << c.method;
}

INSTANTIATE_TEST_SUITE_P(
    SetupList, EveryMethod,
    ::testing::Values(MethodCase{"FAST",
                                 [](frmSAparamDistrib& w) {
                                   w.txtRndSeedFast.setText("12345");
                                   w.txtExecutionsFast.setText("800");
                                 },
                                 0},
                      MethodCase{"Latin hypercube sampling",
                                 [](frmSAparamDistrib& w) {
                                   w.txtRndSeedLhs.setText("12345");
                                   w.txtExecutionsLhs.setText("200");
                                 },
                                 200},
                      MethodCase{"Morris method",
                                 [](frmSAparamDistrib& w) {
                                   w.txtRndSeedMorris.setText("12345");
                                   SaTest::pickText(w.cmbTrajectoriesMorris, "4");
                                   SaTest::pickText(w.cmbSensitivityLevelsMorris, "4");
                                 },
                                 48},
                      MethodCase{"Quasi-Random LpTau",
                                 [](frmSAparamDistrib& w) { SaTest::pickText(w.cmbExecutionsLptau, "256"); }, 256},
                      MethodCase{"Random",
                                 [](frmSAparamDistrib& w) {
                                   w.txtRndSeedRandom.setText("12345");
                                   w.txtExecutionsRandom.setText("200");
                                 },
                                 200},
                      MethodCase{"Sobol method",
                                 [](frmSAparamDistrib& w) {
                                   SaTest::pickText(w.cmbMethodComputation, "total");
                                   SaTest::pickText(w.cmbGeneratorSobol, "384");
                                 },
                                 384}),
    [](const ::testing::TestParamInfo<MethodCase>& info) {
      std::string name = info.param.method;
      std::string out;
      for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
      return out;
    });

// The model outputs the front end wrote, saved again by an editor that
// begins files with the mark of UTF-8, are analysed as they were.
TEST_F(SaTest, ModelOutputsBeginningWithTheMarkOfUtf8AreAnalysedTheSame) {
  choose({}, "Latin hypercube sampling");
  frmSAparamDistrib& w = commands.setup();
  w.cmdSAselectAll.click();
  w.txtRndSeedLhs.setText("12345");
  w.txtExecutionsLhs.setText("200");
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  const auto shown = commands.results().ScatterPlot.data();
  const std::filesystem::path outputs = workFile(files::kModelOutputs);
  std::string bytes;
  {
    std::ifstream in(outputs, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(bytes.empty());
  std::ofstream(outputs, std::ios::binary) << "\xEF\xBB\xBF" + bytes;
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  EXPECT_EQ(commands.results().ScatterPlot.data(), shown);
}

// The set-up's default distributions, as the console driver reads them,
// sampled far into their tails: no row holds a value the crop check refuses
// (a season of such values would enter the indices as a crop that never grew).
TEST_F(SaTest, TheDefaultDistributionsNeverReachAValueTheCropModelRefuses) {
  choose({}, "Latin hypercube sampling");
  frmSAparamDistrib& w = commands.setup();
  w.cmdSAselectAll.click();
  w.txtRndSeedLhs.setText("12345");
  w.txtExecutionsLhs.setText("48");
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();

  const auto lines = *readLines(workFile(files::kSampleParameters));
  ASSERT_GE(lines.size(), 1u + kGrowthRows);
  std::vector<std::string> names, types;
  std::vector<std::array<double, 4>> parameters;
  for (int f = 1; f <= kGrowthRows; ++f) {
    std::istringstream in(lines[static_cast<std::size_t>(f)]);
    std::string name, type;
    std::array<double, 4> p{};
    in >> name >> type >> p[0] >> p[1] >> p[2] >> p[3];
    ASSERT_TRUE(in) << lines[static_cast<std::size_t>(f)];
    names.push_back(name), types.push_back(type), parameters.push_back(p);
  }
  std::vector<FactorRecord> records;
  for (std::size_t f = 0; f < names.size(); ++f)
    records.push_back({types[f].c_str(), names[f].c_str(), nullptr, parameters[f].data()});
  constexpr int kRuns = 100000;
  const int method[] = {12345, kRuns};
  std::vector<double> sample(static_cast<std::size_t>(kRuns) * kGrowthRows);
  ASSERT_EQ(pelmux_prep(kGrowthRows, records.data(), "no-method", 0, nullptr, "lhs", method, sample.data(),
                        static_cast<int>(sample.size())),
            1)
      << pelmux_getError();

  qelm::window::RunState& state = *owned;
  ASSERT_TRUE(qelm::window::ReadAllInputs(form, state));
  for (int r = 0; r < kRuns; ++r) {
    for (int f = 0; f < kGrowthRows; ++f)
      state.*(growthParameters()[static_cast<std::size_t>(f)].field) =
          static_cast<float>(sample[static_cast<std::size_t>(r) * kGrowthRows + static_cast<std::size_t>(f)]);
    const auto faults = qelm::window::CropParameterFaults(state);
    ASSERT_TRUE(faults.empty()) << "row " << r + 1 << ": " << faults.front().text();
  }
}

}  // namespace
