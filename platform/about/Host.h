#pragma once
// The services of the program that hosts the in-process libraries: the
// desktop program installs its services here when it starts, and the
// libraries show their windows through them. Any other client (a program in
// C, a script) installs nothing; the libraries then show their windows
// through their own renderer where a display exists (OwnRenderer.h).
#include <vector>

#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::platform::about {

class Host {
 public:
  // Installs the host's services (kept by reference: they must outlive the
  // installation). A previous host leaves first, as by remove().
  static void install(Services& services);
  // The host leaves: every library window still shown through it is closed
  // and unloaded, so no window outlives the services that show it.
  static void remove();
  // The installed services, or null when there is no host.
  static Services* services();

  // Library windows shown through the host are remembered until it leaves;
  // a window that is destroyed first is forgotten.
  static void remember(Window& window);
  static void forget(Window& window);
  static std::vector<Window*> shownWindows();

  // Installs services for the life of a scope.
  class Installation {
   public:
    explicit Installation(Services& services) { install(services); }
    ~Installation() { remove(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
  };
};

}  // namespace qelm::platform::about
