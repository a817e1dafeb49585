#include "platform/about/LibrarySplash.h"

#include "platform/about/Host.h"

namespace qelm::platform::about {

LibrarySplash::LibrarySplash(std::string picture) : LibraryWindow(kWindowName, ""), picture_(std::move(picture)) {
  Timer1.onTimer = [this] { Timer1_Timer(); };
}

bool LibrarySplash::showWindow() {
  if (!Host::services()) return false;
  if (!loaded()) {
    load();
    return true;
  }
  return showThroughHost(Modality::Modeless);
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
  if (loaded()) closeThroughHost();
}

}  // namespace qelm::platform::about
