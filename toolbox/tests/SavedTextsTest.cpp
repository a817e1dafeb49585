// What the toolbox saves it opens again as saved: the names and notes users
// type come back from each of its files, and a text a file could not give
// back is refused where it enters, with its code, the state and a file saved
// before left as they were.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/SaEstimator.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/tests/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

const double kUniform[] = {0, 1};
const double kNormalFactor[] = {0, 1, 0.01, 0.99};
constexpr int kSampleRuns = 8;
const std::string kNameRule =
    "PELMUX-1003: Wrong factor name, The name must begin with a letter and can contain only numbers and letters";
const std::string kBreakInNote = "PELMUX-1043: Wrong factor note: it holds a line break";

// A factor name of the given length.
std::string longName(std::size_t length, char letter = 'n') { return "L" + std::string(length - 1, letter); }

// Notes as users type them, each kept as given.
const std::vector<std::string> &typedNotes() {
  static const std::vector<std::string> notes = {
      "",
      "dry weight at flowering",
      "a, b,, c,",
      "\"quoted\" and 'single'",
      "   three blanks before",
      "three blanks after   ",
      "\tin\ttabs\t",
      "   ",
      "\xEF\xBB\xBF"
      "a byte-order mark before",
      "Tmax (\xC2\xB0"
      "C) \xE2\x80\x93 \xC2\xAB"
      "ok\xC2\xBB",
      "C:\\trial\\new",
      "ends in a backslash\\",
      std::string(PELMUX_FACTOR_TEXT_MAX, 'n'),
  };
  return notes;
}

// The files that hold factors, each with its save and its load.
const struct {
  const char *file;
  int (*save)(const char *);
  int (*load)(const char *);
} kFactorFiles[] = {
    {"factors.txt", pelmux_saveFactorCfg, pelmux_loadFactorCfg},
    {"sample.txt", pelmux_saveSampleCfg, pelmux_loadSampleCfg},
    {"uasa.txt", pelmux_saveUASAConf, pelmux_loadUASAConf},
};

// Names as given, and the name the factor has.
struct TypedName {
  std::string given, kept;
};
const std::vector<TypedName> &typedNames() {
  static const std::vector<TypedName> names = {
      {"Tmax2", "Tmax2"},
      {"blanksAfter   ", "blanksAfter"},
      {"tabAfter\t", "tabAfter"},
      {"mixedAfter \t ", "mixedAfter"},
      {longName(PELMUX_FACTOR_TEXT_MAX), longName(PELMUX_FACTOR_TEXT_MAX)},
      {longName(PELMUX_FACTOR_TEXT_MAX, 'm') + "  ", longName(PELMUX_FACTOR_TEXT_MAX, 'm')},
  };
  return names;
}

std::string factorNote(const std::string &name) {
  std::vector<char> note(PELMUX_FACTOR_TEXT_MAX + 1, 'x');
  if (pelmux_getFactorNote(name.c_str(), note.data(), static_cast<int>(note.size())) != 1) return "(not found)";
  return note.data();
}

std::string outputName(int i) {
  int runs = 0, outputs = 0;
  pelmux_getMdlOut(&runs, &outputs, nullptr, 0, 0, nullptr, 0);
  std::vector<std::vector<char>> buffers(outputs, std::vector<char>(PELMUX_OUTPUT_NAME_MAX + 1));
  std::vector<char *> names;
  for (auto &b : buffers) names.push_back(b.data());
  std::vector<double> values(static_cast<std::size_t>(runs) * outputs);
  if (pelmux_getMdlOut(&runs, &outputs, names.data(), 0, PELMUX_OUTPUT_NAME_MAX + 1, values.data(), outputs) != 1 ||
      i >= outputs)
    return "(none)";
  return names[i];
}

// The caller's tables of an analysis of m outputs and n factors.
class AnalysisTables {
 public:
  AnalysisTables(int m, int n)
      : stats_(m, std::vector<double>(PELMUX_UA_STAT_COUNT)),
        points_(4 * m, std::vector<double>(PELMUX_CURVE_POINTS)),
        indices_(2 * m * PELMUX_MAX_INDEX_KINDS, std::vector<double>(n)),
        n_(n) {
    for (auto &s : stats_) statRows_.push_back(s.data());
    for (auto &p : points_) pointRows_.push_back(p.data());
    for (int o = 0; o < 2 * m; ++o) curves_.push_back(&pointRows_[2 * o]);
    for (auto &k : indices_) kindRows_.push_back(k.data());
    for (int t = 0; t < 2 * m; ++t) tables_.push_back(&kindRows_[t * PELMUX_MAX_INDEX_KINDS]);
  }
  int ua() {
    const int m = static_cast<int>(stats_.size());
    return pelmux_getUAValues(statRows_.data(), curves_.data(), curves_.data() + m, m);
  }
  int sa() {
    const int m = static_cast<int>(stats_.size());
    return pelmux_getSAValues(tables_.data(), tables_.data() + m, m, n_);
  }
  // Every index written, both tables.
  const std::vector<std::vector<double>> &values() const { return indices_; }

 private:
  std::vector<std::vector<double>> stats_, points_, indices_;
  std::vector<double *> statRows_, pointRows_, kindRows_;
  std::vector<double **> curves_, tables_;
  int n_;
};

