#pragma once
// The leaf-area table's window on screen.
#include "app/src/WindowView.h"
#include "main/window/forcing/frmLAIexo.h"

namespace qelm::app {

class LaiTableView : public WindowView {
  Q_OBJECT
 public:
  explicit LaiTableView(window::frmLAIexo& form);
};

}  // namespace qelm::app
