/*
 * Shows a library splash as a fixed-size, frameless window that paints artwork drawn once. A
 * repeating timer forwards each timeout to the model's Timer1, and a click goes to Form_Click,
 * leaving the model to decide when to close.
 */
#include "app/src/LibrarySplashView.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/src/LibraryArtwork.h"
#include "app/src/ScreenFit.h"

namespace qelm::app {

using platform::about::LibrarySplash;

LibrarySplashView::LibrarySplashView(LibrarySplash& form)
    : WindowView(form, [f = &form] { f->Form_Click(); }), form_(form) {
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setFixedSize(LibrarySplash::kWidthPixels, LibrarySplash::kHeightPixels);
  setCursor(Qt::PointingHandCursor);
  // Drawn at the fixed size set just above, so paintEvent only copies it.
  artwork_ = libraryPicture(form.picture(), size());
  // The model counts and decides when to close; the view only keeps time.
  clock_.setInterval(form.Timer1.interval());
  connect(&clock_, &QTimer::timeout, this, [this] { form_.Timer1.tick(); });
  clock_.start();
}

void LibrarySplashView::showEvent(QShowEvent* event) {
  // The base class handles the show first, then the window is centred.
  WindowView::showEvent(event);
  centreOnScreen(*this);
}

void LibrarySplashView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(rect(), artwork_);
}

void LibrarySplashView::mousePressEvent(QMouseEvent*) { form_.Form_Click(); }

}  // namespace qelm::app
