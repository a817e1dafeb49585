#include "platform/about/LibraryWindow.h"

#include <future>
#include <utility>

#include "platform/about/Host.h"
#include "platform/about/OwnRenderer.h"

namespace qelm::platform::about {

namespace {

// Runs work on the renderer; an error the renderer raises without a source
// names the window's library, as the library's own errors do.
void runOn(Renderer& renderer, const std::string& libraryName, const std::function<void(Services&)>& work) {
  try {
    renderer.run(work);
  } catch (const ComponentError& e) {
    if (!e.source().empty()) throw;
    throw ComponentError(e.number(), libraryName, e.description());
  }
}

}  // namespace

LibraryWindow::LibraryWindow(std::string name, std::string caption, std::string libraryName)
    : Window(std::move(name), std::move(caption)), libraryName_(std::move(libraryName)) {}

LibraryWindow::~LibraryWindow() {
  Host::forget(*this);
  releaseView();
}

void LibraryWindow::releaseView() {
  // A window still on screen through the renderer goes with its model (the
  // renderer's thread would otherwise draw a destroyed model).
  Renderer* renderer = renderer_.exchange(nullptr);
  if (!renderer) return;
  try {
    renderer->discard(*this);
  } catch (const std::exception&) {
    // Called from destructors: a renderer that can no longer run has no view left.
  }
}

void LibraryWindow::present(Modality modality, const std::function<void()>& showing) {
  if (Host::services()) {
    services_ = nullptr;
    hosted_ = true;
    showing();
    return;
  }
  Renderer& renderer = ownRenderer(libraryName_);
  renderer_ = &renderer;
  hosted_ = false;
  std::promise<void> closed;
  runOn(renderer, libraryName_, [&](Services& s) {
    services_ = &s;
    if (modality == Modality::Modal) whenClosed_ = [&closed] { closed.set_value(); };
    try {
      showing();
    } catch (...) {
      whenClosed_ = nullptr;  // nobody waits
      throw;
    }
    // A window whose loading closed it again wakes nobody: do it here.
    if (!loaded() && whenClosed_) std::exchange(whenClosed_, nullptr)();
  });
  if (modality == Modality::Modal) {
    std::future<void> done = closed.get_future();
    renderer.wait(done);
  }
}

void LibraryWindow::showThroughHost(Modality modality) {
  Services* services = hosted_ ? Host::services() : services_.load();
  if (!services) return;
  if (hosted_) Host::remember(*this);
  // The renderer's window manager never waits; a modal caller waits for
  // whenClosed_ instead.
  services->windows.show(*this, modality);
}

void LibraryWindow::closeThroughHost() {
  // A host may have left (and closed its windows) since the window was shown.
  Services* services = hosted_ ? Host::services() : services_.exchange(nullptr);
  if (services) services->windows.close(*this);
  Host::forget(*this);
  unload();
  if (whenClosed_) std::exchange(whenClosed_, nullptr)();
}

void LibraryWindow::withServices(const std::function<void(Services&)>& work) {
  if (Services* host = Host::services()) {
    work(*host);
    return;
  }
  runOn(ownRenderer(libraryName_), libraryName_, work);
}

}  // namespace qelm::platform::about