// The designs, each analysed by its own estimator, whose files hold the
// factors' names: the FAST design's groups and members, and every analysis's
// index records (named after a factor, a FAST group or a Sobol group of
// factors).
struct Design {
  const char *label;
  const char *method;
  std::vector<int> settings;
};
const Design kDesigns[] = {
    {"LHS", "lhs", {12345, 8}},
    {"random", "random", {12345, 8}},
    {"LpTau", "lptau", {16}},
    {"FAST classic", "fast", {0, 12345, 105}},
    {"FAST extended", "fast", {1, 12345, 200}},
    {"FAST with groups", "fast", {2, 12345, 300, 1, 1, 2, -1}},
    {"Sobol 1", "sobol", {1, 0, 1}},
    {"Sobol 3", "sobol", {3, 0, 3}},
    {"Morris", "morris", {12345, 4, 4}},
    {"replicated LHS", "rlhs", {12345, 8, 2}},
};

// Names on either side of the bounds the readers had (79 bytes for the FAST
// groups, 4,094 for the index records), and the longest a factor may have.
const std::size_t kNameLengths[] = {79, 80, 4094, 4095, PELMUX_FACTOR_TEXT_MAX};

// Room per index kind for three factors, a Sobol design's seven groups with them.
constexpr int kIndexRoom = 16;

// The lengths of the names, which say how a list differs without printing
// names of 65,535 bytes.
std::string lengthsOf(const std::vector<std::string> &names) {
  std::string text;
  for (const auto &n : names) text += std::to_string(n.size()) + " ";
  return text;
}

std::vector<std::string> recordNames() {
  std::vector<std::string> names;
  if (const SaEstimator *e = toolboxState().spop().estimator())
    for (const SaIndexRecord &r : e->records()) {
      names.emplace_back(r.name);
      for (const Text &t : r.termFactors) names.emplace_back("  " + std::string(t));
    }
  return names;
}

std::vector<std::string> fastMembers() {
  std::vector<std::string> members;
  if (const auto *fast = dynamic_cast<const FastMethod *>(toolboxState().prep().method())) {
    for (const Text &g : fast->groupNames) members.emplace_back(g);
    for (const Text &m : fast->memberNames) members.emplace_back(m);
  }
  return members;
}

class SavedTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-saved-texts-");
    pelmux_delAllFactors();
  }
  void TearDown() override {
    pelmux_delAllFactors();
    fs::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }

  // A Latin hypercube sample of the factors in place.
  void sample() {
    const int lhs[] = {12345, kSampleRuns};
    ASSERT_EQ(pelmux_setMethod("lhs", lhs), 1) << error();
    std::vector<double> values(static_cast<std::size_t>(currentFactorSet().factorCount()) * kSampleRuns);
    ASSERT_EQ(pelmux_createSample(values.data(), static_cast<int>(values.size())), 1) << error();
  }

  // Outputs of the given names over the sample's runs, each a sum of the factors.
  void loadOutputs(const std::vector<std::string> &names) {
    std::vector<const char *> pointers;
    for (const auto &n : names) pointers.push_back(n.c_str());
    std::vector<double> values;
    for (int r = 0; r < kSampleRuns; ++r)
      for (std::size_t o = 0; o < names.size(); ++o) values.push_back(r * (o + 1.0) + 0.25 * (r % 3));
    ASSERT_EQ(pelmux_loadMdlOut(kSampleRuns, static_cast<int>(names.size()), pointers.data(), values.data()), 1)
        << error();
  }

  // Factors a (with a note) and b sampled, two outputs loaded (one with
  // blanks about it) and their uncertainty analysed: a state every file holds.
  void analysedFactorsWithANote() {
    ASSERT_EQ(pelmux_addFactor("uniform", "a", "its note", kUniform), 1);
    ASSERT_EQ(pelmux_addFactor("uniform", "b", "", kUniform), 1);
    ASSERT_NO_FATAL_FAILURE(sample());
    ASSERT_NO_FATAL_FAILURE(loadOutputs({"y", "  z  "}));
    AnalysisTables tables(2, 2);
    ASSERT_EQ(tables.ua(), 1) << error();
  }

  // Outputs of the loaded sample's runs, one a mix of its factors.
  void loadSampleOutputs() {
    const SampleDesign &sample = toolboxState().prep().sample();
    std::vector<double> y;
    for (int r = 0; r < sample.filled(); ++r) {
      const double *x = sample.row(r);
      y.push_back(2 * x[0] + x[1] + 0.5 * x[2] + 0.1 * x[0] * x[1]);
    }
    const char *names[] = {"y"};
    ASSERT_EQ(pelmux_loadMdlOut(sample.filled(), 1, names, y.data()), 1) << error();
  }

  // Three uniform factors named by the given length, sampled by the design.
  void sampleThree(const Design &d, std::size_t length, std::vector<std::string> &names) {
    pelmux_delAllFactors();
    names = {longName(length, 'a'), longName(length, 'b'), longName(length, 'c')};
    for (const auto &n : names) ASSERT_EQ(pelmux_addFactor("uniform", n.c_str(), nullptr, kUniform), 1) << error();
    if (d.method == std::string("rlhs")) {
      const double identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      ASSERT_EQ(pelmux_setCorrelation("iman-conover", 9, identity), 1) << error();
    }
    ASSERT_EQ(pelmux_setMethod(d.method, d.settings.data()), 1) << error();
    std::vector<double> values(3 * 4096);
    ASSERT_EQ(pelmux_createSample(values.data(), static_cast<int>(values.size())), 1) << error();
  }

  fs::path dir_;
};

