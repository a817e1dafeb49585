#pragma once
// The on-screen form of a window model other than the main window: named
// after its window, titled with its caption, and closed by the title-bar
// button as the window's own close command closes it. It opens within the
// screen's free area (app/src/ScreenFit.h).
#include <QSize>
#include <QWidget>
#include <functional>

#include "platform/services/Window.h"

namespace qelm::app {

class WindowView : public QWidget {
  Q_OBJECT
 public:
  // closeByUser: the window's own close (it has the window manager remove
  // this view).
  WindowView(platform::Window& model, std::function<void()> closeByUser);

 protected:
  // Lays out a window too large for a small screen: `page` fills it and
  // scrolls when the window is smaller than the page; the rows `above` and
  // `below` it (a toolbar, the window's buttons), when given, stay in sight.
  void layOut(QWidget* page, QWidget* above = nullptr, QWidget* below = nullptr);
  // Sizes the window to `preferred`, or to its whole page and rows when none
  // is given, within the screen's free area.
  void fitScreen(QSize preferred = QSize());
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::Window& model_;
  std::function<void()> closeByUser_;
  QWidget* page_ = nullptr;
  QWidget* above_ = nullptr;
  QWidget* below_ = nullptr;
};

}  // namespace qelm::app
