#pragma once
// What one calibration carries from its start to its result: the objective
// of its scope, the log of contraction points, the window's progress and
// yield, and the contraction cap of the multi-experiment search.
#include <cstdint>

#include "main/calibration/Calibration.h"
#include "main/calibration/CalibrationObjective.h"
#include "main/calibration/DownhillSimplex.h"

namespace qelm::calibration {

// A multi-experiment calibration ends the simplex run in which its 29th
// contraction point falls (the count starts at 1 and stops at 30).
inline constexpr std::int64_t kContractionCap = 30;

class CalibrationRun {
 public:
  CalibrationRun(window::RunState& state, const CalibrationSettings& settings, Scope scope, ObjectiveKind kind,
                 const CalibrationControl& control);

  CalibrationObjective& objective() { return objective_; }
  int parameterCount() const { return static_cast<int>(settings_.parameters.size()); }
  const CalibrationSettings& settings() const { return settings_; }

  // The values of every vertex, in order.
  void Score(Simplex& simplex);
  // One downhill simplex run from a scored simplex; returns its iterations.
  std::int64_t RunSimplex(Simplex& simplex, std::int64_t& itmax);
  // Lets the window run with the latest point's objectives; throws
  // CalibrationCancelled when the window asked to stop.
  void Yield();

  void setGeneration(std::int64_t generation) { generation_ = generation; }

  // The window's view of the values a calibration delivers: their objectives,
  // from one more season per experiment.
  CalibrationProgress Delivered(const Point& values);

  // One log line: the parameters, then the objective.
  static std::string LogLine(const Point& point, double objective, const platform::NumberFormat& numbers);

 private:
  bool OnContraction(const Point& point);
  CalibrationProgress ProgressOf(const PointScore& score) const;

  const CalibrationSettings& settings_;
  Scope scope_;
  const CalibrationControl& control_;
  CalibrationObjective objective_;
  std::int64_t contractionCount_ = 1;
  std::int64_t generation_ = 0;
};

}  // namespace qelm::calibration
