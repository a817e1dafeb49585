// The calibration on the main window: the menus and toolbar open the set-up
// windows, their start buttons check the window, run the calibration on the
// bundled example and write the values back; a start, an exit, an open or a
// reset while a calibration runs neither starts a second one nor changes
// the first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "main/calibration/CalibrationObjective.h"
#include "main/calibration/Evaluation.h"
#include "main/window/Utilities.h"
#include "main/window/calibration/CalibrationCommands.h"
#include "main/window/calibration/CalibrationFromWindow.h"
#include "main/window/calibration/tests/CalWindowFixture.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"
#include "platform/testing/Unprivileged.h"

using namespace qelm;
using namespace qelm::calwindow;
using namespace qelm::platform;
using qelm::calwindow::testing::ChooseRueAndLeafLife;

namespace {

// The parameter set the measured biomass comes from.
constexpr const char* kTrueRUE = "2.6";
constexpr const char* kTrueLeafLife = "1100";
constexpr int kFirstMeasuredDay = 130, kLastMeasuredDay = 280, kMeasuredStep = 10;

// An event loop that runs a test's action at the calibration's first yield.
class HookedEventLoop : public EventLoop {
 public:
  int yields = 0;
  std::function<void()> atFirstYield, atEveryYield;
  void yield() override {
    ++yields;
    if (atFirstYield) std::exchange(atFirstYield, nullptr)();
    if (atEveryYield) atEveryYield();
  }
};

class CalibrationCommandsTest : public ::testing::Test {
 protected:
  CalibrationCommandsTest() {
    form.load();
    window::FillExampleWindow(form);
    form.cmbFlooded.setText("Unflooded");
    commands.setSeed(20260101);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = workingFolder() / "calcommands" / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }
  bool said(const std::string& part) const {
    for (const auto& m : messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  using Rows = std::vector<std::pair<int, std::string>>;

  // Every ten days of a season's day array (divided by `divisor`) as rows of
  // "day,value".
  static Rows Sampled(const window::SingleDays& days, double divisor) {
    Rows rows;
    for (int d = kFirstMeasuredDay; d <= kLastMeasuredDay; d += kMeasuredStep)
      rows.emplace_back(d, NumberFormat::classic().formatDouble(days[d] / divisor));
    return rows;
  }

  // The example season simulated with the true parameters, its biomass
  // (t/ha) or leaf area every ten days; the Crop tab goes back to its own
  // values afterwards.
  Rows TrueSeries(window::SingleDays window::RunState::*series = &window::RunState::AGB, double divisor = 100) {
    const std::string rue = form.txtRUE.text(), life = form.txtLeafDuration.text();
    form.txtRUE.setText(kTrueRUE);
    form.txtLeafDuration.setText(kTrueLeafLife);
    window::RunState truth;
    EXPECT_TRUE(window::RunSimulation(form, truth));
    form.txtRUE.setText(rue);
    form.txtLeafDuration.setText(life);
    doubles.dialogs.messages.clear();
    return Sampled(truth.*series, divisor);
  }
  Rows TrueBiomass() { return TrueSeries(); }

  // The rows 5 % above and below in turn: no parameter set fits them exactly.
  static Rows Noisy(Rows rows) {
    double factor = 1.05;
    for (auto& [day, value] : rows) {
      value = NumberFormat::classic().formatDouble(*NumberFormat::classic().parse(value) * factor);
      factor = 2.1 - factor;
    }
    return rows;
  }

  std::string MeasuredFile(const Rows& rows, const std::string& name = "agb.csv") {
    const auto file = (folder / name).string();
    std::ofstream out(file, std::ios::binary);
    out << "DOY,Value\n";
    for (const auto& [day, value] : rows) out << day << "," << value << "\n";
    return file;
  }
  std::string MeasuredFile() { return MeasuredFile(TrueBiomass()); }

  void FillMeasuredGrid(Grid& grid) {
    grid.setText(1, 1, "DOY");
    grid.setText(2, 1, "AGB");
    int row = 2;
    for (const auto& [day, value] : TrueBiomass()) {
      grid.setText(1, row, std::to_string(day));
      grid.setText(2, row++, value);
    }
  }

  // Starts a single-experiment calibration of RUE and leaf life afresh with
  // the given simplex, spoiled as a case says; the measured workbook is
  // offered for each of the given number of picks.
  bool StartSpoiled(frmAutoCal& w, int simplex, const std::function<void(frmAutoCal&)>& spoil,
                    const std::string& measured, int picks) {
    w.Toolbar1.clickButton("New");
    w.chkGeneticOrNot(simplex).click();
    ChooseRueAndLeafLife(w);
    spoil(w);
    doubles.dialogs.messages.clear();
    for (int i = 0; i < picks; ++i) doubles.dialogs.chooseFile(measured);
    return commands.StartSingle();
  }

  void ExampleDataSet(int k, const std::string& latitude) {
    frmMultiPointAutoCal& w = commands.multi();
    w.txtInitialDate(k).setText("120");
    w.txtFinalDate(k).setText("300");
    w.txtSowingDate(k).setText("120");
    w.txtLatitude(k).setText(latitude);
    for (int r = 1; r <= 366; ++r)
      for (int c = 1; c <= 5; ++c) w.sprMeteoMPAC(k).setText(c, r, form.sprWeather.text(c, r));
    w.txtMeteoMPAC(k).setText("weather" + std::to_string(k + 1) + ".xlsx");
    FillMeasuredGrid(w.sprAGBmeasuredMPAC(k));
  }

  // Humid days all year, 25/18 °C and humidity 95/75 %: the blast model
  // infects.
  void HumidWeather() {
    Grid& g = form.sprWeather;
    g.setText(6, 1, "RHmax");
    g.setText(7, 1, "RHmin");
    for (int r = 2; r <= 366; ++r)
      for (const auto& [column, value] : {std::pair{3, "25"}, {4, "18"}, {6, "95"}, {7, "75"}})
        g.setText(column, r, value);
  }

  // An objective as the objective boxes show it.
  std::string Shown(double objective) const {
    return calibration::FormatIndex(objective, calibration::kRRMSEPattern, doubles.numbers);
  }

  // The values written back into the Crop tab, as the calibration's points.
  calibration::Point WrittenBack() const { return {Value(form.txtRUE), Value(form.txtLeafDuration)}; }

  // Digits after the decimal point of a shown number.
  static std::size_t Decimals(const std::string& text) {
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
  }

  static double Value(const TextBox& box) { return NumberFormat::classic().parse(box.text()).value_or(NAN); }

  scripted::ScriptedServices doubles;
  HookedEventLoop events;
  Services services{doubles.dialogs, doubles.cursor,  doubles.help,      events,
                    doubles.random,  doubles.numbers, doubles.processes, doubles.windows};
  window::frmMain form{services};
  window::RunState state;
  CalibrationCommands commands{form, state};
  std::filesystem::path folder;
};

}  // namespace

TEST_F(CalibrationCommandsTest, MenusAndToolbarOpenTheWindowsModeless) {
  form.mnuAC.click();
  ASSERT_TRUE(commands.single().loaded());
  EXPECT_TRUE(commands.single().visible());
  EXPECT_EQ(commands.single().cmbAutoCalParam(2).listCount(), 8);
  EXPECT_EQ(doubles.windows.calls.back().modality, Modality::Modeless);
  form.Toolbar1.clickButton("MPAC");
  EXPECT_TRUE(commands.multi().visible());
  form.mnuMPAC.click();
  EXPECT_EQ(commands.multi().cmbAutoCalParam(0).listCount(), 8);
  form.Toolbar1.clickButton("AutoCal");
  EXPECT_EQ(doubles.windows.calls.back().window, "frmAutoCal");
  // Other keys still reach the main window's own commands.
  form.Toolbar1.clickButton("Go on");
  EXPECT_EQ(form.SSTab1.tab(), window::kTabCrop);
}

TEST_F(CalibrationCommandsTest, StartChecksTheWindowInOrderBeforeAnythingElse) {
  struct Case {
    const char* water;
    int simplex;  // -1 none, 0 standard, 1 genetic
    const char* objectiveBox;
    const char* initial;
    const char* said;
  };
  const Case cases[] = {
      {"Flooded", 0, "", "2",
       "This version of QELM is able to perform automatic calibrations only under unflooded conditions\rTo run it, "
       "choose \"Unflooded\" as the Irrigation strategy on the Management tab."},
      {"Unflooded", 0, "12.5", "2", "You already performed an automatic calibration with the standard simplex"},
      {"Unflooded", -1, "", "2", "You have to select one of the simplex methods implemented (standard or genetic)"},
      {"Unflooded", 0, "", "", "You have to specify valid initial parameters values"},
  };
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    form.cmbFlooded.setText(c.water);
    for (auto& [i, option] : w.chkGeneticOrNot) option.setValue(i == c.simplex);
    w.txtRRMSE.setText(c.objectiveBox);
    for (TextBox* box : {&w.txtIni1, &w.txtIni2, &w.txtIni3}) box->setText(c.initial);
    EXPECT_FALSE(commands.StartSingle());
    EXPECT_EQ(messages().size(), 1u) << c.said;
    EXPECT_TRUE(said(c.said)) << c.said;
    EXPECT_EQ(doubles.dialogs.messages.back().title, "QELM automatic calibration");
    EXPECT_TRUE(doubles.dialogs.files.empty());
  }
}

// The starting values asked for are those the chosen simplex reads: the
// genetic one reads none (its boxes are disabled), and two parameters leave
// the third box unused.
TEST_F(CalibrationCommandsTest, OnlyTheStartingValuesInUseMustBeFilled) {
  struct Case {
    int simplex;         // 0 standard, 1 genetic
    int thirdParameter;  // -1 none, else its list entry
    const char* third;
    bool refused;
  };
  const Case cases[] = {{0, -1, "", false}, {0, 3, "", true}, {0, 3, "20", false}, {1, 3, "", false}};
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    doubles.dialogs.cancelFile();  // stop where the measured data are asked for
    for (auto& [i, option] : w.chkGeneticOrNot) option.setValue(i == c.simplex);
    ChooseRueAndLeafLife(w);
    if (c.thirdParameter >= 0) w.cmbAutoCalParam(2).pick(c.thirdParameter);
    w.txtIni3.setText(c.third);
    EXPECT_FALSE(commands.StartSingle());
    EXPECT_EQ(said("You have to specify valid initial parameters values"), c.refused)
        << c.simplex << " " << c.thirdParameter;
    w.cmbAutoCalParam(2).setText("");
  }
}

