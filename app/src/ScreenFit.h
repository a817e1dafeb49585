#pragma once
// Windows on a small screen. Every window opens within its screen's free
// area (the desktop less its panels), frame and title bar included, and asks
// for no more than the free area of an 800 by 600 screen with a panel: what
// cannot fit scrolls.
#include <QRect>
#include <QScrollArea>
#include <QSize>

namespace qelm::app {

// An 800 by 600 screen less a 40-pixel panel: no window's least size, its
// frame included, is larger.
inline constexpr QSize kSmallScreenFreeArea{800, 560};

// A border on each side and a title bar, as desktops commonly draw them: the
// frame allowed for until the window system reports the one it drew.
inline constexpr QSize kAssumedFrame{16, 48};

// The free area of the window's screen (of the primary screen while it has
// none).
QRect freeScreenArea(const QWidget& window);

// The frame to allow for around a window, given what the window system
// reports it drew (nothing before it has framed the window).
QSize frameToAllow(QSize reported);

// What the window system adds around a window (frameToAllow of its report).
QSize frameAround(const QWidget& window);

// The size a window asking for `preferred` takes in a free area of `free`
// with a frame of `frame` around it.
QSize sizeWithin(QSize preferred, QSize free, QSize frame);

// Sizes a window to `preferred`, or, on a screen too small for that, to the
// free area less the frame, placed at the free area's top left. A window so
// bounded is sized again once the window system reports a frame other than
// the one allowed for, unless the user has resized it meanwhile.
void openWithinScreen(QWidget& window, QSize preferred);

// Moves a window, shrunk first if it must be, so that its frame lies within
// the free area; a window already within it stays where it is.
void keepWithinScreen(QWidget& window);

// Places a window in the middle of the free area.
void centreOnScreen(QWidget& window);

// A frameless scroll area around content that may not fit the window: the
// content keeps its least size and scrolls, and grows with the window.
QScrollArea* scrolled(QWidget* content);

}  // namespace qelm::app
