/*
 * Keeps one process-wide registry, guarded by one mutex, of the installed host services and the
 * library windows shown through them. install runs remove first, so a replaced host's windows are
 * closed and unloaded before the new services go in.
 */
#include "platform/about/Host.h"

#include <algorithm>
#include <mutex>

namespace qelm::platform::about {

namespace {

struct Registry {
  std::mutex mutex;
  Services* services = nullptr;
  std::vector<Window*> shown;
};

// Never destroyed: libraries may still ask while the process ends.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

void Host::install(Services& services) {
  remove();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.services = &services;
}

void Host::remove() {
  Registry& r = registry();
  Services* leaving = nullptr;
  std::vector<Window*> windows;
  {
    std::lock_guard lock(r.mutex);
    leaving = r.services;
    // The swap empties the list under the lock, so a window remembered afterwards belongs to the
    // next host.
    windows.swap(r.shown);
    r.services = nullptr;
  }
  // Closing calls back into the host's window manager: outside the lock.
  for (Window* w : windows) {
    // Only windows still visible are closed through the leaving services, but every listed loaded
    // window is unloaded, even with no services.
    if (leaving && w->visible()) leaving->windows.close(*w);
    if (w->loaded()) w->unload();
  }
}

Services* Host::services() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.services;
}

void Host::remember(Window& window) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // A window shown twice is listed once.
  if (std::find(r.shown.begin(), r.shown.end(), &window) == r.shown.end()) r.shown.push_back(&window);
}

void Host::forget(Window& window) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.shown, &window);
}

std::vector<Window*> Host::shownWindows() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.shown;
}

}  // namespace qelm::platform::about