TEST_F(CalibrationCommandsTest, SimplexFromTheWindowFindsTheKnownRueAndLeafLife) {
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  w.chkGeneticOrNot(0).click();
  ChooseRueAndLeafLife(w);
  doubles.dialogs.chooseFile(measured);
  w.cmdAutoCal.click();
  ASSERT_TRUE(commands.lastResult().ok) << commands.lastResult().error;
  EXPECT_EQ(messages().back(),
            "Automatic calibration has been regularly carried out using the sinplex method.\r"
            "Final results have been used to replace original values");
  EXPECT_NEAR(Value(form.txtRUE), 2.6, 0.026);
  EXPECT_NEAR(Value(form.txtLeafDuration), 1100, 11);
  // Written to three decimals; the other crop boxes are untouched.
  const std::string rue = form.txtRUE.text();
  EXPECT_LE(rue.size() - std::min(rue.size(), rue.find('.') + 1), 3u) << rue;
  EXPECT_EQ(form.txtTopt.text(), "28");
  // The window showed the objective of the latest point while it ran, and
  // the log holds one line of three fields per contraction point.
  EXPECT_GT(events.yields, 0);
  EXPECT_FALSE(w.txtRRMSE.text().empty());
  EXPECT_EQ(Decimals(w.txtRRMSE.text()), 2u) << w.txtRRMSE.text();  // as the fitting grid rounds RRMSE
  EXPECT_NE(w.txtRRMSE.text().front(), '.') << w.txtRRMSE.text();
  EXPECT_EQ(w.txtRRMSELAI.text(), "");
  std::ifstream log(workingFolder() / "hyperspace.dat");
  std::string line;
  int lines = 0;
  while (std::getline(log, line)) {
    ++lines;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
  }
  EXPECT_EQ(lines, events.yields);
  // A second standard start with these settings is refused.
  EXPECT_FALSE(commands.StartSingle());
  EXPECT_TRUE(said("You already performed an automatic calibration"));
}

