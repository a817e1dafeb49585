#include "main/window/evaluation/EvaluationCommands.h"

#include <algorithm>
#include <limits>

#include "main/calibration/Evaluation.h"
#include "main/calibration/Pairing.h"
#include "main/window/Utilities.h"
#include "main/window/evaluation/ParameterCombination.h"
#include "main/window/frmMain.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/RowList.h"

namespace qelm::window {

using namespace qelm::platform;
namespace cal = qelm::calibration;

namespace {

constexpr const char* kSelectVariable = "Before importing measured data you have to select a variable";
constexpr const char* kRunFirst = "Run a simulation before evaluating it against measured data.";
constexpr const char* kNoFittingMatrix = "Fitting Matrix does not exist";
constexpr const char* kNoMeasuredRows =
    "The sheet holds no measured data: below its heading row, each row needs the day of year in column 1 and the "
    "measured value in column 2.";
constexpr const char* kMeasuredKind = "measured data";
constexpr const char* kExportKind = "Export the Fitting Matrix";
constexpr int kFittingRowsStep = 500;                                  // the fitting grid grows by this many rows
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();  // a point not drawn

// Patterns of the fitting grid's columns 3 to 11.
struct FittingColumn {
  int col;
  const char* pattern;
};
constexpr FittingColumn kRRMSE{3, cal::kRRMSEPattern}, kEF{4, "###.##"}, kCRM{5, "###.##"}, kSlope{6, "###.##"},
    kIntercept{7, "###.##"}, kR2{8, "#.####"}, kPF{9, "#.####"}, kRMSE{10, "0.0###"}, kRRMSEcv{11, "0.0#"};

}  // namespace

EvaluationCommands::EvaluationCommands(frmMain& form, RunState& run, std::function<bool()> runSimulation)
    : form_(form), run_(run), runSimulation_(std::move(runSimulation)) {
  form_.commands.provide(operation::kOpenMeasuredData, [this] { OpenMeasuredData(); });
  form_.commands.provide(operation::kExportFittingMatrix, [this] { ExportFittingMatrix(); });
  form_.sprFitting.onButtonClicked = [this](int, int row, bool) { RecoverCombination(row); };
}

class EvaluationCommands::BusyWork {
 public:
  explicit BusyWork(EvaluationCommands& c) : c_(c), outer_(c.busy_) {
    c_.busy_ = true;
    c_.form_.services().cursor.setBusy(true);
  }
  ~BusyWork() {
    c_.busy_ = outer_;
    if (!outer_) c_.form_.services().cursor.setBusy(false);
  }
  BusyWork(const BusyWork&) = delete;
  BusyWork& operator=(const BusyWork&) = delete;

