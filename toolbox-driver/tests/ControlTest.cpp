// The driver's Control in the test's own process, where the room it takes for
// the toolbox's index tables can be counted.
#include "toolbox-driver/Control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "toolbox-driver/tests/TestSupport.h"
#include "toolbox/api/pelmux.h"

using namespace qelm::driver;
using namespace qelm::driver::testing;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 20;
const std::string kRunsRefused =
    "PELMUX-5004: The cardinality of the sample set differs from the number of runs of the model\n";

// A model-output file of `outputs` outputs over `runs` runs, every value 1.
std::string modelOutputs(int outputs, int runs) {
  std::string text = std::to_string(outputs) + "\n";
  for (int o = 0; o < outputs; ++o) text += "y" + std::to_string(o) + "\n";
  text += "Time = 0\n" + std::to_string(runs) + "\n";
  for (int v = 0; v < outputs * runs; ++v) text += std::to_string(1 + v % 7) + "\n";
  return text;
}

struct Analysis {
  int result = 0;
  std::size_t indexValues = 0;
  std::string out;
};

class ControlAnalysis : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testFolder(); }

  fs::path file(const std::string& name) const { return folder_ / name; }

  // A Latin hypercube sample of three normal factors, as mode 1 saves it from
  // a parameter file of the given line ends.
  fs::path generatedSample(const std::string& end = "\n") {
    std::string text = "3" + end;
    for (const char* name : {"a", "b", "c"}) text += std::string(name) + " normal 0 1 0.01 0.99" + end;
    text += "lhs" + end + "12345 " + std::to_string(kRuns) + end + file("sample.txt").string() + end;
    std::ostringstream discard;
    Control generate(1, writeFile(file("generate.txt"), text), discard);
    EXPECT_EQ(generate.run(), 1) << discard.str();
    return file("sample.txt");
  }

  // Mode 2 on the sample and the outputs, with the counts line as given.
  Analysis analyse(const fs::path& sample, const fs::path& outputs, const std::string& counts,
                   const std::string& end = "\n") {
    const std::string parameters = sample.string() + end + "lhs" + end + "12345 " + std::to_string(kRuns) + end +
                                   counts + end + outputs.string() + end + file("index.txt").string() + end;
    std::ostringstream out;
    Control control(2, writeFile(file("analyse.txt"), parameters), out);
    Analysis a;
    a.result = control.run();
    a.indexValues = control.indexValuesTaken();
    a.out = out.str();
    return a;
  }

  fs::path folder_;
};

// Outputs that are not one per run of the sample are refused with the
// toolbox's text before the tables take any room; before, a sample header
// declaring 4,000 columns and no rows beside 4,000 outputs took 2 x 7 tables
// of 4,000 x 4,000 doubles (1.8 GB) first.
TEST_F(ControlAnalysis, OutputsThatDoNotFitTheSampleTakeNoTables) {
  const fs::path data = QELMQUORVI_TEST_DATA;
  const fs::path sample = generatedSample();
  const struct {
    const char* label;
    fs::path sample, outputs;
    std::string counts;
  } cases[] = {
      {"a header of 4,000 columns and no rows", data / "sample-4000-columns.txt", data / "outputs-4000.txt",
       "4000 4000"},
      {"one run short", sample, writeFile(file("short.txt"), modelOutputs(1, kRuns - 1)), "3 1"},
      {"one run over, 50 outputs", sample, writeFile(file("long.txt"), modelOutputs(50, kRuns + 1)), "3 50"},
  };
  for (const auto& c : cases) {
    const Analysis a = analyse(c.sample, c.outputs, c.counts);
    EXPECT_EQ(a.result, 0) << c.label;
    EXPECT_TRUE(a.out.ends_with(kRunsRefused)) << c.label << '\n' << a.out;
    EXPECT_EQ(a.indexValues, 0u) << c.label;
    EXPECT_FALSE(fs::exists(file("index.txt"))) << c.label;
  }
}

// Outputs that fit get both tables, 7 kinds of one value per factor for each
// output, whichever way the counts line errs.
TEST_F(ControlAnalysis, OutputsThatFitTheSampleTakeTheirTables) {
  const fs::path sample = generatedSample();
  const fs::path outputs = writeFile(file("outputs.txt"), modelOutputs(2, kRuns));
  const struct {
    std::string counts;
    std::string ending;
  } cases[] = {
      {"3 2", "sample file read\n"},
      {"3 9", "sample file read\n"},
      {"3 1", "PELMUX-5005: Error not enough space for saving the SA indices\n"},
  };
  for (const auto& c : cases) {
    fs::remove(file("index.txt"));
    const Analysis a = analyse(sample, outputs, c.counts);
    EXPECT_TRUE(a.out.ends_with(c.ending)) << c.counts << '\n' << a.out;
    EXPECT_EQ(a.result, c.ending == "sample file read\n" ? 1 : 0) << c.counts;
    const std::size_t outputsRoom = c.counts == "3 1" ? 1 : 2;
    EXPECT_EQ(a.indexValues, 2 * outputsRoom * 7 * 3) << c.counts;
  }
}