// The calibration log is replaced as every file is: its permission bits
// stay, a link stays and the file it names gets the log, a FIFO is refused
// by name before the calibration starts (never waited on), and a log its
// user may not write is left as it was.
TEST_F(CalibrationCommandsTest, TheCalibrationLogIsReplacedTheOneWay) {
  namespace fs = std::filesystem;
  const std::string measured = MeasuredFile();
  const fs::path log = workingFolder() / calibration::kCalibrationLogName;
  const fs::path named = folder / "named.dat";
  const auto start = [&] {
    doubles.dialogs.messages.clear();
    form.mnuAC.click();
    frmAutoCal& w = commands.single();
    w.txtRRMSE.setText("");
    w.chkGeneticOrNot(0).click();
    ChooseRueAndLeafLife(w);
    doubles.dialogs.chooseFile(measured);
    return commands.StartSingle();
  };
  const struct {
    const char* label;
    std::function<void()> make;
    bool calibrates;
    fs::path written;  // where the log's lines go; empty: nowhere
  } cases[] = {
      {"0600",
       [&] {
         std::ofstream(log) << "old";
         fs::permissions(log, fs::perms(0600));
       },
       true, log},
      {"link",
       [&] {
         std::ofstream(named) << "old";
         fs::create_symlink(named, log);
       },
       true, named},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, false, {}},
  };
  for (const auto& c : cases) {
    c.make();
    const fs::perms modeBefore = fs::status(log).permissions();
    EXPECT_EQ(start(), c.calibrates) << c.label;
    if (c.calibrates) {
      EXPECT_NE(fs::file_size(c.written), 0u) << c.label;
      EXPECT_NE(std::ifstream(c.written).get(), 'o') << c.label;
      EXPECT_EQ(fs::status(log).permissions(), modeBefore) << c.label;
    } else {
      EXPECT_TRUE(said(log.string())) << c.label;
      EXPECT_TRUE(said("is not a regular file")) << c.label;
      EXPECT_EQ(fs::status(log).type(), fs::file_type::fifo) << c.label;
    }
    EXPECT_EQ(fs::is_symlink(log), std::string(c.label) == "link") << c.label;
    fs::remove(log);
    fs::remove(named);
  }
  std::ofstream(log) << "read only";
  fs::permissions(log, fs::perms(0444));
  (void)::chown(log.c_str(), platform::testing::kUnprivilegedUser, platform::testing::kUnprivilegedGroup);
  EXPECT_TRUE(platform::testing::RunWithoutPrivileges([&] { return !start() && said("may not be written"); }));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(log).rdbuf()), {}), "read only");
  fs::remove(log);
}

