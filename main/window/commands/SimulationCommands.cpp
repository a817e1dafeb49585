#include "main/window/commands/SimulationCommands.h"

#include <filesystem>

#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/frmMain.h"

namespace qelm::window {

using namespace qelm::platform;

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
  table.provide(op::kSaveReport, [&f] { SaveReport(f); });
  evaluation_ = std::make_unique<EvaluationCommands>(f, *state_, [this] { return Run(); });
  hooks_.evaluate = [this] { evaluation_->EvaluateRun(); };
}

bool SimulationCommands::Run() { return RunSimulation(form_, *state_, hooks_); }

void SimulationCommands::OpenSimulation() {
  if (OpenSimFile(form_, form_.CommonDialog1)) ForgetRun(form_, *state_);
  AggiustaGrigliaMeteo(form_);
}

bool SimulationCommands::OpenConfiguration(const std::string& path) {
  const bool opened = OpenSimConfigFile(form_, path);
  if (opened) ForgetRun(form_, *state_);
  AggiustaGrigliaMeteo(form_);
  return opened;
}

}  // namespace qelm::window
