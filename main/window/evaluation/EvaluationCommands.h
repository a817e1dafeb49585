#pragma once
// The commands of the Evaluation tab: measured data opened for the chosen
// output variable, the evaluation of every run against them (time-series
// and one-to-one charts, regression label, agreement indices), the
// fitting grid with its parameter combinations and the export of the
// fitting matrix.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/calibration/EvaluationState.h"
#include "main/calibration/Pairing.h"
#include "main/window/run/RunState.h"

namespace qelm::window {

class frmMain;

class EvaluationCommands {
 public:
  // Provides the commands to the window's command table and fitting grid.
  // `run` runs the simulation again (after a combination is recovered);
  // the window and the run state must outlive this object.
  EvaluationCommands(frmMain& form, RunState& run, std::function<bool()> runSimulation);

  calibration::EvaluationState& state() { return state_; }

  // The Click of mnuOpenMeasuredData, and the toolbar's Open on the
  // Evaluation tab.
  void OpenMeasuredData();
  // Empties the evaluation series and pairs, both charts (as the window
  // clears them), the regression label and the measured grid.
  void ClearEvaluation();
  // The run evaluated last no longer stands (a configuration opened, a run
  // that stopped): its series, pairs and results go, and so do both charts
  // and the regression label. The measured data and the fitting grid stay.
  void ForgetEvaluation();
  // The whole evaluation of the last run against `rows`, the measured data
  // as read from sprMeasured. False (after a message) when there is nothing
  // to evaluate.
  bool EvaluateSimulation(const std::vector<calibration::MeasuredRow>& rows);
  // What a finished run calls while an evaluation variable is chosen: the
  // evaluation and a new fitting-grid row; without measured data only the
  // simulated series is drawn.
  void EvaluateRun();
  // The indices of the last evaluation into row FitRow, with the
  // parameter combination of that number; FitRow moves on.
  void FittingToGrid();
  // The ButtonClicked of sprFitting: combination `row` back into the Crop
  // tab, then a run.
  void RecoverCombination(int row);
  void FittingButtonCall() { RecoverCombination(1); }
  // The Click of mnuExtractFittingMatrix and the toolbar's export.
  void ExportFittingMatrix();

  // The measured rows (each with its pair) the last opening looked at to
  // name those on days not simulated: one look a row, however many are left
  // out.
  std::size_t measuredRowsExamined() const { return measuredRowsExamined_; }

  // The output variable the measured data `rows` (as read from sprMeasured)
  // were opened for; none when they are no data opened here (the grid was
  // changed since, say).
  std::optional<std::string> MeasuredVariable(const std::vector<calibration::MeasuredRow>& rows) const;

 private:
  bool CanEvaluate(int& variable);
  void DrawSimulatedOnly(int variable);
  void DrawTimeSeries();
  void DrawOneToOne();
  void StyleAfterImport();
  void ShowRegressionProblems();
  void message(const std::string& text);
  // The busy pointer over a command's work while it lives; a message lifts
  // it while the user reads.
  class BusyWork;

  frmMain& form_;
  RunState& run_;
  std::function<bool()> runSimulation_;
  calibration::EvaluationState state_;
  // What the last import read, and for which variable: data of another
  // variable are never compared with a run.
  std::string measuredVariable_;
  std::vector<calibration::MeasuredRow> measuredRows_;
  std::size_t measuredRowsExamined_ = 0;
  bool busy_ = false;
};

}  // namespace qelm::window
