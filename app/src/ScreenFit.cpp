#include "app/src/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace qelm::app {

namespace {

// A border on each side and a title bar, as desktops commonly draw them.
constexpr QSize kCommonFrame{16, 48};
// The screen of a window on a platform that reports none.
constexpr QSize kSmallestScreen{640, 480};

}  // namespace

QRect freeScreenArea(const QWidget& window) {
  if (const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
    return s->availableGeometry();
  return QRect(QPoint(0, 0), kSmallestScreen);
}

QSize frameAround(const QWidget& window) {
  return (window.frameGeometry().size() - window.size()).expandedTo(kCommonFrame);
}

void openWithinScreen(QWidget& window, QSize preferred) {
  const QRect free = freeScreenArea(window);
  const QSize fitting = preferred.boundedTo(free.size() - frameAround(window));
  window.resize(fitting);
  if (fitting != preferred) window.move(free.topLeft());
}

void keepWithinScreen(QWidget& window) {
  const QRect free = freeScreenArea(window);
  const QSize frame = frameAround(window);
  const QSize most = free.size() - frame;
  if (window.width() > most.width() || window.height() > most.height()) window.resize(window.size().boundedTo(most));
  QRect placed(window.frameGeometry().topLeft(), window.size() + frame);
  if (free.contains(placed)) return;
  placed.moveLeft(std::clamp(placed.left(), free.left(), free.right() - placed.width() + 1));
  placed.moveTop(std::clamp(placed.top(), free.top(), free.bottom() - placed.height() + 1));
  window.move(placed.topLeft());
}

void centreOnScreen(QWidget& window) {
  const QRect free = freeScreenArea(window);
  window.move(free.center() - QPoint(window.width() / 2, window.height() / 2));
}

QScrollArea* scrolled(QWidget* content) {
  auto* area = new QScrollArea;
  area->setWidget(content);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

}  // namespace qelm::app
