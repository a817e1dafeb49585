// The program's command line and its batch mode, in-process and as a
// process without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include <QApplication>

#include "app/src/Application.h"
#include "app/src/BatchEntry.h"
#include "app/src/ChartView.h"
#include "app/src/CommandLine.h"
#include "app/src/PairsChartView.h"
#include "app/src/ProgramLibrary.h"
#include "main/window/batch/Batch.h"
#include "platform/format/SystemLocale.h"
#include "platform/services/SystemServices.h"
#include "platform/testing/ScriptedServices.h"
#include "platform/textfile/TextEncoding.h"

namespace fs = std::filesystem;
using namespace qelm::app;

namespace {

const fs::path kExample = fs::path(QELM_EXAMPLES) / "example.sim";

// One Qt application for the tests that draw (offscreen under CTest).
QApplication& qt() {
  static int argc = 1;
  static char name[] = "app_batch_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::optional<CommandLine> parse(std::vector<std::string> args, std::string& problem) {
  problem.clear();
  return ParseCommandLine(args, problem);
}

TEST(CommandLineTest, ReadsTheBatchAndTheWindowForms) {
  std::string problem;
  auto line = parse({"--batch", "a b.sim", "--report", "out.xlsx", "--chart", "main.png"}, problem);
  ASSERT_TRUE(line) << problem;
  EXPECT_TRUE(line->batch);
  EXPECT_EQ(line->config, "a b.sim");
  EXPECT_EQ(line->report, "out.xlsx");
  EXPECT_EQ(line->chart, "main.png");
  line = parse({"season.sim", "--run"}, problem);
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->batch);
  EXPECT_TRUE(line->run);
  line = parse({}, problem);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->config.empty());
}

TEST(CommandLineTest, RefusesIncompleteOrStrayArguments) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--batch", "a.sim"}, "--batch needs --report OUT.xlsx"},
      {{"--batch", "--report", "r.xlsx"}, "--batch needs a file name"},
      {{"--batch", "a.sim", "--report"}, "--report needs a file name"},
      {{"a.sim", "b.sim"}, "unexpected argument b.sim"},
      {{"--report", "r.xlsx"}, "--report and --chart need --batch"},
      {{"--fast"}, "unexpected argument --fast"},
      {{"--run"}, "--run needs a configuration file"},
  };
  for (const auto& [args, expected] : cases) {
    std::string problem;
    EXPECT_FALSE(parse(args, problem));
    EXPECT_EQ(problem, expected);
  }
}

class BatchModeTest : public ::testing::Test {
 protected:
  BatchModeTest() {
    dir = fs::temp_directory_path() / ("qelm-app-batch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~BatchModeTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(BatchModeTest, WritesTheReportAndThePictureOfTheMainChart) {
  qt();
  CommandLine line;
  line.batch = true;
  line.config = kExample.string();
  line.report = (dir / "report.xlsx").string();
  line.chart = (dir / "main.png").string();
  ASSERT_EQ(RunBatchMode(line), 0);
  EXPECT_GT(fs::file_size(dir / "report.xlsx"), 0u);
  ASSERT_TRUE(fs::exists(dir / "main.png"));
  EXPECT_GT(fs::file_size(dir / "main.png"), 1000u);
}

TEST_F(BatchModeTest, AProblemIsPrintedAsTheWindowsMessage) {
  CommandLine line;
  line.batch = true;
  line.config = (dir / "missing.sim").string();
  line.report = (dir / "report.xlsx").string();
  std::ostringstream err;
  auto* old = std::cerr.rdbuf(err.rdbuf());
  const int status = RunBatchMode(line);
  std::cerr.rdbuf(old);
  EXPECT_NE(status, 0);
  EXPECT_EQ(err.str(), "QELM: File not opened\n" + line.config + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "report.xlsx"));
}

TEST_F(BatchModeTest, TheDesktopWindowAndTheBatchSimulateTheSameSeason) {
  qt();
  qelm::platform::scripted::ScriptedDialogs dialogs;
  Application app(&dialogs);
  app.start();
  ASSERT_TRUE(app.commands().OpenConfiguration(kExample.string()));
  app.form().mnuRun.click();
  std::ostringstream messages;
  qelm::window::BatchSession session(messages, qelm::platform::systemDecimalSeparator());
  ASSERT_EQ(session.Run(kExample, dir / "r.xlsx"), qelm::window::kBatchDone) << messages.str();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(app.form().ChartMain.data(), session.form().ChartMain.data());
  EXPECT_EQ(app.form().ChartSI.data(), session.form().ChartSI.data());
  EXPECT_EQ(app.form().ChartMain.rowLabel(181), "300");
}

TEST_F(BatchModeTest, TheProgramRunsTheBatchWithoutADisplay) {
  qelm::platform::PosixProcessStarter processes;
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  const int ok = processes.run(QELM_PROGRAM, {"--batch", kExample.string(), "--report", (dir / "r.xlsx").string(),
                                              "--chart", (dir / "c.png").string()});
  EXPECT_EQ(ok, 0);
  EXPECT_TRUE(fs::exists(dir / "r.xlsx"));
  EXPECT_TRUE(fs::exists(dir / "c.png"));
  EXPECT_NE(processes.run(QELM_PROGRAM, {"--batch", (dir / "none.sim").string(), "--report", "x.xlsx"}), 0);
  EXPECT_NE(processes.run(QELM_PROGRAM, {"--batch", kExample.string()}), 0);
}

}  // namespace

