/*
 * Scores candidate parameter vectors for the calibration by simulating the crop season in the
 * shared run state. A point must first pass the range test and the run's crop check; the crop
 * check puts the state's own values back afterwards. An admitted point has its values written into
 * the run-state fields by key, its season simulated from a reset start and blast state, and its
 * simulated biomass (and leaf area when asked) scored against the measured rows. On the
 * experiments scope each experiment is loaded into the same run state in turn, so the state ends
 * with the last experiment's dates, weather and season.
 */
#include "main/calibration/CalibrationObjective.h"

#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/ObjectiveFunctions.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "platform/numeric/Numeric.h"

namespace qelm::calibration {

using window::RunState;

namespace {

constexpr double kGramsPerSquareMetreToTonnesPerHectare = 100;
constexpr Objectives kRejectedObjectives{true, kRejected, std::nullopt};

// Days InitialDate to FinalDate of a day array, as a series table.
SeriesTable SimulatedSeries(const RunState& state, const window::SingleDays& days, double divisor) {
  SeriesTable series;
  // One row per day from InitialDate to FinalDate inclusive, so days 100 to 250 give 151 rows;
  // each row keeps its day for pairing with the measured rows by day of year.
  series.reserve(static_cast<std::size_t>(state.FinalDate - state.InitialDate + 1));
  for (int d = state.InitialDate; d <= state.FinalDate; ++d) {
    SeriesRow row;
    row.simulated = static_cast<float>(days[d] / divisor);
    row.day = static_cast<float>(d);
    series.push_back(row);
  }
  return series;
}

// The objective of the measured rows against the series; none when it cannot
// be computed (no matched pair, a zero mean).
std::optional<double> ScoreSeries(const std::vector<MeasuredRow>& measured, const SeriesTable& series,
                                  ObjectiveKind kind) {
  std::vector<double> sim, obs;
  MatchedSeries(PairRows(measured, series), sim, obs);
  clsObjectiveFunctions f;
  f.ObjectiveFunction(sim, obs);
  return kind == ObjectiveKind::RRMSE ? f.GetRRMSE() : f.GetRRMSEcvLastPoint();
}

// The season of the run state from its initial date; false when it could not
// be simulated to its final date. The blast epidemic starts afresh, as in a
// run: the blast state the season before left (the main window's run, the
// previous candidate) must not decide a candidate's objective.
bool SimulateSeason(RunState& state) {
  // Both resets come before the daily loop, so each candidate's season starts from the same
  // conditions whatever the previous evaluation left.
  state.ResetRunStart();
  state.ResetBlastState();
  try {
    window::RunDailyLoop(state);
  } catch (const NumericError&) {
    return false;
  }
  // A loop that stopped early leaves Day at or before FinalDate, which also rejects the candidate.
  return state.Day > state.FinalDate;
}

}  // namespace

std::optional<ObjectiveKind> ObjectiveOfName(const std::string& name) {
  if (name == kObjectiveRRMSE) return ObjectiveKind::RRMSE;
  if (name == kObjectiveRRMSEcv) return ObjectiveKind::RRMSEcvLastPoint;
  return std::nullopt;
}

bool WithinRanges(const Point& x, const std::vector<ParameterChoice>& parameters) {
  for (std::size_t k = 0; k < parameters.size(); ++k)
    if (!(parameters[k].minimum < x.at(k) && x[k] <= parameters[k].maximum)) return false;
  return true;
}

void SetParameters(const Point& x, const std::vector<ParameterChoice>& parameters, RunState& state) {
  for (std::size_t k = 0; k < parameters.size(); ++k)
    if (const CalibrationParameter* p = ParameterOfKey(parameters[k].key))
      state.*(p->field) = static_cast<float>(x.at(k));
}

bool RunAccepts(const Point& x, const std::vector<ParameterChoice>& parameters, RunState& state) {
  std::vector<std::pair<float RunState::*, float>> kept;
  for (const ParameterChoice& choice : parameters)
    if (const CalibrationParameter* p = ParameterOfKey(choice.key)) kept.emplace_back(p->field, state.*(p->field));
  SetParameters(x, parameters, state);
  const bool accepted = window::RunCropProblems(state).empty();
  // Back in reverse order, so that a key chosen twice gets its first value back.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) state.*(it->first) = it->second;
  return accepted;
}

bool Admissible(const Point& x, const std::vector<ParameterChoice>& parameters, RunState& state) {
  return WithinRanges(x, parameters) && RunAccepts(x, parameters, state);
}

void LoadExperiment(const Experiment& e, RunState& state) {
  state.InitialDate = e.initialDate;
  state.FinalDate = e.finalDate;
  state.SowingDate = e.sowingDate;
  state.Latitude = static_cast<float>(e.latitude);
  state.Rain = e.weather.Rain;
  state.Tmax = e.weather.Tmax;
  state.Tmin = e.weather.Tmin;
  state.Rad = e.weather.Rad;
  // The air temperatures take the same maxima and minima as the experiment's weather.
  state.TmaxAir = e.weather.Tmax;
  state.TminAir = e.weather.Tmin;
}

namespace {

// One season with the candidate's values against the experiment in the run
// state, whatever its ranges.
Objectives SeasonObjectives(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                            const std::vector<MeasuredRow>& measuredAGB, const std::vector<MeasuredRow>* measuredLAI,
                            RunState& state) {
  SetParameters(x, parameters, state);
  if (!SimulateSeason(state)) return kRejectedObjectives;
  const auto agb =
      ScoreSeries(measuredAGB, SimulatedSeries(state, state.AGB, kGramsPerSquareMetreToTonnesPerHectare), kind);
  // Leaf area is scored only once biomass has succeeded; if either one fails, the whole season is
  // rejected.
  if (!agb) return kRejectedObjectives;
  Objectives result{false, *agb, std::nullopt};
  if (measuredLAI) {
    result.lai = ScoreSeries(*measuredLAI, SimulatedSeries(state, state.LAI, 1), kind);
    if (!result.lai) return kRejectedObjectives;
  }
  return result;
}

Objectives ExperimentObjectives(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                                const Experiment& experiment, RunState& state) {
  LoadExperiment(experiment, state);
  // No leaf-area table is passed, so an experiment's measured leaf area never enters its
  // objective.
  return SeasonObjectives(x, parameters, kind, experiment.measuredAGB, nullptr, state);
}

}  // namespace

Objectives QELM_eval(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                     const std::vector<MeasuredRow>& measuredAGB, const std::vector<MeasuredRow>* measuredLAI,
                     RunState& state) {
  // An inadmissible point is rejected before SetParameters, so it leaves the run-state fields
  // untouched.
  if (!Admissible(x, parameters, state)) return kRejectedObjectives;
  return SeasonObjectives(x, parameters, kind, measuredAGB, measuredLAI, state);
}

Objectives QELM_evalMPAC(const Point& x, const std::vector<ParameterChoice>& parameters, ObjectiveKind kind,
                         const Experiment& experiment, RunState& state) {
  if (!Admissible(x, parameters, state)) return kRejectedObjectives;
  return ExperimentObjectives(x, parameters, kind, experiment, state);
}

CalibrationObjective::CalibrationObjective(RunState& state, const CalibrationSettings& settings, Scope scope,
                                           ObjectiveKind kind, const std::atomic<bool>* cancel)
    : state_(state), settings_(settings), scope_(scope), kind_(kind), cancel_(cancel) {}

PointScore CalibrationObjective::Evaluate(const Point& x) {
  // The stop surfaces as an exception at the next point, even in the middle of a simplex step.
  if (cancel_ && cancel_->load()) throw CalibrationCancelled();
  // Admissibility decides whether a season runs. The score is kept in last_ for the contraction
  // log and for the window's progress.
  last_ = Score(x, Admissible(x, settings_.parameters, state_));
  return last_;
}

bool CalibrationObjective::RunAccepts(const Point& x) {
  return calibration::RunAccepts(x, settings_.parameters, state_);
}

// Delivered values skip the admissibility test, always simulate, and leave last_ unchanged.
PointScore CalibrationObjective::EvaluateDelivered(const Point& x) { return Score(x, true); }

PointScore CalibrationObjective::Score(const Point& x, bool simulate) {
  // The count rises once per scoring, whether or not a season runs.
  ++evaluations_;
  PointScore score;
  const auto& parameters = settings_.parameters;
  if (scope_ == Scope::MainWindowExperiment) {
    const auto* lai = settings_.evaluateLAI ? &settings_.measuredLAI : nullptr;
    score.objectives =
        simulate ? SeasonObjectives(x, parameters, kind_, settings_.measuredAGB, lai, state_) : kRejectedObjectives;
    const Objectives& o = score.objectives;
    if (!o.rejected) {
      // The simplex minimises the weighted sum, but the log gets the plain sum. With biomass 0.2,
      // leaf area 0.4 and both weights 0.5, value is 0.3 and logged is 0.6.
      score.value = o.lai ? settings_.weightAGB * o.agb + settings_.weightLAI * *o.lai : o.agb;
      score.logged = o.lai ? o.agb + *o.lai : o.agb;
    }
  } else {
    bool rejected = false;
    double sum = 0;
    for (const Experiment& e : settings_.experiments) {
      // Every experiment is still simulated after one is rejected, so each one gets its own entry,
      // which is kRejected when it was refused.
      const Objectives o = simulate ? ExperimentObjectives(x, parameters, kind_, e, state_) : kRejectedObjectives;
      score.experimentObjectivesAGB.push_back(o.agb);
      rejected = rejected || o.rejected;
      sum += o.agb;
    }
    // A single rejected experiment rejects the point. Otherwise value and logged are both the
    // plain sum: 0.2 + 0.35 + 0.1 gives 0.65.
    score.objectives = {rejected, rejected ? kRejected : sum, std::nullopt};
    if (!rejected) score.value = score.logged = sum;
  }
  return score;
}

}  // namespace qelm::calibration
