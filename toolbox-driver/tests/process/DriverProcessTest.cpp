// The driver as a separate process, on the paths that end before the toolbox
// is asked anything: the usage text and parameter files that cannot be read.
#include <gtest/gtest.h>

#include "toolbox-driver/tests/TestSupport.h"
#include "toolbox-driver/tests/process/ProcessRun.h"

using namespace qelm::driver::testing;
namespace fs = std::filesystem;

namespace {

const std::string usageText =
    "error reading input parameters \n"
    "usage: qelmQuorvi <mode> <filename>\n"
    "\twhere <mode> is the quorvi switch \n"
    "\t1 for sample generation, 2 for sensitivity analysis \n"
    "\tand <file> is the quorvi parameter file";

// What the driver writes around a parse that fails.
std::string failedParseOutput(const std::string& mode, const std::string& file, const std::string& echo,
                              const std::string& failure) {
  return "prima di creare control " + mode + " " + file + "\n" + echo + "control creato\n" +
         "error reading the parameter file: " + failure + "\n" + "error creating sample\n";
}

}  // namespace

TEST(DriverProcess, WrongArgumentCountsPrintTheUsageAndExit2) {
  const std::vector<std::vector<std::string>> argumentLists = {{}, {"1"}, {"1", "p.txt", "extra"}};
  for (const auto& arguments : argumentLists) {
    const ProcessResult r = runQuorvi(arguments);
    EXPECT_EQ(r.exitCode, 2) << arguments.size() << " arguments";
    EXPECT_EQ(withoutUnloadLine(r.out), usageText) << arguments.size() << " arguments";
  }
}