TEST_F(CalibrationCommandsTest, WhileItRunsStartOpenAndNewAreRefusedAndTheRunEndsUnchanged) {
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  form.mnuMPAC.click();
  frmAutoCal& w = commands.single();
  w.chkGeneticOrNot(0).click();
  ChooseRueAndLeafLife(w);
  const auto settingsBefore = w.SettingsLines();
  std::size_t refusals = 0;
  events.atFirstYield = [&] {
    EXPECT_TRUE(commands.guard().running());
    const std::size_t before = doubles.dialogs.messages.size();
    w.txtRRMSE.setText("");  // so only the guard can refuse the start
    w.cmdAutoCal.click();
    commands.multi().cmdAutoCal.click();
    w.Toolbar1.clickButton("Open");
    w.Toolbar1.clickButton("New");
    doubles.dialogs.answerMessage(MsgResult::No);
    w.Command1.click();  // asked whether to stop: No
    refusals = doubles.dialogs.messages.size() - before;
    EXPECT_TRUE(commands.guard().running());
    EXPECT_TRUE(w.loaded());
  };
  doubles.dialogs.chooseFile(measured);
  w.cmdAutoCal.click();
  EXPECT_EQ(refusals, 5u);
  EXPECT_TRUE(said("A calibration is already running."));
  EXPECT_TRUE(said("Its settings cannot be opened"));
  EXPECT_TRUE(said("Its settings cannot be reset"));
  EXPECT_TRUE(said("Stop it, and close the window when it has stopped?"));
  EXPECT_EQ(doubles.dialogs.files.size(), 1u);  // only the measured data were asked for
  ASSERT_TRUE(commands.lastResult().ok) << commands.lastResult().error;
  EXPECT_NEAR(Value(form.txtRUE), 2.6, 0.026);
  EXPECT_NEAR(Value(form.txtLeafDuration), 1100, 11);
  EXPECT_FALSE(commands.guard().running());
  EXPECT_TRUE(w.loaded());
  auto settingsAfter = w.SettingsLines();
  // Only the objective boxes moved on.
  for (std::size_t i = 0; i + 2 < settingsAfter.size(); ++i) EXPECT_EQ(settingsAfter[i], settingsBefore[i]) << i;
}

