// The method and sample exports in process: every design saved as a sample
// configuration file regenerates the same matrix; broken files are refused
// and leave the preparation as it was.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/sampling/MorrisMethod.h"

#include "toolbox/sampling/tests/SamplingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <locale>
#include <sstream>

using namespace pelmux;
using namespace pelmux::testing;

namespace {

const double kNormal[] = {0, 1, 0.001, 0.999};
// The constant factor's value; column 1 of every generated sample must equal 2.5.
const double kConstant[] = {2.5};
const double kUniform[] = {1, 0, 10, 1};

std::vector<FactorRecord> fourFactors() {
  return {{"normal", "a", nullptr, kNormal},
          {"constant", "k", nullptr, kConstant},
          {"normal", "b", "second", kNormal},
          {"normal", "c", nullptr, kNormal}};
}

// Maps a null error pointer to an empty string so it can be compared and streamed.
std::string error() { return pelmux_getError() ? pelmux_getError() : ""; }

std::string fileText(const char *name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of the statement, before the file is read.
void writeFile(const char *name, const std::string &text) { std::ofstream(name) << text; }

// rows is the row count expected in the saved file's header.
struct DesignCase {
  const char *method;
  std::vector<int> parameters;
  const char *correlation;
  int rows;
};

// Each design is prepared and saved, then the method is replaced with random, so only a successful
// load can restore it. The reloaded design must regenerate the same matrix, and saving again must
// give the same text. Sobol with three sampled factors has (6 + 2) * 16 = 128 rows, Morris (3 + 1)
// * 4 = 16, and rlhs 5 * 3 = 15.
TEST(SampleExports, EverySavedDesignRegeneratesTheSameMatrix) {
  const double identity[] = {1, 0.3, 0, 0.3, 1, 0, 0, 0, 1};
  const DesignCase cases[] = {
      {"lhs", {1, 20}, "no-method", 20},       {"random", {1, 20}, "no-method", 20},
      {"lptau", {32}, "no-method", 32},        {"sobol", {1, 0, 0}, "no-method", 128},
      {"fast", {0, 1, 200}, "no-method", 200}, {"fast", {2, 1, 300, 1, 1, 3, -1}, "no-method", 130 + 145},
      {"morris", {1, 4, 4}, "no-method", 16},  {"rlhs", {1, 5, 3}, "iman-conover", 15},
      {"lhs", {3, 30}, "iman-conover", 30},
  };
  auto records = fourFactors();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method);
    // The buffers start at different fill values, so any entry one side left unwritten fails the
    // comparison.
    std::vector<double> first(4 * 400, -1), second(4 * 400, -2);
    // Iman-Conover receives the 9 entries of the 3 x 3 matrix for the three sampled factors; the
    // other cases pass none.
    int count = std::string(c.correlation) == "iman-conover" ? 9 : 0;
    ASSERT_EQ(pelmux_prep(4, records.data(), c.correlation, count, identity, c.method, c.parameters.data(),
                          first.data(), 4 * 400),
              1)
        << error();
    ASSERT_EQ(pelmux_saveSampleCfg("design.txt"), 1) << error();
    // The file starts with the header the sample runs read.
    std::istringstream head(fileText("design.txt"));
    int flag = -1, rows = 0, columns = 0, zero = -1;
    head >> flag >> rows >> columns >> zero;
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(zero, 0);
    ASSERT_EQ(pelmux_setMethod("random", std::vector<int>{9, 3}.data()), 1);
    ASSERT_EQ(pelmux_loadSampleCfg("design.txt"), 1) << error();
    ASSERT_EQ(pelmux_createSample(second.data(), 4 * 400), 1) << error();
    for (int i = 0; i < 4 * c.rows; ++i) ASSERT_EQ(first[i], second[i]) << i;
    for (int r = 0; r < c.rows; ++r) EXPECT_EQ(first[r * 4 + 1], 2.5);
    // Saved again, the file is the same text.
    ASSERT_EQ(pelmux_saveSampleCfg("design-again.txt"), 1);
    std::string a = fileText("design.txt"), b = fileText("design-again.txt");
    EXPECT_EQ(a, b);
  }
}

