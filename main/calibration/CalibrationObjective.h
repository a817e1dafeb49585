#pragma once
// The objective of one candidate parameter vector: the values go into the
// run state by key, the season is simulated, the simulated biomass (t/ha)
// and, when asked, leaf area are paired with the measured data by day of
// year and scored by RRMSE or RRMSE + CV on the last point. On several
// experiments each is loaded into the run state in turn and the biomass
// objectives are added up.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "main/calibration/Calibration.h"
#include "main/calibration/DownhillSimplex.h"

namespace qelm::calibration {

enum class ObjectiveKind { RRMSE, RRMSEcvLastPoint };
std::optional<ObjectiveKind> ObjectiveOfName(const std::string& name);

// The objectives of one experiment's season.
struct Objectives {
  bool rejected = false;  // outside the ranges, or not simulated
  double agb = kRejected;
  std::optional<double> lai;  // only when leaf area is evaluated
};

// The score of one point as the simplex and the window see it.
struct PointScore {
  double value = kRejected;   // what the simplex minimises
  double logged = kRejected;  // the log's objective field
  Objectives objectives;      // the main window's experiment
  std::vector<double> experimentObjectivesAGB;
};

// The window asked the calibration to stop.
class CalibrationCancelled : public std::runtime_error {
 public:
  CalibrationCancelled() : std::runtime_error("The calibration was cancelled.") {}
};

// Whether minimum < x(k) <= maximum for every parameter.
bool WithinRanges(const Point& x, const std::vector<ParameterChoice>& parameters);

// The candidate's values into the run-state fields of their keys (a later
// position wins; other keys set nothing).
void SetParameters(const Point& x, const std::vector<ParameterChoice>& parameters, window::RunState& state);

// Whether a run accepts the crop values with the candidate's in place (the
// crop check of the input reading and of the switched-on modules). The run
// state keeps its own values.
bool RunAccepts(const Point& x, const std::vector<ParameterChoice>& parameters, window::RunState& state);

// Within the ranges and accepted by a run: a candidate that is not scores as
// one outside its ranges, without a season, so the search never settles on a
// value that the next run refuses.
bool Admissible(const Point& x, const std::vector<ParameterChoice>& parameters, window::RunState& state);

// Experiment e's dates, sowing day, latitude and weather into the run state.
void LoadExperiment(const Experiment& experiment, window::RunState& state);

// One season of the experiment in the run state against its measured data
// (leaf area only when `measuredLAI` is given). A candidate that is not
// admissible is rejected before anything changes; a season that cannot be
// simulated or paired is rejected too.
Objectives QELM_eval(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                     const std::vector<MeasuredRow>& measuredAGB, const std::vector<MeasuredRow>* measuredLAI,
                     window::RunState& state);

// The same for an experiment of the multi-experiment window, loaded first:
// biomass alone.
Objectives QELM_evalMPAC(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                         const Experiment& experiment, window::RunState& state);

// The objective of the chosen scope, counting seasons and honouring the
// cancel flag (checked before every evaluation).
class CalibrationObjective {
 public:
  CalibrationObjective(window::RunState& state, const CalibrationSettings& settings, Scope scope, ObjectiveKind kind,
                       const std::atomic<bool>* cancel);

  PointScore Evaluate(const Point& x);
  double operator()(const Point& x) { return Evaluate(x).value; }
  // The values a calibration delivers, simulated whatever their ranges (the
  // rounding may put a value on the excluded minimum): the objectives they
  // give. Not one of the search's points, so last() keeps its point.
  PointScore EvaluateDelivered(const Point& x);
  // Whether a run accepts the crop values with these (the state keeps its own).
  bool RunAccepts(const Point& x);

  const PointScore& last() const { return last_; }
  std::int64_t evaluations() const { return evaluations_; }

 private:
  // The point's score; rejected without a season unless `simulate`.
  PointScore Score(const Point& x, bool simulate);

  window::RunState& state_;
  const CalibrationSettings& settings_;
  Scope scope_;
  ObjectiveKind kind_;
  const std::atomic<bool>* cancel_;
  PointScore last_;
  std::int64_t evaluations_ = 0;
};

}  // namespace qelm::calibration