TEST_F(CalibrationCommandsTest, ExitWhileItRunsStopsItWritesNothingAndClosesTheWindow) {
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  w.chkGeneticOrNot(0).click();
  ChooseRueAndLeafLife(w);
  events.atFirstYield = [&] {
    doubles.dialogs.answerMessage(MsgResult::Yes);
    w.Command1.click();
    EXPECT_TRUE(w.loaded());  // closed only once the calibration has returned
  };
  doubles.dialogs.chooseFile(measured);
  EXPECT_FALSE(commands.StartSingle());
  EXPECT_FALSE(commands.lastResult().ok);
  EXPECT_TRUE(said("No crop parameter has been changed."));
  EXPECT_EQ(form.txtRUE.text(), "2.3");
  EXPECT_EQ(form.txtLeafDuration.text(), "950");
  EXPECT_FALSE(w.loaded());
  EXPECT_FALSE(commands.guard().running());
  EXPECT_EQ(events.yields, 1);
  // The next request opens a fresh window.
  form.mnuAC.click();
  EXPECT_EQ(w.txtIni1.text(), "");
}

TEST_F(CalibrationCommandsTest, SeveralExperimentsCalibrateAndShowEachObjective) {
  form.mnuMPAC.click();
  frmMultiPointAutoCal& w = commands.multi();
  ExampleDataSet(0, "45.2");
  ExampleDataSet(1, "44.6");
  w.chkGeneticOrNot(0).click();
  ChooseRueAndLeafLife(w);
  w.cmdAutoCal.click();
  ASSERT_TRUE(commands.lastResult().ok) << commands.lastResult().error;
  EXPECT_TRUE(said("Automatic calibration has been regularly carried out"));
  EXPECT_NE(form.txtRUE.text(), "2.3");
  EXPECT_FALSE(w.txtRRMSE(0).text().empty());
  EXPECT_FALSE(w.txtRRMSE(1).text().empty());
  for (int k : {0, 1}) EXPECT_EQ(Decimals(w.txtRRMSE(k).text()), 2u) << w.txtRRMSE(k).text();
  EXPECT_EQ(w.txtRRMSE(2).text(), "");
  // The experiment simulated last left its latitude, decimals kept.
  ASSERT_NE(commands.calibrationState(), nullptr);
  EXPECT_FLOAT_EQ(commands.calibrationState()->Latitude, 44.6f);
}

// A multi-experiment calibration without an experiment, or without the main
// window's inputs, once reported success; an experiment's weather is checked
// as the main window's is.
TEST_F(CalibrationCommandsTest, SeveralExperimentsWithSomethingMissingSayWhatAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* said;
  };
  const Case cases[] = {
      {"no experiment", [] {}, "There is no experiment"},
      {"data set 1 without a weather name, data set 2 with one", [this] { ExampleDataSet(1, "45"); },
       "There is no experiment"},
      {"incomplete main window",
       [this] {
         ExampleDataSet(0, "45.2");
         form.txtSowingDate.setText("");
       },
       "inputs of the main window are incomplete"},
      {"no measured biomass",
       [this] {
         ExampleDataSet(0, "45.2");
         window::ClearGrid(commands.multi().sprAGBmeasuredMPAC(0));
       },
       "Data set 1: there are no measured biomass data"},
      {"a final date beyond the year",
       [this] {
         ExampleDataSet(0, "45.2");
         commands.multi().txtFinalDate(0).setText("366");
       },
       "Data set 1: the initial and final dates must be days of the year"},
      {"a latitude that is not a number",
       [this] {
         ExampleDataSet(0, "45.2");
         commands.multi().txtLatitude(0).setText("north");
       },
       "Data set 1, Latitude (degrees): \"north\" is not a number"},
      {"a day with decimals",
       [this] {
         ExampleDataSet(0, "45.2");
         commands.multi().txtSowingDate(0).setText("180.5");
       },
       "Data set 1, Sowing date (DOY): \"180.5\" is not a whole number."},
      {"a date in the radiation of data set 2",
       [this] {
         ExampleDataSet(0, "45.2");
         ExampleDataSet(1, "44.6");
         commands.multi().sprMeteoMPAC(1).setText(5, 151, "45076");
       },
       "Data set 2, weather, day 150 (row 151): the radiation 45076 is above 50, more than reaches the top of the "
       "atmosphere in a day."},
      {"impossible weather in the main window, beside the data sets'",
       [this] {
         ExampleDataSet(0, "45.2");
         form.sprWeather.setText(5, 151, "50.01");
       },
       "Main window, Weather tab, day 150 (row 151): the radiation 50.01 is above 50"},
  };
  for (const auto& c : cases) {
    form.mnuMPAC.click();
    frmMultiPointAutoCal& w = commands.multi();
    w.Toolbar1.clickButton("New");
    window::FillExampleWindow(form);
    form.cmbFlooded.setText("Unflooded");
    w.chkGeneticOrNot(0).click();
    ChooseRueAndLeafLife(w);
    c.prepare();
    doubles.dialogs.messages.clear();
    EXPECT_FALSE(commands.StartMulti()) << c.name;
    EXPECT_TRUE(said(c.said)) << c.name << ": " << (messages().empty() ? "" : messages().back());
    EXPECT_FALSE(said("regularly carried out")) << c.name;
    EXPECT_EQ(form.txtRUE.text(), "2.3") << c.name;
    EXPECT_EQ(form.txtLeafDuration.text(), "950") << c.name;
  }
}

