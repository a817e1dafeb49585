#pragma once
// The desktop program's parts: services, the main window model and the
// views, built in the order they depend on each other.
#include <memory>

#include "app/renderer/SystemHelpOpener.h"
#include "app/src/MainWindowView.h"
#include "app/src/QtServices.h"
#include "main/commands/WindowCommands.h"
#include "main/window/frmMain.h"
#include "platform/services/SystemServices.h"

namespace qelm::app {

class Application {
 public:
  // dialogs: the dialogs service to use (the real one when null).
  explicit Application(platform::Dialogs* dialogs = nullptr);
  ~Application();

  // Loads the main window and shows it.
  void start();
  window::frmMain& form() { return *form_; }
  MainWindowView* mainView() const;
  QtWindowManager& windows() { return windows_; }
  window::SimulationCommands& commands() { return commands_->simulation(); }
  window::LaiForcingCommands& forcing() { return commands_->forcing(); }
  sensitivity::SensitivityCommands& sensitivity() { return commands_->sensitivity(); }
  calwindow::CalibrationCommands& calibration() { return commands_->calibration(); }

 private:
  QtDialogs qtDialogs_;
  platform::Dialogs* dialogs_;
  QtBusyCursor cursor_;
  QtEventLoop events_;
  platform::StdRandomSource random_;
  platform::NumberFormat numbers_;
  platform::PosixProcessStarter processes_;
  renderer::SystemHelpOpener help_{processes_, events_};
  QtWindowManager windows_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<window::frmMain> form_;
  std::unique_ptr<window::WindowCommands> commands_;
};

}  // namespace qelm::app