// The three files that hold factors, each saved, read into a state emptied
// of its factors, and saved again to the same bytes.
TEST_F(SavedTexts, FactorNamesAndNotesComeBackFromEveryFile) {
  for (const auto &f : kFactorFiles) {
    pelmux_delAllFactors();
    for (std::size_t i = 0; i < typedNotes().size(); ++i)
      ASSERT_EQ(pelmux_addFactor("uniform", ("n" + std::to_string(i)).c_str(), typedNotes()[i].c_str(), kUniform), 1)
          << f.file << " note " << i << ": " << error();
    for (const auto &n : typedNames())
      ASSERT_EQ(pelmux_addFactor("uniform", n.given.c_str(), "", kUniform), 1) << n.kept.size() << ": " << error();
    sample();
    loadOutputs({"y"});
    ASSERT_EQ(f.save(path(f.file).c_str()), 1) << f.file << ": " << error();
    const std::string saved = fileBytes(path(f.file));

    pelmux_delAllFactors();
    ASSERT_EQ(f.load(path(f.file).c_str()), 1) << f.file << ": " << error();
    const FactorSet &set = currentFactorSet();
    ASSERT_EQ(set.factorCount(), static_cast<int>(typedNotes().size() + typedNames().size())) << f.file;
    for (std::size_t i = 0; i < typedNotes().size(); ++i)
      EXPECT_EQ(factorNote("n" + std::to_string(i)), typedNotes()[i]) << f.file << " note " << i;
    for (std::size_t i = 0; i < typedNames().size(); ++i) {
      const TypedName &n = typedNames()[i];
      EXPECT_EQ(set.factor(static_cast<int>(typedNotes().size() + i))->name, n.kept.c_str()) << f.file;
      // Found by the name as it was given, as before the save.
      EXPECT_EQ(factorNote(n.given), "") << f.file << " name of " << n.kept.size();
    }
    ASSERT_EQ(f.save(path("again.txt").c_str()), 1) << f.file << ": " << error();
    EXPECT_TRUE(fileBytes(path("again.txt")) == saved) << f.file;
  }
}

// Output names come back from the UA/SA configuration file whole in each of
// its sections: the outputs, and the names of the uncertainty statistics in
// the results, or the outputs selected by a sensitivity analysis.
TEST_F(SavedTexts, OutputNamesComeBackFromTheUaSaFile) {
  const std::vector<std::string> names = {
      "y",
      "  two blanks before",
      "two blanks after  ",
      "a, b",
      "\"quoted\"",
      "in\ttabs",
      "\xEF\xBB\xBF"
      "marked",
      "Tmax (\xC2\xB0"
      "C)",
      std::string(PELMUX_OUTPUT_NAME_MAX, 'o'),
  };
  const int m = static_cast<int>(names.size());
  for (const char *analysis : {"UA", "SA"}) {
    for (const char *f : {"a", "b", "c"}) ASSERT_EQ(pelmux_addFactor("uniform", f, nullptr, kUniform), 1);
    sample();
    loadOutputs(names);
    AnalysisTables tables(m, 3);
    ASSERT_EQ(analysis == std::string("UA") ? tables.ua() : tables.sa(), 1) << analysis << ": " << error();
    ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
    const std::string saved = fileBytes(path("uasa.txt"));

    loadOutputs({"other"});
    toolboxState().spop().clearResults();
    ASSERT_EQ(pelmux_loadUASAConf(path("uasa.txt").c_str()), 1) << error();
    const SpopConfiguration &spop = toolboxState().spop();
    const bool ua = analysis == std::string("UA");
    ASSERT_EQ(spop.names().size(), ua ? names.size() : 0u) << analysis;
    ASSERT_EQ(spop.selectionCount(), ua ? 0 : m) << analysis;
    for (int i = 0; i < m; ++i) {
      EXPECT_EQ(outputName(i), names[i]) << analysis << " output " << i;
      if (ua) {
        EXPECT_EQ(spop.names()[i], names[i].c_str()) << "output " << i;
        EXPECT_STREQ(spop.uaStatistics().outputName(i), names[i].c_str()) << "output " << i;
      } else {
        EXPECT_EQ(spop.selections()[i].name, names[i].c_str()) << "output " << i;
      }
    }
    ASSERT_EQ(pelmux_saveUASAConf(path("again.txt").c_str()), 1) << error();
    EXPECT_TRUE(fileBytes(path("again.txt")) == saved) << analysis;
    pelmux_delAllFactors();
  }
}