TEST_F(CalibrationCommandsTest, GeneticSimplexFromTheWindowWritesTheBestPointBack) {
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  w.chkGeneticOrNot(1).click();
  ChooseRueAndLeafLife(w);
  const char* settings[] = {"4", "40", "1", "0.5", "1.5", "0.1"};
  for (int i = 0; i < kGeneticSettings; ++i) w.txtGeneticInputs(i).setText(settings[i]);
  doubles.dialogs.chooseFile(measured);
  w.cmdAutoCal.click();
  ASSERT_TRUE(commands.lastResult().ok) << commands.lastResult().error;
  EXPECT_EQ(commands.lastResult().generations, 1);
  EXPECT_NE(form.txtRUE.text(), "2.3");
  EXPECT_TRUE(said("regularly carried out"));
}

TEST_F(CalibrationCommandsTest, SettingsThatAreNotNumbersAreNamed) {
  struct Case {
    int simplex;
    std::function<void(frmAutoCal&)> spoil;
    const char* said;
  };
  const Case cases[] = {
      {0, [](frmAutoCal& w) { w.txtParamMax(1).setText("lots"); },
       "Max value of the second parameter: \"lots\" is not a number."},
      {0, [](frmAutoCal& w) { w.txtIni1.setText("x"); },
       "Initial value of the first parameter: \"x\" is not a number."},
      {0, [](frmAutoCal& w) { w.txtParamMin(0).setText("-1e400"); },
       "Min value of the first parameter: \"-1e400\" is beyond the range a value can hold (from -1.8E+308 to "
       "1.8E+308)."},
      {1, [](frmAutoCal& w) { w.txtGeneticInputs(kIterations).setText("many"); },
       "Number of iterations: \"many\" is not a whole number."},
      {1, [](frmAutoCal& w) { w.txtGeneticInputs(kInitialSimplexes).setText("1001"); },
       "Too many simplexes, 1000 is the maximum"},
      {0, [](frmAutoCal& w) { w.cmbAutoCalParam(1).setText("RUE"); },
       "You must specify three DIFFERENT parameters for the automatic calibration!"},
      {0, [](frmAutoCal& w) { w.txtParamMin(0).setText(""); },
       "You have to specify the ranges for the parameters you want to calibrate or load default"},
      // Whole numbers are refused, not rounded.
      {1,
       [](frmAutoCal& w) {
         w.txtGeneticInputs(kInitialSimplexes).setText("100");
         w.txtGeneticInputs(kIterations).setText("1000");
         w.txtGeneticInputs(kGenerations).setText("1.5");
       },
       "Number of generations: \"1.5\" is not a whole number."},
      {1, [](frmAutoCal& w) { w.txtGeneticInputs(kInitialSimplexes).setText("2.5"); },
       "Initial number of simplexes: \"2.5\" is not a whole number."},
      // A name that is none of the list's once moved a coordinate that
      // changed no crop value.
      {0, [](frmAutoCal& w) { w.cmbAutoCalParam(1).setText("Leaf life"); },
       "The second parameter, \"Leaf life\", is not one of those that can be calibrated: RUE, Tb for growth, Topt "
       "for growth, Initial LAI, Initial SLA, Tillering SLA, Initial partition to leaves, Leaf Life."},
  };
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  for (const auto& c : cases) {
    EXPECT_FALSE(StartSpoiled(w, c.simplex, c.spoil, measured, 1)) << c.said;
    EXPECT_EQ(messages(), std::vector<std::string>{c.said});
    EXPECT_EQ(events.yields, 0);
  }
}

