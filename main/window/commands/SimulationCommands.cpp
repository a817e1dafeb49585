/*
 * Binds the season's operations in the window's command table to handlers. Run, the open command
 * and the report command go through this object; the others call free functions with the window.
 * The object owns the run state and an EvaluationCommands built over it, whose re-run callback is
 * Run, and the run hooks call back into that evaluation after a run. A configuration that opens
 * forgets the last run and its evaluation; each open attempt then calls AggiustaGrigliaMeteo.
 */
#include "main/window/commands/SimulationCommands.h"

#include <filesystem>

#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/frmMain.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

constexpr const char* kRunFirst =
    "Run a simulation before saving its report: the report holds the season of the last run.";

}  // namespace

SimulationCommands::SimulationCommands(frmMain& form) : form_(form), state_(std::make_unique<RunState>()) {
  namespace op = operation;
  frmMain& f = form_;
  CommandTable& table = f.commands;
  table.provide(op::kRunSimulation, [this] { Run(); });
  table.provide(op::kOpenSimFile, [this] { OpenSimulation(); });
  table.provide(op::kSaveSimConfig, [&f] { SaveSimConfig(f, f.CommonDialog1); });
  table.provide(op::kOpenCrop, [&f] { OpenCrop(f); });
  table.provide(op::kSaveCrop, [&f] { SaveCrop(f); });
  table.provide(op::kNewCrop, [&f] { NewCrop(f); });
  table.provide(op::kOpenWeather, [&f] { OpenWeather(f); });
  table.provide(op::kOpenSoil, [&f] { OpenSoil(f); });
  table.provide(op::kSaveReport, [this] { SaveRunReport(); });
  // Built once state_ exists; handing it Run means a recovered combination whose run stops also
  // forgets its evaluation.
  evaluation_ = std::make_unique<EvaluationCommands>(f, *state_, [this] { return Run(); });
  // The hook reads evaluation_ only when called, which cannot happen before the line above has set
  // it.
  hooks_.evaluate = [this] { evaluation_->EvaluateRun(); };
}

bool SimulationCommands::Run() {
  if (RunSimulation(form_, *state_, hooks_)) return true;
  // The stopped run has forgotten the one before; so does its evaluation.
  evaluation_->ForgetEvaluation();
  return false;
}

void SimulationCommands::Forget() {
  ForgetRun(form_, *state_);
  evaluation_->ForgetEvaluation();
}

void SimulationCommands::SaveRunReport() {
  // The report grid holds the last run's season, which a stopped run or an
  // opened configuration no longer stands for.
  if (!state_->RunCompleted) {
    form_.services().dialogs.show(kRunFirst);
    return;
  }
  SaveReport(form_);
}

void SimulationCommands::OpenSimulation() {
  // Forget only when the open succeeds: a cancelled or failed dialog keeps the run and its charts.
  if (OpenSimFile(form_, form_.CommonDialog1)) Forget();
  AggiustaGrigliaMeteo(form_);
}

bool SimulationCommands::OpenConfiguration(const std::string& path) {
  const bool opened = OpenSimConfigFile(form_, path);
  if (opened) Forget();
  AggiustaGrigliaMeteo(form_);
  return opened;
}

}  // namespace qelm::window
