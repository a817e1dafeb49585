#pragma once
// The optional modules of the day backed by the crop engine: the soil water
// balance behind a dynamic floodwater level, the floodwater temperature at a
// submerged panicle apex, rice blast with its effects on growth and leaf
// senescence, and cold-induced spikelet sterility. Every pass of the daily
// loop uses them unless a caller hands it other steps.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/engine/Soil.h"
#include "main/engine/clsBLAST.h"
#include "main/engine/clsCalculateSterility.h"
#include "main/engine/clsDRAL.h"
#include "main/window/run/OptionalSteps.h"
#include "main/window/run/RunState.h"

namespace qelm::window {

class EngineOptionalSteps : public OptionalSteps {
 public:
  // Fresh engine objects for the pass; the soil profile is built from the
  // layer texts of the run state. Throws std::invalid_argument naming the
  // layer when a text is not a number or the layer cannot be used.
  void StartPass(RunState& s) override;

  // Returns false (the pass ends) when the soil sheet was not read correctly.
  bool DynamicWaterBalance(RunState& s, int day) override;
  void ApexTemperature(RunState& s, int day) override;
  void Blast(RunState& s, int day) override;
  void BlastGrowthReduction(RunState& s, int day) override;
  void ColdSterility(RunState& s, int day) override;
  void BlastSenescence(RunState& s, int day, float& DeadLAIday) override;

  // The pass's soil profile: its water and the last simulated day's account.
  const engine::Soil& soil() const { return soil_; }

 private:
  engine::Soil soil_;
  engine::clsDRAL dral_;
  engine::clsBLAST blast_;
  engine::clsCalculateSterility sterility_;
  double LeavesRespBLAST_ = 0;  // the last blast day's extra leaf respiration
};

// The blast model's susceptibility threshold of a day: the variety class, or
// 5 (no infection possible) inside a fungicide protection window when a
// product is chosen. Throws std::invalid_argument when the class is not a
// number and std::out_of_range when the window rows are fewer than NumBeamDOY.
std::int32_t BlastThreshold(const RunState& s, int day);

// The leaf areas the blast model takes its largest from on day `day`: the
// season's days up to yesterday (SeasonFirstDay .. day - 1), never days that
// another pass left before the season or after today.
std::span<const float> LeafAreaSoFar(const RunState& s, int day);

// Hours over which the day's water input arrives: WinputH to the nearest
// whole number, halves to even. Throws qelm::NumericError when not finite.
std::int32_t InputHours(double WinputH);

// One soil layer's values from the run state's texts (decimal point or
// comma, no grouping). Throws std::invalid_argument naming the layer and the
// column when a text is missing or not a number.
engine::SoilLayerInput SoilLayerValues(const RunState& s, int layer);

// A flooded field with a dynamic water level while soil simulation is off
// has no rule for its level: the message names the switches that decide it.
std::optional<std::string> WaterRegimeProblem(const RunState& s);

// Whether the season's water level comes from the soil water balance (a
// flooded field with a dynamic level and soil simulation on).
bool RunsSoilWaterBalance(const RunState& s);

// Crop values the switched-on soil water balance, cold sterility and blast
// modules cannot use, one message per problem (the input copy refuses these
// with the crop's).
std::vector<std::string> CropModuleProblems(const RunState& s);

// Every crop value a run refuses: the values' own limits, and when those
// hold, what the switched-on modules need. Empty when the crop can be run.
std::vector<std::string> RunCropProblems(const RunState& s);

// Everything the optional modules switched on cannot work with, one message
// per problem; empty when the pass can run. The simulation run shows these
// and starts no pass while there is one (the loop refuses the water regime
// itself too, and the engine refuses the rest when reached).
std::vector<std::string> OptionalStepProblems(const RunState& s);

}  // namespace qelm::window