// A note or name that a factors file could not give back is refused by the
// exports it enters through; the factors, and the file saved from them, stay.
TEST_F(SavedTexts, FactorTextsAFileCouldNotKeepAreRefusedWhereTheyEnter) {
  ASSERT_EQ(pelmux_addFactor("uniform", "kept", "its note", kUniform), 1);
  ASSERT_EQ(pelmux_saveFactorCfg(path("factors.txt").c_str()), 1) << error();
  const std::string saved = fileBytes(path("factors.txt"));
  const std::string past =
      std::to_string(PELMUX_FACTOR_TEXT_MAX + 1) + " bytes, at most " + std::to_string(PELMUX_FACTOR_TEXT_MAX);
  const struct {
    const char *label;
    std::string name, note, text;
  } cases[] = {
      {"LF in a note", "a", "dry\nweight", kBreakInNote},
      {"CR in a note", "a", "dry\rweight", kBreakInNote},
      {"CR LF in a note", "a", "dry\r\nweight", kBreakInNote},
      {"a note ending in LF", "a", "weight\n", kBreakInNote},
      {"a note beginning with CR LF", "a", "\r\nweight", kBreakInNote},
      {"a note one past the bound", "a", std::string(PELMUX_FACTOR_TEXT_MAX + 1, 'n'),
       "PELMUX-1043: Wrong factor note: it has " + past},
      {"LF in a name", "dry\nweight", "", kNameRule},
      {"CR in a name", "dry\rweight", "", kNameRule},
      {"CR LF after a name", "weight\r\n", "", kNameRule},
      {"a tab in a name", "dry\tweight", "", kNameRule},
      {"a page break in a name", "dry\fweight", "", kNameRule},
      {"a name one past the bound", longName(PELMUX_FACTOR_TEXT_MAX + 1), "",
       "PELMUX-1043: Wrong factor name: it has " + past},
      {"and with blanks after it", longName(PELMUX_FACTOR_TEXT_MAX + 1) + " ", "",
       "PELMUX-1043: Wrong factor name: it has " + past},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(pelmux_addFactor("normal", c.name.c_str(), c.note.c_str(), kNormalFactor), 0) << c.label;
    EXPECT_EQ(error(), c.text) << c.label;
    EXPECT_EQ(pelmux_modFactor("kept", "normal", c.name.c_str(), c.note.c_str(), kNormalFactor), 0) << c.label;
    EXPECT_EQ(error(), c.text) << c.label;
    ASSERT_EQ(currentFactorSet().factorCount(), 1) << c.label;
    EXPECT_EQ(factorNote("kept"), "its note") << c.label;
  }
  // Each kind takes its note through the same check.
  for (const char *kind : {"constant", "uniform", "piecewise uniform", "discrete", "triangular", "exponential"}) {
    const double params[] = {1, 0, 1, 1};
    EXPECT_EQ(pelmux_addFactor(kind, "k", "a\nb", params), 0) << kind;
    EXPECT_EQ(error(), kBreakInNote) << kind;
  }
  EXPECT_EQ(fileBytes(path("factors.txt")), saved);
  ASSERT_EQ(pelmux_saveFactorCfg(path("again.txt").c_str()), 1) << error();
  EXPECT_EQ(fileBytes(path("again.txt")), saved);
}

// Factor names of every length a factor may have come back whole from the
// sample file and the UA/SA file of every design: the sample file read gives
// the design its groups' members (a FAST design with groups read its member
// names to 79 bytes, and its analysis failed with PELMUX-5006), the UA/SA file
// its index records (read to 4,094 bytes, so the second save differed).
TEST_F(SavedTexts, FactorNamesOfEveryLengthComeBackFromTheSampleAndUaSaFiles) {
  for (const Design &d : kDesigns) {
    for (const std::size_t length : kNameLengths) {
      SCOPED_TRACE(std::string(d.label) + ", names of " + std::to_string(length) + " bytes");
      std::vector<std::string> names;
      ASSERT_NO_FATAL_FAILURE(sampleThree(d, length, names));
      const std::vector<std::string> members = fastMembers();
      ASSERT_EQ(pelmux_saveSampleCfg(path("sample.txt").c_str()), 1) << error();
      const std::string sample = fileBytes(path("sample.txt"));

      pelmux_delAllFactors();
      ASSERT_EQ(pelmux_loadSampleCfg(path("sample.txt").c_str()), 1) << error();
      EXPECT_TRUE(fastMembers() == members) << lengthsOf(fastMembers()) << "for " << lengthsOf(members);
      ASSERT_EQ(pelmux_saveSampleCfg(path("again.txt").c_str()), 1) << error();
      EXPECT_TRUE(fileBytes(path("again.txt")) == sample);

      ASSERT_NO_FATAL_FAILURE(loadSampleOutputs());
      AnalysisTables tables(1, kIndexRoom);
      ASSERT_EQ(tables.sa(), 1) << error();
      const std::vector<std::string> records = recordNames();
      // The last factor is ungrouped in every design, so a record holds its name.
      EXPECT_TRUE(std::ranges::any_of(records, [&](const std::string &r) { return r.find(names[2]) != r.npos; }));
      ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
      const std::string uasa = fileBytes(path("uasa.txt"));

      pelmux_delAllFactors();
      toolboxState().spop().clearResults();
      ASSERT_EQ(pelmux_loadUASAConf(path("uasa.txt").c_str()), 1) << error();
      EXPECT_TRUE(recordNames() == records) << lengthsOf(recordNames()) << "for " << lengthsOf(records);
      EXPECT_TRUE(fastMembers() == members) << lengthsOf(fastMembers()) << "for " << lengthsOf(members);
      ASSERT_EQ(pelmux_saveUASAConf(path("again.txt").c_str()), 1) << error();
      EXPECT_TRUE(fileBytes(path("again.txt")) == uasa);
    }
  }
}

