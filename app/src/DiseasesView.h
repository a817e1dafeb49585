#pragma once
// The diseases window on screen.
#include <QWidget>

#include "main/window/frmAdversities.h"

namespace qelm::app {

class DiseasesView : public QWidget {
  Q_OBJECT
 public:
  explicit DiseasesView(window::frmAdversities& form);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  window::frmAdversities& form_;
};

}  // namespace qelm::app