TEST(SampleExports, BrokenFilesAreRefusedAndLeaveThePreparation) {
  auto records = fourFactors();
  std::vector<double> sample(4 * 20), again(4 * 20);
  ASSERT_EQ(
      pelmux_prep(4, records.data(), "no-method", 0, nullptr, "lhs", std::vector<int>{4, 20}.data(), sample.data(), 80),
      1);
  ASSERT_EQ(pelmux_saveSampleCfg("good.txt"), 1);
  std::string text = fileText("good.txt");
  std::string garbled = text;
  garbled.replace(garbled.find("\n2\nLatin Hypercube"), 2, "\n9");
  std::string notDefinite = text;
  notDefinite.replace(notDefinite.find("Correlation Matrix:\n") + 20, 4, "1\t2\t");
  notDefinite.replace(notDefinite.rfind("\n2\n", notDefinite.find("Latin Hypercube")) + 1, 1, "1");
  const std::string broken[] = {
      text.substr(0, text.size() / 3),
      text.substr(0, text.find("Correlation information")),
      garbled,
      "0\n2\n4\n0\n1\t2\t3\t4\t\n",
  };
  ASSERT_EQ(pelmux_setMethod("random", std::vector<int>{9, 20}.data()), 1);
  for (const auto &b : broken) {
    writeFile("broken.txt", b);
    EXPECT_EQ(pelmux_loadSampleCfg("broken.txt"), 0);
    EXPECT_EQ(error(), "PELMUX-3004: Error reading sample configuration file");
    char name[16] = {};
    ASSERT_EQ(pelmux_getMethod(name, 15), 1);
    EXPECT_STREQ(name, "Random");
  }
  ASSERT_EQ(pelmux_loadSampleCfg("good.txt"), 1);
  ASSERT_EQ(pelmux_createSample(again.data(), 80), 1);
  EXPECT_EQ(sample, again);
}

