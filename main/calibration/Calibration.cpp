/*
 * Checks the calibration settings, runs a simplex or genetic search over two or three crop
 * parameters, and turns the best point into values a run accepts. Calibrate is the single path.
 * SettingsProblem returns the first problem as a message before any season runs. A CalibrationRun
 * then scores points for SimplexCalibration or GeneticCalibration, and DeliveredValues rounds the
 * best point. A failed check, a cancellation or an exception from the search comes back as a
 * CalibrationResult carrying an error text instead of escaping.
 */
#include "main/calibration/Calibration.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "main/calibration/CalibrationParameters.h"
#include "main/calibration/CalibrationRun.h"
#include "main/calibration/GeneticSimplex.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "platform/services/Paths.h"

namespace qelm::calibration {

using window::RunState;

namespace {

constexpr int kFirstDay = 1, kLastDay = engine::LastDayOfYear;
constexpr double kLargestLatitude = 90;
constexpr std::size_t kFewestParameters = 2, kMostParameters = 3;

bool IsDay(int day) { return day >= kFirstDay && day <= kLastDay; }

// k counts from zero, so Numbered("parameter ", 0) gives "parameter 1"; every message counts from
// 1.
std::string Numbered(const char* what, std::size_t k) { return what + std::to_string(k + 1); }

std::string UnknownKey(const std::string& key, std::size_t k) {
  std::string keys;
  // Lists every key that can be calibrated, separated by commas, so the message tells the user
  // what to enter instead.
  for (const CalibrationParameter& p : CalibrationParameters()) keys += (keys.empty() ? "" : ", ") + std::string(p.key);
  return Numbered("Parameter ", k) + ", \"" + key + "\", is none of the parameters that can be calibrated: " + keys +
         ".";
}

// The first problem of the parameter choices; empty when there is none.
std::string ParameterProblem(const CalibrationSettings& s, Method method) {
  if (s.parameters.size() < kFewestParameters || s.parameters.size() > kMostParameters)
    return "Choose two or three parameters to calibrate.";
  for (std::size_t k = 0; k < s.parameters.size(); ++k) {
    const ParameterChoice& p = s.parameters[k];
    // Finiteness is checked before the key, so a NaN bound is reported as such even with an
    // unknown key. The test !(minimum < maximum) also refuses equal bounds.
    if (!std::isfinite(p.minimum) || !std::isfinite(p.maximum))
      return "The range of " + Numbered("parameter ", k) + " must be two numbers.";
    if (!ParameterOfKey(p.key)) return UnknownKey(p.key, k);
    if (!(p.minimum < p.maximum)) return "The minimum of " + Numbered("parameter ", k) + " must be below its maximum.";
    // Initial values are checked only for the simplex method.
    if (method == Method::Simplex && !std::isfinite(p.initial))
      return "The initial value of " + Numbered("parameter ", k) + " must be a number.";
  }
  return {};
}

std::string SeasonProblem(int initialDate, int finalDate, int sowingDate) {
  // An initial date equal to the final date passes, so a one-day season is allowed.
  if (!IsDay(initialDate) || !IsDay(finalDate) || initialDate > finalDate)
    return "the initial and final dates must be days of the year from 1 to 365, the initial date not after the "
           "final date.";
  if (!IsDay(sowingDate)) return "the sowing date must be a day of the year from 1 to 365.";
  return {};
}

std::string ExperimentProblem(const CalibrationSettings& s) {
  if (s.experiments.empty()) return "There is no experiment: give at least the first data set with its weather.";
  if (s.experiments.size() > static_cast<std::size_t>(kMaxExperiments)) return "At most five experiments.";
  for (std::size_t k = 0; k < s.experiments.size(); ++k) {
    const Experiment& e = s.experiments[k];
    const std::string prefix = Numbered("Data set ", k) + ": ";
    // The first failing data set ends the check, and its message carries the prefix, e.g. "Data
    // set 2: the sowing date must be …".
    if (const std::string p = SeasonProblem(e.initialDate, e.finalDate, e.sowingDate); !p.empty()) return prefix + p;
    if (!std::isfinite(e.latitude) || std::fabs(e.latitude) > kLargestLatitude)
      return prefix + "the latitude must be a number of degrees from -90 to 90.";
    if (e.measuredAGB.empty()) return prefix + "there are no measured biomass data.";
  }
  return {};
}

std::string MainExperimentProblem(const CalibrationSettings& s, const RunState& state) {
  if (s.measuredAGB.empty()) return "You have to open an excel measured data file";
  // The leaf area data and both weights are checked only when LAI is evaluated.
  if (s.evaluateLAI) {
    if (s.measuredLAI.empty()) return "There are no measured leaf area index data.";
    if (!std::isfinite(s.weightAGB) || !std::isfinite(s.weightLAI)) return "The two weights must be numbers.";
    // Weights of 0 and 0 leave nothing to minimise; a negative one makes the
    // search maximise its term.
    if (s.weightAGB < 0 || s.weightLAI < 0 || s.weightAGB + s.weightLAI <= 0)
      return "The AGB and LAI weights must not be negative, and not both 0.";
  }
  if (const std::string p = SeasonProblem(state.InitialDate, state.FinalDate, state.SowingDate); !p.empty())
    return "In the main window " + p;
  return {};
}

std::string GeneticProblem(const GeneticSettings& g, int vertexCount) {
  if (g.simplexCount > kMaxSimplexes) return "Too many simplexes, 1000 is the maximum";
  if (g.simplexCount < 1) return "The initial number of simplexes must be at least 1.";
  if (g.iterations < 0 || g.generations < 0)
    return "The number of iterations and the number of generations must not be negative.";
  // The range test is negated so that a NaN factor fails too; the same holds for the iteration
  // increase below.
  if (!(g.reductionFactor >= 0 && g.reductionFactor <= 1)) return "The reduction factor must lie between 0 and 1.";
  if (!(g.iterationIncrease >= 0) || !std::isfinite(g.iterationIncrease))
    return "The iteration increase must be a number not below 0.";
  // The vertex count is the number of parameters plus one, so 3 or 4. The total is checked last,
  // after each single field has passed its range.
  if (const std::int64_t planned = PlannedGeneticIterations(g, vertexCount); planned > kMaxGeneticIterations)
    return "The genetic settings allow more than " + std::to_string(kMaxGeneticIterations) +
           " simplex iterations in all (simplexes times iterations over the generations): lower the number of "
           "simplexes, iterations or generations, the reduction factor or the iteration increase.";
  return {};
}

// Every setting and input checked before the first season; empty when the
// calibration can start.
std::string SettingsProblem(const CalibrationSettings& s, Method method, Scope scope, const RunState& state) {
  // The order decides which problem the user sees first: objective, parameters, main-window
  // inputs, flooding, the scope's data, the genetic settings, and last the optional steps. The
  // optional-step problems are listed together under one heading.
  if (!ObjectiveOfName(s.objectiveName))
    return "The objective function must be \"" + std::string(kObjectiveRRMSE) + "\" or \"" + kObjectiveRRMSEcv + "\".";
  if (std::string p = ParameterProblem(s, method); !p.empty()) return p;
  if (!state.AllInputsSpecified)
    return "The inputs of the main window are incomplete: complete them before the calibration.";
  if (state.Flooded != 0)
    return platform::joinLines(
        {"This version of QELM is able to perform automatic calibrations only under unflooded conditions",
         window::kUnfloodedChoiceHint});
  if (std::string p = scope == Scope::Experiments ? ExperimentProblem(s) : MainExperimentProblem(s, state); !p.empty())
    return p;
  if (method == Method::Genetic)
    if (std::string p = GeneticProblem(s.genetic, static_cast<int>(s.parameters.size()) + 1); !p.empty()) return p;
  if (const auto problems = window::OptionalStepProblems(state); !problems.empty()) {
    std::string text = "The calibration cannot start:";
    for (const auto& p : problems) text += platform::kLineBreak + p;
    return text;
  }
  return {};
}

CalibrationResult Failure(std::string error) {
  CalibrationResult r;
  r.error = std::move(error);
  return r;
}

constexpr const char* kNothingScored =
    "No point of the calibration scored below 1E+38: every candidate was outside its ranges, held a crop value "
    "that a run refuses, or could not be simulated and compared with the measured data. Nothing has been written "
    "back.";

BestPoint SimplexCalibration(CalibrationRun& run) {
  const auto& params = run.settings().parameters;
  // With only two parameters, 0 is passed in the third place.
  const double third = params.size() > kFewestParameters ? params[2].initial : 0;
  Simplex simplex = StartingSimplex(params[0].initial, params[1].initial, third, run.parameterCount());
  // The starting vertices are scored first, so that simplex.values holds a score for each vertex
  // before RunSimplex moves them.
  run.Score(simplex);
  std::int64_t itmax = 0;
  run.RunSimplex(simplex, itmax);
  // The point starts as the mean of the final vertices, while its value is the lowest vertex
  // score. It stays kRejected only if no vertex scored below it.
  BestPoint result{kRejected, VertexMean(simplex)};
  std::size_t best = 0;
  // The strict comparison keeps the first of equal scores.
  for (std::size_t i = 0; i < simplex.values.size(); ++i)
    if (simplex.values[i] < simplex.values[best]) best = i;
  result.value = simplex.values[best];
  // A final simplex that still holds refused vertices can have its mean where
  // a run refuses it; its best vertex is a point the search simulated.
  if (result.value < kRejected && !run.objective().RunAccepts(result.parameters))
    result.parameters = simplex.vertices[best];
  return result;
}

// The values to deliver: each to three decimals, unless a run refuses it so
// rounded (an initial leaf area of 0.0004 that becomes 0); that one then as
// the search set it, crop values being 32-bit (0.0004123457), while the
// values beside it are still rounded.
Point DeliveredValues(const Point& best, CalibrationRun& run) {
  // Example: with best {2.34567, 0.8}, the rounded point {2.346, 0.8} is returned as soon as a run
  // accepts it.
  Point rounded;
  for (double v : best) rounded.push_back(RoundToThousandths(v));
  if (run.objective().RunAccepts(rounded)) return rounded;
  Point delivered;
  // Each value as its 32-bit float shows it.
  for (double v : best) delivered.push_back(platform::singleAsShown(static_cast<float>(v)));
  // One value at a time from the point the search scored, so that whatever
  // is delivered is a point a run accepts.
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    Point tried = delivered;
    tried[i] = rounded[i];
    if (run.objective().RunAccepts(tried)) delivered = std::move(tried);
  }
  return delivered;
}

}  // namespace

