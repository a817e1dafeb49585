#include "main/window/commands/SimulationCommands.h"

#include <filesystem>

#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SimConfig.h"
#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/frmMain.h"

namespace qelm::window {

using namespace qelm::platform;

SimulationCommands::SimulationCommands(frmMain& form) : form_(form), state_(std::make_unique<RunState>()) {
  frmMain& f = form_;
  f.mnuRun.onClick = [this] { Run(); };
  f.mnuOpenSimFile.onClick = [this] { OpenSimulation(); };
  f.mnuSaveSimConfig.onClick = [&f] { SaveSimConfig(f, f.CommonDialog1); };
  f.mnuOpenCrop.onClick = [&f] { OpenCrop(f); };
  f.mnuSaveCrop.onClick = [&f] { SaveCrop(f); };
  f.mnuNewCrop.onClick = [&f] { NewCrop(f); };
  f.mnuOpenWeather.onClick = [&f] { OpenWeather(f); };
  f.mnuOpenSoilPhysicsData.onClick = [&f] { OpenSoil(f); };
  f.mnuSaveSimReport.onClick = [&f] { SaveReport(f); };
  evaluation_ = std::make_unique<EvaluationCommands>(f, *state_, [this] { return Run(); });
  hooks_.evaluate = [this] { evaluation_->EvaluateRun(); };
  windowToolbar_ = f.Toolbar1.onButtonClick;
  f.Toolbar1.onButtonClick = [this](const std::string& key) { Toolbar(key); };
}

bool SimulationCommands::Run() { return RunSimulation(form_, *state_, hooks_); }

void SimulationCommands::OpenSimulation() {
  OpenSimFile(form_, form_.CommonDialog1);
  AggiustaGrigliaMeteo(form_);
}

bool SimulationCommands::OpenConfiguration(const std::string& path) {
  const bool opened = OpenSimConfigFile(form_, path);
  AggiustaGrigliaMeteo(form_);
  return opened;
}

void SimulationCommands::Toolbar(const std::string& key) {
  frmMain& f = form_;
  const int tab = f.SSTab1.tab();
  if (key == toolbar::kRun) {
    Run();
    return;
  }
  if (key == toolbar::kExportFittingMatrix) return evaluation_->ExportFittingMatrix();
  if (key == toolbar::kOpen) {
    switch (tab) {
      case kTabControl:
        return OpenSimulation();
      case kTabCrop:
        return OpenCrop(f);
      case kTabWeather:
        return OpenWeather(f);
      case kTabSoil:
        return OpenSoil(f);
      case kTabEvaluation:
        return evaluation_->OpenMeasuredData();
      default:
        break;
    }
  } else if (key == toolbar::kSave) {
    switch (tab) {
      case kTabControl:
        return SaveSimConfig(f, f.CommonDialog1);
      case kTabCrop:
        return SaveCrop(f);
      case kTabOutput:
        return SaveReport(f);
      default:
        break;
    }
  } else if (key == toolbar::kNew && tab == kTabCrop) {
    const auto answer = f.services().dialogs.message(
        {"All not saved data will be lost - proceed anyway?", MsgButtons::OKCancel, MsgIcon::None});
    if (answer != MsgResult::Cancel) NewCrop(f);
    return;
  }
  if (windowToolbar_) windowToolbar_(key);
}

}  // namespace qelm::window