TEST(SampleExports, ASampleReadAsGeneratedIsKeptOnlyWhileItFits) {
  auto records = fourFactors();
  std::vector<double> sample(4 * 10);
  ASSERT_EQ(
      pelmux_prep(4, records.data(), "no-method", 0, nullptr, "lhs", std::vector<int>{1, 10}.data(), sample.data(), 40),
      1);
  ASSERT_EQ(pelmux_saveSampleCfg("generated.txt"), 1);
  std::string text = fileText("generated.txt");
  // Changing the leading flag from 0 to 1 makes the load keep the stored matrix instead of
  // regenerating it.
  text[0] = '1';
  writeFile("generated.txt", text);
  // Kept as it stands (the file holds 10 significant digits).
  ASSERT_EQ(pelmux_loadSampleCfg("generated.txt"), 1) << error();
  std::vector<double> kept(4 * 10, -7.0);
  ASSERT_EQ(pelmux_createSample(kept.data(), 40), 1) << error();
  // The file keeps 10 significant digits, so the comparison uses a relative tolerance.
  for (int i = 0; i < 40; ++i) ASSERT_NEAR(kept[i], sample[i], 1e-9 * std::fabs(sample[i]) + 1e-12) << i;

  // A FAST sample read as generated has the rows of its units, fewer than
  // its executions: kept too.
  ASSERT_EQ(pelmux_prep(4, records.data(), "no-method", 0, nullptr, "fast", std::vector<int>{1, 1, 600}.data(),
                        sample.data(), 40),
            0);
  std::vector<double> fast(4 * 600);
  ASSERT_EQ(pelmux_createSample(fast.data(), 4 * 600), 1) << error();
  ASSERT_EQ(pelmux_saveSampleCfg("generated-fast.txt"), 1);
  std::string fastText = fileText("generated-fast.txt");
  fastText[0] = '1';
  writeFile("generated-fast.txt", fastText);
  ASSERT_EQ(pelmux_loadSampleCfg("generated-fast.txt"), 1) << error();
  // The kept FAST sample has 579 rows, fewer than its 600 executions. Writing 42 into it shows
  // that createSample copies the kept matrix, and the entries past row 579 keep their -7.
  ASSERT_EQ(toolboxState().prep().sample().filled(), 579);
  toolboxState().prep().sample().row(0)[0] = 42;  // only a kept sample shows it
  std::vector<double> fastKept(4 * 600, -7.0);
  ASSERT_EQ(pelmux_createSample(fastKept.data(), 4 * 600), 1) << error();
  EXPECT_EQ(fastKept[0], 42);
  EXPECT_EQ(fastKept[4 * 579], -7.0);

  // Its method claims 2 executions: the caller's matrix holds 2 x 4 values,
  // and the 10 read rows must not overrun it; a new sample is made.
  text.replace(text.find("Latin Hypercube\n10\n"), 19, "Latin Hypercube\n2\n");
  writeFile("generated-short.txt", text);
  ASSERT_EQ(pelmux_loadSampleCfg("generated-short.txt"), 1) << error();
  std::vector<double> small(4 * 10, -7.0);
  ASSERT_EQ(pelmux_createSample(small.data(), 8), 1) << error();
  for (int i = 8; i < 40; ++i) ASSERT_EQ(small[i], -7.0) << i;
  EXPECT_EQ(small[1], 2.5);

  // A method set afterwards makes a new sample too.
  ASSERT_EQ(pelmux_loadSampleCfg("generated.txt"), 1) << error();
  // Setting a method after the load discards the kept sample. The fresh matrix equals a new prep
  // with the same Latin hypercube parameters.
  ASSERT_EQ(pelmux_setMethod("lhs", std::vector<int>{5, 10}.data()), 1);
  std::vector<double> fresh(4 * 10);
  ASSERT_EQ(pelmux_createSample(fresh.data(), 40), 1) << error();
  EXPECT_NE(fresh[0], kept[0]);
  ASSERT_EQ(
      pelmux_prep(4, records.data(), "no-method", 0, nullptr, "lhs", std::vector<int>{5, 10}.data(), sample.data(), 40),
      1);
  EXPECT_EQ(fresh, sample);
}