void MakeTripFolder() {
  // Nothing is written into it and the search does not need it: a folder
  // that cannot be created stops nothing.
  platform::MakeFolderIfMissing(TripFolder());
}

std::filesystem::path TripFolder() { return platform::workingFolder() / kTripFolderName; }

// Example: 2.34567 becomes 2345.67, which rounds to 2346 and gives 2.346. std::round takes halves
// away from zero.
double RoundToThousandths(double value) { return std::round(value * 1000) / 1000; }

CalibrationResult Calibrate(RunState& state, const CalibrationSettings& settings, Method method, Scope scope,
                            const CalibrationControl& control) {
  if (std::string problem = SettingsProblem(settings, method, scope, state); !problem.empty())
    return Failure(std::move(problem));
  // With a seed, the generator that the search draws from restarts, so a repeated calibration with
  // the same seed can draw the same sequence.
  if (control.seed) ProcessRandom().Restart(*control.seed);

  CalibrationRun run(state, settings, scope, *ObjectiveOfName(settings.objectiveName), control);
  CalibrationResult result;
  BestPoint best;
  try {
    // Only the genetic search is given result.generations to fill.
    best = method == Method::Simplex ? SimplexCalibration(run)
                                     : GeneticCalibration(run, ProcessRandom(), result.generations);
    // Values are delivered only when some point scored below kRejected. run.Delivered receives the
    // rounded values, not the point the search returned.
    if (best.value < kRejected) {
      result.values = DeliveredValues(best.parameters, run);
      result.delivered = run.Delivered(result.values);
    }
  } catch (const CalibrationCancelled& e) {
    // A cancellation keeps its own message; any other exception gets the "stopped" prefix. Neither
    // path reports the evaluation count.
    return Failure(e.what());
  } catch (const std::exception& e) {
    return Failure(std::string("The calibration stopped: ") + e.what());
  }
  // The evaluation count is kept both on success and on the failure below.
  result.evaluations = run.objective().evaluations();
  // The comparison is negated so that a NaN score also counts as nothing scored.
  if (!(best.value < kRejected)) {
    CalibrationResult failed = Failure(kNothingScored);
    failed.evaluations = result.evaluations;
    return failed;
  }
  result.ok = true;
  result.objective = best.value;
  // Keys are added in settings order, the same order as result.values.
  for (const ParameterChoice& p : settings.parameters) result.keys.push_back(p.key);
  return result;
}

CalibrationResult SubQELM_AutoCalibration(RunState& state, const CalibrationSettings& settings,
                                          const CalibrationControl& control) {
  // The simplex method on the main window's own experiment, checked against the main window's
  // dates and measured data.
  return Calibrate(state, settings, Method::Simplex, Scope::MainWindowExperiment, control);
}

CalibrationResult SubQELM_MultiPointAutoCalibration(RunState& state, const CalibrationSettings& settings,
                                                    const CalibrationControl& control) {
  // The simplex method on the list of experiments, each checked by ExperimentProblem.
  return Calibrate(state, settings, Method::Simplex, Scope::Experiments, control);
}

std::string CalibrationDoneMessage() {
  return platform::joinLines({"Automatic calibration has been regularly carried out using the sinplex method.",
                              "Final results have been used to replace original values"});
}

}  // namespace qelm::calibration
