#pragma once
// Base of the windows an in-process library shows: through the services of
// the host program when it installed some (see Host.h), else through the
// library's own renderer (see OwnRenderer.h).
#include <atomic>
#include <functional>
#include <string>

#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::platform::about {

class Renderer;

class LibraryWindow : public Window {
 public:
  // libraryName: the library the window belongs to; it names the source of
  // the errors the window raises.
  LibraryWindow(std::string name, std::string caption, std::string libraryName);
  // A derived window calls releaseView() first in its own destructor.
  ~LibraryWindow() override;

  const std::string& libraryName() const { return libraryName_; }

 protected:
  // Runs `showing` where the window is shown: on the calling thread with the
  // host's services when a host is installed, else on the own renderer's
  // thread with its services. With `modality` Modal it returns when the
  // window has been closed. Without a host, it throws the library's error
  // when there is no display or no renderer.
  void present(Modality modality, const std::function<void()>& showing);
  // Inside `showing`: shows the window through the services in use (a
  // host's modal show returns when the window has been closed).
  void showThroughHost(Modality modality);
  // Closes the window's view, if one is shown, and unloads the window, so
  // the next showing loads it afresh.
  void closeThroughHost();
  // Runs `work` with the services the window's actions use: the host's, or
  // the own renderer's (on its thread).
  void withServices(const std::function<void(Services&)>& work);
  // Removes a view the own renderer still shows, before the controls it
  // watches go: the first step of a derived window's destructor.
  void releaseView();

 private:
  std::string libraryName_;
  // The own renderer's services while it shows the window.
  std::atomic<Services*> services_{nullptr};
  std::atomic<bool> hosted_{false};  // shown through the host's services
  // The own renderer, once the window has been shown through it.
  std::atomic<Renderer*> renderer_{nullptr};
  // Wakes the caller of a modal showing through the own renderer.
  std::function<void()> whenClosed_;
};

}  // namespace qelm::platform::about
