#pragma once
// The renderer the libraries load when no host program lent them window
// services (see platform/about/OwnRenderer.h).
//
// Its windows live on one thread with the toolkit's application: the
// process's own application where the client made one, else an application
// of the renderer's own on a thread it starts and keeps until the process
// ends (a client without an event loop then still gets windows that draw
// and answer while it goes on). Callers hand it work and wait until the work
// has run there. When the process ends (its main thread's own objects go
// first) the thread closes its windows and tears its application down while
// the toolkit's data still exists, then waits for the process to end.
#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/renderer/RendererWindows.h"
#include "app/renderer/SystemHelpOpener.h"
#include "platform/about/OwnRenderer.h"
#include "platform/services/SystemServices.h"

namespace qelm::app::renderer {

class QtRenderer : public platform::about::Renderer {
 public:
  // Starts the process's renderer; null with the reason when it cannot start
  // (noDisplay: because the display does not answer). Called once per
  // process, through the entry point: the libraries keep its answer
  // (platform/about/OwnRenderer.h).
  static QtRenderer* create(std::string* problem, bool* noDisplay);

  void run(const std::function<void(platform::Services&)>& work) override;
  void wait(std::future<void>& closed) override;
  void discard(platform::Window& window) override;
  // Closes the windows and ends the renderer's own application; after it the
  // renderer runs nothing. Called once the process ends.
  void stop();

 private:
  QtRenderer() = default;
  bool start(std::string* problem, bool* noDisplay);
  void runOwnApplication(std::vector<std::string> platformArguments, std::shared_ptr<void> probeConnection);
  void buildServices();
  bool onRendererThread() const;

  // Lives on the renderer's thread: the work is queued to it.
  QObject* context_ = nullptr;
  std::unique_ptr<QtDialogs> dialogs_;
  std::unique_ptr<QtBusyCursor> cursor_;
  std::unique_ptr<platform::PosixProcessStarter> processes_;
  std::unique_ptr<SystemHelpOpener> help_;
  std::unique_ptr<QtEventLoop> events_;
  std::unique_ptr<platform::StdRandomSource> random_;
  std::unique_ptr<platform::NumberFormat> numbers_;
  std::unique_ptr<RendererWindows> windows_;
  std::unique_ptr<platform::Services> services_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  bool finished_ = false;
  bool stopped_ = false;
  bool ownApplication_ = false;
};

}  // namespace qelm::app::renderer