// Settings the calibration itself refuses, before any season: weights that
// leave nothing to minimise or turn the search round, and genetic settings
// whose generations would run practically for ever.
TEST_F(CalibrationCommandsTest, WeightsAndGenerationsBeyondReasonAreRefusedBeforeAnySeason) {
  struct Case {
    const char* name;
    int simplex;
    std::function<void(frmAutoCal&)> spoil;
    const char* said;
  };
  const auto weights = [](const char* agb, const char* lai) {
    return [agb, lai](frmAutoCal& w) {
      w.optAutoCal2.click();
      w.txtAutoCalAGBweight.setText(agb);
      w.txtAutoCalLAIweight.setText(lai);
    };
  };
  const auto genetic = [](const char* generations, const char* reduction) {
    return [generations, reduction](frmAutoCal& w) {
      w.txtGeneticInputs(kGenerations).setText(generations);
      w.txtGeneticInputs(kReductionFactor).setText(reduction);
    };
  };
  const Case cases[] = {
      {"weights 0 and 0", 0, weights("0", "0"), "weights must not be negative, and not both 0"},
      {"a negative weight", 0, weights("-1", "2"), "weights must not be negative, and not both 0"},
      {"2^31 - 1 generations kept whole", 1, genetic("2147483647", "1"), "simplex iterations in all"},
      {"2^31 - 1 generations nearly whole", 1, genetic("2147483647", "0.999"), "simplex iterations in all"},
  };
  const std::string measured = MeasuredFile();
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  for (const auto& c : cases) {
    // The second pick is the leaf area's, when asked for.
    EXPECT_FALSE(StartSpoiled(w, c.simplex, c.spoil, measured, 2)) << c.name;
    EXPECT_TRUE(said(c.said)) << c.name << ": " << (messages().empty() ? "" : messages().back());
    EXPECT_TRUE(said("No crop parameter has been changed.")) << c.name;
    EXPECT_EQ(commands.lastResult().evaluations, 0) << c.name;
    EXPECT_EQ(events.yields, 0) << c.name;
    EXPECT_EQ(form.txtRUE.text(), "2.3") << c.name;
  }
}

// Every season a calibration simulates starts its blast epidemic afresh:
// once the epidemic that the main window's run left behind (or its absence)
// changed what the calibration returned.
TEST_F(CalibrationCommandsTest, TheBlastStateOfEarlierRunsDoesNotChangeACalibration) {
  form.chkDiseases.setValue(1);
  HumidWeather();
  ASSERT_TRUE(window::RunSimulation(form, state));
  ASSERT_EQ(state.Infection, 1);  // the run leaves an epidemic behind
  // Measured biomass made from the season's own values (RUE 2.3, leaf life 950).
  const std::string measured = MeasuredFile(Sampled(state.AGB, 100));
  form.mnuAC.click();
  frmAutoCal& w = commands.single();
  w.chkGeneticOrNot(0).click();
  ChooseRueAndLeafLife(w);
  const auto calibrate = [&] {
    w.txtRRMSE.setText("");
    doubles.dialogs.chooseFile(measured);
    EXPECT_TRUE(commands.StartSingle()) << commands.lastResult().error;
    form.txtRUE.setText("2.3");
    form.txtLeafDuration.setText("950");
    return commands.lastResult();
  };
  const calibration::CalibrationResult afterBlastRun = calibrate();
  form.chkDiseases.setValue(0);
  ASSERT_TRUE(window::RunSimulation(form, state));
  form.chkDiseases.setValue(1);
  const calibration::CalibrationResult afterPlainRun = calibrate();
  ASSERT_EQ(afterPlainRun.values.size(), 2u);
  EXPECT_EQ(afterBlastRun.values, afterPlainRun.values);
  EXPECT_EQ(afterBlastRun.objective, afterPlainRun.objective);
  EXPECT_NEAR(afterPlainRun.values[1], 950, 1);
}