TEST(SampleExports, PrepSectionLayout) {
  // Three normal factors, a Latin hypercube of 10 runs: flag 0, the 10 x 3
  // matrix text, the statistics flag and text, the factors part, the method
  // part from its code line 2, then the empty source line and an empty line.
  const double normal[] = {0, 1, 0.001, 0.999};
  FactorRecord three[] = {
      {"normal", "a", nullptr, normal}, {"normal", "b", nullptr, normal}, {"normal", "c", nullptr, normal}};
  const double target[] = {1, 0.3, 0, 0.3, 1, 0, 0, 0, 1};
  std::vector<double> sample(30);
  ASSERT_EQ(pelmux_prep(3, three, "iman-conover", 9, target, "lhs", std::vector<int>{1, 10}.data(), sample.data(), 30),
            1)
      << error();
  std::ostringstream out;
  // The classic locale writes '.' as the decimal point, so the checks below do not depend on the
  // global locale.
  out.imbue(std::locale::classic());
  toolboxState().prep().writeSection(out);
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "0");
  EXPECT_EQ(lines[1], "10");
  EXPECT_EQ(lines[2], "3");
  EXPECT_EQ(lines[3], "0");
  for (int r = 0; r < 10; ++r) {
    std::istringstream row(lines[4 + r]);
    for (int c = 0; c < 3; ++c) {
      double v = 0;
      ASSERT_TRUE(row >> v);
      EXPECT_NEAR(v, sample[r * 3 + c], 1e-9 * std::fabs(v) + 1e-12);
    }
    // Each value is followed by a tab, so a three-column row has three tabs.
    EXPECT_EQ(std::count(lines[4 + r].begin(), lines[4 + r].end(), '\t'), 3);
  }
  // Statistics flag 1, then n = 3, 3 correlation rows, 3 moment rows.
  EXPECT_EQ(lines[14], "1");
  EXPECT_EQ(lines[15], "3");
  EXPECT_EQ(lines[22], "Default Truncations:");
  // Moments carry up to 10 significant digits.
  std::istringstream moments(lines[19]);
  std::string mean;
  moments >> mean;
  EXPECT_GT(mean.size(), 7u) << mean;
  // The single-precision target keeps at most 6 digits: 0.3, not 0.3000000119.
  auto matrix = std::find(lines.begin(), lines.end(), "Correlation Matrix:");
  ASSERT_NE(matrix, lines.end());
  EXPECT_EQ(matrix[1], "1\t0.3\t0\t");
  auto code = std::find(lines.begin(), lines.end(), "Latin Hypercube");
  ASSERT_NE(code, lines.end());
  EXPECT_EQ(code[-1], "2");
  EXPECT_EQ(std::vector<std::string>(code + 1, lines.end()), (std::vector<std::string>{"10", "3", "1", "", ""}));
  EXPECT_EQ(out.str().substr(out.str().size() - 5), "\n1\n\n\n");
}

// Replacing the correlation rows with all ones gives a singular matrix, which is not positive
// definite. The load must refuse the file with error 3004.
TEST(SampleExports, NotPositiveDefiniteMatrixInAFileIsRefused) {
  const double normal[] = {0, 1, 0.001, 0.999};
  FactorRecord two[] = {{"normal", "a", nullptr, normal}, {"normal", "b", nullptr, normal}};
  const double target[] = {1, 0.5, 0.5, 1};
  std::vector<double> sample(2 * 10);
  ASSERT_EQ(pelmux_prep(2, two, "iman-conover", 4, target, "lhs", std::vector<int>{1, 10}.data(), sample.data(), 20),
            1);
  ASSERT_EQ(pelmux_saveSampleCfg("ic.txt"), 1);
  std::string text = fileText("ic.txt");
  auto at = text.find("Correlation Matrix:\n") + 20;
  text.replace(at, text.find("Stein Information:") - at, "1\t1\t\n1\t1\t\n");
  writeFile("ic-singular.txt", text);
  EXPECT_EQ(pelmux_loadSampleCfg("ic-singular.txt"), 0);
  EXPECT_EQ(error(), "PELMUX-3004: Error reading sample configuration file");
}

TEST(SampleExports, ImanConoverRankCorrelationOnAThousandRuns) {
  const double normal[] = {0, 1, 0.001, 0.999};
  FactorRecord two[] = {{"normal", "a", nullptr, normal}, {"normal", "b", nullptr, normal}};
  const double target[] = {1, 0.7, 0.7, 1};
  std::vector<double> sample(2 * 1000);
  ASSERT_EQ(
      pelmux_prep(2, two, "iman-conover", 4, target, "lhs", std::vector<int>{1, 1000}.data(), sample.data(), 2000), 1)
      << error();
  std::vector<double> a, b;
  for (int r = 0; r < 1000; ++r) {
    a.push_back(sample[2 * r]);
    b.push_back(sample[2 * r + 1]);
  }
  // With 1000 Latin hypercube runs, the induced rank correlation must come within 0.05 of the 0.7
  // target.
  EXPECT_NEAR(spearman(a, b), 0.7, 0.05);
}

