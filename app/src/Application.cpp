#include "app/src/Application.h"

#include "app/src/AboutView.h"
#include "app/src/CalibrationViews.h"
#include "app/src/DiseasesView.h"
#include "app/src/LaiTableView.h"
#include "app/src/LibrarySplashView.h"
#include "app/src/SensitivityViews.h"
#include "app/src/SplashView.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmSplash.h"
#include "platform/about/Host.h"
#include "platform/format/SystemLocale.h"

namespace qelm::app {

namespace {

// Makes the view of a window model of class Form.
template <class View, class Form>
QtWindowManager::Factory viewFactory() {
  return [](platform::Window& w) -> QWidget* { return new View(static_cast<Form&>(w)); };
}

// The program's splash and the statistics library's share their window's name.
QWidget* makeSplashView(platform::Window& w) {
  if (auto* library = dynamic_cast<platform::about::LibrarySplash*>(&w)) return new LibrarySplashView(*library);
  return new SplashView(static_cast<window::frmSplash&>(w));
}

}  // namespace

// Typed numbers follow the user's regional decimal separator.
Application::Application(platform::Dialogs* dialogs)
    : dialogs_(dialogs ? dialogs : &qtDialogs_), numbers_(platform::systemDecimalSeparator()) {
  services_ = std::make_unique<platform::Services>(
      platform::Services{*dialogs_, cursor_, help_, events_, random_, numbers_, processes_, windows_});
  form_ = std::make_unique<window::frmMain>(*services_);
  commands_ = std::make_unique<window::WindowCommands>(*form_);
  windows_.registerView("frmMain", viewFactory<MainWindowView, window::frmMain>());
  windows_.registerView("frmAdversities", viewFactory<DiseasesView, window::frmAdversities>());
  windows_.registerView("frmLAIexo", viewFactory<LaiTableView, window::frmLAIexo>());
  windows_.registerView("frmSplash", makeSplashView);
  windows_.registerView("frmAbout", viewFactory<AboutView, platform::about::AboutWindow>());
  // The in-process libraries show their windows through this program.
  platform::about::Host::install(*services_);
  windows_.registerView("frmSAparamDistrib", viewFactory<SensitivitySetupView, sensitivity::frmSAparamDistrib>());
  windows_.registerView("frmRitardo", viewFactory<SensitivityProgressView, sensitivity::frmRitardo>());
  windows_.registerView("frmSAchart", viewFactory<SensitivityResultsView, sensitivity::frmSAchart>());
  windows_.registerView(calwindow::kAutoCalName, viewFactory<AutoCalView, calwindow::frmAutoCal>());
  windows_.registerView(calwindow::kMultiPointName,
                        viewFactory<MultiPointAutoCalView, calwindow::frmMultiPointAutoCal>());
}

Application::~Application() {
  // The libraries' windows close with the services that show them.
  platform::about::Host::remove();
  // Views go before the models they watch.
  sensitivity::SensitivityCommands& sa = commands_->sensitivity();
  window::LaiForcingCommands& lai = commands_->forcing();
  calwindow::CalibrationCommands& calibration = commands_->calibration();
  for (platform::Window* w : std::initializer_list<platform::Window*>{
           &calibration.single(), &calibration.multi(), &sa.setup(), &sa.results(), &sa.progress(),
           lai.hasTableWindow() ? &lai.tableWindow() : nullptr, form_->adversities(), form_->splash(), form_.get()})
    if (w)
      if (QWidget* v = windows_.viewOf(*w)) delete v;
  windows_.deleteClosedViews();
}

void Application::start() {
  form_->load();
  windows_.show(*form_, platform::Modality::Modeless);
}

MainWindowView* Application::mainView() const { return static_cast<MainWindowView*>(windows_.viewOf(*form_)); }

}  // namespace qelm::app
