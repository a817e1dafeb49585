// Counts a file declares against the text that follows them: a file the
// toolbox saved, with one count made larger than its text can hold, is
// refused by its load's usual code before memory is taken for the count; a
// count the text does hold still reads, in every encoding the readers take.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Heap.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/tests/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace declared_counts_test {
namespace {

const double kUniform[] = {0, 1};
// What loading or analysing a file of a few kilobytes may take from the heap
// at once.
constexpr std::size_t kSmallFilePeak = std::size_t{1} << 20;
constexpr int kRuns = 8;

// The text with the line `offset` lines after the first line that reads
// `anchor` replaced by `value`.
std::string withLine(const std::string &text, const std::string &anchor, int offset, const std::string &value) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != anchor) ++at;
  if (at == lines.size() || at + offset >= lines.size()) {
    ADD_FAILURE() << "no line " << offset << " from " << anchor;
    return text;
  }
  lines.at(at + offset) = value;
  std::string out;
  for (const auto &line : lines) out += line + "\n";
  return out;
}

// The text as UTF-16 (little-endian, with its mark) or with CR line ends.
std::string asUtf16(const std::string &text) {
  std::string out = "\xFF\xFE";
  for (char c : text) out += std::string{c, '\0'};
  return out;
}
std::string withCrEnds(std::string text) {
  for (char &c : text)
    if (c == '\n') c = '\r';
  return text;
}

// A model-output file of one output over kRuns runs, as the front end writes it.
std::string modelOutputText() {
  std::string text = "1\ny\nTime = 0\n" + std::to_string(kRuns) + "\n";
  for (int r = 0; r < kRuns; ++r) text += std::to_string(r) + ".25\n";
  return text;
}

class DeclaredCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-declared-counts-");
    pelmux_delAllFactors();
    pelmux_cleanError();
  }
  void TearDown() override {
    pelmux_delAllFactors();
    fs::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }

  // Three uniform factors and the design set on them; its sample made when
  // `generate` holds.
  void design(const char *method, std::vector<int> settings, bool generate = true) {
    pelmux_delAllFactors();
    for (const char *name : {"x1", "x2", "x3"})
      ASSERT_EQ(pelmux_addFactor("uniform", name, nullptr, kUniform), 1) << error();
    if (method == std::string("rlhs")) {
      const double identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      ASSERT_EQ(pelmux_setCorrelation("iman-conover", 9, identity), 1) << error();
    }
    ASSERT_EQ(pelmux_setMethod(method, settings.data()), 1) << error();
    if (!generate) return;
    std::vector<double> values(3 * 4096);
    ASSERT_EQ(pelmux_createSample(values.data(), static_cast<int>(values.size())), 1) << error();
  }

  // The saved sample configuration file of the design.
  std::string savedSample(const char *method, std::vector<int> settings) {
    design(method, std::move(settings));
    EXPECT_EQ(pelmux_saveSampleCfg(path("saved.txt").c_str()), 1) << error();
    return fileBytes(path("saved.txt"));
  }

  // The output y = x1 + 2 x2 over the sample in place, loaded and analysed:
  // the analysis's answer, the first index kind of each factor in `first`.
  int analyseSample(std::vector<double> &first) {
    const SampleDesign &sample = toolboxState().prep().sample();
    std::vector<double> y;
    for (int r = 0; r < sample.filled(); ++r) y.push_back(sample.row(r)[0] + 2 * sample.row(r)[1]);
    const char *names[] = {"y"};
    EXPECT_EQ(pelmux_loadMdlOut(sample.filled(), 1, names, y.data()), 1) << error();
    std::vector<std::vector<double>> indices(2 * PELMUX_MAX_INDEX_KINDS, std::vector<double>(3));
    std::vector<double *> rows;
    for (auto &k : indices) rows.push_back(k.data());
    double **tables[] = {rows.data(), rows.data() + PELMUX_MAX_INDEX_KINDS};
    const int answer = pelmux_getSAValues(tables, tables + 1, 1, 3);
    first = indices[0];
    return answer;
  }

  // A Latin hypercube of kRuns runs with one output, analysed, saved whole.
  std::string savedUaSa() {
    design("lhs", {12345, kRuns});
    std::vector<double> first;
    EXPECT_EQ(analyseSample(first), 1) << error();
    EXPECT_EQ(pelmux_saveUASAConf(path("saved.txt").c_str()), 1) << error();
    return fileBytes(path("saved.txt"));
  }

  fs::path dir_;
};

