#include "app/src/WindowView.h"

#include <QCloseEvent>

#include "app/src/Bindings.h"

namespace qelm::app {

WindowView::WindowView(platform::Window& model, std::function<void()> closeByUser)
    : model_(model), closeByUser_(std::move(closeByUser)) {
  bindWindow(this, model_);
}

void WindowView::closeEvent(QCloseEvent* event) {
  // While the window is loaded its own close decides; the window manager
  // then removes this view.
  if (model_.loaded()) {
    event->ignore();
    closeByUser_();
    return;
  }
  event->accept();
}

}  // namespace qelm::app
