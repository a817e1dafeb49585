#pragma once
// Automatic calibration of two or three crop parameters against measured
// biomass (and, on one experiment, optionally leaf area): the downhill simplex
// from the user's initial values, or the genetic simplex (generations of
// randomly started simplexes), on the main window's experiment or on up to
// five experiments with their own dates, site and weather.
//
// Headless: the set-up windows gather a CalibrationSettings, read the main
// window (main/window/calibration/CalibrationFromWindow.h) and call
// Calibrate. The calibration runs on the caller's thread; it hands control
// back through CalibrationControl::yield after every contraction point of
// a simplex (and during a population sort), passing the objectives of the
// latest point, and stops at the next point once the cancel flag is set.
//
// Every contraction point is logged as one comma-separated line (the
// parameters, then the objective) to CalibrationControl::log; the window
// opens "hyperspace.dat" in the program folder for it (kCalibrationLogName).
//
// A result is either calibrated values (each rounded to three decimals, or
// as the search set it where a run would refuse it so rounded) or an error
// text; on an error nothing may be written back.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "main/calibration/Pairing.h"
#include "main/window/run/RunState.h"
#include "platform/format/NumberFormat.h"

namespace qelm::calibration {

// The score of a candidate that is refused: outside its ranges, a season
// that cannot be simulated or an objective that cannot be computed.
inline constexpr double kRejected = 1E+38;

inline constexpr const char* kCalibrationLogName = "hyperspace.dat";
// The folder the multi-experiment simplex makes in the working folder at a
// contraction point when it is missing; nothing is written into it.
inline constexpr const char* kTripFolderName = "Trip";
inline constexpr const char* kObjectiveRRMSE = "RRMSE";
inline constexpr const char* kObjectiveRRMSEcv = "RRMSE + CV on Last Point";
inline constexpr int kMaxExperiments = 5;
inline constexpr std::int64_t kMaxSimplexes = 1000;
// The most simplex iterations the generations of a genetic calibration may
// allow in all: the sum over the generations of their simplexes times their
// iteration allowance (an allowance of 0 counting as 500). The window's
// defaults allow about 270,000; settings beyond this are refused before the
// first season.
inline constexpr std::int64_t kMaxGeneticIterations = 10'000'000;

// One calibrated parameter as the set-up window gives it.
struct ParameterChoice {
  // One of the eight keys of CalibrationParameters() ("myRUE", ...); any
  // other text is refused (it would move a coordinate that sets no crop
  // parameter).
  std::string key;
  double minimum = 0, maximum = 0;  // a candidate passes when minimum < value <= maximum
  double initial = 0;               // start of the standard simplex
};

// Days 1 to 365 of one experiment's weather; humidity stays the main window's.
struct WeatherTable {
  window::SingleDays Rain{}, Tmax{}, Tmin{}, Rad{};
};

// One experiment of the multi-experiment window.
struct Experiment {
  int initialDate = 0, finalDate = 0, sowingDate = 0;  // days of year
  double latitude = 0;                                 // decimal degrees, decimals kept
  WeatherTable weather;
  std::vector<MeasuredRow> measuredAGB;  // t/ha by day of year
  // Kept for the window; the multi-experiment objective is biomass alone.
  std::vector<MeasuredRow> measuredLAI;
};

// The six genetic settings of the set-up windows.
struct GeneticSettings {
  std::int64_t simplexCount = 100;  // simplexes of the first generation, 1 to 1000
  std::int64_t iterations = 1000;   // iteration allowance of each simplex run (0: 500)
  std::int64_t generations = 3;     // generations after the first
  double reductionFactor = 0.5;     // share of the population kept, 0 to 1
  double iterationIncrease = 1.5;   // allowance factor from one generation to the next
  double randomChoices = 0.1;       // shown by the window; the selection does not use it
};

struct CalibrationSettings {
  std::string objectiveName = kObjectiveRRMSE;  // kObjectiveRRMSE or kObjectiveRRMSEcv
  std::vector<ParameterChoice> parameters;      // 2 or 3

  // The main window's experiment: measured biomass, and leaf area with the
  // two weights when evaluateLAI (otherwise the objective is biomass alone).
  std::vector<MeasuredRow> measuredAGB, measuredLAI;
  bool evaluateLAI = false;
  double weightAGB = 0.5, weightLAI = 0.5;  // not negative, not both 0

  // Up to five experiments of the multi-experiment window.
  std::vector<Experiment> experiments;

  GeneticSettings genetic;
};

enum class Method { Simplex, Genetic };
enum class Scope { MainWindowExperiment, Experiments };

// What the window sees while the calibration runs.
struct CalibrationProgress {
  double objectiveAGB = 0;                      // of the latest contraction point
  std::optional<double> objectiveLAI;           // when leaf area is evaluated
  std::vector<double> experimentObjectivesAGB;  // one per experiment (multi-experiment)
  std::int64_t evaluations = 0;                 // seasons simulated so far
  std::int64_t generation = 0;                  // 0 the first generation (genetic)
};

struct CalibrationControl {
  // Called where the calibration lets the window run.
  std::function<void(const CalibrationProgress&)> yield;
  // Set (by the window, during a yield) to stop; the result is then an error.
  const std::atomic<bool>* cancel = nullptr;
  // The calibration log; none when null.
  std::ostream* log = nullptr;
  // Numbers of the log lines (the classic point when null).
  const platform::NumberFormat* numbers = nullptr;
  // Restarts the random generator from this seed; otherwise the process's
  // one sequence goes on (its first draw is seeded from the time of day).
  std::optional<std::int32_t> seed;
};

struct CalibrationResult {
  bool ok = false;
  std::string error;              // why there are no values, when !ok
  std::vector<std::string> keys;  // one per parameter, as chosen
  std::vector<double> values;     // calibrated values, each to three decimals where a run accepts it so
  double objective = kRejected;   // the genetic best point's objective; the simplex's best final vertex
  // The objectives of the values delivered, simulated once more after the
  // search (the window shows them when the calibration has ended).
  CalibrationProgress delivered;
  std::int64_t evaluations = 0;  // seasons simulated
  std::int64_t generations = 0;  // generations run after the first (genetic)
};

// Runs a calibration on a run state that holds the main window's inputs
// (ReadAllInputs done, AllInputsSpecified set). Checks every setting first.
// Every season starts from a reset blast state, so the same settings give
// the same calibration whatever ran before. The state ends with the season
// of the values delivered (the last experiment's), or of the last candidate
// evaluated when there are none.
CalibrationResult Calibrate(window::RunState& state, const CalibrationSettings& settings, Method method, Scope scope,
                            const CalibrationControl& control = {});

// The standard simplex on the main window's experiment and on the
// experiments, by the names the set-up windows know them by.
CalibrationResult SubQELM_AutoCalibration(window::RunState& state, const CalibrationSettings& settings,
                                          const CalibrationControl& control = {});
CalibrationResult SubQELM_MultiPointAutoCalibration(window::RunState& state, const CalibrationSettings& settings,
                                                    const CalibrationControl& control = {});

std::filesystem::path TripFolder();
void MakeTripFolder();

// Numerically to three decimals (2.34567 gives 2.346, 0.0004 gives 0).
double RoundToThousandths(double value);

// The message that closes a successful calibration.
std::string CalibrationDoneMessage();

}  // namespace qelm::calibration
