/*
 * Connects the window's leaf-area forcing controls to commands that correct the last completed
 * run, either one day given in the control section or every day listed in the LAI table window.
 * The one-day forcing previews the forced point on the main chart with two extra marker series,
 * asks for acceptance, then re-simulates from that day. The table forcing forces each usable row
 * in table order, re-simulating after each and stopping once the crop matures, then lists the rows
 * it could not use. Both end with a message and a rebuilt report. The table window is created on
 * first use; preview_ holds the day shown on the chart.
 */
#include "main/window/forcing/LaiForcingCommands.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "main/window/readers/clsInputControl.h"
#include "main/window/readers/clsInputCrop.h"
#include "main/window/simulation/DailyReport.h"
#include "main/window/simulation/Simulation.h"
#include "platform/format/RowList.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

constexpr const char* kRunFirst =
    "Run a simulation before forcing the leaf area index: the forcing corrects the season of the last run.";
constexpr const char* kChooseNdvi =
    "Choose \"Forcing LAI with NDVI-derived data\" and give the day and the leaf area index to force.";
constexpr const char* kEmptyTable =
    "The LAI table holds no day and leaf area index below its first row: type them into the table or open a "
    "workbook of them.";
constexpr const char* kForced = "QELM data have been forced using NDVI estimation for LAI";
constexpr const char* kAccept = "Do you accept NDVI correction?";
constexpr const char* kReplaceDaily =
    "Daily LAI calculated by QELM will be replaced. Are you sure you want to proceed?";
constexpr const char* kPreparedFile =
    "You can introduce manually data or open an excel file. Do you have an already prepared file?";
constexpr const char* kPerformanceIndex =
    "A fuzzy indicator deriving from the aggregation of many indeces of the agreement between simulated and imported "
    "leaf area index data will be computed. If you are sure of the reliability of the latters it will represent the "
    "capability of QELM (with current settings) to simulate leaf area index. Continue?";
constexpr const char* kDailyKind = "Daily LAI";
constexpr const char* kPeriodicKind = "Periodic LAI data";

// The main chart's columns: six simulated series, then the forced leaf area
// and total biomass of the one-day forcing.
constexpr int kSimulatedColumns = 6;
// Six simulated columns plus the forced leaf area and the forced total biomass.
constexpr int kPreviewColumns = 8;
// Series numbers of the two columns appended after the simulated ones.
constexpr int kForcedLAISeries = 7, kForcedAGBSeries = 8;
constexpr double kForcedMarkerSize = 80;
constexpr int kUpTriangle = 12, kDownTriangle = 13;
constexpr double kPerHundred = 100;
// A NaN value leaves the forced series without a point on that row.
constexpr double kNoPoint = std::numeric_limits<double>::quiet_NaN();

// Draws the series as large fixed markers with no line, so the single forced point stands apart
// from the simulated curves.
void StyleForcedSeries(Chart& chart, int series, const char* legend, int marker) {
  chart.setLegend(series, legend);
  SeriesStyle& style = chart.editSeries(series);
  style.showLine = false;
  style.markerAuto = false;
  style.markerVisible = true;
  style.markerStyle = marker;
  style.markerSize = kForcedMarkerSize;
}

}  // namespace

// The handlers capture this, so the commands object must outlive the form's controls; both table
// buttons run the same table forcing.
LaiForcingCommands::LaiForcingCommands(frmMain& form, RunState& state, RunHooks& hooks)
    : form_(form), state_(state), hooks_(hooks) {
  form_.OptionLAIexoDaily.onClick = [this] { OptionLAIexoDaily_Click(); };
  form_.OptionLAIexoPeriodic.onClick = [this] { OptionLAIexoPeriodic_Click(); };
  form_.cmdLAIperformanceIndex.onClick = [this] { cmdLAIperformanceIndex_Click(); };
  form_.cmdForceLAI.onClick = [this] { ForceLAI(); };
  form_.cmdPeriodicForcing.onClick = [this] { ForceFromTable(); };
  form_.cmdDailyExoLAI.onClick = [this] { ForceFromTable(); };
}

void LaiForcingCommands::message(const std::string& text) { form_.services().dialogs.show(text); }

// Created on the first request and reused afterwards, so what was typed into the table stays
// between openings.
frmLAIexo& LaiForcingCommands::tableWindow() {
  if (!table_) table_ = std::make_unique<frmLAIexo>(form_.services());
  return *table_;
}

void LaiForcingCommands::showTable() {
  frmLAIexo& w = tableWindow();
  if (!w.loaded()) w.load();
  form_.services().windows.show(w, Modality::Modeless);
}

// Column titles are written again after the open, whether it succeeded, failed or was cancelled.
void LaiForcingCommands::openTableWorkbook(const char* kind) {
  std::string fileName;
  frmLAIexo& w = tableWindow();
  OpenWorkbookIntoGrid(w.sprLAIexo, form_.CommonDialog1, kind, fileName, form_.services());
  w.ShowColumnTitles();
}