// Each file declares far more than its few kilobytes hold: the load answers
// its usual code and takes next to nothing from the heap.
TEST_F(DeclaredCounts, CountsTheTextCannotHoldAreRefusedBeforeMemoryIsTaken) {
  const std::string morris = savedSample("morris", {12345, 4, 4});
  const std::string rlhs = savedSample("rlhs", {12345, 8, 2});
  const std::string fast = savedSample("fast", {0, 12345, 105});
  const std::string uasa = savedUaSa();
  const std::string sampleRefused = "PELMUX-3004: Error reading sample configuration file";
  const std::string uasaRefused = "PELMUX-5007: Error reading the UA/SA configuration file";
  const struct {
    const char *label;
    std::string text;
    int (*load)(const char *);
    std::string message;
  } cases[] = {
      // The Morris design's executions, each a changed-factor line.
      {"Morris, 200,000,000 runs", withLine(morris, "Morris", 3, "200000000"), pelmux_loadSampleCfg, sampleRefused},
      {"Morris, INT32_MAX runs", withLine(morris, "Morris", 3, "2147483647"), pelmux_loadSampleCfg, sampleRefused},
      // More trajectories than runs, each a column of the analysis.
      {"Morris trajectories", withLine(morris, "Morris", 2, "2000000000"), pelmux_loadSampleCfg, sampleRefused},
      // Base design of 33,333,333 rows once: a stratum table of 10^8 rows.
      {"replicated LHS table",
       withLine(withLine(withLine(rlhs, "Replicated Latin Hypercube", 2, "33333333"), "Replicated Latin Hypercube", 5,
                         "33333333"),
                "Replicated Latin Hypercube", 6, "1"),
       pelmux_loadSampleCfg, sampleRefused},
      // More sampled factors than the design has, and unit records for them.
      {"FAST sampled factors", withLine(fast, "Fast", 4, "100000000"), pelmux_loadSampleCfg, sampleRefused},
      {"FAST unit records", withLine(withLine(fast, "Fast", 3, "100000000"), "Fast", 4, "100000000"),
       pelmux_loadSampleCfg, sampleRefused},
      // The regression records' outputs: 21 numbers each.
      {"UA/SA outputs", withLine(uasa, "indexes = yes", -2, "5000000"), pelmux_loadUASAConf, uasaRefused},
      {"UA/SA model runs", withLine(uasa, "Model Configuration", 2, "100000000"), pelmux_loadUASAConf, uasaRefused},
      {"model-output runs", withLine(modelOutputText(), "Time = 0", 1, "100000000"), pelmux_loadMdlOutFile, ""},
      {"model-output names", withLine(modelOutputText(), "y", -1, "5000000"), pelmux_loadMdlOutFile, ""},
  };
  pelmux_delAllFactors();
  // A pipe tells no size before it is read: it is checked as a file is.
  const std::string pipe = path("piped.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto &c : cases) {
    ASSERT_LT(c.text.size(), 65536u) << c.label;  // the pipe holds it whole, whoever reads
    writeBytes(path("edited.txt"), c.text);
    for (const bool piped : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (piped ? ", through a pipe" : ""));
      std::thread writer;
      if (piped) writer = std::thread([&] { std::ofstream(pipe, std::ios::binary) << c.text; });
      pelmux_cleanError();
      resetHeapPeak();
      const std::size_t before = heapBytesInUse();
      EXPECT_EQ(c.load(piped ? pipe.c_str() : path("edited.txt").c_str()), 0);
      if (writer.joinable()) writer.join();
      if (!c.message.empty()) {
        EXPECT_EQ(error(), c.message);
      }
      EXPECT_EQ(error().rfind("PELMUX-", 0), 0u) << error();
      EXPECT_LT(heapPeakBytes() - before, kSmallFilePeak);
    }
  }
}

// Designs saved before their sample, declaring counts that no text follows:
// a classic FAST design of 100,000,000 factors all sampled, a Morris design
// of 2,000,000,000 levels, a Sobol design of that order. Nothing refutes
// them, so they load; their sample, analysis (or its refusal) and next save
// take only what the three factors at hand need.
TEST_F(DeclaredCounts, ADesignsCountsWithoutTextTakeNoMemoryOfTheirOwn) {
  const struct {
    const char *label, *method, *anchor;
    std::vector<int> settings;
    std::vector<std::pair<int, const char *>> edits;  // lines after the anchor
    int runs;
  } cases[] = {
      {"FAST", "fast", "Fast", {0, 12345, 105}, {{3, "100000000"}, {4, "100000000"}}, 105},
      {"Morris", "morris", "Morris", {12345, 4, 4}, {{1, "2000000000"}}, 16},
      // An order past the factors, with the runs its one more group takes.
      {"Sobol", "sobol", "Sobol", {3, 0, 3}, {{2, "144"}, {4, "2000000000"}}, 144},
  };
  for (const auto &c : cases) {
    ASSERT_NO_FATAL_FAILURE(design(c.method, c.settings, false));
    ASSERT_EQ(pelmux_saveSampleCfg(path("saved.txt").c_str()), 1) << error();
    const std::string saved = fileBytes(path("saved.txt"));
    std::string edited = saved;
    for (const auto &[offset, value] : c.edits) edited = withLine(edited, c.anchor, offset, value);
    writeBytes(path("edited.txt"), edited);

    resetHeapPeak();
    const std::size_t before = heapBytesInUse();
    ASSERT_EQ(pelmux_loadSampleCfg(path("edited.txt").c_str()), 1) << c.label << ": " << error();
    std::vector<double> values(3 * c.runs);
    ASSERT_EQ(pelmux_createSample(values.data(), static_cast<int>(values.size())), 1) << c.label << ": " << error();
    std::vector<double> first;
    if (c.method == std::string("sobol")) {
      EXPECT_EQ(analyseSample(first), 0) << c.label;
      EXPECT_EQ(error(), "PELMUX-5006: The Sobol design's order does not fit its sampled factors");
    } else {
      ASSERT_EQ(analyseSample(first), 1) << c.label << ": " << error();
      EXPECT_GT(first[1], first[0]) << c.label;
    }
    EXPECT_LT(heapPeakBytes() - before, kSmallFilePeak) << c.label;

    ASSERT_EQ(pelmux_saveSampleCfg(path("again.txt").c_str()), 1) << error();
    EXPECT_LT(fileBytes(path("again.txt")).size(), saved.size() + c.runs * 3 * 20) << c.label;
  }
}

