#pragma once
// The diseases window on screen.
#include "app/src/WindowView.h"
#include "main/window/frmAdversities.h"

namespace qelm::app {

class DiseasesView : public WindowView {
  Q_OBJECT
 public:
  explicit DiseasesView(window::frmAdversities& form);
};

}  // namespace qelm::app
