/*
 * Connects one calibration's objective to the downhill simplex and to the window. Vertices are
 * scored through the objective. Each simplex run reports every contraction point back here, where
 * the point is logged, counted against the multi-experiment cap, and followed by a yield and a
 * cancel check. The settings and the control are held by reference, so they must outlive the run.
 */
#include "main/calibration/CalibrationRun.h"

#include <ostream>

namespace qelm::calibration {

CalibrationRun::CalibrationRun(window::RunState& state, const CalibrationSettings& settings, Scope scope,
                               ObjectiveKind kind, const CalibrationControl& control)
    : settings_(settings), scope_(scope), control_(control), objective_(state, settings, scope, kind, control.cancel) {}

void CalibrationRun::Score(Simplex& simplex) {
  // Each vertex goes through Evaluate, so a refused vertex scores kRejected and a cancel throws
  // before any later vertex is scored.
  for (std::size_t i = 0; i < simplex.vertices.size(); ++i) simplex.values[i] = objective_(simplex.vertices[i]);
}

std::int64_t CalibrationRun::RunSimplex(Simplex& simplex, std::int64_t& itmax) {
  return AmoebaQELM(
      simplex, [this](const Point& x) { return objective_(x); }, kSimplexTolerance, itmax,
      [this](const Point& point, double) { return OnContraction(point); });
}

std::string CalibrationRun::LogLine(const Point& point, double objective, const platform::NumberFormat& numbers) {
  std::string line;
  for (double v : point) line += numbers.formatDouble(v) + ",";
  // A point of two values gives three comma-separated fields, with the objective last, and every
  // line ends in CR LF.
  return line + numbers.formatDouble(objective) + "\r\n";
}

bool CalibrationRun::OnContraction(const Point& point) {
  if (scope_ == Scope::Experiments) MakeTripFolder();
  if (control_.log) {
    const platform::NumberFormat& numbers = control_.numbers ? *control_.numbers : platform::NumberFormat::classic();
    *control_.log << LogLine(point, objective_.last().logged, numbers);
  }
  // Reaching the cap returns true, which ends the simplex run at once and skips the yield for that
  // point.
  if (scope_ == Scope::Experiments && ++contractionCount_ == kContractionCap) return true;
  Yield();
  return false;
}

CalibrationProgress CalibrationRun::ProgressOf(const PointScore& score) const {
  CalibrationProgress progress;
  progress.objectiveAGB = score.objectives.agb;
  progress.objectiveLAI = score.objectives.lai;
  progress.experimentObjectivesAGB = score.experimentObjectivesAGB;
  progress.evaluations = objective_.evaluations();
  progress.generation = generation_;
  return progress;
}

void CalibrationRun::Yield() {
  if (control_.yield) control_.yield(ProgressOf(objective_.last()));
  // The flag is read after the yield because the window sets it during that call.
  if (control_.cancel && control_.cancel->load()) throw CalibrationCancelled();
}

CalibrationProgress CalibrationRun::Delivered(const Point& values) {
  // EvaluateDelivered leaves last() alone, so the latest search point's score is kept.
  const PointScore score = objective_.EvaluateDelivered(values);
  return ProgressOf(score);
}

}  // namespace qelm::calibration