// Files the toolbox saved read again whole, as UTF-8, as UTF-16 (whose two
// bytes a character the readers must not take for one each) and with CR
// line ends: the checks refuse no count their text holds.
TEST_F(DeclaredCounts, CountsTheTextHoldsReadInEveryEncoding) {
  const struct {
    const char *label;
    std::string text;
    int (*load)(const char *);
  } files[] = {
      {"Morris", savedSample("morris", {12345, 10, 4}), pelmux_loadSampleCfg},
      {"replicated LHS", savedSample("rlhs", {12345, 8, 2}), pelmux_loadSampleCfg},
      {"FAST extended", savedSample("fast", {1, 12345, 200}), pelmux_loadSampleCfg},
      {"UA/SA", savedUaSa(), pelmux_loadUASAConf},
      {"model outputs", modelOutputText(), pelmux_loadMdlOutFile},
  };
  for (const auto &f : files)
    for (const std::string &text : {f.text, asUtf16(f.text), withCrEnds(f.text)}) {
      writeBytes(path("file.txt"), text);
      EXPECT_EQ(f.load(path("file.txt").c_str()), 1) << f.label << " of " << text.size() << " bytes: " << error();
    }
}

// The check itself, on a text in memory: n numbers take 2n - 1 characters
// at the least, counted from where the reading stands.
TEST(DeclaredCountFits, CountsFromWhereTheReadingStands) {
  const struct {
    const char *text;
    int skipped;  // numbers read before the check
    std::uint64_t count, bytesEach;
    bool fits;
  } cases[] = {
      {"1 2 3", 0, 3, 2, true},
      {"1 2 3", 0, 4, 2, false},
      {"1 2 3\n", 1, 2, 2, true},
      {"1 2 3\n", 1, 4, 2, false},
      {"", 0, 0, 2, true},
      {"", 0, 1, 2, false},
      {"0\t0\t0\t0\n", 0, 1, 8, true},
      {"0\t0\t0\t0", 0, 2, 8, false},
      {"12345678", 0, UINT64_MAX, 2, false},
      {"12345678", 0, UINT64_MAX / 2 + 1, 2, false},
  };
  for (const auto &c : cases) {
    std::istringstream in(c.text);
    for (int k = 0, v = 0; k < c.skipped; ++k) in >> v;
    EXPECT_EQ(declaredCountFits(in, c.count, c.bytesEach), c.fits) << c.text << " " << c.count;
    EXPECT_EQ(in.fail(), !c.fits) << c.text << " " << c.count;
  }
}

// What a file opened as the toolbox reads it says is left never falls
// below what its lines then give, whatever its encoding.
TEST_F(DeclaredCounts, CharactersLeftOfAFileBoundWhatItsLinesGive) {
  const std::string text = "first line\n" + std::string(100000, '7') + "\nlast\n";
  const std::string lines = text.substr(text.find('\n') + 1);
  for (const std::string &bytes : {text, asUtf16(text), withCrEnds(text), std::string("\xEF\xBB\xBF") + text}) {
    writeBytes(path("text.txt"), bytes);
    TextFile in;
    ASSERT_TRUE(openTextFile(in, path("text.txt").c_str()));
    Text first;
    ASSERT_TRUE(readLine(in, first));
    const std::uint64_t left = charactersLeft(in);
    std::string rest;
    for (int c; (c = in.get()) != EOF;) rest += static_cast<char>(c);
    EXPECT_EQ(rest, lines) << bytes.size();
    EXPECT_GE(left, rest.size()) << bytes.size();
    EXPECT_LE(left, bytes.size() * 3 / 2) << bytes.size();
    EXPECT_EQ(charactersLeft(in), 0u) << bytes.size();
  }
}

}  // namespace
}  // namespace declared_counts_test
