// Model outputs with their temporary file, the analysis results and the
// UA/SA configuration file.
#include "toolbox/configuration/ModelConfiguration.h"
#include "toolbox/configuration/PrepConfiguration.h"
#include "toolbox/configuration/SpopConfiguration.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/LastError.h"
#include "toolbox/estimators/RegressionEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

// A TEMP of the test's own, so the temporary files can be counted.
class TempDirectory : public ::testing::Test {
 protected:
  // Saves TEMP and whether it existed, then points TEMP at a fresh per-test folder. The store
  // files the tests count land there: the next tests show each ModelConfiguration's store file
  // sitting in TEMP when it is set.
  void SetUp() override {
    const char *old = std::getenv("TEMP");
    saved_ = old ? old : "";
    // The flag is kept apart from saved_ because an empty saved_ cannot tell an unset TEMP from
    // one set to nothing. TearDown unsets TEMP in the first case instead of setting it empty.
    hadTemp_ = old != nullptr;
    dir_ = freshTestDirectory("pelmux-model-");
    setenv("TEMP", dir_.c_str(), 1);
  }
  // Restores the environment before deleting the folder. remove_all also clears any store files
  // that a failed test left behind.
  void TearDown() override {
    if (hadTemp_)
      setenv("TEMP", saved_.c_str(), 1);
    else
      unsetenv("TEMP");
    fs::remove_all(dir_);
  }
  // Counts the entries directly in the folder, without recursing. Each live ModelConfiguration
  // holds one entry, so the count follows their lifetimes.
  int filesInTemp() const {
    return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  // The ofstream is a temporary, so it is flushed and closed at the end of the statement. The file
  // is therefore complete before the returned path is used.
  std::string write(const std::string &name, const std::string &text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
  std::string saved_;
  bool hadTemp_ = false;
};

// Model outputs of one output named `name`, one value per run.
ModelConfiguration modelOf(const char *name, const std::vector<double> &values) {
  // setRuns comes before writeValues. writeValues checks the run count it is given against setRuns
  // and refuses a mismatch, as ValuesFromMemoryAndCopies shows with 2 runs against 3.
  ModelConfiguration model;
  const char *names[] = {name};
  model.setRuns(static_cast<int>(values.size()));
  model.setNames(1, names);
  model.writeValues(1, static_cast<int>(values.size()), values.data());
  return model;
}

using ModelConfigurationTest = TempDirectory;
using UaSaFileTest = TempDirectory;

// Twenty objects made back to back must each get a distinct file. Leaving the block destroys them
// all and the count drops to 0, so destruction deletes each store file.
TEST_F(ModelConfigurationTest, TemporaryFilesAreUniqueAndGoWithTheirConfiguration) {
  {
    // Made in the same instant, as at load: every one its own file.
    std::vector<Owned<ModelConfiguration>> many;
    for (int i = 0; i < 20; ++i) many.emplace_back(new ModelConfiguration);
    EXPECT_EQ(filesInTemp(), 20);
    for (auto &m : many) EXPECT_EQ(fs::path(m->storePath().c_str()).parent_path(), dir_);
    // The count stays at 20 after resetValues. The next test shows that the old path is gone, so
    // resetValues replaces the store file rather than only dropping it.
    many[3]->resetValues();
    EXPECT_EQ(filesInTemp(), 20);
  }
  EXPECT_EQ(filesInTemp(), 0);
}

// With TEMP unset, the store file falls back to std::filesystem::temp_directory_path(). TearDown
// restores the variable afterwards.
TEST_F(ModelConfigurationTest, WithoutTempTheSystemDirectoryServes) {
  unsetenv("TEMP");
  ModelConfiguration m;
  EXPECT_EQ(fs::path(m.storePath().c_str()).parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(fs::exists(m.storePath().c_str()));
  std::string path = m.storePath().c_str();
  m.resetValues();
  EXPECT_FALSE(fs::exists(path));
}

// setRuns refuses 0 runs. writeValues refuses a run count that differs from setRuns. The copy gets
// its own store path but reads back the same values. outputName gives nullptr outside [0,
// outputs).
TEST_F(ModelConfigurationTest, ValuesFromMemoryAndCopies) {
  ModelConfiguration m;
  const char *names[] = {"a", "b"};
  const double values[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(m.setRuns(0), 0);
  ASSERT_EQ(m.setRuns(3), 1);
  ASSERT_EQ(m.setNames(2, names), 1);
  EXPECT_EQ(m.writeValues(2, 2, values), 0);
  ASSERT_EQ(m.writeValues(2, 3, values), 1);
  ModelConfiguration copy(m);
  EXPECT_NE(copy.storePath(), m.storePath());
  SampleDesign back;
  ASSERT_EQ(copy.readValues(back), 1);
  ASSERT_EQ(back.filled(), 3);
  // Values are stored run by run: run 2 holds values[2*2] and values[2*2+1], that is 5 and 6, so
  // column 1 is 6.
  EXPECT_EQ(back.row(2)[1], 6);
  EXPECT_STREQ(copy.outputName(1), "b");
  EXPECT_EQ(copy.outputName(2), nullptr);
  EXPECT_EQ(copy.outputName(-1), nullptr);
  const char *missing[] = {"a", ""};
  // A name list containing an empty name is refused, and afterwards m has no name at index 0.
  EXPECT_EQ(m.setNames(2, missing), 0);
  EXPECT_EQ(m.outputName(0), nullptr);
}

// The file gives the output count, one name per line, a Time line, the run count, then the values.
// Only the first word of a name is kept, so "total AGB" becomes "total". The store holds 50 raw
// doubles, and the last value is 49 * 0.5 = 24.5.
TEST_F(ModelConfigurationTest, ModelOutputFile) {
  std::string text = "1\ntotal AGB\nTime = 0\n50\n";
  for (int i = 0; i < 50; ++i) text += std::to_string(i * 0.5) + "\n";
  ModelConfiguration m;
  m.setSource(write("front.txt", text));
  ASSERT_EQ(m.readModelOutputFile(), 1);
  EXPECT_EQ(m.runs(), 50);
  EXPECT_EQ(m.outputs(), 1);
  EXPECT_STREQ(m.outputName(0), "total");
  EXPECT_EQ(fs::file_size(m.storePath().c_str()), 50 * sizeof(double));
  SampleDesign values;
  ASSERT_EQ(m.readValues(values), 1);
  EXPECT_EQ(values.row(49)[0], 24.5);

  // Two outputs, three runs: one run per line or one value per line.
  ModelConfiguration a, b;
  // Values are separated by whitespace, so one run per line and one value per line must yield the
  // same 3 x 2 matrix.
  a.setSource(write("rows.txt", "2\nx\ny\nTime = no\n3\n1 2\n3 4\n5 6\n"));
  b.setSource(write("lines.txt", "2\nx\ny\nTime = no\n3\n1\n2\n3\n4\n5\n6\n"));
  ASSERT_EQ(a.readModelOutputFile(), 1);
  ASSERT_EQ(b.readModelOutputFile(), 1);
  SampleDesign va, vb;
  a.readValues(va);
  b.readValues(vb);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(va.row(r)[c], vb.row(r)[c]);
}

// Every case returns 0. The bad name "2nd" and "Time = yes" set lastError to the text shown. A
// zero run count, a zero output count, and 2 values for 3 runs fail without touching lastError,
// which the "before" marker makes visible.
TEST_F(ModelConfigurationTest, ModelOutputFileRefusals) {
  struct Case {
    const char *text, *error;
  } cases[] = {
      {"1\n2nd\nTime = 0\n1\n3\n", "PELMUX-1000: Incorrect model variable name"},
      {"1\ny\nTime = yes\n1\n3\n", "PELMUX-1000: model outputs cannot depends on time"},
      {"1\ny\nTime = 0\n0\n", nullptr},
      {"0\n", nullptr},
      {"1\ny\nTime = 0\n3\n1\n2\n", nullptr},
  };
  for (const Case &c : cases) {
    setLastError("before");
    ModelConfiguration m;
    m.setSource(write("bad.txt", c.text));
    EXPECT_EQ(m.readModelOutputFile(), 0) << c.text;
    EXPECT_STREQ(lastError(), c.error ? c.error : "before") << c.text;
  }
  // A missing source file fails. The name "dry-matter (t/ha)" is cut at the space and its dash
  // becomes an underscore.
  ModelConfiguration m;
  m.setSource((dir_ / "missing.txt").string());
  EXPECT_EQ(m.readModelOutputFile(), 0);
  m.setSource(write("names.txt", "1\ndry-matter (t/ha)\nTime = 0\n1\n2\n"));
  ASSERT_EQ(m.readModelOutputFile(), 1);
  EXPECT_STREQ(m.outputName(0), "dry_matter");
}

// A 255-character name and a source path containing a space must both survive writeSection and
// readSection unchanged. The "next" marker checks that reading stops exactly at the end of the
// section.
TEST_F(ModelConfigurationTest, SectionKeepsLongNamesWhole) {
  const std::string longName(255, 'n');
  const char *names[] = {longName.c_str(), "short"};
  const double values[] = {1.5, -2, 3.25, 4};
  ModelConfiguration m;
  m.setSource("model out.txt");
  m.setRuns(2);
  m.setNames(2, names);
  m.writeValues(2, 2, values);
  std::stringstream text;
  text.precision(10);
  m.writeSection(text);
  text << "\nnext";
  ModelConfiguration back;
  back.readSection(text);
  ASSERT_FALSE(text.fail());
  EXPECT_EQ(back.source(), "model out.txt");
  EXPECT_EQ(back.outputName(0), longName);
  EXPECT_STREQ(back.outputName(1), "short");
  SampleDesign v;
  ASSERT_EQ(back.readValues(v), 1);
  EXPECT_EQ(v.row(1)[0], 3.25);
  // Section and the file writer's empty line consumed: the next line follows.
  std::string next;
  std::getline(text, next);
  std::getline(text, next);
  EXPECT_EQ(next, "next");
}

// setSelectionWeight refuses index 2 of two selections and a negative weight. createEstimator maps
// codes 1, 3 and 5 to type 0. The copy constructor keeps the estimator and the weights.
// removeName(0) fails here, since only selections were set and no names were added.
TEST(SpopConfiguration, SelectionsWeightsAndEstimator) {
  SpopConfiguration s;
  const char *names[] = {"a", "b"};
  s.setSelections(2, names);
  EXPECT_EQ(s.selectionCount(), 2);
  EXPECT_EQ(s.setSelectionWeight(2, 1), 0);
  EXPECT_EQ(s.setSelectionWeight(0, -1), 0);
  EXPECT_EQ(s.setSelectionWeight(1, 0.5f), 1);
  s.createEstimator(2);
  EXPECT_EQ(s.estimator()->type(), kRegressionEstimator);
  for (auto [code, type] : {std::pair{0, 2}, {4, 1}, {6, 3}, {7, 4}, {1, 0}, {3, 0}, {5, 0}}) {
    s.createEstimator(code);
    EXPECT_EQ(s.estimator()->type(), type) << code;
  }
  s.createEstimator(7);
  SpopConfiguration copy(s);
  EXPECT_EQ(copy.estimator()->type(), kSobolEstimator);
  EXPECT_EQ(copy.selections()[1].weight, 0.5f);
  EXPECT_EQ(s.removeName(0), 0);
}

// Precision 10 matches sectionText, so texts written by s and by its read-back copy can be
// compared character for character.
std::string spopText(const SpopConfiguration &s) {
  std::ostringstream out;
  out.precision(10);
  s.writeSection(out);
  return out.str();
}

// Written text: name count, the names, selection count 0, an empty line, then -1 and 0. Reading it
// back leaves estimator() null. In the second stream a selection count of -1 sets failbit.
TEST(SpopConfiguration, SectionWithoutEstimatorOrSelections) {
  SpopConfiguration s;
  s.addName("y");
  s.addName("z");
  std::string text = spopText(s);
  EXPECT_EQ(text.rfind("2\ny\nz\n0\n\n-1\n0\n", 0), 0u) << text;
  // Every section the writer makes reads back.
  std::istringstream in(text);
  SpopConfiguration back;
  back.readSection(in);
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(back.names().size(), 2u);
  EXPECT_EQ(back.estimator(), nullptr);
  std::istringstream negative("0\n-1\n\n-1\n0\n");
  back.readSection(negative);
  EXPECT_TRUE(negative.fail());
}

// Each of the 21 values k of output 0 must read back to a relative 1e-9, and the kurtosis must
// match as well. Writing the read-back copy again must reproduce the text exactly.
TEST(SpopConfiguration, SectionRoundTripWithRegressionAndStatistics) {
  auto factors = makeFactors("uuu");
  SampleDesign sample = latinHypercube(40, 3, 4);
  SampleDesign y = outputsOf(sample, [](const double *x) { return x[0] + 3 * x[1] * x[2]; });
  SpopConfiguration s;
  const char *names[] = {"out"};
  s.setSelections(1, names);
  s.setSelectionWeight(0, 0.25f);
  s.createEstimator(2);
  // The cast relies on code 2 creating kRegressionEstimator, as the previous test checks.
  auto &e = static_cast<RegressionEstimator &>(*s.estimator());
  e.setFactorCount(3);
  e.setOutputCount(1);
  ASSERT_EQ(e.compute(*factors, sample, y), 1);
  s.uaStatistics().compute(names, y);
  std::string text = spopText(s);
  std::istringstream in(text);
  SpopConfiguration back;
  back.readSection(in);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(back.selections()[0].name, "out");
  EXPECT_EQ(back.selections()[0].weight, 0.25f);
  ASSERT_NE(back.estimator(), nullptr);
  auto &r = static_cast<RegressionEstimator &>(*back.estimator());
  for (int k = 0; k < 21; ++k) {
    double a[3], b[3];
    e.getValue(0, k, a);
    ASSERT_EQ(r.getValue(0, k, b), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(a[i])));
  }
  EXPECT_NEAR(back.uaStatistics().kurtosis(0), s.uaStatistics().kurtosis(0), 1e-9);
  EXPECT_EQ(spopText(back), text);
}

// The Prep section's own round trip belongs to the sample configuration;
// here the state holds the Model and Spop sections only.
TEST_F(UaSaFileTest, StateRoundTrip) {
  // With no Prep section set, the file opens with the heading line "No Prep Configuration". The
  // mean of 1, 2 and 4 is 7/3.
  ToolboxState state;
  const char *names[] = {"y"};
  state.replaceModel(modelOf("y", {1, 2, 4}));
  SpopConfiguration spop;
  spop.addName("y");
  spop.setSelections(1, names);
  SampleDesign y = matrixOf({{1}, {2}, {4}});
  spop.uaStatistics().compute(names, y);
  state.replaceSpop(spop);
  std::string file = (dir_ / "state.txt").string();
  ASSERT_EQ(state.writeUaSaFile(file.c_str()), 1);
  std::ifstream in(file);
  std::string heading;
  std::getline(in, heading);
  EXPECT_EQ(heading, "No Prep Configuration");

  ToolboxState back;
  ASSERT_EQ(back.readUaSaFile(file.c_str()), 1);
  EXPECT_EQ(back.uaSaFileName(), file.c_str());
  EXPECT_EQ(back.modelPresent(), 1);
  EXPECT_EQ(back.spopPresent(), 1);
  EXPECT_EQ(back.model().runs(), 3);
  SampleDesign v;
  ASSERT_EQ(back.model().readValues(v), 1);
  EXPECT_EQ(v.row(2)[0], 4);
  // Without the Prep section's matrix text the stream keeps 6 digits.
  EXPECT_NEAR(back.spop().uaStatistics().mean(0), 7.0 / 3, 1e-5);
  EXPECT_EQ(back.spop().selectionCount(), 1);
  // A file that does not exist makes readUaSaFile return 0.
  EXPECT_EQ(back.readUaSaFile((dir_ / "none.txt").c_str()), 0);
}

// Reading a file that has no Model section keeps the model the reader already held, so "kept"
// survives.
TEST_F(UaSaFileTest, MissingModelSectionLeavesTheModel) {
  ToolboxState written;
  written.replaceSpop(SpopConfiguration());
  std::string file = (dir_ / "nomodel.txt").string();
  ASSERT_EQ(written.writeUaSaFile(file.c_str()), 1);
  ToolboxState back;
  back.replaceModel(modelOf("kept", {9}));
  ASSERT_EQ(back.readUaSaFile(file.c_str()), 1);
  EXPECT_STREQ(back.model().outputName(0), "kept");
}

TEST_F(UaSaFileTest, FileOfAFreshStateLoadsBack) {
  // Every section present and the preparation without statistics: the
  // flag line must be read whole before the factors follow.
  ToolboxState fresh;
  fresh.replacePrep(PrepConfiguration());
  fresh.replaceModel(ModelConfiguration());
  fresh.replaceSpop(SpopConfiguration());
  std::string file = (dir_ / "fresh.txt").string();
  ASSERT_EQ(fresh.writeUaSaFile(file.c_str()), 1);
  ToolboxState back;
  EXPECT_EQ(back.readUaSaFile(file.c_str()), 1);
}

// operator<< must write exactly the file's text, and operator>> must read it back. Unlike
// readUaSaFile, the stream operator leaves uaSaFileName empty.
TEST_F(UaSaFileTest, StreamOperatorsCarryTheSameText) {
  ToolboxState state;
  const char *names[] = {"y"};
  state.replaceModel(modelOf("y", {1, 2, 4}));
  SpopConfiguration spop;
  spop.setSelections(1, names);
  state.replaceSpop(spop);
  std::string file = (dir_ / "state.txt").string();
  ASSERT_EQ(state.writeUaSaFile(file.c_str()), 1);
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::stringstream text;
  text << state;
  EXPECT_EQ(text.str(), written);
  ToolboxState back;
  text >> back;
  EXPECT_FALSE(text.fail());
  EXPECT_EQ(back.prepPresent(), 0);
  EXPECT_EQ(back.modelPresent(), 1);
  EXPECT_EQ(back.spopPresent(), 1);
  EXPECT_EQ(back.model().runs(), 3);
  EXPECT_EQ(back.spop().selectionCount(), 1);
  EXPECT_TRUE(back.uaSaFileName().empty());
}

}  // namespace
