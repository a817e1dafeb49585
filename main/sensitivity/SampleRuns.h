#pragma once
// The sample runs: one season per sample row through the main window's
// daily loop, with the growth parameters of the row, keeping the total
// above-ground biomass at maturity (or on the last simulated day when the
// crop does not mature), then the model-output and analysis parameter files.
#include <filesystem>
#include <string>
#include <vector>

#include "main/window/run/RunState.h"

namespace qelm::window {
class frmMain;
}

namespace qelm::sensitivity {

class frmRitardo;

struct SampleRunRequest {
  std::filesystem::path sampleFile;
  // The growth row (1 to 11) that each sample column sets, in column order.
  std::vector<int> columnRows;
  // The method keyword and settings line the analysis passes to the driver.
  std::string keyword;
  std::string settings;
  // A sample of eleven columns sets the eleven rows in order whatever
  // columnRows says (a ready sample file of all the growth parameters).
  bool elevenColumnsAreAllRows = false;
};

// The total above-ground biomass a pass leaves: at maturity when the crop
// was harvested, else on the last simulated day (g/m2).
float SeasonBiomass(const window::RunState& state);

// Runs the sample and writes the model outputs and the analysis parameter
// file. False when it stopped; every stop but incomplete inputs (reported by
// the readers) is reported in a message. The progress window is shown while
// the runs go on.
bool qelmSA(window::frmMain& form, window::RunState& state, frmRitardo& progress, const SampleRunRequest& request);

// The runs alone, on inputs already read: one output per row of `rows`,
// appended to `outputs`. Yields to the window events before each run and
// stops there when the progress window's Cancel was pressed.
// Throws what the daily loop throws, and, before its season, a row whose
// values the crop model cannot use, naming them; the outputs of the runs
// before stay.
void RunSample(window::frmMain& form, window::RunState& state, frmRitardo& progress,
               const std::vector<std::vector<float>>& rows, const std::vector<int>& columnRows,
               std::vector<float>& outputs);

}  // namespace qelm::sensitivity
