/*
 * Sizes and places windows within their screen's free area, allowing for the frame the window
 * system draws. openWithinScreen gives a window one Fitting child object, found again by its
 * object name. Fitting sizes the window now and filters its Move and Show events, so that it can
 * size the window again once the frame becomes known. keepWithinScreen and centreOnScreen only
 * place a window. All of them share freeScreenArea, frameAround and sizeWithin.
 */
#include "app/src/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace qelm::app {

namespace {

// The screen of a window on a platform that reports none.
constexpr QSize kSmallestScreen{640, 480};

// Sizes a window within the free area less its frame, and again once the
// window system has framed it: a window manager reports its frame only after
// the window is shown, and moves the window as it frames it.
class Fitting : public QObject {
 public:
  // This object name lets openWithinScreen find a window's existing Fitting, so a window keeps a
  // single one.
  static constexpr const char* kName = "qelm-screen-fitting";

  // Owned by the window, so it is deleted with it.
  Fitting(QWidget& window, QSize preferred) : QObject(&window), window_(window), preferred_(preferred) {
    setObjectName(kName);
    window.installEventFilter(this);
  }
  void prefer(QSize preferred) { preferred_ = preferred; }
  void fit() {
    const QRect free = freeScreenArea(window_);
    frame_ = frameAround(window_);
    const QSize fitting = sizeWithin(preferred_, free.size(), frame_);
    window_.resize(fitting);
    // Only a bounded window moves to the free area's top left; a window that gets its preferred
    // size stays where it is.
    if (fitting != preferred_) window_.move(free.topLeft());
    // Any other size seen later is one the user chose, and a refit is then skipped.
    fitted_ = window_.size();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window is fitted again only when the frame now reported differs from the one last
    // allowed for.
    const bool framing = event->type() == QEvent::Move || event->type() == QEvent::Show;
    // A size the user chose stays.
    if (watched == &window_ && framing && window_.size() == fitted_ && frameAround(window_) != frame_) {
      fit();
      keepWithinScreen(window_);
    }
    // The event still reaches the window.
    return false;
  }

 private:
  QWidget& window_;
  QSize preferred_;
  QSize frame_;
  QSize fitted_;
};

}  // namespace

QRect freeScreenArea(const QWidget& window) {
  if (const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
    return s->availableGeometry();
  // With no screen at all, the area is taken to be 640 by 480.
  return QRect(QPoint(0, 0), kSmallestScreen);
}

QSize frameToAllow(QSize reported) { return reported.isNull() ? kAssumedFrame : reported; }

QSize frameAround(const QWidget& window) { return frameToAllow(window.frameGeometry().size() - window.size()); }

// For example, preferred 1000x700 with a free area of 800x560 and a frame of 16x48 gives 784x512,
// while 600x400 stays 600x400.
QSize sizeWithin(QSize preferred, QSize free, QSize frame) { return preferred.boundedTo(free - frame); }

void openWithinScreen(QWidget& window, QSize preferred) {
  auto* fitting = dynamic_cast<Fitting*>(window.findChild<QObject*>(Fitting::kName, Qt::FindDirectChildrenOnly));
  if (fitting)
    fitting->prefer(preferred);
  else
    fitting = new Fitting(window, preferred);
  fitting->fit();
}

void keepWithinScreen(QWidget& window) {
  const QRect free = freeScreenArea(window);
  const QSize frame = frameAround(window);
  const QSize most = sizeWithin(window.size(), free.size(), frame);
  if (most != window.size()) window.resize(most);
  // The outer rectangle, frame included. Since the shrink above makes it no larger than the free
  // area, both clamp ranges below are valid.
  QRect placed(window.frameGeometry().topLeft(), window.size() + frame);
  if (free.contains(placed)) return;
  placed.moveLeft(std::clamp(placed.left(), free.left(), free.right() - placed.width() + 1));
  placed.moveTop(std::clamp(placed.top(), free.top(), free.bottom() - placed.height() + 1));
  window.move(placed.topLeft());
}

void centreOnScreen(QWidget& window) {
  const QRect free = freeScreenArea(window);
  // Centres the inner size, leaving the frame out.
  window.move(free.center() - QPoint(window.width() / 2, window.height() / 2));
}

QScrollArea* scrolled(QWidget* content) {
  auto* area = new QScrollArea;
  area->setWidget(content);
  // Lets the content grow with the area while it keeps its least size.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

}  // namespace qelm::app
