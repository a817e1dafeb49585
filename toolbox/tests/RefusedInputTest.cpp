// Bad input through the exports: a save that fails half-way keeps the old
// file, values that are not finite are refused by name, a file that is no
// UA/SA file (or breaks off) leaves the state, and sizes a file declares
// cost only what the file holds.
#include "platform/textfile/WholeFileReplacement.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Heap.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/factors/Distribution.h"
#include "toolbox/tests/ExportTestSupport.h"
#include "toolbox/tests/FactorTestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

const double kNormal[] = {0, 1, 0.01, 0.99};
constexpr int kRuns = 10;
// What reading a file of a few hundred bytes may take from the heap at once.
constexpr std::size_t kSmallFilePeak = std::size_t{1} << 20;

// A writer's text holding the one uniform factor "u", with n copies of it
// (u0, u1, ...) in its place and the correlation matrix section left empty.
std::string uniformsWithoutMatrixRows(const std::string &text, int n) {
  const std::string one = "1 Distributions:\n", type = "Uniform\nu";
  const std::size_t head = text.find(one), links = text.find("Correlation information\n", head);
  const std::string record = text.substr(head + one.size(), links - head - one.size());
  std::string factors = std::to_string(n) + " Distributions:\n";
  for (int i = 0; i < n; ++i) factors += std::string(record).insert(type.size(), std::to_string(i));
  factors += "Correlation information\n";
  for (int i = 0; i < n; ++i) factors += "0 -1 0 \n";
  factors += "Correlation Matrix:\n";
  return std::string(text).replace(head, text.find("Stein Information:", head) - head, factors);
}

std::vector<std::string> folderEntries(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string methodName() {
  char name[PELMUX_METHOD_NAME_SIZE] = {};
  return pelmux_getMethod(name, sizeof name - 1) == 1 ? name : "";
}

std::string firstOutputName() {
  int runs = 0, outputs = 0;
  char name[PELMUX_OUTPUT_NAME_SIZE] = {};
  char *names[] = {name};
  std::vector<double> values(kRuns * 4);
  if (pelmux_getMdlOut(&runs, &outputs, names, 0, sizeof name - 1, values.data(), 1) != 1) return "";
  return name;
}

class RefusedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-refused-");
    pelmux_cleanError();
  }
  void TearDown() override {
    pelmux_delAllFactors();
    fs::remove_all(dir_);
  }
  fs::path path(const char *name) const { return dir_ / name; }

  // Three normal factors in a Latin hypercube of kRuns rows, and one output.
  void prepareAnalysis(const char *output = "y") {
    const FactorRecord records[] = {
        {"normal", "a", nullptr, kNormal}, {"normal", "b", nullptr, kNormal}, {"normal", "c", nullptr, kNormal}};
    std::vector<double> sample(3 * kRuns);
    ASSERT_EQ(pelmux_prep(3, records, "no-method", 0, nullptr, "lhs", std::vector<int>{1, kRuns}.data(), sample.data(),
                          static_cast<int>(sample.size())),
              1)
        << error();
    std::vector<double> y(kRuns);
    for (int r = 0; r < kRuns; ++r) y[r] = sample[3 * r] + 2 * sample[3 * r + 1];
    const char *names[] = {output};
    ASSERT_EQ(pelmux_loadMdlOut(kRuns, 1, names, y.data()), 1) << error();
  }

  fs::path dir_;
};

