#pragma once
// The renderer's window manager: shows the libraries' About windows and
// splash without ever waiting (a modal window is modal to the renderer's
// other windows; its caller waits off this thread), and removes a view at
// once when its model goes away.
//
// For tests of clients without a user: QELM_ABOUT_SNAPSHOTS names a folder
// where each window shown is saved as "<library>-<window>.png" (and, on a
// real display, the whole screen as "<library>-<window>-screen.png");
// QELM_ABOUT_CLOSE_SHOWN=1 then closes it as its user would (OK, or a click
// on the splash).
#include <QString>

#include "app/src/QtServices.h"

namespace qelm::app::renderer {

class RendererWindows : public QtWindowManager {
 public:
  RendererWindows();
  void show(platform::Window& window, platform::Modality modality) override;
  // Deletes the window's view now, not later.
  void discard(platform::Window& window);

 private:
  void afterShowing(platform::Window& window);
  Qt::WindowModality next_ = Qt::NonModal;  // of the window show() is showing
  QString snapshots_;
  bool closeShown_ = false;
};

}  // namespace qelm::app::renderer
