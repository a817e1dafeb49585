#pragma once
// The About box on screen: the artwork with a clickable picture.
#include <QWidget>

#include "main/window/frmSplash.h"

namespace qelm::app {

class SplashView : public QWidget {
  Q_OBJECT
 public:
  explicit SplashView(window::frmSplash& form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  window::frmSplash& form_;
};

}  // namespace qelm::app