TEST_F(RefusedInput, AFailedSaveLeavesThePreviousFileByteIdentical) {
  const struct {
    const char *file;
    int (*save)(const char *);
    const char *text;
  } saves[] = {
      {"sample.txt", pelmux_saveSampleCfg, "PELMUX-3007: Error saving sample configuration file"},
      {"uasa.txt", pelmux_saveUASAConf, "PELMUX-5008: Error saving the UA/SA configuration file"},
      {"factors.txt", pelmux_saveFactorCfg, "PELMUX-1021: Error writing factors file"},
  };
  prepareAnalysis();
  for (const auto &s : saves) ASSERT_EQ(s.save(path(s.file).c_str()), 1) << s.file << ": " << error();
  std::vector<std::string> before;
  for (const auto &s : saves) before.push_back(fileBytes(path(s.file)));
  const std::vector<std::string> entries = folderEntries(dir_);

  // The text writer refuses a value that is not finite, past the first rows
  // of the sample and past the factors of the factors file.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(toolboxState().prep().sample().setElement(kRuns / 2, 1, nan), 1);
  SampleDesign &stein = currentFactorSet().steinSample();
  stein.clear();
  ASSERT_EQ(stein.setSize(1, 1), 1);
  stein.appendRow(&nan);

  for (std::size_t i = 0; i < std::size(saves); ++i) {
    EXPECT_EQ(saves[i].save(path(saves[i].file).c_str()), 0) << saves[i].file;
    EXPECT_EQ(error(), saves[i].text);
    EXPECT_EQ(fileBytes(path(saves[i].file)), before[i]) << saves[i].file;
  }
  // No temporary file is left beside them.
  EXPECT_EQ(folderEntries(dir_), entries);
  currentFactorSet().clearSteinSample();
}

