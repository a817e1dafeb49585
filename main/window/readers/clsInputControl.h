#pragma once
// Control reader: simulation period, leaf-area option, soil and disease
// switches and the report option. Each missing, unreadable or impossible
// date gets a message of its own and clears the completeness flag.
#include <cstdint>
#include <string>

namespace qelm::window {

class frmMain;

class clsInputControl {
 public:
  explicit clsInputControl(frmMain& form) : form_(form) {}

  void ControlInput();

  std::int32_t GetInitialDate() const { return InitialDate_; }
  std::int32_t GetFinalDate() const { return FinalDate_; }
  // Report columns that this reader never sets.
  float GetGDDday() const { return 0; }
  float GetGDDcum() const { return 0; }
  float GetDVS() const { return 0; }
  float GetPhenophase() const { return 0; }
  float GetAGB() const { return 0; }
  float GetPanicles() const { return 0; }
  float GetStems() const { return 0; }
  float GetLeaves() const { return 0; }
  float GetGAI() const { return 0; }
  float GetSterilityReport() const { return 0; }
  bool GetoptiLAIqelm() const { return optiLAIqelm_; }
  bool GetoptiLAIndvi() const { return optiLAIndvi_; }
  float GetForcingLAI() const { return ForcingLAI_; }
  std::int32_t GetDOYforcingLAI() const { return DOYforcingLAI_; }
  bool GetSoilSimulation() const { return SoilSimulation_; }
  bool GetBLASTsimulation() const { return BLASTsimulation_; }
  std::int32_t GetOptReportFile() const { return OptReportFile_; }
  bool GetAllInputSpecifiedControl() const { return AllInputSpecifiedControl_; }
  // Whether the forcing day and leaf area index were both read (NDVI option
  // chosen, each a number); the period's problems do not count here.
  bool GetForcingValuesRead() const { return ForcingValuesRead_; }

 private:
  void problem(const std::string& text);
  void CheckPeriod(bool initialRead, bool finalRead);

  frmMain& form_;
  std::int32_t InitialDate_ = 0, FinalDate_ = 0, DOYforcingLAI_ = 0, OptReportFile_ = 0;
  bool optiLAIqelm_ = false, optiLAIndvi_ = false, SoilSimulation_ = false, BLASTsimulation_ = false;
  float ForcingLAI_ = 0;
  bool AllInputSpecifiedControl_ = false;
  bool ForcingValuesRead_ = false;
};

}  // namespace qelm::window
