#pragma once
// A library's splash window on screen: its artwork without border or title
// bar, centred, closed by a click or by the model's timer.
#include <QTimer>

#include "app/src/WindowView.h"
#include "platform/about/LibrarySplash.h"

namespace qelm::app {

class LibrarySplashView : public WindowView {
  Q_OBJECT
 public:
  explicit LibrarySplashView(platform::about::LibrarySplash& form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  platform::about::LibrarySplash& form_;
  QPixmap artwork_;
  QTimer clock_;
};

}  // namespace qelm::app
