// A file's design is analysed only as it drew its sample: a FAST design's
// groups hold the factors their curves were drawn for, a replicated Latin
// hypercube's strata are its sample's, and what a load takes a save writes
// back as it was taken. Also the saves' and loads' bounds and messages.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/tests/DesignSessions.h"
#include "toolbox/tests/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &l : lines) text += l + "\n";
  return text;
}

std::size_t lineAt(const std::vector<std::string> &lines, const std::string &line) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return lines.size();
}

class DesignAsDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-design-as-drawn-");
    pelmux_delAllFactors();
  }
  void TearDown() override {
    pelmux_delAllFactors();
    toolboxState().setUaSaFileName("");
    fs::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }

  // Uniform factors x1 .. xn sampled by the design, the sample saved to
  // "saved.txt" and its outputs analysed into "uasa.txt"; the sample file's lines.
  std::vector<std::string> saved(int n, const char *method, std::vector<int> settings, bool correlated = false) {
    const double range[] = {0, 1};
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(pelmux_addFactor("uniform", ("x" + std::to_string(i)).c_str(), nullptr, range), 1) << error();
    if (correlated) {
      std::vector<double> identity(n * n, 0);
      for (int i = 0; i < n; ++i) identity[i * n + i] = 1;
      EXPECT_EQ(pelmux_setCorrelation("iman-conover", n * n, identity.data()), 1) << error();
    }
    EXPECT_EQ(pelmux_setMethod(method, settings.data()), 1) << error();
    std::vector<double> sample(n * 4096);
    EXPECT_EQ(pelmux_createSample(sample.data(), static_cast<int>(sample.size())), 1) << error();
    EXPECT_EQ(pelmux_saveSampleCfg(path("saved.txt").c_str()), 1) << error();
    const SampleDesign &s = toolboxState().prep().sample();
    std::vector<double> y;
    for (int r = 0; r < s.filled(); ++r) y.push_back(s.row(r)[0] + 2 * s.row(r)[1] * s.row(r)[n - 1]);
    const char *names[] = {"y"};
    EXPECT_EQ(pelmux_loadMdlOut(s.filled(), 1, names, y.data()), 1) << error();
    EXPECT_EQ(sessions::analyse().size(), 16u) << error();
    EXPECT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
    return linesOf(fileBytes(path("saved.txt")));
  }

  // The saved sample file and UA/SA file, each edited, are refused with
  // their codes and the reason, and leave the state as it was.
  void expectRefused(const std::function<void(std::vector<std::string> &)> &edit, const std::string &reason,
                     const std::string &label) {
    const std::string before = saveBoth("before");
    for (const char *file : {"saved.txt", "uasa.txt"}) {
      const bool uasa = file[0] == 'u';
      std::vector<std::string> lines = linesOf(fileBytes(path(file)));
      edit(lines);
      writeBytes(path("edited.txt"), joined(lines));
      if (uasa) {
        EXPECT_EQ(pelmux_loadUASAConf(path("edited.txt").c_str()), 0) << label;
        EXPECT_EQ(error(), "PELMUX-5007: Error reading the UA/SA configuration file: " + reason) << label;
      } else {
        EXPECT_EQ(pelmux_loadSampleCfg(path("edited.txt").c_str()), 0) << label;
        EXPECT_EQ(error(), "PELMUX-3004: Error reading sample configuration file: " + reason) << label;
      }
      EXPECT_EQ(saveBoth("after"), before) << label << " " << file;
    }
  }

  // The sample file and UA/SA file of the state, as one text.
  std::string saveBoth(const std::string &name) {
    EXPECT_EQ(pelmux_saveSampleCfg(path(name + ".sample").c_str()), 1) << error();
    EXPECT_EQ(pelmux_saveUASAConf(path(name + ".uasa").c_str()), 1) << error();
    return fileBytes(path(name + ".sample")) + fileBytes(path(name + ".uasa"));
  }

  fs::path dir_;
};

const std::string kCurvesMisfit =
    "the FAST design's curves do not match its sample: a factor oscillates at another factor's or group's frequency";

}  // namespace

// A member line edited to name another sampled factor of the set: the
// factor whose curves the group's block holds would be reported as the
// other's (before, f3's index was reported as f1's).
TEST_F(DesignAsDrawn, AFastGroupNamingAnotherFactorThanItsCurvesIsRefused) {
  const struct {
    int factors;
    std::vector<int> settings;
    std::string member, named;
  } cases[] = {
      {3, {2, 12345, 300, 1, 1, 2, -1}, "0\tx2", "0\tx3"},
      {3, {2, 12345, 300, 1, 1, 2, -1}, "0\tx1", "0\tx3"},
      {4, {2, 4242, 400, 1, 2, 3, -1}, "0\tx3", "0\tx4"},
      {4, {2, 4242, 400, 2, 1, 2, -1, 3, 4, -1}, "1\tx4", "1\tx1"},
  };
  for (const auto &c : cases) {
    pelmux_delAllFactors();
    const std::vector<std::string> lines = saved(c.factors, "fast", c.settings);
    ASSERT_LT(lineAt(lines, c.member), lines.size()) << c.member;
    // The file as saved loads.
    ASSERT_EQ(pelmux_loadSampleCfg(path("saved.txt").c_str()), 1) << error();
    expectRefused([&](std::vector<std::string> &l) { l[lineAt(l, c.member)] = c.named; }, kCurvesMisfit,
                  c.member + " as " + c.named);
  }
}

// Base size times replications is the run count, and the strata are the
// sample's: the counts swapped (20 and 4 read as 4 and 20) keep the product
// but place the strata in other runs (before, other indices without a word).
TEST_F(DesignAsDrawn, AReplicatedHypercubeReadWithOtherCountsIsRefused) {
  const std::string strata = "the replicated Latin hypercube strata do not match the sample";
  const std::vector<std::string> lines = saved(3, "rlhs", {12345, 20, 4}, true);
  const auto counts = [](const std::vector<std::string> &l) { return lineAt(l, "Replicated Latin Hypercube") + 5; };
  ASSERT_EQ(lines.at(counts(lines)), "20");
  ASSERT_EQ(lines.at(counts(lines) + 1), "4");
  expectRefused([&](std::vector<std::string> &l) { std::swap(l[counts(l)], l[counts(l) + 1]); }, strata,
                "base size and replications swapped");
}