// In one process, the indices of a FAST design with groups are computed
// alike before its sample file is saved and after it is read back.
TEST_F(SavedTexts, AFastDesignWithGroupsAnalysesTheSameAfterItsSampleFileIsRead) {
  const Design &fast = kDesigns[5];
  ASSERT_EQ(fast.settings[0], 2);
  for (const std::size_t length : kNameLengths) {
    SCOPED_TRACE("names of " + std::to_string(length) + " bytes");
    std::vector<std::string> names;
    ASSERT_NO_FATAL_FAILURE(sampleThree(fast, length, names));
    ASSERT_EQ(pelmux_saveSampleCfg(path("sample.txt").c_str()), 1) << error();
    // The sample as its file holds it, so both analyses read the same numbers.
    ASSERT_EQ(pelmux_loadSampleCfg(path("sample.txt").c_str()), 1) << error();
    ASSERT_NO_FATAL_FAILURE(loadSampleOutputs());
    AnalysisTables before(1, kIndexRoom);
    ASSERT_EQ(before.sa(), 1) << error();
    const std::vector<std::string> records = recordNames();

    pelmux_delAllFactors();
    ASSERT_EQ(pelmux_loadSampleCfg(path("sample.txt").c_str()), 1) << error();
    AnalysisTables after(1, kIndexRoom);
    ASSERT_EQ(after.sa(), 1) << error();
    EXPECT_TRUE(recordNames() == records) << lengthsOf(recordNames()) << "for " << lengthsOf(records);
    EXPECT_TRUE(after.values() == before.values());
  }
}