TEST(SampleExports, FastSampleSizeAndGenerationFailures) {
  auto records = fourFactors();
  std::vector<double> sample(4 * 200);
  // 105 runs are enough for the three sampled factors; adding a fourth raises the requirement to
  // 185, so sample creation fails.
  ASSERT_EQ(pelmux_prep(4, records.data(), "no-method", 0, nullptr, "fast", std::vector<int>{0, 1, 105}.data(),
                        sample.data(), 800),
            1)
      << error();
  // A factor added after the method makes the classic design need more runs.
  ASSERT_EQ(pelmux_addFactor("normal", "d", nullptr, kNormal), 1);
  EXPECT_EQ(pelmux_createSample(sample.data(), 800), 0);
  EXPECT_EQ(error(), "PELMUX-3010: Sample size too small\nChoose sample size greater than or equal to 185");
  // Sobol refuses executions computed for fewer factors.
  ASSERT_EQ(pelmux_prep(4, records.data(), "no-method", 0, nullptr, "sobol", std::vector<int>{1, 0, 0}.data(),
                        sample.data(), 800),
            1);
  ASSERT_EQ(pelmux_addFactor("normal", "d", nullptr, kNormal), 1);
  // Sobol executions were computed for three sampled factors, so a fourth makes generation fail
  // with code 3012.
  EXPECT_EQ(pelmux_createSample(sample.data(), 800), 0);
  EXPECT_EQ(error().substr(0, 13), "PELMUX-3012: ");
}

TEST(SampleExports, MorrisStepOfADiscreteFactorWhoseLevelsShareAValue) {
  // Every Morris level (0.125 ... 0.875) lies below the first point's 0.9:
  // the discrete factor always takes 1, so its steps change nothing.
  const double discrete[] = {2, 1, 0.9, 2, 0.1};
  FactorRecord records[] = {{"normal", "a", nullptr, kNormal}, {"discrete", "d", nullptr, discrete}};
  std::vector<double> sample(2 * 12);
  ASSERT_EQ(
      pelmux_prep(2, records, "no-method", 0, nullptr, "morris", std::vector<int>{1, 4, 4}.data(), sample.data(), 24),
      1)
      << error();
  // Every row's discrete column is 1, whichever level the design chose.
  for (int r = 0; r < 12; ++r) EXPECT_EQ(sample[2 * r + 1], 1);
  PrepConfiguration &prep = toolboxState().prep();
  auto *morris = dynamic_cast<MorrisMethod *>(prep.method());
  ASSERT_TRUE(morris);
  auto changed = morris->changedFactors(prep.factorSet(), prep.sample());
  int skipped = 0;
  for (int r = 0; r < 12; ++r) {
    if (r % 3 == 0)
      EXPECT_EQ(changed[r], MorrisMethod::kTrajectoryStart);
    else if (changed[r] == MorrisMethod::kNoChange)
      ++skipped;
    else
      EXPECT_EQ(changed[r], 0);
    // The design's own list names the step it made.
    if (r % 3 != 0) {
      // The design's own list still names the factor it stepped, even where the recomputed list
      // reports no change.
      EXPECT_TRUE(morris->changedFactor[r] == 0 || morris->changedFactor[r] == 1);
    }
  }
  EXPECT_EQ(skipped, 4);
}

TEST(SampleDesignRows, RowCountStaysWithinTheStorage) {
  SampleDesign m(3, 2);
  // The row count cannot exceed the 3 rows allocated; a refusal leaves it at 3.
  EXPECT_EQ(m.setRows(4), 0);
  EXPECT_STREQ(m.errorText(), "Invalid number for rows");
  EXPECT_EQ(m.rows(), 3);
  EXPECT_EQ(m.setRows(2), 1);
  EXPECT_EQ(m.rows(), 2);
  // Shrinking to 2 and growing back to 3 both succeed, because 3 is still within the storage.
  EXPECT_EQ(m.setRows(3), 1);
  SampleDesign unsized;
  // A default-constructed design has no storage, so even one row is refused.
  EXPECT_EQ(unsized.setRows(1), 0);
}

}  // namespace
