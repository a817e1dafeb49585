#include "main/window/calibration/CalibrationCommands.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/Evaluation.h"
#include "main/calibration/Pairing.h"
#include "main/window/Utilities.h"
#include "main/window/calibration/CalibrationFromWindow.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/Simulation.h"
#include "platform/services/Paths.h"
#include "platform/textfile/WholeFileReplacement.h"

namespace qelm::calwindow {

using namespace qelm::platform;
using calibration::CalibrationSettings;
using calibration::Method;
using calibration::ParameterChoice;
using calibration::Scope;

namespace {

constexpr const char* kUnflooded = "Unflooded";
constexpr const char* kGeneticTitle = "QELM - Automatic calibration";
constexpr const char* kSlotNames[kParameterSlots] = {"first", "second", "third"};

std::string slotField(const char* what, int slot) {
  return std::string(what) + " of the " + kSlotNames[slot] + " parameter";
}

std::string dataSetField(const char* what, int k) { return "Data set " + std::to_string(k + 1) + ", " + what; }

std::string ParameterLabels() {
  std::string labels;
  for (const auto& p : calibration::CalibrationParameters())
    labels += (labels.empty() ? "" : ", ") + std::string(p.label);
  return labels;
}

// An objective as the fitting grid shows its RRMSE; the rejection mark as it
// stands.
std::string ObjectiveText(double value, const NumberFormat& numbers) {
  if (!(value < calibration::kRejected)) return numbers.formatDouble(value);
  return calibration::FormatIndex(value, calibration::kRRMSEPattern, numbers);
}

}  // namespace

CalibrationCommands::CalibrationCommands(window::frmMain& form, window::RunState& state)
    : form_(form),
      mainState_(state),
      services_(form.services()),
      single_(services_, guard_),
      multi_(services_, guard_) {
  form_.commands.provide(window::operation::kAutoCalibration, [this] { AutoCalibration(); });
  form_.commands.provide(window::operation::kMultiPointAutomaticCalibration,
                         [this] { MultiPointAutomaticCalibration(); });
  single_.cmdAutoCal.onClick = [this] { StartSingle(); };
  multi_.cmdAutoCal.onClick = [this] { StartMulti(); };
}

CalibrationCommands::~CalibrationCommands() = default;

void CalibrationCommands::AutoCalibration() {
  if (!single_.loaded()) single_.load();
  single_.FillParameterLists();
  services_.windows.show(single_, Modality::Modeless);
}

void CalibrationCommands::MultiPointAutomaticCalibration() {
  if (!multi_.loaded()) multi_.load();
  multi_.FillParameterLists();
  services_.windows.show(multi_, Modality::Modeless);
}

void CalibrationCommands::say(const std::string& text, MsgIcon icon, const std::string& title) {
  services_.dialogs.message({text, MsgButtons::OK, icon, title});
}

std::optional<double> CalibrationCommands::number(const std::string& text, const std::string& what) {
  const auto value = services_.numbers.parse(text);
  if (!value) say(what + ": \"" + text + "\" is " + services_.numbers.noValueText(text, ValueKind::Double) + ".");
  return value;
}

std::optional<std::int32_t> CalibrationCommands::wholeNumber(const std::string& text, const std::string& what) {
  const auto value = services_.numbers.parseWholeNumber(text);
  if (!value) say(what + ": \"" + text + "\" is not a whole number.");
  return value;
}

bool CalibrationCommands::refusedWhileRunning() {
  if (!guard_.running()) return false;
  say(joinLines(
          {"A calibration is already running.", "Wait for it to end, or stop it with the Exit button of its window."}),
      MsgIcon::Information, kCalibrationTitle);
  return true;
}

bool CalibrationCommands::unfloodedOrSay() {
  if (form_.cmbFlooded.text() == kUnflooded) return true;
  say(joinLines({"This version of QELM is able to perform automatic calibrations only under unflooded conditions",
                 window::kUnfloodedChoiceHint}),
      MsgIcon::Information, kCalibrationTitle);
  return false;
}

std::optional<std::vector<ParameterChoice>> CalibrationCommands::ReadParameters(CalibrationWindow& w,
                                                                                bool withInitials) {
  if (w.txtParamMin(0).text().empty()) {
    say("You have to specify the ranges for the parameters you want to calibrate or load default");
    return std::nullopt;
  }
  const std::string& c0 = w.cmbAutoCalParam(0).text();
  const std::string& c1 = w.cmbAutoCalParam(1).text();
  const std::string& c2 = w.cmbAutoCalParam(2).text();
  if (c0 == c1 || c0 == c2 || c1 == c2) {
    say("You must specify three DIFFERENT parameters for the automatic calibration!");
    return std::nullopt;
  }
  const int count = c2.empty() ? kParameterSlots - 1 : kParameterSlots;
  std::vector<ParameterChoice> parameters;
  for (int i = 0; i < count; ++i) {
    ParameterChoice p;
    p.key = calibration::KeyOfLabel(w.cmbAutoCalParam(i).text());
    // A name that is none of the list's would move a coordinate that changes
    // no crop value.
    if (p.key.empty()) {
      say("The " + std::string(kSlotNames[i]) + " parameter, \"" + w.cmbAutoCalParam(i).text() +
          "\", is not one of those that can be calibrated: " + ParameterLabels() + ".");
      return std::nullopt;
    }
    const auto minimum = number(w.txtParamMin(i).text(), slotField("Min value", i));
    if (!minimum) return std::nullopt;
    const auto maximum = number(w.txtParamMax(i).text(), slotField("Max value", i));
    if (!maximum) return std::nullopt;
    p.minimum = *minimum;
    p.maximum = *maximum;
    if (withInitials) {
      const auto initial = number(w.initialValue(i).text(), slotField("Initial value", i));
      if (!initial) return std::nullopt;
      p.initial = *initial;
    }
    parameters.push_back(std::move(p));
  }
  return parameters;
}

std::optional<calibration::GeneticSettings> CalibrationCommands::ReadGeneticSettings(CalibrationWindow& w) {
  const auto whole = [&](int index) -> std::optional<std::int64_t> {
    return wholeNumber(w.txtGeneticInputs(index).text(), w.lblGeneticInputs(index).caption());
  };
  const auto real = [&](int index) {
    return number(w.txtGeneticInputs(index).text(), w.lblGeneticInputs(index).caption());
  };
  calibration::GeneticSettings g;
  const auto simplexes = whole(kInitialSimplexes);
  if (!simplexes) return std::nullopt;
  if (*simplexes > calibration::kMaxSimplexes) {
    say("Too many simplexes, 1000 is the maximum", MsgIcon::Information, kGeneticTitle);
    return std::nullopt;
  }
  const auto iterations = whole(kIterations);
  const auto generations = iterations ? whole(kGenerations) : std::nullopt;
  const auto reduction = generations ? real(kReductionFactor) : std::nullopt;
  const auto increase = reduction ? real(kIterationIncrease) : std::nullopt;
  const auto random = increase ? real(kRandomChoices) : std::nullopt;
  if (!random) return std::nullopt;
  g.simplexCount = *simplexes;
  g.iterations = *iterations;
  g.generations = *generations;
  g.reductionFactor = *reduction;
  g.iterationIncrease = *increase;
  g.randomChoices = *random;
  return g;
}

// The entry of the single-experiment calibration: the measured data are
// opened into the main window's grids, then the settings are checked.
std::optional<CalibrationSettings> CalibrationCommands::SingleSettings(bool genetic) {
  frmAutoCal& w = single_;
  CalibrationSettings s;
  s.objectiveName = w.cmbObjFunction.text();
  std::string ignored;
  window::OpenWorkbookIntoGrid(form_.sprMeasured, form_.CommonDialog1, "Measured Data (AGB)", ignored, services_);
  s.evaluateLAI = w.optAutoCal2.value();
  if (s.evaluateLAI) {
    const auto agb = number(w.txtAutoCalAGBweight.text(), "AGB weight");
    if (!agb) return std::nullopt;
    const auto lai = number(w.txtAutoCalLAIweight.text(), "LAI weight");
    if (!lai) return std::nullopt;
    s.weightAGB = *agb;
    s.weightLAI = *lai;
    window::OpenWorkbookIntoGrid(form_.sprMeasured2, form_.CommonDialog1, "Measured Data (LAI)", ignored, services_);
  } else {
    s.weightAGB = 1;
  }
  auto parameters = ReadParameters(w, !genetic);
  if (!parameters) return std::nullopt;
  if (form_.sprMeasured.lastDataRow() == 0) {
    say("You have to open an excel measured data file");
    return std::nullopt;
  }
  s.parameters = std::move(*parameters);
  s.measuredAGB = calibration::ReadMeasuredGrid(form_.sprMeasured);
  if (s.evaluateLAI) s.measuredLAI = calibration::ReadMeasuredGrid(form_.sprMeasured2);
  if (genetic) {
    auto g = ReadGeneticSettings(w);
    if (!g) return std::nullopt;
    s.genetic = *g;
  }
  return s;
}

std::optional<calibration::Experiment> CalibrationCommands::ReadExperiment(int k) {
  frmMultiPointAutoCal& w = multi_;
  calibration::Experiment e;
  const std::pair<int*, std::pair<TextBox*, const char*>> days[] = {
      {&e.initialDate, {&w.txtInitialDate(k), "Initial date (DOY)"}},
      {&e.finalDate, {&w.txtFinalDate(k), "Final date (DOY)"}},
      {&e.sowingDate, {&w.txtSowingDate(k), "Sowing date (DOY)"}}};
  for (const auto& [day, box] : days) {
    const auto value = wholeNumber(box.first->text(), dataSetField(box.second, k));
    if (!value) return std::nullopt;
    *day = *value;
  }
  // The latitude keeps its decimals.
  const auto latitude = number(w.txtLatitude(k).text(), dataSetField("Latitude (degrees)", k));
  if (!latitude) return std::nullopt;
  e.latitude = *latitude;
  auto weather = calibration::ReadExperimentWeather(w.sprMeteoMPAC(k), k, services_);
  if (!weather) return std::nullopt;  // the weather reader has said why
  e.weather = *weather;
  e.measuredAGB = calibration::ReadMeasuredGrid(w.sprAGBmeasuredMPAC(k));
  e.measuredLAI = calibration::ReadMeasuredGrid(w.sprLAImeasuredMPAC(k));
  return e;
}

// The data sets in use are the leading ones with a weather workbook.
std::optional<CalibrationSettings> CalibrationCommands::MultiSettings(bool genetic) {
  frmMultiPointAutoCal& w = multi_;
  CalibrationSettings s;
  s.objectiveName = w.cmbObjFunction.text();
  int used = 0;
  while (used < kDataSets && !w.txtMeteoMPAC(used).text().empty()) ++used;
  auto parameters = ReadParameters(w, !genetic);
  if (!parameters) return std::nullopt;
  s.parameters = std::move(*parameters);
  if (genetic) {
    auto g = ReadGeneticSettings(w);
    if (!g) return std::nullopt;
    s.genetic = *g;
  }
  for (int k = 0; k < used; ++k) {
    auto experiment = ReadExperiment(k);
    if (!experiment) return std::nullopt;
    s.experiments.push_back(std::move(*experiment));
  }
  return s;
}

bool CalibrationCommands::ReadMainWindow(const char* weatherName) {
  // Every season of the calibration starts its blast epidemic afresh, so what
  // earlier runs left in the copy does not matter. The diseases settings are
  // taken here once: changed in the diseases window while the calibration
  // yields, they would score the points of one search differently.
  calibrationState_ = std::make_unique<window::RunState>(mainState_);
  return window::ReadAllInputs(form_, *calibrationState_, weatherName);
}

void CalibrationCommands::ShowObjectives(CalibrationWindow& window, const calibration::CalibrationProgress& progress) {
  const NumberFormat& n = services_.numbers;
  if (&window == &single_) {
    single_.txtRRMSE.setText(ObjectiveText(progress.objectiveAGB, n));
    single_.txtRRMSELAI.setText(progress.objectiveLAI ? ObjectiveText(*progress.objectiveLAI, n) : "");
  } else {
    const auto& objectives = progress.experimentObjectivesAGB;
    for (std::size_t k = 0; k < objectives.size() && k < static_cast<std::size_t>(kDataSets); ++k)
      multi_.txtRRMSE(static_cast<int>(k)).setText(ObjectiveText(objectives[k], n));
  }
}

void CalibrationCommands::ShowProgress(CalibrationWindow& window, const calibration::CalibrationProgress& progress) {
  ShowObjectives(window, progress);
  services_.events.yield();
}

bool CalibrationCommands::Run(CalibrationWindow& window, const CalibrationSettings& settings, Method method,
                              Scope scope) {
  // The log is written as every file is (WholeFileReplacement.h): it takes
  // the earlier log's place when the calibration ends, so a link keeps
  // naming it, its permissions stay, and a FIFO is refused, never waited on.
  const auto logFile = platform::workingFolder() / calibration::kCalibrationLogName;
  platform::WholeFileReplacement replacement(logFile);
  std::ofstream log;
  if (replacement.ready()) log.open(replacement.temporary(), std::ios::binary | std::ios::trunc);
  if (!log.is_open()) {
    const std::string refused = platform::refusedTargetOrReadOnlyText(replacement.refusal());
    say(refused.empty() ? joinLines({"The calibration log cannot be created:", logFile.string()})
                        : joinLines({"The calibration log cannot be created:", logFile.string(),
                                     "It " + refused + "; it is left as it is."}),
        MsgIcon::Exclamation, kCalibrationTitle);
    return false;
  }
  calibration::CalibrationControl control;
  control.yield = [this, &window](const calibration::CalibrationProgress& p) { ShowProgress(window, p); };
  control.cancel = guard_.cancelFlag();
  control.log = &log;
  control.seed = seed_;
  {
    CalibrationGuard::Scope running(guard_, window);
    lastResult_ = calibration::Calibrate(*calibrationState_, settings, method, scope, control);
  }
  errno = 0;
  log.close();
  const int logError = errno;
  const bool logged = !log.fail() && replacement.commit();
  if (lastResult_.ok) {
    // The boxes followed the search; now they show what the values written
    // back give.
    ShowObjectives(window, lastResult_.delivered);
    calibration::WriteBackCalibratedValues(form_, lastResult_, services_.numbers);
    say(calibration::CalibrationDoneMessage());
  } else {
    say(joinLines({lastResult_.error, "No crop parameter has been changed."}), MsgIcon::Exclamation, kCalibrationTitle);
  }
  if (!logged)
    say(joinLines({"The calibration log could not be written:", logFile.string(),
                   platform::writeFailureReason(replacement.error() ? replacement.error() : logError) +
                       "; the earlier log is left as it was."}),
        MsgIcon::Exclamation, kCalibrationTitle);
  window.calibrationEnded();
  return lastResult_.ok;
}

bool CalibrationCommands::StartSingle() {
  if (refusedWhileRunning()) return false;
  frmAutoCal& w = single_;
  if (!unfloodedOrSay()) return false;
  if (w.standardChosen() && !w.txtRRMSE.text().empty()) {
    say(joinLines({"You already performed an automatic calibration with the standard simplex using these settings.",
                   "For more simplex runs, the genetic simplex is suggested."}),
        MsgIcon::Information, kCalibrationTitle);
    return false;
  }
  if (!w.standardChosen() && !w.geneticChosen()) {
    say("You have to select one of the simplex methods implemented (standard or genetic)", MsgIcon::Critical,
        kCalibrationTitle);
    return false;
  }
  // Only the starting values the standard simplex reads must be there: the
  // genetic one starts from random points with these boxes disabled, and a
  // third box stays unused with two parameters.
  const bool third = !w.cmbAutoCalParam(kParameterSlots - 1).text().empty();
  if (w.standardChosen() &&
      (w.txtIni1.text().empty() || w.txtIni2.text().empty() || (third && w.txtIni3.text().empty()))) {
    say("You have to specify valid initial parameters values", MsgIcon::Critical, kCalibrationTitle);
    return false;
  }
  const bool genetic = w.geneticChosen();
  const auto settings = SingleSettings(genetic);
  if (!settings || !ReadMainWindow()) return false;
  return Run(w, *settings, genetic ? Method::Genetic : Method::Simplex, Scope::MainWindowExperiment);
}

bool CalibrationCommands::StartMulti() {
  if (refusedWhileRunning()) return false;
  frmMultiPointAutoCal& w = multi_;
  if (!unfloodedOrSay()) return false;
  if (!w.standardChosen() && !w.geneticChosen()) {
    say("You have to select one of the simplex methods implemented (standard or genetic)", MsgIcon::Critical,
        kCalibrationTitle);
    return false;
  }
  const bool genetic = w.geneticChosen();
  const auto settings = MultiSettings(genetic);
  if (!settings) return false;
  // Incomplete main-window inputs stop the calibration too: it takes the
  // crop and the other inputs from there (the calibration says so). Its
  // weather is one of several here, so its messages say which.
  ReadMainWindow(window::kMainWindowWeather);
  return Run(w, *settings, genetic ? Method::Genetic : Method::Simplex, Scope::Experiments);
}

}  // namespace qelm::calwindow
