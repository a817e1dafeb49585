#include "main/sensitivity/SampleRuns.h"

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>
#include <system_error>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaFiles.h"
#include "main/sensitivity/frmRitardo.h"
#include "main/window/frmMain.h"
#include "main/window/run/CropParameterCheck.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "main/window/simulation/Simulation.h"

namespace qelm::sensitivity {

using namespace qelm::platform;
using window::RunState;

namespace {

constexpr float kKcFullCanopy = 1.05f;
constexpr const char* kTitle = "QELM sensitivity analysis";

void complain(Services& services, const std::string& text) {
  services.dialogs.message({text, MsgButtons::OK, MsgIcon::Critical, kTitle});
}

std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : std::string(1, kLineBreak)) + p;
  return text;
}

// The caption of the growth row that shows a crop value; none for a value
// the set-up window does not show.
const char* CaptionOf(window::CropField field) {
  for (const GrowthParameter& p : growthParameters())
    if (p.field == field) return p.caption;
  return nullptr;
}

// The values of a sample row that the crop model cannot use, one line each
// naming the parameter as the set-up names it and its value; empty when the
// row can run. A season run on them would enter the indices as a crop that
// never grew.
std::string RefusedValues(const RunState& state, const std::vector<int>& columnRows, const NumberFormat& numbers) {
  const auto faults = window::CropParameterFaults(state);
  if (faults.empty()) return {};
  const auto& parameters = growthParameters();
  std::string text;
  for (const window::CropProblem& fault : faults) {
    std::string values;
    for (int row : columnRows) {
      const GrowthParameter& p = parameters[static_cast<std::size_t>(row - 1)];
      if (std::find(fault.fields.begin(), fault.fields.end(), p.field) == fault.fields.end()) continue;
      values +=
          (values.empty() ? "" : " and ") + std::string(p.caption) + " is " + numbers.formatSingle(state.*p.field);
    }
    // The fields under the labels of the set-up window, where the user reads them.
    const std::string said = fault.textNaming(CaptionOf);
    if (values.empty())
      text += said;
    else
      text += values + "; " + (fault.fields.size() == 1 ? "it " + fault.requirement + "." : said);
    text += kLineBreak;
  }
  return text +
         "No sensitivity index is computed from this sample: change the distribution of the parameter and "
         "create the samples again.";
}

// One season on a sample row; false, with nothing run, when the progress
// window's Cancel was pressed.
bool RunRow(window::frmMain& form, RunState& state, frmRitardo& progress, std::size_t index, std::span<const float> row,
            const std::vector<int>& columnRows, std::vector<float>& outputs) {
  const auto& parameters = growthParameters();
  form.services().events.yield();
  if (progress.cancelRequested()) return false;
  progress.Label3.setCaption(std::to_string(index + 1));
  for (std::size_t c = 0; c < columnRows.size(); ++c)
    state.*(parameters[static_cast<std::size_t>(columnRows[c] - 1)].field) = row[c];
  state.KcFullCanopy = kKcFullCanopy;
  if (const std::string refused = RefusedValues(state, columnRows, form.services().numbers); !refused.empty())
    throw std::runtime_error(refused);
  state.ResetRunStart();
  state.ResetBlastState();
  window::RunDailyLoop(state);
  if (state.Day <= state.FinalDate)
    throw std::runtime_error("the season stopped on day " + std::to_string(state.Day) + ".");
  outputs.push_back(SeasonBiomass(state));
  return true;
}

// RunSample on the rows of a sample read from its file.
void RunSampleRows(window::frmMain& form, RunState& state, frmRitardo& progress, const SampleValues& rows,
                   const std::vector<int>& columnRows, std::vector<float>& outputs) {
  outputs.reserve(outputs.size() + rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!RunRow(form, state, progress, i, rows.row(i), columnRows, outputs)) return;
}

}  // namespace

float SeasonBiomass(const RunState& state) {
  if (state.Harvested) return state.AGB[state.MaturityDay];
  // The pass ends with Day one past the last day it simulated.
  return state.AGB[state.Day - 1];
}

void RunSample(window::frmMain& form, RunState& state, frmRitardo& progress,
               const std::vector<std::vector<float>>& rows, const std::vector<int>& columnRows,
               std::vector<float>& outputs) {
  outputs.reserve(outputs.size() + rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!RunRow(form, state, progress, i, rows[i], columnRows, outputs)) return;
}

bool qelmSA(window::frmMain& form, RunState& state, frmRitardo& progress, const SampleRunRequest& request) {
  Services& services = form.services();
  // What earlier runs wrote stays until this sample's outputs replace it:
  // the analysis refuses outputs older than their sample.
  std::string error;
  const auto sample = readSampleFile(request.sampleFile, error);
  if (!sample) {
    complain(services, error);
    return false;
  }
  std::vector<int> columnRows = request.columnRows;
  if (request.elevenColumnsAreAllRows && sample->columns == kGrowthRows && columnRows.size() != kGrowthRows) {
    columnRows.clear();
    for (int r = 1; r <= kGrowthRows; ++r) columnRows.push_back(r);
  }
  if (static_cast<std::size_t>(sample->columns) != columnRows.size()) {
    complain(services, "The sample has " + std::to_string(sample->columns) + " columns, but " +
                           std::to_string(columnRows.size()) + " growth parameters are to vary.");
    return false;
  }
  if (!window::ReadAllInputs(form, state)) return false;
  if (const auto problems = window::OptionalStepProblems(state); !problems.empty()) {
    std::string text = "The simulations cannot start:";
    for (const auto& p : problems) text += kLineBreak + p;
    complain(services, text);
    return false;
  }

  if (!progress.loaded()) progress.load();
  progress.Label2.setCaption(std::to_string(sample->rows));
  services.windows.show(progress, Modality::Modeless);
  std::vector<float> outputs;
  try {
    RunSampleRows(form, state, progress, sample->values, columnRows, outputs);
  } catch (const std::exception& e) {
    error = e.what();
  }
  const bool cancelled = progress.cancelRequested();
  services.windows.close(progress);
  progress.unload();
  if (cancelled) {
    services.dialogs.message({"The simulations were cancelled after " + std::to_string(outputs.size()) + " of " +
                                  std::to_string(sample->rows) + " runs; no outputs were written.",
                              MsgButtons::OK, MsgIcon::Information, kTitle});
    return false;
  }
  if (!error.empty()) {
    complain(services, lines({"The simulations stopped in run " + std::to_string(outputs.size() + 1) + ":", error}));
    return false;
  }

  const AnalysisParameters analysis{request.sampleFile.generic_string(),
                                    request.keyword,
                                    request.settings,
                                    sample->columns,
                                    1,
                                    workFile(files::kModelOutputs).generic_string(),
                                    workFile(files::kIndices).generic_string()};
  if (!writeLines(workFile(files::kModelOutputs), modelOutputLines(outputs), error) ||
      !writeLines(workFile(files::kAnalysisParameters), analysisParameterLines(analysis), error)) {
    complain(services, error);
    return false;
  }
  return true;
}

}  // namespace qelm::sensitivity
