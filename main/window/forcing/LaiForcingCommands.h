#pragma once
// The commands of the frame "LAI options": the table input of the two
// exogenous options, the forcing of one day with its preview and
// confirmation, the forcing from the table one pass after the other, and
// the question of the performance index. Each forcing re-simulates the
// season from the forced day and refreshes the main chart and the report.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/window/forcing/LaiForcing.h"
#include "main/window/forcing/frmLAIexo.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/Simulation.h"

namespace qelm::window {

class frmMain;

class LaiForcingCommands {
 public:
  // Attaches the commands to the window's LAI controls. The window, the run
  // state and the hooks must outlive this object.
  LaiForcingCommands(frmMain& form, RunState& state, RunHooks& hooks);

  void OptionLAIexoDaily_Click();
  void OptionLAIexoPeriodic_Click();
  void cmdLAIperformanceIndex_Click();
  // The Click of cmdForceLAI. True when the season was re-simulated.
  bool ForceLAI();
  // The Click of cmdPeriodicForcing and of cmdDailyExoLAI. True when at
  // least one day was forced.
  bool ForceFromTable();

  // The leaf-area table's window, created on first use.
  frmLAIexo& tableWindow();
  bool hasTableWindow() const { return table_ != nullptr; }

 private:
  struct Pair {
    int gridRow;
    double day;
    float lai;
  };
  void message(const std::string& text);
  void showTable();
  void openTableWorkbook(const char* kind);
  // The crop's specific leaf areas at emergence and at tillering; nothing
  // after a message when a field is not a number.
  std::optional<std::pair<float, float>> ReadSLA();
  // The rows of the table from row 2; rows without two numbers are listed
  // in `unused`.
  std::vector<Pair> ReadPairs(std::vector<std::string>& unused);
  // Re-simulates from the forced day; false after a message when the pass
  // stopped.
  bool Continue(const ForcedDay& forced);
  void ShowPreview(const ForcedDay& forced);
  void ShowMainChart(int columns);
  void Finish();

  frmMain& form_;
  RunState& state_;
  RunHooks& hooks_;
  std::unique_ptr<frmLAIexo> table_;
  // The point of the last one-day forcing, drawn beside the simulated series.
  std::optional<ForcedDay> preview_;
};

}  // namespace qelm::window