TEST(DriverProcess, AMissingParameterFileFailsWithoutEchoInEveryMode) {
  const fs::path folder = testFolder();
  const std::string file = (folder / "absent config.txt").string();
  for (const char* mode : {"1", "2"}) {
    const ProcessResult r = runQuorvi({mode, file});
    EXPECT_EQ(r.exitCode, 1) << "mode " << mode;
    EXPECT_EQ(withoutUnloadLine(r.out), failedParseOutput(mode, file, "", "cannot open the parameter file " + file));
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(DriverProcess, ATabSeparatedFactorLineStopsBeforeTheToolbox) {
  const fs::path folder = testFolder();
  const std::string sample = (folder / "SAsample.txt").string();
  const std::string line = "par1\tnormal\t3\t0.5\t0.01\t0.99";
  const std::string file =
      writeFile(folder / "QUORVIconfig.txt", " 1\r\n" + line + "\r\nlhs\r\n12345 1000\r\n" + sample + "\r\n");

  const ProcessResult r = runQuorvi({"1", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(withoutUnloadLine(r.out),
            failedParseOutput("1", file, echoed(" 1") + "num fac read 1\n" + echoed(line),
                              "factor line 1 holds 1 blank-separated fields, at least 4 needed (name, type, "
                              "parameters): " +
                                  line));
  EXPECT_FALSE(fs::exists(sample));
}

TEST(DriverProcess, ACountLineWithoutIntegerStopsBeforeTheToolbox) {
  const fs::path folder = testFolder();
  const std::string sample = (folder / "SAsample.txt").string();
  const std::string file = writeFile(
      folder / "QUORVIconfig.txt", "eleven\r\npar1 normal 3 0.5 0.01 0.99\r\nlhs\r\n12345 1000\r\n" + sample + "\r\n");

  const ProcessResult r = runQuorvi({"1", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      withoutUnloadLine(r.out),
      failedParseOutput("1", file, echoed("eleven"), "the factor count line does not begin with an integer: eleven"));
  EXPECT_FALSE(fs::exists(sample));
}

TEST(DriverProcess, AnAnalysisFileWithoutOutputCountStopsBeforeTheToolbox) {
  const fs::path folder = testFolder();
  const std::string result = (folder / "qelmSAindex.txt").string();
  const std::string file =
      writeFile(folder / "qelmSA_2.txt", (folder / "SAsample.txt").string() + "\nlhs\n12345 1000\n11\n" +
                                             (folder / "qelmSAout.txt").string() + "\n" + result + "\n");
  const ProcessResult r = runQuorvi({"2", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("error reading the parameter file: the counts line needs the factor count and the output "
                       "count: 11\nerror creating sample\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("num facs vars read"), std::string::npos);
  EXPECT_FALSE(fs::exists(result));
}

TEST(DriverProcess, EveryModeButOneReadsAnAnalysisFile) {
  const fs::path folder = testFolder();
  // One line: a sample file name to the analysis reader, a bad factor count to the sample reader.
  const std::string file = writeFile(folder / "params.txt", "SAsample.txt");
  const struct {
    const char* argument;
    const char* mode;  // as the driver converts it
  } modes[] = {{"2", "2"}, {"0", "0"}, {"word", "0"}, {"7x", "7"}};
  for (const auto& m : modes) {
    const ProcessResult r = runQuorvi({m.argument, file});
    EXPECT_EQ(r.exitCode, 1) << m.argument;
    EXPECT_EQ(withoutUnloadLine(r.out), failedParseOutput(m.mode, file, echoed("SAsample.txt") + "sample file read\n",
                                                          "the parameter file ends before the method keyword line"))
        << m.argument;
  }
  const ProcessResult sample = runQuorvi({"1", file});
  EXPECT_EQ(sample.exitCode, 1);
  EXPECT_EQ(withoutUnloadLine(sample.out),
            failedParseOutput("1", file, echoed("SAsample.txt"),
                              "the factor count line does not begin with an integer: SAsample.txt"));
}

// A device that never ends a line (/dev/zero) is read only to the longest line
// a parameter file holds, refused naming the file and the line, and echoed by
// its start: the driver exits as after any failed parse, its output a few
// lines long, in every mode.
TEST(DriverProcess, ALineThatNeverEndsIsRefusedNamingTheFileAndLine) {
  const std::string device = "/dev/zero";
  // A name of 65,535 bytes, a blank, "piecewise loguniform" and the 200,001
  // numbers of a discrete factor of 100,000 points, each 24 characters and a blank.
  const std::string longest = std::to_string(65535 + 1 + 20 + (1 + 2 * 100000) * 25);
  for (const char* mode : {"1", "2"}) {
    const ProcessResult r = runQuorvi({mode, device});
    EXPECT_EQ(r.exitCode, 1) << mode;
    const std::string echo =
        "row read in parseInFile " + std::string(999, '\0') + "... (more than " + longest + " bytes)\n";
    EXPECT_EQ(withoutUnloadLine(r.out), failedParseOutput(mode, device, echo,
                                                          "line 1 of the parameter file /dev/zero is longer than " +
                                                              longest + " bytes, more than any line the toolbox takes"))
        << mode;
    EXPECT_LT(r.out.size(), 2000u) << mode;
  }
}

// A mode-1 file saved as UTF-16 whose last character lost a byte is refused
// as cut, and no sample file is written (before, one named "SAsample.txt"
// and U+FFFD, with exit status 0).
TEST(DriverProcess, AParameterFileCutInHalfACharacterIsRefusedAsCut) {
  const fs::path folder = testFolder();
  const std::string text =
      " 1\r\npar1 normal 3 0.5 0.01 0.99\r\nlhs\r\n12345 10\r\n" + (folder / "SAsample.txt").string();
  const std::string file = writeFile(folder / "QUORVIconfig.txt", utf16(text) + "x");
  const ProcessResult r = runQuorvi({"1", file});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(withoutUnloadLine(r.out),
            failedParseOutput("1", file, "",
                              "the parameter file " + file +
                                  " is cut: it is UTF-16 text whose last character has only one of its two bytes"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
