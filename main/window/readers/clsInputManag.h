#pragma once
// Management reader: sowing date, latitude, water regime, the water input
// table and the fungicide treatments with their protection windows. Each
// missing or unreadable field gets a message of its own and clears the
// completeness flag; reading goes on after a message.
#include <cstdint>
#include <string>
#include <vector>

#include "main/engine/DayArray.h"

namespace qelm::window {

class frmMain;

class clsInputManag {
 public:
  explicit clsInputManag(frmMain& form) : form_(form) {}

  void ManagementInput();

  float GetSowingDate() const { return static_cast<float>(SowingDate_); }
  std::int32_t GetFlooded() const { return Flooded_; }
  float GetWaterLevel() const { return WaterLevel_; }
  float GetLat() const { return Lat_; }
  std::int32_t GetAvoidSterility() const { return AvoidSterility_; }
  float GetPreFlowWaterLevel() const { return PreFlowWaterLevel_; }
  bool GetDynamicLevel() const { return DynamicLevel_; }
  double GetIniWaterLevel() const { return IniWaterLevel_; }
  // Day tables, days 0..365.
  double GetWinputmm(int day) const { return Winputmm_.at(static_cast<std::size_t>(day)); }
  double GetWinputH(int day) const { return WinputH_.at(static_cast<std::size_t>(day)); }
  double GetWoutputmm(int day) const { return Woutputmm_.at(static_cast<std::size_t>(day)); }
  // Treatments 1..count (1 also when the count is 0).
  std::int32_t GetBeamDOY(int i) const { return BeamDOY_.at(static_cast<std::size_t>(i)); }
  std::int32_t GetNumBeamDOY() const { return NumBeamDOY_; }
  std::int32_t GetNoBlastWindowsStart(int i) const { return WindowStart_.at(static_cast<std::size_t>(i)); }
  std::int32_t GetNoBlastWindowsEnd(int i) const { return WindowEnd_.at(static_cast<std::size_t>(i)); }
  bool GetAllInputSpecifiedManag() const { return AllInputSpecifiedManag_; }

 private:
  void problem(const std::string& text);
  void ReadWaterInputs();
  void ReadTreatments();

  frmMain& form_;
  std::int32_t SowingDate_ = 0, Flooded_ = 0, AvoidSterility_ = 0, NumBeamDOY_ = 0;
  float WaterLevel_ = 0, Lat_ = 0, PreFlowWaterLevel_ = 0;
  bool DynamicLevel_ = false;
  double IniWaterLevel_ = 0;
  engine::DayArray<double> Winputmm_{}, WinputH_{}, Woutputmm_{};
  std::vector<std::int32_t> BeamDOY_, WindowStart_, WindowEnd_;  // element 0 unused
  bool AllInputSpecifiedManag_ = false;
};

}  // namespace qelm::window