// Each save, over targets of every shape it may meet: a file of mode 0600
// keeps its mode, a FIFO and a link to one are refused and stay as they were,
// a name of 250 bytes is saved, and a file-size limit (in a child, where
// the limit binds only it) fails the save without ending the process and
// leaves the old file whole. Nothing is left beside any of them.
TEST_F(RefusedInput, SavesKeepWhatTheyReplace) {
  using Save = int (*)(const char *);
  const Save saves[] = {pelmux_saveSampleCfg, pelmux_saveUASAConf, pelmux_saveFactorCfg};
  prepareAnalysis();
  ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("pipe.txt", path("link.txt"));
  const std::string old = "the user's own\n";
  std::ofstream(path("kept.txt"), std::ios::binary) << old;
  fs::permissions(path("kept.txt"), fs::perms(0600));
  const std::string longName = std::string(246, 'n') + ".txt";
  const auto entries = folderEntries(dir_);
  for (const Save save : saves) {
    EXPECT_EQ(save(path("kept.txt").c_str()), 1) << error();
    EXPECT_EQ(fs::status(path("kept.txt")).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(save(path("pipe.txt").c_str()), 0);
    EXPECT_EQ(save(path("link.txt").c_str()), 0);
    EXPECT_EQ(fs::status(path("pipe.txt")).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_EQ(save(path(longName.c_str()).c_str()), 1) << error();
    fs::remove(path(longName.c_str()));
    std::ofstream(path("kept.txt"), std::ios::binary | std::ios::trunc) << old;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{8, 8};
      qelm::platform::keepRunningPastFileSizeLimit();
      ::_exit(::setrlimit(RLIMIT_FSIZE, &limit) == 0 && save(path("kept.txt").c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fileBytes(path("kept.txt")), old);
    EXPECT_EQ(folderEntries(dir_), entries);
  }
}

TEST_F(RefusedInput, ASaveIntoAMissingFolderCreatesNothing) {
  prepareAnalysis();
  EXPECT_EQ(pelmux_saveSampleCfg(path("absent/sample.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-3006: output file locked");
  EXPECT_EQ(pelmux_saveUASAConf(path("absent/uasa.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-5008: Error saving the UA/SA configuration file");
  EXPECT_FALSE(fs::exists(path("absent")));
}

TEST_F(RefusedInput, FactorsWhoseMomentsAreNotFiniteAreRefusedByName) {
  const struct {
    const char *type, *name;
    std::vector<double> params;
  } cases[] = {
      {"uniform", "wide", {-1e308, 1e308}},         // its width overflows
      {"triangular", "flat", {-1e308, 0, 1e308}},   // so does its range
      {"lognormal", "heavy", {0, 40, 0.01, 0.99}},  // exp(800) has no double
      {"piecewise uniform", "parts", {1, -1e308, 1e308, 1}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(pelmux_addFactor(c.type, c.name, nullptr, c.params.data()), 0) << c.name;
    EXPECT_EQ(error(),
              "PELMUX-1041: Factor " + std::string(c.name) + ": its mean or standard deviation is not a finite number");
    EXPECT_EQ(currentFactorSet().find(c.name), -1) << c.name;
  }
}

TEST_F(RefusedInput, AFactorsFileWhoseMomentsOverflowIsRefused) {
  const double narrow[] = {-1, 1};
  ASSERT_EQ(pelmux_addFactor("uniform", "u", nullptr, narrow), 1);
  ASSERT_EQ(pelmux_saveFactorCfg(path("factors.txt").c_str()), 1);
  std::string text = fileBytes(path("factors.txt"));
  const std::size_t at = text.find("-1\t1\t");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 4, "-1e308\t1e308");
  writeBytes(path("wide.txt"), text);
  ASSERT_EQ(pelmux_addFactor("constant", "kept", nullptr, narrow), 1);

  EXPECT_EQ(pelmux_loadFactorCfg(path("wide.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-1039: Error reading factors file");
  EXPECT_EQ(currentFactorSet().find("kept"), 1);
}

// The exports refuse such a factor; one that reaches the set past them (an
// older library's file, a caller of the inner classes) is still caught when
// its values are generated.
TEST_F(RefusedInput, AGeneratedValueThatIsNotFiniteIsRefusedByItsFactor) {
  ASSERT_EQ(pelmux_addFactor("normal", "a", nullptr, kNormal), 1);
  Owned<Uniform> wide(new Uniform);
  wide->setName("wide");
  wide->intervals.clear();
  wide->intervals.push_back(interval(-1e308, 1e308));
  FactorLink link;
  link.name = wide->name;
  link.sampled = 1;
  ASSERT_EQ(currentFactorSet().add(std::move(wide), std::move(link)), 1);
  ASSERT_EQ(pelmux_setMethod("lhs", std::vector<int>{1, kRuns}.data()), 1) << error();

  std::vector<double> sample(2 * kRuns, -7);
  EXPECT_EQ(pelmux_createSample(sample.data(), static_cast<int>(sample.size())), 0);
  EXPECT_EQ(error(), "PELMUX-3013: Factor wide: a generated value is not a finite number");
  EXPECT_EQ(sample, std::vector<double>(2 * kRuns, -7));
  EXPECT_EQ(toolboxState().prep().sample().filled(), 0);
}

TEST_F(RefusedInput, ModelOutputsThatAreNotFiniteAreRefusedByRunAndOutput) {
  const char *names[] = {"a", "b"};
  const double good[] = {1, 2, 3, 4};
  ASSERT_EQ(pelmux_loadMdlOut(2, 2, names, good), 1);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> values;
    const char *text;
  } cases[] = {
      {{1, 2, 3, nan}, "PELMUX-4008: Model output b of run 2 is not a finite number"},
      {{inf, 2, 3, 4}, "PELMUX-4008: Model output a of run 1 is not a finite number"},
      {{1, 2, -inf, nan}, "PELMUX-4008: Model output a of run 2 is not a finite number"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(pelmux_loadMdlOut(2, 2, names, c.values.data()), 0);
    EXPECT_EQ(error(), c.text);
    int runs = 0, outputs = 0;
    char a[8] = {}, b[8] = {};
    char *buffers[] = {a, b};
    double stored[4] = {};
    ASSERT_EQ(pelmux_getMdlOut(&runs, &outputs, buffers, 0, 7, stored, 2), 1);
    EXPECT_EQ(std::vector<double>(stored, stored + 4), std::vector<double>(good, good + 4));
  }
}

TEST_F(RefusedInput, AUaSaFileThatIsRefusedLeavesTheStateAsItWas) {
  prepareAnalysis("y");
  ASSERT_EQ(pelmux_saveUASAConf(path("good.txt").c_str()), 1) << error();
  const std::string good = fileBytes(path("good.txt"));
  // The state the refused files must leave: another design, another output.
  ASSERT_EQ(pelmux_setMethod("random", std::vector<int>{9, kRuns}.data()), 1);
  std::vector<double> z(kRuns, 1.5);
  const char *names[] = {"z"};
  ASSERT_EQ(pelmux_loadMdlOut(kRuns, 1, names, z.data()), 1);

  std::string badCode = good;
  badCode.replace(badCode.find("\n2\nLatin Hypercube"), 2, "\n9");
  std::string badRuns = good;
  const std::size_t model = badRuns.find("Model Configuration\n");
  badRuns.replace(badRuns.find('\n', badRuns.find('\n', model) + 1) + 1, 2, "x");
  const struct {
    const char *label;
    std::string bytes;
  } cases[] = {
      {"three lines of text", "one\ntwo\nthree\n"},
      {"a workbook", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml\n\x01\x02"},
      {"truncated in the sample", good.substr(0, good.size() / 8)},
      {"truncated in the model section", good.substr(0, model + 25)},
      {"an unknown design code", badCode},
      {"a word for the run count", badRuns},
  };
  for (const auto &c : cases) {
    writeBytes(path("bad.txt"), c.bytes);
    EXPECT_EQ(pelmux_loadUASAConf(path("bad.txt").c_str()), 0) << c.label;
    EXPECT_EQ(error(), "PELMUX-5007: Error reading the UA/SA configuration file") << c.label;
    EXPECT_EQ(methodName(), "Random") << c.label;
    EXPECT_EQ(firstOutputName(), "z") << c.label;
    EXPECT_TRUE(toolboxState().uaSaFileName().empty()) << c.label;
  }
}

TEST_F(RefusedInput, AUaSaFileAfterAByteOrderMarkLoads) {
  prepareAnalysis("y");
  ASSERT_EQ(pelmux_saveUASAConf(path("good.txt").c_str()), 1) << error();
  writeBytes(path("marked.txt"), "\xEF\xBB\xBF" + fileBytes(path("good.txt")));
  ASSERT_EQ(pelmux_setMethod("random", std::vector<int>{9, kRuns}.data()), 1);
  std::vector<double> z(kRuns, 1.5);
  const char *names[] = {"z"};
  ASSERT_EQ(pelmux_loadMdlOut(kRuns, 1, names, z.data()), 1);

  EXPECT_EQ(pelmux_loadUASAConf(path("marked.txt").c_str()), 1) << error();
  EXPECT_EQ(methodName(), "Latin Hypercube");
  EXPECT_EQ(firstOutputName(), "y");
}

// Files whose header declares far more values than they hold: refused after
// reading what is there, never by reserving what the header claims.
TEST_F(RefusedInput, DeclaredSizesCostOnlyWhatTheFileHolds) {
  // Every writer's file of one uniform factor, made 1,000 factors (a matrix
  // of 4 MB) whose correlation matrix section holds no rows.
  const double range[] = {0, 10};
  ASSERT_EQ(pelmux_addFactor("uniform", "u", nullptr, range), 1) << error();
  ASSERT_EQ(pelmux_saveFactorCfg(path("factors.txt").c_str()), 1) << error();
  ASSERT_EQ(pelmux_saveSampleCfg(path("uniforms.txt").c_str()), 1) << error();
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  for (const char *name : {"factors.txt", "uniforms.txt", "uasa.txt"})
    writeBytes(path(name), uniformsWithoutMatrixRows(fileBytes(path(name)), 1000));
  ASSERT_EQ(pelmux_delAllFactors(), 1);

  prepareAnalysis();
  ASSERT_EQ(pelmux_saveSampleCfg(path("sample.txt").c_str()), 1);
  std::string millions = fileBytes(path("sample.txt"));
  millions.replace(millions.find('\n') + 1, std::to_string(kRuns).size(), "50000000");
  writeBytes(path("millions.txt"), millions);

  const fs::path data = PELMUX_TEST_DATA;
  const struct {
    const char *label;
    fs::path file;
    int (*load)(const char *);
    const char *text;
  } cases[] = {
      // The statistics section declares a factor count whose square is 43 GB.
      // Its sample's row 13 is cut short: read on from the next line, it
      // would reach the statistics section.
      {"statistics", data / "statistics-declared-count.txt", pelmux_loadSampleCfg,
       "PELMUX-3004: Error reading sample configuration file: matrix row 13 does not hold 3 values"},
      // The UA/SA file's sample declares 8 rows of 744,160,317 columns.
      {"UA/SA sample", data / "sample-declared-columns.txt", pelmux_loadUASAConf,
       "PELMUX-5007: Error reading the UA/SA configuration file"},
      // Millions of rows declared, ten in the text: refused on the count.
      {"sample rows", path("millions.txt"), pelmux_loadSampleCfg,
       "PELMUX-3004: Error reading sample configuration file"},
      // A correlation matrix section without its rows, after 1,000 factors.
      {"factors' matrix", path("factors.txt"), pelmux_loadFactorCfg, "PELMUX-1039: Error reading factors file"},
      {"sample's matrix", path("uniforms.txt"), pelmux_loadSampleCfg,
       "PELMUX-3004: Error reading sample configuration file"},
      {"UA/SA matrix", path("uasa.txt"), pelmux_loadUASAConf,
       "PELMUX-5007: Error reading the UA/SA configuration file"},
  };
  for (const auto &c : cases) {
    resetHeapPeak();
    const std::size_t before = heapBytesInUse();
    EXPECT_EQ(c.load(c.file.c_str()), 0) << c.label;
    EXPECT_EQ(error(), c.text) << c.label;
    EXPECT_LT(heapPeakBytes() - before, kSmallFilePeak) << c.label;
  }
  EXPECT_EQ(methodName(), "Latin Hypercube");
}

// A factors file declaring more factors than a sample of them could carry
// the correlations of is refused at its count, before a factor is read: the
// current factors and default truncations stay, and the heap is not touched.
TEST_F(RefusedInput, AFactorsFileDeclaringTooManyFactorsIsRefusedAtItsCount) {
  const double range[] = {0, 10};
  ASSERT_EQ(pelmux_addFactor("uniform", "u", nullptr, range), 1) << error();
  ASSERT_EQ(pelmux_saveFactorCfg(path("one.txt").c_str()), 1) << error();
  const std::string one = fileBytes(path("one.txt"));
  // The file of one factor with its count line made `count` and its
  // truncations 0.1 and 0.9.
  auto declaring = [&](const char *name, const std::string &count) {
    std::string text = one;
    text.replace(text.find("1 Distributions:"), 1, count);
    text.replace(text.find("0.001\t0.999"), 11, "0.1\t0.9");
    writeBytes(path(name), text);
    return path(name);
  };
  const std::string bound = std::to_string(PELMUX_FACTORS_FILE_MAX_FACTORS);
  const std::string past = std::to_string(PELMUX_FACTORS_FILE_MAX_FACTORS + 1);
  const struct {
    const char *label;
    fs::path file;
    const char *text;
  } cases[] = {
      // 30,000 constants, each the parent of the next.
      {"a chain of 30,000", fs::path(PELMUX_TEST_DATA) / "factors-chain-30000.txt",
       "PELMUX-1042: Error reading factors file: 30000 factors declared, at most 10000"},
      {"one past the bound", declaring("past.txt", past),
       "PELMUX-1042: Error reading factors file: 10001 factors declared, at most 10000"},
      // At the bound the factors are read, and the one the file holds is too few.
      {"the bound", declaring("bound.txt", bound), "PELMUX-1039: Error reading factors file"},
      {"a negative count", declaring("negative.txt", "-1"), "PELMUX-1039: Error reading factors file"},
  };
  for (const auto &c : cases) {
    resetHeapPeak();
    const std::size_t before = heapBytesInUse();
    EXPECT_EQ(pelmux_loadFactorCfg(c.file.c_str()), 0) << c.label;
    EXPECT_EQ(error(), c.text) << c.label;
    EXPECT_LT(heapPeakBytes() - before, kSmallFilePeak) << c.label;
    EXPECT_EQ(defaultLeftTruncation(), 0.001) << c.label;
    char type[PELMUX_FACTOR_TYPE_SIZE] = {};
    EXPECT_EQ(pelmux_getFactorType("u", type, sizeof type), 1) << c.label;
  }
  // The file of one factor reads as before, its truncations with it.
  EXPECT_EQ(pelmux_loadFactorCfg(declaring("one again.txt", "1").c_str()), 1) << error();
  EXPECT_EQ(defaultLeftTruncation(), 0.1);
  setDefaultTruncations(0.001, 0.999);
}

}  // namespace