 private:
  EvaluationCommands& c_;
  bool outer_;  // a command this one runs within keeps the pointer busy
};

void EvaluationCommands::message(const std::string& text) {
  BusyCursor& cursor = form_.services().cursor;
  if (busy_) cursor.setBusy(false);
  form_.services().dialogs.show(text);
  if (busy_) cursor.setBusy(true);
}

bool EvaluationCommands::CanEvaluate(int& variable) {
  const std::string& text = form_.cmbEvalVariable.text();
  const auto index = cal::EvalVariableIndex(run_, text);
  if (!index) {
    std::string names;
    for (int k = 1; k <= cal::kEvalVariableCount; ++k)
      names += kLineBreak + std::string("    ") + run_.OutputVariableNames[static_cast<std::size_t>(k)];
    message(run_.OutputVariableNames[1].empty()
                ? std::string(kRunFirst)
                : "\"" + text + "\" is not a variable that can be evaluated. Choose one of:" + names);
    return false;
  }
  if (!run_.RunCompleted || !cal::ExtractSimulatedSeries(run_, *index)) {
    message(kRunFirst);
    return false;
  }
  variable = *index;
  return true;
}

std::optional<std::string> EvaluationCommands::MeasuredVariable(const std::vector<cal::MeasuredRow>& rows) const {
  if (measuredVariable_.empty() || rows != measuredRows_) return std::nullopt;
  return measuredVariable_;
}

void EvaluationCommands::ClearEvaluation() {
  measuredVariable_.clear();
  measuredRows_.clear();
  state_.EvalSeries.clear();
  state_.PairedSeries.clear();
  // Both charts and the regression label go with the series and pairs: the
  // tab shows no evaluation that is no longer held.
  form_.ClearEvaluationCharts();
  // The whole grid: a shorter sheet must not inherit rows of a longer one.
  form_.sprMeasured.clearData();
}

void EvaluationCommands::ForgetEvaluation() {
  const int fitRow = state_.FitRow;
  state_ = cal::EvaluationState{};
  state_.FitRow = fitRow;
  form_.ClearEvaluationCharts();
}

void EvaluationCommands::OpenMeasuredData() {
  // The toolbar reaches this on the Evaluation tab before the menu item is
  // enabled: without a season there is no simulated series to compare.
  if (!run_.RunCompleted) {
    message(kRunFirst);
    return;
  }
  if (form_.cmbEvalVariable.text().empty()) {
    form_.services().dialogs.message({kSelectVariable, MsgButtons::OKCancel});
    form_.SSTab1.setTab(kTabEvaluation);
    return;
  }
  int variable = 0;
  if (!CanEvaluate(variable)) return;
  ClearEvaluation();
  state_.EvalSeries = *cal::ExtractSimulatedSeries(run_, variable);
  std::string fileName, sheetName;
  OpenWorkbookIntoGrid(form_.sprMeasured, form_.CommonDialog1, kMeasuredKind, fileName, form_.services(), &sheetName);
  // No sheet: the dialog was cancelled or the file refused (with its own
  // message). A sheet is evaluated whatever its heading row holds, an empty
  // first cell included, since the heading is never read as data.
  if (sheetName.empty()) return;

  // The read has ended its own busy pointer; pairing and drawing many rows
  // take their time too.
  const BusyWork busy(*this);
  const auto rows = cal::ReadMeasuredGrid(form_.sprMeasured);
  if (rows.empty()) {
    message(kNoMeasuredRows);
    return;
  }
  measuredVariable_ = form_.cmbEvalVariable.text();
  measuredRows_ = rows;
  if (const auto bad = cal::UnreadableRows(rows); !bad.empty())
    message("These rows of the measured data have no number for the day or the value and are left out: " +
            listRows(bad, ", ") + ".");
  if (const auto bad = cal::OutOfRangeRows(rows); !bad.empty())
    message(
        "These rows of the measured data hold a number that is not finite in single precision (not a "
        "number, infinite, or beyond 3.402823E+38 in size) and are left out: " +
        listRows(bad, ", ") + ".");
  if (!EvaluateSimulation(rows)) return;
  measuredRowsExamined_ = 0;
  const auto outside = cal::UnsimulatedDayRows(rows, state_.PairedSeries, &measuredRowsExamined_);
  if (!outside.empty() && cal::MatchedCount(state_.PairedSeries) > 0)
    message("These rows of the measured data fall on days that were not simulated (days " +
            std::to_string(run_.InitialDate) + " to " + std::to_string(run_.FinalDate) +
            ") and are left out of the indices: " + listRows(outside, ", ") + ".");
  StyleAfterImport();
  state_.FitRow = 1;
  FittingToGrid();
  form_.SSTab1.setTab(kTabEvaluation);
}

bool EvaluationCommands::EvaluateSimulation(const std::vector<cal::MeasuredRow>& rows) {
  int variable = 0;
  if (!CanEvaluate(variable)) return false;
  state_.EvalSeries = *cal::ExtractSimulatedSeries(run_, variable);
  cal::AttachMeasuredValues(rows, state_.EvalSeries);
  DrawTimeSeries();
  state_.PairedSeries = cal::PairRows(rows, state_.EvalSeries);
  cal::FitRegression(state_);
  DrawOneToOne();
  ShowRegressionProblems();
  cal::ComputeFitIndices(state_);
  return true;
}

void EvaluationCommands::ShowRegressionProblems() {
  const int matched = cal::MatchedCount(state_.PairedSeries);
  if (matched == 0) {
    message("No measured day lies within the simulated days " + std::to_string(run_.InitialDate) + " to " +
            std::to_string(run_.FinalDate) + ": no agreement index can be computed.");
  } else if (!state_.Regression.fitted) {
    message(
        "The regression line of simulated on measured values cannot be fitted (singular matrix): the measured "
        "values do not differ. Slope, intercept, R2 and p(F) are shown as n.a.");
  }
}

void EvaluationCommands::DrawTimeSeries() {
  Chart& chart = form_.ChartEvaluation;
  // The value axis names the variable drawn now, whatever an earlier run
  // showed; the day axis keeps the title the window gave it.
  chart.setAxisTitle(Chart::kAxisY, form_.cmbEvalVariable.text());
  Chart::Table data;
  data.reserve(state_.EvalSeries.size());
  for (const auto& r : state_.EvalSeries) data.push_back({r.simulated, r.hasMeasured ? double(r.measured) : kMissing});
  chart.setData(std::move(data));
  chart.setColumnCount(2);
  std::vector<std::string> days;
  days.reserve(state_.EvalSeries.size());
  for (const auto& r : state_.EvalSeries) days.push_back(std::to_string(static_cast<int>(r.day)));
  chart.setRowLabels(std::move(days));
  chart.changedStyle();
}

void EvaluationCommands::DrawOneToOne() {
  Chart& chart = form_.Chart1to1;
  const cal::RegressionFit& fit = state_.Regression;
  Chart::Table data;
  float maxMeasured = 0, maxSimulated = 0;
  for (const auto& p : state_.PairedSeries) {
    if (!p.matched) continue;
    const double m = p.measured;
    data.push_back({m, p.simulated, m, fit.fitted ? double(p.fitted) : kMissing, m, m});
    maxMeasured = std::max(maxMeasured, p.measured);
    maxSimulated = std::max(maxSimulated, p.simulated);
  }
  const int n = static_cast<int>(data.size());
  chart.setData(std::move(data));
  chart.setColumnCount(6);
  std::vector<std::string> numbers;
  numbers.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) numbers.push_back(std::to_string(i));
  chart.setRowLabels(std::move(numbers));
  chart.editSeries(3).showLine = true;
  chart.editSeries(4).showLine = true;
  chart.editSeries(5).penWidth = 1;
  chart.setLegend(2, "simulated vs measured");
  chart.setLegend(4, "regression line");
  chart.setLegend(6, "1:1 line");

