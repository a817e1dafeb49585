#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "main/window/Utilities.h"
#include "main/window/batch/Batch.h"
#include "main/window/batch/ConsoleServices.h"
#include "main/window/files/SimConfig.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"
#include "main/window/tests/CropInputCases.h"
#include "main/window/tests/EmptyTextSheets.h"
#include "main/window/tests/SeasonInputCases.h"
#include "main/window/tests/SoilStartWaterCases.h"
#include "platform/chart/ChartPicture.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/testing/ProcessLocale.h"
#include "platform/testing/Unprivileged.h"

using namespace qelm::window;
namespace fs = std::filesystem;

namespace {

// The example season in a loaded window, and a folder of its own.
class BatchTest : public qelm::window::testing::SeasonTest {
 protected:
  BatchTest() {
    // A parameterised test's name holds a '/', which must not open a folder.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir = fs::temp_directory_path() / ("qelm-batch-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~BatchTest() override { fs::remove_all(dir); }

  fs::path config(const std::string& name = "season.sim") {
    EXPECT_FALSE(WriteSimConfigFile(form, dir / name));
    return dir / name;
  }
  int batch(const fs::path& sim, const fs::path& report, char decimalSeparator = '.') {
    out.str(""), err.str("");
    return RunBatch(sim, report, out, err, decimalSeparator);
  }
  static std::unique_ptr<Grid> load(const fs::path& p) {
    auto g = std::make_unique<Grid>("report", 20, 400);
    qelm::platform::WorkbookFile file(p.string());
    EXPECT_EQ(file.test(), 1) << p;
    EXPECT_TRUE(file.importSheet(*g, 0));
    return g;
  }

  fs::path dir;
  std::ostringstream out, err;
};

// A window message as the console prints it: each line on a line of its own.
std::string printed(std::string message) {
  std::replace(message.begin(), message.end(), '\r', '\n');
  return "QELM: " + message + "\n";
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A season typed into the window. The configuration file carries all of it
// but the blast inputs, which the batch's window gets typed in too.
struct Season {
  const char* name;
  void (*type)(frmMain&);
  void (*notInTheFile)(frmMain&);
  bool everyModule;
};

void PrintTo(const Season& season, std::ostream* os) { *os << season.name; }

class SameReportTest : public BatchTest, public ::testing::WithParamInterface<Season> {};

TEST_P(SameReportTest, TheWindowAndTheBatchGiveTheSameReport) {
  GetParam().type(form);
  const auto sim = config();
  // From the window: the report saved by the "always" option.
  form.optReportAlways.setValue(true);
  doubles.dialogs.chooseFile((dir / "window.xlsx").string());
  ASSERT_TRUE(RunSimulation(form, state)) << ::testing::PrintToString(messages());
  EXPECT_EQ(state.SoilSimulation && state.DynamicLevel && state.BLASTsimulation && state.SterilityActive,
            GetParam().everyModule);
  std::ostringstream messages;
  BatchSession session(messages);
  GetParam().notInTheFile(session.form());
  ASSERT_EQ(session.Run(sim, dir / "batch.xlsx"), kBatchDone) << messages.str();
  EXPECT_EQ(messages.str(), "");
  EXPECT_EQ(session.state().BLASTsimulation, state.BLASTsimulation);

  const auto fromWindow = load(dir / "window.xlsx");
  const auto fromBatch = load(dir / "batch.xlsx");
  ASSERT_EQ(fromBatch->lastDataRow(), 1 + (300 - 120 + 1));  // titles and one row a day
  ASSERT_EQ(fromBatch->lastDataCol(), 2 + 13);
  ASSERT_EQ(fromWindow->lastDataRow(), fromBatch->lastDataRow());
  for (int r = 1; r <= fromBatch->lastDataRow(); ++r)
    for (int c = 1; c <= 15; ++c) ASSERT_EQ(fromWindow->text(c, r), fromBatch->text(c, r)) << r << "," << c;
  EXPECT_EQ(fromBatch->value(1, 2), 120.0);
  EXPECT_EQ(fromBatch->value(1, 182), 300.0);
}

INSTANTIATE_TEST_SUITE_P(Seasons, SameReportTest,
                         ::testing::Values(Season{"Core", [](frmMain&) {}, [](frmMain&) {}, false},
                                           Season{"EveryModule", qelm::window::testing::TypeEveryModule,
                                                  qelm::window::testing::TypeBlast, true},
                                           Season{"Transplanted", qelm::window::testing::TypeTransplantedCrop,
                                                  [](frmMain&) {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchTest, TheCommandLineBatchPrintsWhereTheReportWent) {
  ASSERT_EQ(batch(config(), dir / "batch.xlsx"), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("batch.xlsx"), std::string::npos);
}

// A value the model cannot take stops the batch with the window's message.
class ImpossibleInputBatchTest : public BatchTest,
                                 public ::testing::WithParamInterface<qelm::window::testing::ImpossibleInput> {};

TEST_P(ImpossibleInputBatchTest, StopsTheBatchWithTheWindowsMessage) {
  GetParam().type(form);
  EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str(), printed(GetParam().message));
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

INSTANTIATE_TEST_SUITE_P(Season, ImpossibleInputBatchTest,
                         ::testing::ValuesIn(qelm::window::testing::ImpossibleSeasonInputs()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Crop, ImpossibleInputBatchTest,
                         ::testing::ValuesIn(qelm::window::testing::UnusableCropInputs()),
                         [](const auto& info) { return info.param.name; });

class StartWaterBatchTest : public BatchTest,
                            public ::testing::WithParamInterface<qelm::window::testing::StartWater> {};

// The batch takes the same starting waters as the window and refuses the
// same ones with the window's message, writing no report and leaving the
// configuration file as it was.
TEST_P(StartWaterBatchTest, TheBatchTakesOnlyAStartingWaterTheLayerCanHold) {
  const auto& c = GetParam();
  qelm::window::testing::TypeOneLayerSoil(form, c.typed);
  const fs::path sim = dir / "season.sim", report = dir / "r.xlsx";
  ASSERT_FALSE(WriteSimConfigFile(form, sim));
  const std::string before = contents(sim);
  const int status = batch(sim, report);
  if (c.refusal.empty()) {
    EXPECT_EQ(status, kBatchDone) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(report));
    return;
  }
  EXPECT_EQ(status, kBatchStopped);
  EXPECT_EQ(err.str(), printed(c.refusal));
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(fs::exists(report));
  EXPECT_EQ(contents(sim), before);
}

INSTANTIATE_TEST_SUITE_P(OneLayer, StartWaterBatchTest, ::testing::ValuesIn(qelm::window::testing::StartWaterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a window of the decimal-comma region does with a configuration: opens
// it, runs it, and says what it shows.
struct CommaWindowRun {
  bool ran = false;
  std::vector<std::string> messages;
};
CommaWindowRun runInCommaWindow(const fs::path& sim) {
  qelm::platform::scripted::ScriptedServices comma(',');
  qelm::platform::Services commaServices = comma.services();
  frmMain window(commaServices);
  window.load();
  qelm::platform::testing::DecimalCommaLocale region;
  EXPECT_TRUE(region.installed()) << "scripts/setup-deps.sh generates the de_DE.UTF-8 region";
  EXPECT_TRUE(OpenSimConfigFile(window, sim)) << sim;
  auto state = std::make_unique<RunState>();
  CommaWindowRun run;
  run.ran = RunSimulation(window, *state);
  run.messages = comma.dialogs.messageTexts();
  return run;
}

// Under a decimal-comma region the window (whose toolkit sets the process
// locale from the region) and the batch (which keeps the classic locale)
// take the same starting waters and refuse the same ones with one message:
// the digits of the decimal point's message, only the separator the region's.
TEST_F(BatchTest, UnderADecimalCommaTheWindowAndTheBatchSayTheSame) {
  for (const auto& c : qelm::window::testing::StartWaterCases()) {
    qelm::window::testing::TypeOneLayerSoil(form, c.typed);
    const fs::path sim = config(std::string(c.name) + ".sim"), report = dir / (std::string(c.name) + ".xlsx");
    const std::string refusal = qelm::platform::testing::WithDecimalComma(c.refusal);

    EXPECT_EQ(batch(sim, report, ','), c.refusal.empty() ? kBatchDone : kBatchStopped) << c.name;
    EXPECT_EQ(err.str(), refusal.empty() ? "" : printed(refusal)) << c.name;

    const CommaWindowRun run = runInCommaWindow(sim);
    EXPECT_EQ(run.ran, c.refusal.empty()) << c.name;
    EXPECT_EQ(run.messages, refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{refusal}) << c.name;
  }
}

// So too for the crop values the model cannot use, a value beyond the range
// a crop value can hold among them ("from -3,4E+38 to 3,4E+38").
TEST_F(BatchTest, UnderADecimalCommaTheWindowAndTheBatchRefuseCropValuesAlike) {
  for (const auto& c : qelm::window::testing::UnusableCropInputs()) {
    qelm::platform::scripted::ScriptedServices typing;
    qelm::platform::Services typingServices = typing.services();
    frmMain typed(typingServices);
    typed.load();
    FillExampleWindow(typed);
    c.type(typed);
    const fs::path sim = dir / (c.name + ".sim"), report = dir / (c.name + ".xlsx");
    ASSERT_FALSE(WriteSimConfigFile(typed, sim)) << c.name;
    const std::string refusal = qelm::platform::testing::WithDecimalComma(c.message);

    EXPECT_EQ(batch(sim, report, ','), kBatchStopped) << c.name;
    EXPECT_EQ(err.str(), printed(refusal)) << c.name;

    const CommaWindowRun run = runInCommaWindow(sim);
    EXPECT_FALSE(run.ran) << c.name;
    EXPECT_EQ(run.messages, std::vector<std::string>{refusal}) << c.name;
  }
}

TEST_F(BatchTest, AMissingConfigurationIsReportedWithAFailureStatus) {
  EXPECT_EQ(batch(dir / "none.sim", dir / "r.xlsx"), kBatchStopped);
  // The message names the file and the system's reason, one per line.
  EXPECT_EQ(err.str(), "QELM: File not opened\n" + (dir / "none.sim").string() + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST_F(BatchTest, IncompleteInputsPrintTheWindowsMessages) {
  form.txtInitialDate.setText("");
  form.txtLatitude.setText("");
  EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str(), "QELM: You have not specified the Initial date\nQELM: You have to specify Latitude\n");
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST_F(BatchTest, ADamagedConfigurationIsNamed) {
  const auto sim = config();
  fs::resize_file(sim, 400);
  EXPECT_EQ(batch(sim, dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str().rfind("QELM: The configuration file was not opened; nothing has changed.\n", 0), 0u);
}

// A message that quotes a long value is printed as the window cuts it: its
// start, then how long it was, so a line of 10 MB gives a line, not 10 MB.
TEST_F(BatchTest, AMessageQuotingALongValueIsPrintedByItsStartAndLength) {
  const auto sim = config();
  std::string text = contents(sim);
  const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
  const std::size_t value = 10'000'000;
  text.replace(third, text.find('\r', third) - third, std::string(value, '7'));
  std::ofstream(sim, std::ios::binary) << text;
  EXPECT_EQ(batch(sim, dir / "r.xlsx"), kBatchStopped);
  const std::string printed = err.str();
  EXPECT_LE(printed.size(), kLongestConsoleMessage + 40);
  EXPECT_EQ(printed.rfind("QELM: The configuration file was not opened; nothing has changed.\nLine 3: ", 0), 0u)
      << printed.substr(0, 200);
  EXPECT_NE(printed.find("not \"7777777"), std::string::npos);
  const std::size_t open = printed.rfind("\u2026 (");
  ASSERT_NE(open, std::string::npos);
  std::string digits = printed.substr(open + std::string("\u2026 (").size());
  std::erase(digits, ',');
  const std::size_t length = std::stoul(digits);
  EXPECT_GT(length, value);
  EXPECT_LT(length, value + 200);
  EXPECT_TRUE(printed.ends_with(" bytes)\n"));
  EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
}

TEST_F(BatchTest, CropValuesTheModelCannotUseStopTheBatch) {
  form.txtTSUM2.setText("0");
  EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped);
  EXPECT_EQ(err.str(),
            "QELM: The crop parameters cannot be simulated:\nGDDs flowering - maturity (°C-days) must be "
            "greater than 0.\n");
}

// A weather sheet whose formulas leave a day's rain an empty text stops the
// batch with the window's message, whether the file stores the formulas'
// results or not.
TEST_F(BatchTest, ARainThatFormulasLeaveAnEmptyTextStopsTheBatch) {
  using qelm::window::testing::kEmptyRainOfDay4;
  for (const bool stored : {false, true}) {
    const fs::path weather = dir / (stored ? "saved.xlsx" : "script.xlsx");
    qelm::window::testing::WriteWeatherThroughEmptyTexts(fs::path(QELM_EXAMPLES) / "example-weather.xlsx", weather,
                                                         stored);
    ImportWorkbookIntoGrid(form.sprWeather, weather.string(), services);
    EXPECT_EQ(batch(config(), dir / "r.xlsx"), kBatchStopped) << weather;
    EXPECT_EQ(err.str(), printed(kEmptyRainOfDay4)) << weather;
    EXPECT_FALSE(fs::exists(dir / "r.xlsx"));
  }
}

TEST_F(BatchTest, AReportThatCannotBeWrittenHasItsOwnStatus) {
  EXPECT_EQ(batch(config(), dir / "no-such-folder" / "r.xlsx"), kBatchReportFailed);
  EXPECT_EQ(err.str().rfind("QELM: File could not be saved.\n", 0), 0u);
}

// Every file of a folder, by name, with its bytes (a link as its target).
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string target = fs::is_symlink(entry.path()) ? fs::read_symlink(entry.path()).string() : "";
    files[entry.path().filename().string()] = fs::is_symlink(entry.path())     ? "link to " + target
                                              : fs::is_directory(entry.path()) ? ""
                                                                               : contents(entry);
  }
  return files;
}

// The report and the picture are checked before the run: a report not
// named .xlsx, a picture of neither format, or either naming the
// configuration being run or the other, however named, is refused with its
// own status, and every file stays byte for byte as it was.
TEST_F(BatchTest, OutputsThatWouldReplaceAnotherFileAreRefusedBeforeTheRun) {
  const fs::path sim = config();
  fs::copy_file(sim, dir / "run.xlsx");  // a configuration of another name
  fs::copy_file(sim, dir / "run.png");
  std::ofstream(dir / "same.xlsx", std::ios::binary) << "an earlier report";
  std::ofstream(dir / "notes.txt", std::ios::binary) << "the user's notes";
  fs::create_directory(dir / "sub");
  fs::create_symlink("season.sim", dir / "link.xlsx");
  fs::create_hard_link(sim, dir / "hard.xlsx");
  fs::create_symlink(sim, dir / "link.png");
  fs::create_symlink("new.xlsx", dir / "new-link.png");  // names a report yet to be written
  const std::string d = dir.string() + "/";
  const struct {
    std::string config, report, chart, refusal;
  } cases[] = {
      {"season.sim", "season.sim", "",
       "The report is written as an .xlsx workbook: " + d + "season.sim does not end in .xlsx."},
      {"season.sim", "out.txt", "",
       "The report is written as an .xlsx workbook: " + d + "out.txt does not end in .xlsx."},
      {"season.sim", "r.xlsx", "notes.txt", qelm::platform::pictureNameProblem(d + "notes.txt")},
      {"season.sim", "r.xlsx", "chart.pdf", qelm::platform::pictureNameProblem(d + "chart.pdf")},
      {"season.sim", "r.xlsx", "chart", qelm::platform::pictureNameProblem(d + "chart")},
      {"season.sim", "r.xlsx", "season.sim", qelm::platform::pictureNameProblem(d + "season.sim")},
      {"season.sim", "same.xlsx", "same.xlsx", qelm::platform::pictureNameProblem(d + "same.xlsx")},
      {"run.xlsx", "sub/../run.xlsx", "",
       "The report " + d + "sub/../run.xlsx would replace the configuration " + d + "run.xlsx being run."},
      {"season.sim", "link.xlsx", "",
       "The report " + d + "link.xlsx would replace the configuration " + d + "season.sim being run."},
      {"season.sim", "hard.xlsx", "",
       "The report " + d + "hard.xlsx would replace the configuration " + d + "season.sim being run."},
      {"run.png", "r.xlsx", "./run.png",
       "The chart picture " + d + "./run.png would replace the configuration " + d + "run.png being run."},
      {"season.sim", "r.xlsx", "link.png",
       "The chart picture " + d + "link.png would replace the configuration " + d + "season.sim being run."},
      {"season.sim", "new.xlsx", "new-link.png",
       "The chart picture " + d + "new-link.png would replace the report " + d + "new.xlsx."},
  };
  const auto before = FolderFiles(dir);
  for (const auto& c : cases) {
    std::ostringstream messages;
    BatchSession session(messages);
    const fs::path chart = c.chart.empty() ? fs::path() : dir / c.chart;
    EXPECT_EQ(session.Run(dir / c.config, dir / c.report, chart), kBatchRefused) << c.report << " " << c.chart;
    EXPECT_EQ(messages.str(), printed(c.refusal));
    EXPECT_EQ(session.form().ChartMain.rowCount(), 1) << "nothing was run";
    EXPECT_EQ(FolderFiles(dir), before) << c.report << " " << c.chart;
  }
  // The same names, apart: the run goes ahead.
  std::ostringstream messages;
  BatchSession session(messages);
  EXPECT_EQ(session.Run(dir / "run.xlsx", dir / "r.xlsx", dir / "run-chart.png"), kBatchDone) << messages.str();
}

// A report that cannot take its file's place (the folder is closed to the
// writer) leaves the earlier report byte for byte as it was.
TEST_F(BatchTest, AReportThatCannotBeWrittenLeavesTheEarlierOneAsItWas) {
  const fs::path sim = config();
  std::ofstream(dir / "r.xlsx", std::ios::binary) << "an earlier report";
  const auto before = FolderFiles(dir);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  qelm::platform::testing::HandOver(dir);
  EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
    std::ostringstream messages;
    BatchSession session(messages);
    return session.Run(sim, dir / "r.xlsx") == kBatchReportFailed && FolderFiles(dir) == before;
  }));
  fs::permissions(dir, fs::perms::owner_all);
}

TEST_F(BatchTest, TheSessionKeepsTheChartsForAPicture) {
  std::ostringstream messages;
  BatchSession session(messages);
  ASSERT_EQ(session.Run(config(), dir / "r.xlsx"), kBatchDone);
  EXPECT_EQ(session.form().ChartMain.rowCount(), 181);
  EXPECT_EQ(session.form().ChartMain.rowLabel(1), "120");
  EXPECT_EQ(session.form().txtConfigFileName.text(), (dir / "season.sim").string());
}

}  // namespace
