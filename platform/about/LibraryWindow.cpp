#include "platform/about/LibraryWindow.h"

#include "platform/about/Host.h"

namespace qelm::platform::about {

LibraryWindow::~LibraryWindow() { Host::forget(*this); }

bool LibraryWindow::showThroughHost(Modality modality) {
  Services* host = Host::services();
  if (!host) return false;
  Host::remember(*this);
  host->windows.show(*this, modality);
  return true;
}

void LibraryWindow::closeThroughHost() {
  if (Services* host = Host::services()) host->windows.close(*this);
  Host::forget(*this);
  unload();
}

}  // namespace qelm::platform::about