  // Both axes from 0 to one past the larger of the two maxima, rounded.
  const double mMeas = roundHalfEven(maxMeasured), mSim = roundHalfEven(maxSimulated);
  const double top = (mSim >= mMeas ? mSim : mMeas) + 1;
  for (int id : {Chart::kAxisX, Chart::kAxisY}) {
    AxisStyle& axis = chart.editAxis(id);
    axis.autoScale = false;
    axis.minimum = 0;
    axis.maximum = top;
    axis.majorDivision = 5;
    axis.minorDivision = 1;
    // The variable's name carries its unit: "measured AGB tot (tAGB/ha)".
    chart.setAxisTitle(id, (id == Chart::kAxisX ? "measured " : "simulated ") + form_.cmbEvalVariable.text());
  }
  chart.changedStyle();

  form_.lblR2.setVisible(true);
  form_.lblR2.setCaption(cal::RegressionLabel(fit, form_.services().numbers));
}

void EvaluationCommands::StyleAfterImport() {
  Chart& series = form_.ChartEvaluation;
  AxisStyle& x = series.editAxis(Chart::kAxisX);
  x.gridStyle = 0;
  x.tickStyle = 0;
  series.editSeries(1).showLine = true;
  const bool anyMeasured =
      std::any_of(state_.EvalSeries.begin(), state_.EvalSeries.end(), [](const auto& r) { return r.hasMeasured; });
  if (anyMeasured) {
    SeriesStyle& points = series.editSeries(2);
    points.markerAuto = false;
    points.markerVisible = true;
    points.markerStyle = 9;  // filled circle
    points.markerSize = 100;
  }
  series.editSeries(2).showLine = false;
  series.setLegend(1, "simulated");
  series.setLegend(2, "measured");
  series.changedStyle();

  SeriesStyle& pairs = form_.Chart1to1.editSeries(1);
  pairs.markerAuto = false;
  pairs.markerVisible = true;
  form_.Chart1to1.changedStyle();
}

void EvaluationCommands::DrawSimulatedOnly(int variable) {
  state_.EvalSeries = *cal::ExtractSimulatedSeries(run_, variable);
  form_.ChartEvaluation.editSeries(1).showLine = true;
  DrawTimeSeries();
}

