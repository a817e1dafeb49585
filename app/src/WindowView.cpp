#include "app/src/WindowView.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/src/Bindings.h"
#include "app/src/ScreenFit.h"

namespace qelm::app {

WindowView::WindowView(platform::Window& model, std::function<void()> closeByUser)
    : model_(model), closeByUser_(std::move(closeByUser)) {
  bindWindow(this, model_);
}

void WindowView::layOut(QWidget* page, QWidget* above, QWidget* below) {
  page_ = page;
  above_ = above;
  below_ = below;
  // The window's margins go round the page, its scroll bars included.
  if (QLayout* inside = page->layout()) inside->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  if (above) layout->addWidget(above);
  layout->addWidget(scrolled(page), 1);
  if (below) layout->addWidget(below);
}

void WindowView::fitScreen(QSize preferred) {
  if (!preferred.isValid() && page_) {
    // The scroll area would ask for a size of its own: the page asks for it.
    preferred = page_->sizeHint();
    for (const QWidget* row : {above_, below_})
      if (row)
        preferred = QSize(std::max(preferred.width(), row->sizeHint().width()),
                          preferred.height() + std::max(0, layout()->spacing()) + row->sizeHint().height());
    const QMargins m = layout()->contentsMargins();
    preferred += QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  if (preferred.isValid()) openWithinScreen(*this, preferred);
}

void WindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  keepWithinScreen(*this);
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
