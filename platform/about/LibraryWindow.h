#pragma once
// Base of the windows an in-process library shows: they reach the screen
// only through the host's services (see Host.h).
#include <string>

#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::platform::about {

class LibraryWindow : public Window {
 public:
  using Window::Window;
  ~LibraryWindow() override;

 protected:
  // Shows the window through the host's window manager (a modal show
  // returns when the window has been closed); false when there is no host.
  bool showThroughHost(Modality modality);
  // Closes the window's view, if the host shows one, and unloads it, so the
  // next showing loads it afresh.
  void closeThroughHost();
};

}  // namespace qelm::platform::about
