/*
 * Counts timer ticks from the first count made at load and closes the splash once the count
 * reaches kClosingCount, or at once on a click.
 */
#include "platform/about/LibrarySplash.h"

namespace qelm::platform::about {

LibrarySplash::LibrarySplash(std::string picture, std::string libraryName)
    : LibraryWindow(kWindowName, "", std::move(libraryName)), picture_(std::move(picture)) {
  Timer1.onTimer = [this] { Timer1_Timer(); };
}

void LibrarySplash::showWindow() {
  present(Modality::Modeless, [this] {
    if (loaded())
      showThroughHost(Modality::Modeless);
    else
      load();
  });
}

void LibrarySplash::onLoad() {
  ticks_ = 0;
  showThroughHost(Modality::Modeless);
  Timer1_Timer();
}

void LibrarySplash::Timer1_Timer() {
  ++ticks_;
  if (ticks_ >= kClosingCount) closeSplash();
}

void LibrarySplash::Form_Click() { closeSplash(); }

void LibrarySplash::closeSplash() {
  // On an unloaded splash this does nothing, so a tick or click after closing does not close it
  // twice.
  if (loaded()) closeThroughHost();
}

}  // namespace qelm::platform::about
