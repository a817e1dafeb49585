#pragma once
// The on-screen form of a window model other than the main window: named
// after its window, titled with its caption, and closed by the title-bar
// button as the window's own close command closes it.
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
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::Window& model_;
  std::function<void()> closeByUser_;
};

}  // namespace qelm::app
