#pragma once
// The About box on screen: the artwork with a clickable picture.
#include "app/src/WindowView.h"
#include "main/window/frmSplash.h"

namespace qelm::app {

class SplashView : public WindowView {
  Q_OBJECT
 public:
  explicit SplashView(window::frmSplash& form);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qelm::app
