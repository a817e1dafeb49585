/*
 * Runs the leaf-area table window: loading titles columns DOY and LAI in row 0, and unloading
 * clears every cell of the grid.
 */
#include "main/window/forcing/frmLAIexo.h"

namespace qelm::window {

frmLAIexo::frmLAIexo(platform::Services& services) : Window("frmLAIexo", "QELM - LAI"), services_(services) {
  sprLAIexo.setNumberFormat(&services.numbers);
}

void frmLAIexo::closeByUser() {
  // Closes through the window service before unloading.
  services_.windows.close(*this);
  unload();
}

void frmLAIexo::ShowColumnTitles() {
  sprLAIexo.setText(kDayColumn, 0, "DOY");
  sprLAIexo.setText(kLAIColumn, 0, "LAI");
}

void frmLAIexo::onLoad() { ShowColumnTitles(); }

void frmLAIexo::onUnload() { sprLAIexo.clearAll(); }

}  // namespace qelm::window