namespace {

// Everything the command prints on both streams (tests only: the paths are
// the build's own).
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

TEST(BatchProcess, TheProgramStartsWithTheRuntimeOnly) {
  // The dynamic loader lists what the program loads at start, then stops:
  // neither the desktop, nor the season's engine, nor the workbook libraries.
  const std::string loaded = Output("LD_TRACE_LOADED_OBJECTS=1 '" + std::string(QELM_PROGRAM) + "'");
  ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << loaded;
  for (const char* library : {"libQt", "libqelm_gui", "libqelm_batch_mode", "libPAVU_dll", "libzip", "libexpat",
                              "libxlsxwriter", "libcrypto", "libfreexl"})
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in\n" << loaded;
}

// The bundled unflooded example with one crop value no season can use: the
// program refuses it by name, writes no report and ends with a failure.
TEST_F(BatchModeTest, TheUnfloodedExampleWithAnUnusableCropValueIsRefused) {
  const struct {
    int line;  // of the configuration file, from 1
    const char* value;
    const char* refusal;
  } cases[] = {
      {20, "-0.001", "Leaf area index at emergence (m2/m2) must be greater than 0."},
      {15, "-1", "Radiation use efficiency (g/MJ) must be greater than 0."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    {
      std::ifstream in(fs::path(QELM_EXAMPLES) / "example-unflooded.sim", std::ios::binary);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_GE(lines.size(), 20u);
    lines[static_cast<std::size_t>(c.line - 1)] = std::string(c.value) + "\r";
    const fs::path sim = dir / "changed.sim";
    {
      std::ofstream out(sim, std::ios::binary);
      for (const auto& l : lines) out << l << '\n';
    }
    const fs::path report = dir / "r.xlsx";
    const std::string printed = Output("{ '" + std::string(QELM_PROGRAM) + "' --batch '" + sim.string() +
                                       "' --report '" + report.string() + "'; echo status $?; }");
    EXPECT_NE(printed.find(std::string("The crop parameters cannot be simulated:\n") + c.refusal + "\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("status 0"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("report written"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(report)) << c.value;
  }
}

TEST_F(BatchModeTest, AProgramWithoutItsBatchLibrarySaysSo) {
  // The program alone in a folder: its batch library is not beside it.
  const fs::path program = dir / "qelm";
  fs::copy_file(QELM_PROGRAM, program);
  const std::string printed = Output("{ '" + program.string() + "' --batch '" + kExample.string() + "' --report '" +
                                     (dir / "r.xlsx").string() + "'; echo status $?; }");
  EXPECT_NE(
      printed.find("qelm: The batch library " + (dir / "libqelm_batch_mode.so").string() + " could not be loaded: "),
      std::string::npos)
      << printed;
  EXPECT_NE(printed.find("status 5"), std::string::npos) << printed;
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST(ProgramLibraryTest, NamesTheLibraryAndTheReasonWhenItCannotServe) {
  const fs::path beside = fs::path(QELM_PROGRAM).parent_path();  // the tests run beside the program
  struct Case {
    const char* file;
    const char* entry;
    std::string problem;
  };
  const Case cases[] = {
      {"libqelm_none.so", kQelmBatchRun,
       "The tried library " + (beside / "libqelm_none.so").string() + " could not be loaded: "},
      {kQelmBatchLibrary, "qelm_none",
       "The tried library " + (beside / kQelmBatchLibrary).string() + " lacks its entry point qelm_none."},
  };
  for (const auto& c : cases) {
    ProgramLibrary library(c.file, "The tried library");
    EXPECT_EQ(library.entry<QelmBatchRunFn>(c.entry), nullptr) << c.file;
    EXPECT_EQ(library.problem().substr(0, c.problem.size()), c.problem);
  }
  ProgramLibrary batch(kQelmBatchLibrary, "The batch library");
  EXPECT_NE(batch.entry<QelmBatchRunFn>(kQelmBatchRun), nullptr) << batch.problem();
  EXPECT_EQ(batch.problem(), "");
}

TEST_F(BatchModeTest, ABatchRunPrintsNothingAboutTheDesktop) {
  const std::string quoted = "'" + std::string(QELM_PROGRAM) + "' --batch '" + kExample.string() + "' --report '" +
                             (dir / "r.xlsx").string() + "' --chart '" + (dir / "c.png").string() + "'";
  const std::string printed =
      Output("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR " + quoted);
  EXPECT_EQ(printed, "Simulated days 120 to 300; report written to " + (dir / "r.xlsx").string() +
                         "\nMain chart written to " + (dir / "c.png").string() + "\n");
}

// The program refuses, before the run, a report or picture that would
// replace a file it did not mean to write: the configuration run, a file of
// another kind, or each other. Every file stays byte for byte as it was.
TEST_F(BatchModeTest, TheProgramWritesNoFileItDidNotMeanTo) {
  const fs::path sim = dir / "season.sim";
  fs::copy_file(kExample, sim);
  std::ofstream(dir / "notes.txt", std::ios::binary) << "the user's notes";
  std::ofstream(dir / "same.xlsx", std::ios::binary) << "an earlier report";
  const auto content = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto files = [&] {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(dir)) all[entry.path().filename().string()] = content(entry);
    return all;
  };
  const std::vector<std::vector<std::string>> cases = {
      {"--report", "r.xlsx", "--chart", "notes.txt"},
      {"--report", "r.xlsx", "--chart", "chart.pdf"},
      {"--report", "r.xlsx", "--chart", "chart"},
      {"--report", "r.xlsx", "--chart", "season.sim"},
      {"--report", "same.xlsx", "--chart", "same.xlsx"},
      {"--report", "season.sim"},
      {"--report", "out.txt"},
  };
  const auto before = files();
  for (const auto& c : cases) {
    std::string command = "cd '" + dir.string() + "' && { '" + std::string(QELM_PROGRAM) + "' --batch season.sim";
    for (const auto& a : c) command += " '" + a + "'";
    const std::string printed = Output(command + "; echo status $?; }");
    EXPECT_NE(printed.find("status 2"), std::string::npos) << command << "\n" << printed;
    EXPECT_EQ(printed.rfind("QELM: The ", 0), 0u) << printed;
    EXPECT_EQ(printed.find("report written"), std::string::npos) << printed;
    EXPECT_EQ(files(), before) << command;
  }
}

// A report or picture that cannot be written says why once, in the
// program's words, with no line of the writer library's own: beyond a
// file-size limit (which ended the program without a word; between the
// package's size and its sheet's, only the library's own files of the parts
// reach it) and over a FIFO
// or a link to one (which a picture replaced). Every earlier file stays byte
// for byte, with nothing beside it.
TEST_F(BatchModeTest, AFileThatCannotBeWrittenIsRefusedSayingWhyOnce) {
  std::ofstream(dir / "r.xlsx", std::ios::binary) << "an earlier report";
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink("pipe.png", dir / "link.png");
  const auto files = [&] {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string& held = all[entry.path().filename().string()] = "not a file";  // a FIFO is not opened
      if (!entry.is_symlink() && entry.is_regular_file()) {
        std::ifstream in(entry.path(), std::ios::binary);
        held = std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
    return all;
  };
  const std::string notRegular = " is not a regular file (a FIFO, a device or a socket); it is left as it is.\n";
  const struct {
    std::string limit;
    std::string arguments;
    std::string printed;
  } cases[] = {
      {"ulimit -f 8; ", "--report r.xlsx",
       "QELM: File could not be saved.\nThe workbook \"r.xlsx\" could not be written: it would be larger than the "
       "size limit on files.\nstatus 3\n"},
      {"ulimit -f 16; ", "--report r.xlsx",
       "QELM: File could not be saved.\nThe workbook \"r.xlsx\" could not be written: it would be larger than the "
       "size limit on files.\nstatus 3\n"},
      {"ulimit -f 32; ", "--report r.xlsx",
       "QELM: File could not be saved.\nThe workbook \"r.xlsx\" could not be written: it would be larger than the "
       "size limit on files.\nstatus 3\n"},
      {"ulimit -f 64; ", "--report r.xlsx",
       "QELM: File could not be saved.\nThe workbook \"r.xlsx\" could not be written: it would be larger than the "
       "size limit on files.\nstatus 3\n"},
      {"", "--report new.xlsx --chart pipe.png",
       "Simulated days 120 to 300; report written to new.xlsx\nQELM: The chart picture could not be written to "
       "pipe.png\nThe file pipe.png" +
           notRegular + "status 4\n"},
      {"", "--report new.xlsx --chart link.png",
       "Simulated days 120 to 300; report written to new.xlsx\nQELM: The chart picture could not be written to "
       "link.png\nThe file link.png" +
           notRegular + "status 4\n"},
  };
  const auto before = files();
  for (const auto& c : cases) {
    const std::string printed = Output("cd '" + dir.string() + "' && { " + c.limit + "'" + QELM_PROGRAM +
                                       "' --batch '" + kExample.string() + "' " + c.arguments + "; echo status $?; }");
    EXPECT_EQ(printed, c.printed) << c.arguments;
    fs::remove(dir / "new.xlsx");
    EXPECT_EQ(files(), before) << c.arguments;
  }
}

// The desktop library hands a chart picture's reason back in 1,024 bytes:
// a longer one is cut where a character ends, whichever byte the cut falls
// on (the two folder names put it on either byte of a two-byte letter).
TEST_F(BatchModeTest, AChartPicturesLongReasonIsCutWhereACharacterEnds) {
  qt();
  std::string letters;
  for (int k = 0; k < 120; ++k) letters += "\xC3\xA9";
  for (const char* folder : {"missing", "missingx"}) {
    std::string chart = (dir / folder).string();
    for (int k = 0; k < 5; ++k) chart += "/" + letters;
    chart += ".png";
    CommandLine line;
    line.batch = true;
    line.config = kExample.string();
    line.report = (dir / "r.xlsx").string();
    line.chart = chart;
    std::ostringstream printed;
    std::streambuf* const before = std::cerr.rdbuf(printed.rdbuf());
    const int status = RunBatchMode(line);
    std::cerr.rdbuf(before);
    EXPECT_EQ(status, 4) << folder;
    const std::string text = printed.str();
    const std::size_t start = text.find('\n') + 1;
    ASSERT_TRUE(start > 0 && text.size() > start) << text;
    const std::string reason = text.substr(start, text.size() - start - 1);
    const std::string whole = "The file " + chart + " cannot be created.";
    EXPECT_TRUE(qelm::platform::isUtf8(reason)) << folder;
    EXPECT_TRUE(whole.starts_with(reason)) << reason;
    EXPECT_GE(reason.size(), 1022u) << folder;
  }
}

// The window's picture writer refuses a name of neither format before it
// opens the file, and keeps the file when the picture cannot take its place.
TEST_F(BatchModeTest, TheChartViewsWriteOnlyWholePicturesOfTheirFormats) {
  qt();
  qelm::platform::Chart chart("ChartMain");
  chart.setData({{0.1, 1}, {0.2, 2}});
  ChartView lines(chart);
  PairsChartView pairs(chart);
  lines.resize(400, 300);
  pairs.resize(400, 300);
  for (const char* name : {"notes.txt", "chart.pdf", "chart", "season.sim"}) {
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << "the user's own";
    std::string problem;
    EXPECT_FALSE(lines.savePicture(QString::fromStdString(file.string()), &problem)) << name;
    EXPECT_EQ(problem, qelm::platform::pictureNameProblem(file));
    EXPECT_FALSE(pairs.savePicture(QString::fromStdString(file.string()))) << name;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own") << name;
  }
  for (const char* name : {"main.png", "main.svg"}) {
    EXPECT_TRUE(lines.savePicture(QString::fromStdString((dir / name).string()))) << name;
    EXPECT_GT(fs::file_size(dir / name), 100u) << name;
    EXPECT_TRUE(pairs.savePicture(QString::fromStdString((dir / ("pairs-" + std::string(name))).string()))) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 8);  // nothing left beside
}

}  // namespace

namespace {

// The window form where no display answers (a connection without one): one
// line saying so and naming the batch mode, and an exit status of its own,
// where the toolkit printed its platform's text and aborted (134).
TEST_F(BatchModeTest, TheWindowWithoutADisplaySaysSoOnOneLine) {
  for (const char* display : {"", "DISPLAY=:97 "}) {
    const std::string printed =
        Output("{ env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(display) + "'" +
               std::string(QELM_PROGRAM) + "' '" + kExample.string() + "'; echo status $?; }");
    const std::string reason =
        *display ? "the X display :97 does not answer" : "no display is named (DISPLAY, WAYLAND_DISPLAY)";
    EXPECT_EQ(printed, "qelm: no display was found (" + reason +
                           "); without one, run a season with --batch CONFIG.sim --report OUT.xlsx\nstatus " +
                           std::to_string(kNoDisplay) + "\n");
  }
}

}  // namespace