void LaiForcingCommands::OptionLAIexoDaily_Click() {
  // The click handler also runs when the option is cleared; nothing happens then.
  if (!form_.OptionLAIexoDaily.value()) return;
  form_.cmdDailyExoLAI.setEnabled(true);
  if (form_.services().dialogs.message({kReplaceDaily, MsgButtons::OKCancel}) == MsgResult::Cancel) return;
  // A cancelled or failed open still shows the table as it is.
  openTableWorkbook(kDailyKind);
  showTable();
}

void LaiForcingCommands::OptionLAIexoPeriodic_Click() {
  if (!form_.OptionLAIexoPeriodic.value()) return;
  form_.cmdPeriodicForcing.setEnabled(true);
  // Yes opens a workbook before showing the table; No shows the table as it stands; Cancel does
  // neither.
  const MsgResult answer = form_.services().dialogs.message({kPreparedFile, MsgButtons::YesNoCancel});
  if (answer == MsgResult::Cancel) return;
  if (answer == MsgResult::Yes) openTableWorkbook(kPeriodicKind);
  showTable();
}

void LaiForcingCommands::cmdLAIperformanceIndex_Click() {
  form_.services().dialogs.message({kPerformanceIndex, MsgButtons::OKCancel});
}

// Reads the crop parameters from the window; any problem is listed one per line in a warning, and
// nothing is returned.
std::optional<std::pair<float, float>> LaiForcingCommands::ReadSLA() {
  clsInputCrop crop(form_);
  crop.ReadCropParameters();
  if (!crop.GetProblems().empty()) {
    std::string text = "The crop parameters cannot be read:";
    for (const auto& p : crop.GetProblems()) text += kLineBreak + p;
    form_.services().dialogs.message({text, MsgButtons::OK, MsgIcon::Exclamation});
    return std::nullopt;
  }
  return std::pair{crop.GetSLA0(), crop.GetSLA035()};
}

bool LaiForcingCommands::Continue(const ForcedDay& forced) {
  // Each pass takes the diseases settings as they are now: a class saved in
  // the diseases window, or a fungicide chosen, after the run counts.
  CopyDiseaseChoices(form_, state_);
  // An exception in the pass becomes a critical message and a false result; the guard in
  // ContinueFromForcedDay has already restored the season's initial date.
  try {
    ContinueFromForcedDay(state_, forced, hooks_.steps);
    return true;
  } catch (const std::exception& e) {
    form_.services().dialogs.message(
        {std::string("The simulation stopped.") + kLineBreak + e.what(), MsgButtons::OK, MsgIcon::Critical});
    return false;
  }
}

void LaiForcingCommands::ShowMainChart(int columns) {
  // One row per day of the season, for example days 100 to 250 give 151 rows, but never more rows
  // than ChartMainData holds.
  const int days = state_.FinalDate - state_.InitialDate + 1;
  Chart::Table data;
  for (int r = 0; r < days && r < static_cast<int>(state_.ChartMainData.size()); ++r) {
    const auto& row = state_.ChartMainData[static_cast<std::size_t>(r)];
    data.emplace_back(row.begin(), row.end());
    if (columns == kPreviewColumns) {
      // The forced series have a point on the forced day only; the chart
      // draws nothing where a value is not a number.
      const bool forcedDay = preview_ && preview_->day == state_.InitialDate + r;
      data.back().push_back(forcedDay ? preview_->lai : kNoPoint);
      // The forced total is in g/m2, divided by 100 to match the chart's t/ha.
      data.back().push_back(forcedDay ? static_cast<float>(preview_->total / kPerHundred) : kNoPoint);
    }
  }
  ShowDailyChart(form_.ChartMain, std::move(data), columns, state_.InitialDate);
}

void LaiForcingCommands::ShowPreview(const ForcedDay& forced) {
  // Stored before ShowMainChart, which reads it to place the forced points.
  preview_ = forced;
  Chart& chart = form_.ChartMain;
  StyleForcedSeries(chart, kForcedLAISeries, "NDVI GAI (m2/m2)", kUpTriangle);
  StyleForcedSeries(chart, kForcedAGBSeries, "NDVI AGB tot (tDM/ha)", kDownTriangle);
  ShowMainChart(kPreviewColumns);
}

void LaiForcingCommands::Finish() {
  message(kForced);
  BuildReport(form_, state_, state_.OptReportFile);
}