// When a calibration has ended, its objective boxes show what the values
// written back into the Crop tab give, not the last point the search tried.
TEST_F(CalibrationCommandsTest, AfterTheRunTheObjectiveBoxesShowTheValuesWrittenBack) {
  const calibration::ParameterChoice rue{"myRUE", 1.5, 4, 0}, leafLife{"myGDDLeafLife", 500, 1200, 0};
  const char* genetic[] = {"4", "6", "1", "0.5", "1.5", "0.1"};  // short searches, far from settled
  const auto chooseSimplex = [&](CalibrationWindow& w, int simplex) {
    w.chkGeneticOrNot(simplex).click();
    ChooseRueAndLeafLife(w);
    for (int i = 0; i < kGeneticSettings; ++i) w.txtGeneticInputs(i).setText(genetic[i]);
  };
  // The boxes as the last yield left them.
  std::vector<std::string> duringRun;
  const auto follow = [&](std::function<std::vector<std::string>()> boxes) {
    events.atEveryYield = [&duringRun, boxes] { duringRun = boxes(); };
  };

  // One experiment, biomass and leaf area, genetic simplex.
  {
    const std::string agb = MeasuredFile(Noisy(TrueBiomass()));
    const std::string lai = MeasuredFile(Noisy(TrueSeries(&window::RunState::LAI, 1)), "lai.csv");
    form.mnuAC.click();
    frmAutoCal& w = commands.single();
    chooseSimplex(w, 1);
    w.optAutoCal2.click();
    follow([&w] { return std::vector<std::string>{w.txtRRMSE.text(), w.txtRRMSELAI.text()}; });
    doubles.dialogs.chooseFile(agb);
    doubles.dialogs.chooseFile(lai);
    ASSERT_TRUE(commands.StartSingle()) << commands.lastResult().error;
    window::RunState s;
    ASSERT_TRUE(window::ReadAllInputs(form, s));
    const auto laiRows = calibration::ReadMeasuredGrid(form.sprMeasured2);
    const calibration::Objectives o =
        calibration::QELM_eval(WrittenBack(), {rue, leafLife}, calibration::ObjectiveKind::RRMSE,
                               calibration::ReadMeasuredGrid(form.sprMeasured), &laiRows, s);
    ASSERT_TRUE(o.lai.has_value());
    const std::vector<std::string> shown{Shown(o.agb), Shown(*o.lai)};
    EXPECT_EQ((std::vector<std::string>{w.txtRRMSE.text(), w.txtRRMSELAI.text()}), shown);
    ASSERT_NE(duringRun, shown);  // the case holds only when the last point tried scored otherwise
  }

  // Two experiments, each simplex.
  for (int simplex : {0, 1}) {
    form.mnuMPAC.click();
    frmMultiPointAutoCal& w = commands.multi();
    w.Toolbar1.clickButton("New");
    ExampleDataSet(0, "45.2");
    ExampleDataSet(1, "44.6");
    // Sown later than its measurements were made: no set fits both.
    w.txtInitialDate(1).setText("135");
    w.txtSowingDate(1).setText("135");
    chooseSimplex(w, simplex);
    follow([&w] { return std::vector<std::string>{w.txtRRMSE(0).text(), w.txtRRMSE(1).text()}; });
    ASSERT_TRUE(commands.StartMulti()) << commands.lastResult().error;
    window::RunState s;
    ASSERT_TRUE(window::ReadAllInputs(form, s));
    std::vector<std::string> shown;
    for (int k : {0, 1}) {
      calibration::Experiment e;
      e.initialDate = e.sowingDate = static_cast<int>(Value(w.txtInitialDate(k)));
      e.finalDate = static_cast<int>(Value(w.txtFinalDate(k)));
      e.latitude = Value(w.txtLatitude(k));
      e.weather = *calibration::ReadExperimentWeather(w.sprMeteoMPAC(k), k, services);
      e.measuredAGB = calibration::ReadMeasuredGrid(w.sprAGBmeasuredMPAC(k));
      shown.push_back(Shown(
          calibration::QELM_evalMPAC(WrittenBack(), {rue, leafLife}, calibration::ObjectiveKind::RRMSE, e, s).agb));
    }
    EXPECT_EQ((std::vector<std::string>{w.txtRRMSE(0).text(), w.txtRRMSE(1).text()}), shown) << simplex;
    ASSERT_NE(duringRun, shown) << simplex;
    form.txtRUE.setText("2.3");
    form.txtLeafDuration.setText("950");
  }
}