// The driver reads its files as the toolbox does: a sample file after a
// byte-order mark, which the toolbox loads, has its factors counted (before,
// the tables were sized for none and the toolbox refused them with
// PELMUX-5005), and parameter files whose lines end CR CR LF read as their
// text (before, the keyword read "lhs\r", refused with PELMUX-2002).
TEST_F(ControlAnalysis, FilesReadAsTheToolboxReadsThem) {
  const fs::path outputs = writeFile(file("outputs.txt"), modelOutputs(1, kRuns));
  const struct {
    const char* label;
    bool marked;
    std::string end;
  } cases[] = {
      {"a sample file after a byte-order mark", true, "\n"},
      {"parameter files ended CR CR LF", false, "\r\r\n"},
      {"both", true, "\r\r\n"},
  };
  for (const auto& c : cases) {
    fs::remove(file("sample.txt"));
    fs::remove(file("index.txt"));
    const fs::path sample = generatedSample(c.end);
    ASSERT_TRUE(fs::exists(sample)) << c.label;
    if (c.marked) writeFile(sample, "\xEF\xBB\xBF" + readFile(sample));
    const Analysis a = analyse(sample, outputs, "3 1", c.end);
    EXPECT_EQ(a.result, 1) << c.label << '\n' << a.out;
    EXPECT_EQ(a.indexValues, 2u * 7 * 3) << c.label;
    EXPECT_TRUE(fs::exists(file("index.txt"))) << c.label;
  }
}

// A sample file that is a pipe is read once, by the toolbox (before, the
// driver opened it again to count its factors and waited for ever for a
// second writer). The pipe's one writer serves it once; should the analysis
// still wait after a bound, the pipe is closed on it, so the test fails
// rather than hangs.
TEST_F(ControlAnalysis, ASampleFileThatIsAPipeIsReadOnce) {
  const std::string sampleText = readFile(generatedSample());
  const fs::path pipe = file("sample-pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::atomic<int> served{0};
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t at = 0; at < sampleText.size();) {
      const ssize_t n = ::write(fd, sampleText.data() + at, sampleText.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    ++served;
  });
  const fs::path outputs = writeFile(file("outputs.txt"), modelOutputs(1, kRuns));
  auto analysis = std::async(std::launch::async, [&] { return analyse(pipe, outputs, "3 1"); });
  const bool finished = analysis.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  int released = 0;
  for (; !finished && analysis.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++released) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // a reader waiting for a writer meets its end
    if (fd >= 0) ::close(fd);
  }
  const Analysis a = analysis.get();
  writer.join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(served.load(), 1);
  EXPECT_EQ(a.result, 1) << a.out;
  EXPECT_EQ(a.indexValues, 2u * 7 * 3);
  EXPECT_TRUE(fs::exists(file("index.txt")));
}

// A sample made before a factor was added is refused by the toolbox's own
// words, the tables having room for the factors loaded (before, they were
// sized by the sample's columns, and the toolbox said it had no room), and
// so when the counts line gives the sample's own factor count (before, the
// toolbox said it had no room for the factors loaded).
TEST_F(ControlAnalysis, ASampleMadeBeforeAFactorWasAddedIsRefusedAsTheToolboxRefusesIt) {
  const fs::path sample = generatedSample();
  ASSERT_EQ(pelmux_loadSampleCfg(sample.c_str()), 1) << pelmux_getError();
  const double range[] = {0, 1};
  ASSERT_EQ(pelmux_addFactor("uniform", "d", nullptr, range), 1) << pelmux_getError();
  const fs::path stale = file("stale.txt");
  ASSERT_EQ(pelmux_saveSampleCfg(stale.c_str()), 1) << pelmux_getError();
  const fs::path outputs = writeFile(file("outputs.txt"), modelOutputs(1, kRuns));
  const struct {
    const char* counts;
    std::size_t factorsRoom;
  } cases[] = {{"3 1", 3}, {"4 1", 4}, {"9 1", 4}};
  for (const auto& [counts, factorsRoom] : cases) {
    const Analysis a = analyse(stale, outputs, counts);
    EXPECT_EQ(a.result, 0) << counts;
    EXPECT_TRUE(a.out.ends_with("PELMUX-5006: The sample was made for another set of factors: make the sample again\n"))
        << counts << '\n'
        << a.out;
    EXPECT_EQ(a.indexValues, 2u * 7 * factorsRoom) << counts;
    EXPECT_FALSE(fs::exists(file("index.txt"))) << counts;
  }
}

}  // namespace
