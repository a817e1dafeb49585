#include "app/renderer/QtRenderer.h"

#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "app/renderer/DisplayProbe.h"

namespace qelm::app::renderer {

namespace {

// The process's renderer; never destroyed, its thread may outlive callers.
QtRenderer* theRenderer = nullptr;

void stopTheRenderer() {
  if (theRenderer) theRenderer->stop();
}

// Stops the renderer when the main thread's own objects are destroyed: the
// first step of the process's end, before any handler or static object of
// the toolkit goes, so the renderer's thread tears its application down
// while everything it uses still exists.
struct StopWhenTheMainThreadEnds {
  ~StopWhenTheMainThreadEnds() { stopTheRenderer(); }
};

void noteCaller() {
  if (::gettid() != ::getpid()) return;
  thread_local StopWhenTheMainThreadEnds guard;
  (void)guard;
}

}  // namespace

QtRenderer* QtRenderer::create(std::string* problem, bool* noDisplay) {
  std::string failure;
  bool failedForDisplay = false;
  auto renderer = std::unique_ptr<QtRenderer>(new QtRenderer);
  if (!renderer->start(&failure, &failedForDisplay)) {
    if (problem) *problem = failure;
    if (noDisplay) *noDisplay = failedForDisplay;
    return nullptr;
  }
  theRenderer = renderer.release();
  return theRenderer;
}

bool QtRenderer::start(std::string* problem, bool* noDisplay) {
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    // The client runs a toolkit application of its own: its thread shows the
    // windows, driven by the client's event loop.
    if (!qobject_cast<QApplication*>(existing)) {
      *problem = "the program's toolkit application shows no windows";
      return false;
    }
    buildServices();
    context_ = new QObject;
    context_->moveToThread(existing->thread());
    return true;
  }
  DisplayChoice display = chooseDisplay();
  if (!display.problem.empty()) {
    *problem = display.problem;
    *noDisplay = true;
    return false;
  }
  ownApplication_ = true;
  std::thread([this, arguments = std::move(display.platformArguments), connection = std::move(display.connection)] {
    runOwnApplication(arguments, connection);
  }).detach();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
  return true;
}

void QtRenderer::buildServices() {
  dialogs_ = std::make_unique<QtDialogs>();
  cursor_ = std::make_unique<QtBusyCursor>();
  processes_ = std::make_unique<platform::PosixProcessStarter>();
  events_ = std::make_unique<QtEventLoop>();
  help_ = std::make_unique<SystemHelpOpener>(*processes_, *events_);
  random_ = std::make_unique<platform::StdRandomSource>();
  numbers_ = std::make_unique<platform::NumberFormat>();
  windows_ = std::make_unique<RendererWindows>();
  services_ = std::make_unique<platform::Services>(
      platform::Services{*dialogs_, *cursor_, *help_, *events_, *random_, *numbers_, *processes_, *windows_});
}

void QtRenderer::runOwnApplication(std::vector<std::string> platformArguments, std::shared_ptr<void> probeConnection) {
  {
    // The application keeps references to its arguments for its whole life.
    static std::vector<std::string> storage;
    static std::vector<char*> argv;
    static int argc = 0;
    storage = {"qelm-library-windows"};
    storage.insert(storage.end(), platformArguments.begin(), platformArguments.end());
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    argc = static_cast<int>(storage.size());

    QApplication application(argc, argv.data());
    probeConnection.reset();  // the toolkit holds its own connection now
    QApplication::setQuitOnLastWindowClosed(false);
    buildServices();
    context_ = new QObject;
    // For a process that ends from another thread than its main one;
    // registered after the toolkit has set itself up, so it runs before the
    // toolkit's data that exists by now is destroyed.
    std::atexit(stopTheRenderer);
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    QApplication::exec();

    // Leaving: views go before the application.
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    services_.reset();
    windows_.reset();
    delete context_;
    context_ = nullptr;
  }
  std::unique_lock lock(mutex_);
  finished_ = true;
  changed_.notify_all();
  // The thread stays until the process has ended: objects of the toolkit's
  // plugins that are destroyed last still refer to its thread data.
  changed_.wait(lock, [] { return false; });
}

bool QtRenderer::onRendererThread() const { return context_ && context_->thread() == QThread::currentThread(); }

void QtRenderer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
  }
  if (!ownApplication_ || onRendererThread()) return;
  QMetaObject::invokeMethod(
      context_, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_; });
}

void QtRenderer::run(const std::function<void(platform::Services&)>& work) {
  noteCaller();
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  if (!ownApplication_ && !QCoreApplication::instance())
    throw platform::about::window_errors::raise(platform::about::window_errors::NoRenderer, "",
                                                "the program's Qt application has ended");
  if (onRendererThread()) {
    work(*services_);
    return;
  }
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      context_,
      [&] {
        try {
          work(*services_);
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

void QtRenderer::wait(std::future<void>& closed) {
  if (!onRendererThread()) {
    closed.wait();
    return;
  }
  while (closed.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtRenderer::discard(platform::Window& window) {
  if (!ownApplication_ && !QCoreApplication::instance()) return;  // the views went with the application
  run([this, &window](platform::Services&) { windows_->discard(window); });
}

}  // namespace qelm::app::renderer

// The one entry point the libraries look up (platform/about/OwnRenderer.h).
extern "C" __attribute__((visibility("default"))) qelm::platform::about::Renderer* qelm_about_renderer(
    int interfaceVersion, std::string* problem, bool* noDisplay) {
  if (interfaceVersion != qelm::platform::about::kRendererInterfaceVersion) {
    if (problem) *problem = "the renderer beside the library belongs to another build";
    return nullptr;
  }
  return qelm::app::renderer::QtRenderer::create(problem, noDisplay);
}
