#include "main/window/frmSplash.h"

namespace qelm::window {

frmSplash::frmSplash(platform::Services& services, platform::Window& mainWindow)
    : Window("frmSplash", ""), services_(services), mainWindow_(mainWindow) {
  Picture1.onClick = [this] { Picture1_Click(); };
}

void frmSplash::Picture1_Click() {
  services_.windows.show(mainWindow_, platform::Modality::Modeless);
  closeByUser();
}

void frmSplash::closeByUser() {
  services_.windows.close(*this);
  unload();
}

}  // namespace qelm::window