void EvaluationCommands::EvaluateRun() {
  int variable = 0;
  if (!CanEvaluate(variable)) return;
  const BusyWork busy(*this);
  const auto rows = cal::ReadMeasuredGrid(form_.sprMeasured);
  if (rows.empty()) {
    // Nothing measured yet: the simulated series alone, no fitting row.
    DrawSimulatedOnly(variable);
    return;
  }
  const std::string& chosen = form_.cmbEvalVariable.text();
  if (const auto measured = MeasuredVariable(rows); measured && *measured != chosen) {
    // Data of one variable say nothing about another: no pairs, no row.
    DrawSimulatedOnly(variable);
    message("The measured data were opened for \"" + *measured + "\": the run is not compared with them for \"" +
            chosen + "\". Choose \"" + *measured + "\", or open measured data of \"" + chosen + "\".");
    return;
  }
  if (EvaluateSimulation(rows)) FittingToGrid();
}

void EvaluationCommands::FittingToGrid() {
  Grid& grid = form_.sprFitting;
  const int row = state_.FitRow;
  if (row > grid.maxRows()) grid.setMaxRows(row + kFittingRowsStep - 1);
  const NumberFormat& fmt = form_.services().numbers;
  const cal::RegressionFit& fit = state_.Regression;
  Grid::Batch batch(grid);
  grid.setButton(1, row, "Comb. # " + std::to_string(row));
  const auto put = [&](FittingColumn c, const std::optional<double>& v) {
    grid.setText(c.col, row, cal::FormatIndex(v, c.pattern, fmt));
  };
  put(kRRMSE, state_.FitRRMSE);
  put(kEF, state_.FitEF);
  put(kCRM, state_.FitCRM);
  put(kSlope, fit.slope);
  put(kIntercept, fit.intercept);
  put(kR2, fit.r2);
  put(kPF, fit.pf);
  put(kRMSE, state_.FitRMSE);
  put(kRRMSEcv, state_.FitRRMSEcv);
  grid.showRow(row);  // the newest row, also when it lies below the visible ones
  if (const auto problem = cal::SaveParameterCombination(form_, row))
    message("The parameter combination #" + std::to_string(row) + " could not be saved." + kLineBreak + *problem);
  state_.FitRow = row + 1;
}

void EvaluationCommands::RecoverCombination(int row) {
  const std::string unchanged =
      "The combination #" + std::to_string(row) + " cannot be recovered; the crop parameters are unchanged.";
  const auto before = cal::CombinationLines(form_);
  const int sterilityBefore = form_.chkSterilityActive.value();
  if (const auto problem = cal::LoadParameterCombination(form_, row)) {
    message(unchanged + kLineBreak + *problem);
    return;
  }
  // Values that read as numbers can still stop the season (a light-use
  // efficiency of 1E+38): then the Crop tab gets its own values back.
  if (runSimulation_ && !runSimulation_()) {
    cal::SetCombinationLines(form_, before, sterilityBefore);
    message(unchanged + kLineBreak + "The simulation did not run with its values.");
    return;
  }
  form_.SSTab1.setTab(kTabEvaluation);
  message("The combination #" + std::to_string(row) + " has been successively recovered");
}

void EvaluationCommands::ExportFittingMatrix() {
  // The pairs belong to the season evaluated last: none stands before a run.
  if (!run_.RunCompleted) {
    message(kRunFirst);
    return;
  }
  // A single pair is no matrix to fit a line on.
  if (cal::MatchedCount(state_.PairedSeries) < 2) {
    message(kNoFittingMatrix);
    return;
  }
  Grid& grid = form_.sprExportFitting;
  {
    Grid::Batch batch(grid);
    // Every earlier row goes: a shorter matrix must not keep the tail of a longer one.
    grid.clearData();
    const int rows = cal::MatchedCount(state_.PairedSeries) + 1;
    if (rows > grid.maxRows()) grid.setMaxRows(rows);
    grid.setText(1, 1, "measured");
    grid.setText(2, 1, "simulated");
    int r = 2;
    for (const auto& p : state_.PairedSeries) {
      if (!p.matched) continue;
      // Each 32-bit value as its shortest text that reads back the same.
      grid.setNumber(1, r, platform::singleAsShown(p.measured));
      grid.setNumber(2, r, platform::singleAsShown(p.simulated));
      ++r;
    }
  }
  SaveGridAsWorkbook(grid, form_.CommonDialog1, kExportKind, form_.services());
}

}  // namespace qelm::window
