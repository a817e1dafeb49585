// A file's design is analysed only as it drew its sample: a FAST design's
// groups hold the factors their curves were drawn for, a replicated Latin
// hypercube's strata are its sample's, and what a load takes a save writes
// back as it was taken. Also the saves' and loads' bounds and messages.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ModelConfiguration.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/factors/Distribution.h"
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

class DesignAsDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-design-as-drawn-");
    pelmux_delAllFactors();
    left_ = defaultLeftTruncation();
    right_ = defaultRightTruncation();
  }
  // The files loaded here set the default truncations; the tests after these
  // in the same process expect the ones they found.
  void TearDown() override {
    pelmux_delAllFactors();
    setDefaultTruncations(left_, right_);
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
  double left_ = 0, right_ = 0;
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

namespace {

// Each file of a state, edited, is either refused by its load with the
// load's code and a message, or comes back from a save, a load and a second
// save as the first save wrote it, also when the UA/SA file read is saved as
// a sample file.
struct Edit {
  const char *label;
  const char *line;    // the line as saved
  const char *edited;  // what it becomes
  bool refused;
};

const Edit kEdits[] = {
    {"generated flag 2", "0", "2", true},
    {"generated flag -1", "0", "-1", true},
    {"generated flag 10^8", "0", "100000000", true},
    {"generated flag 1e8", "0", "1e8", true},
    {"generated flag 1", "0", "1", false},
    {"uniform's left bound above its right", "0\t1\t1", "1\t0\t1", true},
    {"uniform's bounds equal", "0\t1\t1", "1\t1\t1", true},
    {"uniform's weight 2", "0\t1\t1", "0\t1\t2", true},
    {"uniform's weight 0", "0\t1\t1", "0\t1\t0", true},
    {"a factor's flag 2", "1\t1", "2\t1", true},
    {"a factor's flag -1", "1\t1", "-1\t1", true},
    {"default truncations swapped", "0.001\t0.999", "0.999\t0.001", false},
    {"default truncations widened", "0.001\t0.999", "0.0001\t0.9999", false},
};

}  // namespace

TEST_F(DesignAsDrawn, EditsALoadWouldNormaliseAreRefusedOrComeBackAsLoaded) {
  saved(2, "lhs", {12345, 8});
  for (const Edit &e : kEdits) {
    for (const char *file : {"saved.txt", "uasa.txt"}) {
      const bool uasa = file[0] == 'u';
      const auto load = uasa ? pelmux_loadUASAConf : pelmux_loadSampleCfg;
      const auto save = uasa ? pelmux_saveUASAConf : pelmux_saveSampleCfg;
      std::vector<std::string> lines = linesOf(fileBytes(path(file)));
      // The generated flag is the section's first line; the others are found by their text.
      const std::size_t at = std::string(e.label).starts_with("generated") ? (uasa ? 1 : 0) : lineAt(lines, e.line);
      ASSERT_LT(at, lines.size()) << e.label;
      ASSERT_EQ(lines[at], e.line) << e.label;
      lines[at] = e.edited;
      writeBytes(path("edited.txt"), joined(lines));
      const std::string label = std::string(e.label) + " in " + file;
      if (e.refused) {
        EXPECT_EQ(load(path("edited.txt").c_str()), 0) << label;
        EXPECT_TRUE(error().starts_with(uasa ? "PELMUX-5007: Error reading the UA/SA configuration file"
                                             : "PELMUX-3004: Error reading sample configuration file"))
            << label << ": " << error();
        continue;
      }
      ASSERT_EQ(load(path("edited.txt").c_str()), 1) << label << ": " << error();
      ASSERT_EQ(save(path("first.txt").c_str()), 1) << label << ": " << error();
      ASSERT_EQ(pelmux_saveSampleCfg(path("first.sample").c_str()), 1) << label << ": " << error();
      ASSERT_EQ(load(path("first.txt").c_str()), 1) << label << ": " << error();
      ASSERT_EQ(save(path("second.txt").c_str()), 1) << label << ": " << error();
      EXPECT_EQ(fileBytes(path("second.txt")), fileBytes(path("first.txt"))) << label;
      ASSERT_EQ(pelmux_loadSampleCfg(path("first.sample").c_str()), 1) << label << ": " << error();
      ASSERT_EQ(pelmux_saveSampleCfg(path("second.sample").c_str()), 1) << label << ": " << error();
      EXPECT_EQ(fileBytes(path("second.sample")), fileBytes(path("first.sample"))) << label;
    }
  }
}

// A save to a name no file can have (300 bytes, beyond the 255 a folder
// entry takes) is refused as a file that cannot be opened, and leaves no
// file (before, the sample file's save answered PELMUX-3007).
TEST_F(DesignAsDrawn, ASaveToANameNoFileCanHaveIsRefusedAtItsOpening) {
  saved(2, "lhs", {12345, 8});
  const std::string name = path(std::string(296, 'n') + ".txt");
  const struct {
    int (*save)(const char *);
    const char *text;
  } saves[] = {
      {pelmux_saveSampleCfg, "PELMUX-3006: output file locked"},
      {pelmux_saveFactorCfg, "PELMUX-1021: Error opening file for output"},
      {pelmux_saveUASAConf, "PELMUX-5008: Error saving the UA/SA configuration file"},
  };
  for (const auto &s : saves) {
    EXPECT_EQ(s.save(name.c_str()), 0) << s.text;
    EXPECT_EQ(error(), s.text);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 2u);  // saved.txt and uasa.txt
}

// A FAST design of more groups than factors is refused before any group is
// made (before, 2,147,483,647 groups overflowed the end of the list and
// took gigabytes before the allocation failed); the design set stays.
TEST_F(DesignAsDrawn, MoreFastGroupsThanFactorsAreRefusedAtOnce) {
  saved(3, "lhs", {12345, 8});
  for (int groups : {4, 1000, INT_MAX}) {
    const int settings[] = {2, 12345, 300, groups, 1, -1, 2, -1, 3, -1};
    EXPECT_EQ(pelmux_setMethod("fast", settings), 0) << groups;
    EXPECT_EQ(error(), "PELMUX-2007: Fast computation, wrong number of groups") << groups;
    char name[64] = {};
    ASSERT_EQ(pelmux_getMethod(name, sizeof name - 1), 1);
    EXPECT_STREQ(name, "Latin Hypercube") << groups;
  }
  // As many groups as factors, each of one factor, are taken.
  const int three[] = {2, 12345, 300, 3, 1, -1, 2, -1, 3, -1};
  EXPECT_EQ(pelmux_setMethod("fast", three), 1) << error();
}

// Under a file-size limit the outputs cannot go into the toolbox's own
// temporary file: the load names that file and the reason (before, it said
// "Wrong model outputs file", blaming the file it was given).
TEST_F(DesignAsDrawn, ATemporaryFileThatCannotBeWrittenIsNamedWithTheReason) {
  saved(2, "lhs", {12345, 8});
  const std::string outputs = path("outputs.txt");
  std::string text = "1\ntotal AGB\nTime = 0\n1000\n";
  for (int r = 0; r < 1000; ++r) text += std::to_string(r * 0.5) + "\n";
  writeBytes(outputs, text);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<double> values(1000, 1.5);
    const char *names[] = {"y"};
    const int fromFile = pelmux_loadMdlOutFile(outputs.c_str());
    std::string said = std::to_string(fromFile) + "\n" + error() + "\n";
    const int fromMemory = pelmux_loadMdlOut(1000, 1, names, values.data());
    said += std::to_string(fromMemory) + "\n" + error() + "\n";
    [[maybe_unused]] const ssize_t written = ::write(channel[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string said;
  char block[4096];
  for (ssize_t got; (got = ::read(channel[0], block, sizeof block)) > 0;) said.append(block, got);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::vector<std::string> lines = linesOf(said);
  ASSERT_EQ(lines.size(), 4u) << said;
  const std::string reason = " could not be written: it would be larger than the size limit on files";
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(lines[i], "0") << said;
    const std::string code = i == 0 ? "PELMUX-4004" : "PELMUX-4003";
    EXPECT_TRUE(lines[i + 1].starts_with(code + ": The toolbox's temporary file " + std::string(temporaryDirectory())))
        << lines[i + 1];
    EXPECT_TRUE(lines[i + 1].ends_with(reason)) << lines[i + 1];
  }
}