// Each check ends the command with its own message, in this order: a completed run, the NDVI
// option chosen, the day and leaf area read, then the crop's specific leaf areas.
bool LaiForcingCommands::ForceLAI() {
  if (!state_.RunCompleted) {
    message(kRunFirst);
    return false;
  }
  clsInputControl control(form_);
  control.ControlInput();
  if (!control.GetoptiLAIndvi()) {
    message(kChooseNdvi);
    return false;
  }
  // The forcing needs its own two values only: a period the reader found
  // incomplete (said in its messages) does not stop it, since the pass runs
  // over the last run's period.
  if (!control.GetForcingValuesRead()) return false;
  const auto sla = ReadSLA();
  if (!sla) return false;
  std::string problem;
  std::optional<ForcedDay> forced;
  // An exception from the calculation, such as a value that is not finite, becomes the reason in
  // the message instead of stopping the command.
  try {
    forced =
        ComputeForcedDay(state_, control.GetDOYforcingLAI(), control.GetForcingLAI(), sla->first, sla->second, problem);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!forced) {
    // Drops a trailing full stop so the message ends with exactly one.
    if (problem.ends_with('.')) problem.pop_back();
    message("The leaf area index cannot be forced: " + problem + ".");
    return false;
  }
  ShowPreview(*forced);
  form_.SSTab1.setTab(kTabOutput);
  if (form_.services().dialogs.message({kAccept, MsgButtons::OKCancel}) == MsgResult::Cancel) return false;
  if (!Continue(*forced)) return false;
  // After acceptance the rows are refreshed over the whole season, with no stop at maturity, and
  // the chart keeps its eight columns so the forced point stays visible.
  RefreshMainChartRows(state_, false);
  ShowMainChart(kPreviewColumns);
  Finish();
  return true;
}

std::vector<LaiForcingCommands::Pair> LaiForcingCommands::ReadPairs(std::vector<std::string>& unused) {
  std::vector<Pair> pairs;
  // Without a table window there is nothing to read, so the result is empty.
  if (!table_) return pairs;
  const Grid& grid = table_->sprLAIexo;
  // Row 1 is a title row unless it holds a day and a leaf area index: a
  // table typed or saved without titles starts there.
  const bool titled = !grid.value(frmLAIexo::kDayColumn, 1) || !grid.value(frmLAIexo::kLAIColumn, 1);
  for (int r = titled ? frmLAIexo::kFirstPairRow : 1; r <= grid.lastDataRow(); ++r) {
    // A row with both cells empty is skipped without a note; a row with only one number, or text,
    // is reported.
    const bool blank = grid.text(frmLAIexo::kDayColumn, r).empty() && grid.text(frmLAIexo::kLAIColumn, r).empty();
    if (blank) continue;
    const auto day = grid.value(frmLAIexo::kDayColumn, r);
    const auto lai = grid.value(frmLAIexo::kLAIColumn, r);
    if (!day || !lai) {
      unused.push_back("row " + std::to_string(r) + ": the day and the leaf area index must both be numbers");
      continue;
    }
    pairs.push_back({r, *day, static_cast<float>(*lai)});
  }
  return pairs;
}

bool LaiForcingCommands::ForceFromTable() {
  if (!state_.RunCompleted) {
    message(kRunFirst);
    return false;
  }
  std::vector<std::string> unused;
  const std::vector<Pair> pairs = ReadPairs(unused);
  // The empty-table message is shown only when the table holds nothing at all; a table of unusable
  // rows goes on so that those rows are listed.
  if (pairs.empty() && unused.empty()) {
    message(kEmptyTable);
    return false;
  }
  const auto sla = ReadSLA();
  if (!sla) return false;
  // The table is read: its window closes and forgets it.
  if (table_) table_->closeByUser();
  // With no preview the chart is drawn with the six simulated columns only.
  preview_.reset();

  int forcedDays = 0;
  bool matured = false, stopped = false;
  for (const Pair& p : pairs) {
    const std::string row = "row " + std::to_string(p.gridRow) + ": ";
    // Once a pass reaches maturity, each remaining row is listed as unused rather than forced.
    if (matured) {
      unused.push_back(row + "the crop had reached maturity in an earlier pass");
      continue;
    }
    const std::optional<int> day = ForcingDayOf(p.day);
    // Preset reason for a day that does not round to a whole number an int can hold, such as 1e12;
    // ComputeForcedDay replaces it when it fails for its own reasons.
    std::string problem = "day " + form_.services().numbers.formatDouble(p.day) + " is not a day of the year";
    std::optional<ForcedDay> forced;
    try {
      if (day) forced = ComputeForcedDay(state_, *day, p.lai, sla->first, sla->second, problem);
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (!forced) {
      unused.push_back(row + problem);
      continue;
    }
    form_.SSTab1.setTab(kTabOutput);
    // A pass that throws ends the loop, and the rows after it are neither forced nor listed.
    if (!Continue(*forced)) {
      stopped = true;
      break;
    }
    ++forcedDays;
    // Rows refresh only up to the first day at stage 2, and that tells the loop whether the crop
    // matured.
    matured = RefreshMainChartRows(state_, true);
    ShowMainChart(kSimulatedColumns);
  }
  // Unused rows are reported before the outcome, also when a pass stopped or no day was forced.
  if (!unused.empty()) {
    const std::string lineBreak(1, kLineBreak);
    const std::string text = "These rows of the LAI table were not used:" + lineBreak + listRows(unused, lineBreak);
    form_.services().dialogs.message({text, MsgButtons::OK, MsgIcon::Exclamation});
  }
  if (stopped) return false;
  // With no day forced there is no success message and the report is not rebuilt.
  if (forcedDays == 0) {
    message("No day of the LAI table was forced; the season stays as simulated.");
    return false;
  }
  Finish();
  return true;
}

}  // namespace qelm::window
