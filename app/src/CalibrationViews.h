#pragma once
// The automatic calibration's two set-up windows on screen: the
// single-experiment window and the multi-experiment window with its data
// sets on three tabs.
#include "app/src/WindowView.h"
#include "main/window/calibration/frmAutoCal.h"
#include "main/window/calibration/frmMultiPointAutoCal.h"

namespace qelm::app {

class AutoCalView : public WindowView {
  Q_OBJECT
 public:
  explicit AutoCalView(calwindow::frmAutoCal& form);
};

class MultiPointAutoCalView : public WindowView {
  Q_OBJECT
 public:
  explicit MultiPointAutoCalView(calwindow::frmMultiPointAutoCal& form);
};

}  // namespace qelm::app