// Through the one-call exports the refusal is the same, with the factors
// added before it kept as they document.
TEST_F(SavedTexts, OneCallExportsRefuseTheSameTexts) {
  const FactorRecord records[] = {{"uniform", "a", "first", kUniform}, {"uniform", "b", "two\nlines", kUniform}};
  const int lhs[] = {12345, kSampleRuns};
  std::vector<double> values(2 * kSampleRuns);
  EXPECT_EQ(pelmux_prep(2, records, "no-method", 0, nullptr, "lhs", lhs, values.data(), 2 * kSampleRuns), 0);
  EXPECT_EQ(error(), kBreakInNote);
  EXPECT_EQ(currentFactorSet().factorCount(), 1);

  const FactorRecord fine[] = {{"uniform", "a", nullptr, kUniform}, {"uniform", "b", nullptr, kUniform}};
  const char *names[] = {"y\r\n"};
  std::vector<double> y(kSampleRuns, 1.0);
  EXPECT_EQ(pelmux_spop(2, fine, "no-method", 0, nullptr, "lhs", lhs, values.data(), kSampleRuns, 1, names, y.data(),
                        nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(error(), "PELMUX-4009: Wrong model output name 1: it holds a line break");
}

// The same for output names and the name of a model-output file: the
// outputs loaded before stay, and so does the UA/SA file saved from them.
TEST_F(SavedTexts, OutputTextsAFileCouldNotKeepAreRefusedWhereTheyEnter) {
  ASSERT_EQ(pelmux_addFactor("uniform", "a", nullptr, kUniform), 1);
  sample();
  loadOutputs({"kept"});
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  const std::string saved = fileBytes(path("uasa.txt"));

  const std::string past = "it has " + std::to_string(PELMUX_OUTPUT_NAME_MAX + 1) + " bytes, at most " +
                           std::to_string(PELMUX_OUTPUT_NAME_MAX);
  const struct {
    const char *label;
    std::vector<std::string> names;
    std::string text;
  } cases[] = {
      {"LF", {"y", "dry\nweight"}, "PELMUX-4009: Wrong model output name 2: it holds a line break"},
      {"CR", {"dry\rweight"}, "PELMUX-4009: Wrong model output name 1: it holds a line break"},
      {"CR LF at the end", {"y", "z", "weight\r\n"}, "PELMUX-4009: Wrong model output name 3: it holds a line break"},
      {"one past the bound",
       {std::string(PELMUX_OUTPUT_NAME_MAX + 1, 'o')},
       "PELMUX-4009: Wrong model output name 1: " + past},
  };
  for (const auto &c : cases) {
    std::vector<const char *> names;
    for (const auto &n : c.names) names.push_back(n.c_str());
    std::vector<double> values(kSampleRuns * names.size(), 1.0);
    EXPECT_EQ(pelmux_loadMdlOut(kSampleRuns, static_cast<int>(names.size()), names.data(), values.data()), 0)
        << c.label;
    EXPECT_EQ(error(), c.text) << c.label;
    EXPECT_EQ(outputName(0), "kept") << c.label;
  }

  // A model-output file whose own name holds a line break is read, then
  // refused: the UA/SA file would keep its name with the outputs.
  const std::string outputs = "1\ntotal AGB\nTime = 0\n2\n1\n2\n";
  for (const char *name : {"model\noutputs.txt", "model\routputs.txt"}) {
    writeBytes(path(name), outputs);
    EXPECT_EQ(pelmux_loadMdlOutFile(path(name).c_str()), 0) << name;
    EXPECT_EQ(error(), "PELMUX-4009: Wrong model outputs file name: it holds a line break");
    EXPECT_EQ(outputName(0), "kept");
  }
  // Beside them the unreadable file keeps its own code.
  EXPECT_EQ(pelmux_loadMdlOutFile(path("absent\nfile.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-4004: Wrong model outputs file");

  EXPECT_EQ(fileBytes(path("uasa.txt")), saved);
  ASSERT_EQ(pelmux_saveUASAConf(path("again.txt").c_str()), 1) << error();
  EXPECT_EQ(fileBytes(path("again.txt")), saved);
}

// A model-output file's names end at a carriage return as at a blank, so a
// name that line ends leave whole comes back from the UA/SA file as read.
TEST_F(SavedTexts, ModelOutputFileNamesComeBackFromTheUaSaFile) {
  ASSERT_EQ(pelmux_addFactor("uniform", "a", nullptr, kUniform), 1);
  sample();
  std::string outputs =
      "4\ntotal AGB\r\r\nyield\r\ndry\rmatter\nleaf area\n Time = 0\n" + std::to_string(kSampleRuns) + "\n";
  for (int v = 0; v < 4 * kSampleRuns; ++v) outputs += std::to_string(v) + "\n";
  writeBytes(path("outputs.txt"), outputs);
  ASSERT_EQ(pelmux_loadMdlOutFile(path("outputs.txt").c_str()), 1) << error();
  const std::vector<std::string> read = {"total", "yield", "dry", "leaf"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outputName(i), read[i]) << i;
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  loadOutputs({"other"});
  ASSERT_EQ(pelmux_loadUASAConf(path("uasa.txt").c_str()), 1) << error();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outputName(i), read[i]) << i;
  EXPECT_EQ(toolboxState().model().source(), path("outputs.txt").c_str());
}

// An output name is never empty, so a UA/SA file whose Model section holds
// an empty name line is refused: read, its outputs would lose every name
// when the state is next copied, and be saved as a file that reads no more.
TEST_F(SavedTexts, AnEmptyOutputNameLineIsRefused) {
  ASSERT_EQ(pelmux_addFactor("uniform", "a", nullptr, kUniform), 1);
  sample();
  loadOutputs({"y", "z"});
  ASSERT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
  std::string text = fileBytes(path("uasa.txt"));
  const std::size_t names = text.find("\n" + std::to_string(kSampleRuns) + "\n2\ny\nz\n");
  ASSERT_NE(names, std::string::npos);
  writeBytes(path("empty.txt"), text.replace(text.find("y\nz\n", names), 4, "\nz\n"));
  EXPECT_EQ(pelmux_loadUASAConf(path("empty.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-5007: Error reading the UA/SA configuration file");
  EXPECT_EQ(outputName(0), "y");
  EXPECT_EQ(outputName(1), "z");
}

// Blanks and tabs after a factor's name are not part of it, wherever a name
// is given: "x  " is the factor "x" before a save and after a load alike.
TEST_F(SavedTexts, BlanksAfterAFactorNameAreNotPartOfIt) {
  ASSERT_EQ(pelmux_addFactor("uniform", "x  ", "its note", kUniform), 1) << error();
  for (const char *name : {"x", "x  ", "x\t", "x \t "}) EXPECT_EQ(factorNote(name), "its note") << name;
  EXPECT_EQ(pelmux_addFactor("uniform", "x", nullptr, kUniform), 0);
  EXPECT_EQ(error(), "PELMUX-1004: A factor with the specified name already exists");
  ASSERT_EQ(pelmux_saveFactorCfg(path("factors.txt").c_str()), 1) << error();
  ASSERT_EQ(pelmux_loadFactorCfg(path("factors.txt").c_str()), 1) << error();
  EXPECT_EQ(factorNote("x  "), "its note");
  ASSERT_EQ(pelmux_modFactor("x\t", "uniform", "x ", "new note", kUniform), 1) << error();
  EXPECT_EQ(factorNote("x"), "new note");
  double params[PELMUX_PIECEWISE_PARAMS(1)] = {};
  EXPECT_EQ(pelmux_getFactorParams("x   ", params, PELMUX_PIECEWISE_PARAMS(1)), 1) << error();
  EXPECT_EQ(pelmux_delFactor("x "), 1) << error();
  EXPECT_EQ(currentFactorSet().factorCount(), 0);
}

// A file whose line ends were converted to CR LF twice over (CR CR LF)
// reads as the file: no text read keeps a CR that its next save would lose.
TEST_F(SavedTexts, LinesEndedTwiceOverReadAsTheirText) {
  ASSERT_NO_FATAL_FAILURE(analysedFactorsWithANote());
  for (const auto &f : kFactorFiles) {
    ASSERT_EQ(f.save(path(f.file).c_str()), 1) << f.file;
    const std::string saved = fileBytes(path(f.file));
    std::string twice;
    for (char c : saved) twice += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
    writeBytes(path(f.file), twice);
    pelmux_delAllFactors();
    EXPECT_EQ(f.load(path(f.file).c_str()), 1) << f.file << ": " << error();
    EXPECT_EQ(factorNote("a"), "its note") << f.file;
    EXPECT_EQ(factorNote("b"), "") << f.file;
    ASSERT_EQ(f.save(path("again.txt").c_str()), 1) << f.file;
    EXPECT_TRUE(fileBytes(path("again.txt")) == saved) << f.file;
  }
  EXPECT_EQ(outputName(1), "  z  ");
}

// A file an editor saved with CR line ends (as old Macintosh text), or as
// UTF-16 text with its mark (an editor's "Unicode" text), reads as the file
// saved.
TEST_F(SavedTexts, CarriageReturnLineEndsAndUtf16TextReadAsSaved) {
  ASSERT_NO_FATAL_FAILURE(analysedFactorsWithANote());
  const auto edited = [](const std::string &saved, int how) {
    std::string out = how == 1 ? "\xFF\xFE" : how == 2 ? "\xFE\xFF" : "";
    for (char c : saved) {
      if (how == 0) out += c == '\n' ? '\r' : c;
      if (how == 1) out += std::string{c, '\0'};
      if (how == 2) out += std::string{'\0', c};
    }
    return out;
  };
  for (const auto &f : kFactorFiles) {
    ASSERT_EQ(f.save(path(f.file).c_str()), 1) << f.file;
    const std::string saved = fileBytes(path(f.file));
    ASSERT_TRUE(std::all_of(saved.begin(), saved.end(), [](char c) { return c > 0; })) << f.file;
    for (int how : {0, 1, 2}) {
      writeBytes(path(f.file), edited(saved, how));
      pelmux_delAllFactors();
      EXPECT_EQ(f.load(path(f.file).c_str()), 1) << f.file << " " << how << ": " << error();
      EXPECT_EQ(factorNote("a"), "its note") << f.file << " " << how;
      ASSERT_EQ(f.save(path("again.txt").c_str()), 1) << f.file;
      EXPECT_TRUE(fileBytes(path("again.txt")) == saved) << f.file << " " << how;
    }
  }
  EXPECT_EQ(outputName(1), "  z  ");
  // The model-output file the front end writes, its lines ended by CR alone.
  std::string outputs = "1\rtotal AGB\rTime = 0\r" + std::to_string(kSampleRuns) + "\r";
  for (int r = 0; r < kSampleRuns; ++r) outputs += std::to_string(r) + ".5\r";
  writeBytes(path("outputs.txt"), outputs);
  ASSERT_EQ(pelmux_loadMdlOutFile(path("outputs.txt").c_str()), 1) << error();
  EXPECT_EQ(outputName(0), "total");
}

// A byte-order mark before the first line, as some editors save it, is
// skipped by the readers of the files the toolbox writes.
TEST_F(SavedTexts, AByteOrderMarkBeforeAFileIsSkipped) {
  ASSERT_EQ(pelmux_addFactor("uniform", "a", "its note", kUniform), 1);
  sample();
  loadOutputs({"y"});
  for (const auto &f : kFactorFiles) {
    ASSERT_EQ(f.save(path(f.file).c_str()), 1) << f.file;
    const std::string saved = fileBytes(path(f.file));
    writeBytes(path(f.file), "\xEF\xBB\xBF" + saved);
    pelmux_delAllFactors();
    EXPECT_EQ(f.load(path(f.file).c_str()), 1) << f.file << ": " << error();
    EXPECT_EQ(factorNote("a"), "its note") << f.file;
    ASSERT_EQ(f.save(path("again.txt").c_str()), 1) << f.file;
    EXPECT_EQ(fileBytes(path("again.txt")), saved) << f.file;
  }
}

// The model-output file as the sensitivity front end writes it (CR LF line
// ends, a blank before each number) loads the same after a byte-order mark,
// as an editor may save it.
TEST_F(SavedTexts, AModelOutputFileAfterAByteOrderMarkLoads) {
  ASSERT_EQ(pelmux_addFactor("uniform", "a", nullptr, kUniform), 1);
  sample();
  std::string outputs = " 1\r\ntotal AGB\r\nTime = 0\r\n " + std::to_string(kSampleRuns) + "\r\n";
  for (int r = 0; r < kSampleRuns; ++r) outputs += " " + std::to_string(r) + ".5\r\n";
  const auto storedValues = [] {
    int runs = 0, outputs = 0;
    std::vector<double> values(kSampleRuns);
    char name[PELMUX_OUTPUT_NAME_MAX + 1] = {};
    char *names[] = {name};
    if (pelmux_getMdlOut(&runs, &outputs, names, 0, sizeof name, values.data(), 1) != 1 || runs != kSampleRuns)
      values.clear();
    return values;
  };
  writeBytes(path("plain.txt"), outputs);
  ASSERT_EQ(pelmux_loadMdlOutFile(path("plain.txt").c_str()), 1) << error();
  const std::vector<double> plain = storedValues();
  ASSERT_EQ(plain.size(), std::size_t{kSampleRuns});
  EXPECT_EQ(plain[1], 1.5);
  loadOutputs({"other"});
  writeBytes(path("marked.txt"), "\xEF\xBB\xBF" + outputs);
  ASSERT_EQ(pelmux_loadMdlOutFile(path("marked.txt").c_str()), 1) << error();
  EXPECT_EQ(outputName(0), "total");
  EXPECT_EQ(storedValues(), plain);
}

// A text one byte past the line its reader keeps, in a file the toolbox saved
// with the text at its bound, is refused by the code the export that takes
// such a text refuses it with, rather than read cut (the next save would
// differ): names and notes of factors, FAST group names, relation
// expressions, output names and the model-output file's name. The state
// stays as it was.
TEST_F(SavedTexts, TextsPastTheirLineInAFileAreRefusedByTheirCodes) {
  const std::string name = longName(PELMUX_FACTOR_TEXT_MAX, 'a'), note(PELMUX_FACTOR_TEXT_MAX, 'n');
  const std::string output(PELMUX_OUTPUT_NAME_MAX, 'o');
  const std::string pastFactor = " it has more than " + std::to_string(PELMUX_FACTOR_TEXT_MAX) + " bytes";
  const std::string pastOutput = " it has more than " + std::to_string(PELMUX_OUTPUT_NAME_MAX) + " bytes";
  ASSERT_EQ(pelmux_addFactor("uniform", name.c_str(), note.c_str(), kUniform), 1) << error();
  ASSERT_EQ(pelmux_addFactor("uniform", "b", nullptr, kUniform), 1) << error();
  ASSERT_EQ(pelmux_addFactor("uniform", "c", nullptr, kUniform), 1) << error();
  const int fast[] = {2, 12345, 200, 1, 1, 2, -1};
  ASSERT_EQ(pelmux_setMethod("fast", fast), 1) << error();
  std::vector<double> values(3 * 200);
  ASSERT_EQ(pelmux_createSample(values.data(), static_cast<int>(values.size())), 1) << error();
  ASSERT_NO_FATAL_FAILURE(loadOutputs({output}));
  // Runs of the sample's rows, not the fixed count of loadOutputs.
  const char *outputs[] = {output.c_str()};
  std::vector<double> y(static_cast<std::size_t>(toolboxState().prep().sample().filled()), 1.5);
  ASSERT_EQ(pelmux_loadMdlOut(static_cast<int>(y.size()), 1, outputs, y.data()), 1) << error();

  // Each text as it stands in the file, and the text one byte longer.
  const struct {
    const char *label;
    std::string text, longer, refusal;
    bool inFactors, inSample;
  } cases[] = {
      {"a factor name", "\n" + name + "\n", "\n" + name + "a\n", "PELMUX-1043: Wrong factor name:" + pastFactor, true,
       true},
      {"a factor note", "\n" + note + "\n", "\n" + note + "n\n", "PELMUX-1043: Wrong factor note:" + pastFactor, true,
       true},
      {"a FAST group name", "\ngroup1\n", "\n" + std::string(PELMUX_FACTOR_TEXT_MAX + 1, 'g') + "\n",
       "PELMUX-1043: Wrong group name:" + pastFactor, false, true},
      {"an output name", "\n" + output + "\n", "\n" + output + "o\n",
       "PELMUX-4009: Wrong model output name:" + pastOutput, false, false},
      {"the model-output file's name", "Model Configuration\n\n",
       "Model Configuration\n" + std::string(PELMUX_OUTPUT_NAME_MAX + 1, 'p') + "\n",
       "PELMUX-4009: Wrong model outputs file name:" + pastOutput, false, false},
  };
  for (const auto &f : kFactorFiles) {
    ASSERT_EQ(f.save(path(f.file).c_str()), 1) << f.file << ": " << error();
    const std::string saved = fileBytes(path(f.file));
    const bool factors = f.save == pelmux_saveFactorCfg, sampleFile = f.save == pelmux_saveSampleCfg;
    for (const auto &c : cases) {
      if ((factors && !c.inFactors) || (sampleFile && !c.inSample)) continue;
      SCOPED_TRACE(std::string(f.file) + ", " + c.label);
      std::string text = saved;
      const std::size_t at = text.find(c.text);
      ASSERT_NE(at, std::string::npos);
      writeBytes(path("longer.txt"), text.replace(at, c.text.size(), c.longer));
      EXPECT_EQ(f.load(path("longer.txt").c_str()), 0);
      EXPECT_EQ(error(), c.refusal);
      EXPECT_EQ(factorNote(name), note);
      EXPECT_EQ(outputName(0), output);
      ASSERT_EQ(f.save(path("again.txt").c_str()), 1) << error();
      EXPECT_TRUE(fileBytes(path("again.txt")) == saved);
    }
    // At the bound the file reads as saved.
    EXPECT_EQ(f.load(path(f.file).c_str()), 1) << f.file << ": " << error();
  }

  // A relation's expression likewise, in a factors file.
  const std::string relation =
      "Default Truncations:\n0.001\t0.999\n\n2 Distributions:\nNormal\na\n\n1\t0\t1\t0.001\t0.999\n\n"
      "Relation\nr\n\n1\n";
  const std::string tail =
      "\n\n\nCorrelation information\n0 -1 0 \n0 -1 0 \nCorrelation Matrix:\n1\t\n"
      "Stein Information:\n\n0\n0\n0\n2\n";
  const std::string expression = "a" + std::string(PELMUX_FACTOR_TEXT_MAX - 1, ' ');
  writeBytes(path("relation.txt"), relation + expression + tail);
  ASSERT_EQ(pelmux_loadFactorCfg(path("relation.txt").c_str()), 1) << error();
  writeBytes(path("relation.txt"), relation + expression + " " + tail);
  EXPECT_EQ(pelmux_loadFactorCfg(path("relation.txt").c_str()), 0);
  EXPECT_EQ(error(), "PELMUX-1043: Wrong relation expression:" + pastFactor);
  EXPECT_EQ(currentFactorSet().factorCount(), 2);
}

}  // namespace
