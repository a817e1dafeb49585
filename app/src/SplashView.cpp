/*
 * Shows the About box at a fixed 560 by 360 pixels: paintEvent draws the background artwork scaled
 * to the whole window, and a picture label on it passes each mouse release to the model's picture
 * box.
 */
#include "app/src/SplashView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app/src/Artwork.h"

namespace qelm::app {

namespace {

class ClickablePicture : public QLabel {
 public:
  ClickablePicture(platform::PictureBox& model, QWidget* parent) : QLabel(parent), model_(model) {
    setObjectName(QString::fromStdString(model.name()));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Any button's release clicks the model, with no check of where the release happened.
  void mouseReleaseEvent(QMouseEvent*) override { model_.click(); }

 private:
  platform::PictureBox& model_;
};

}  // namespace

SplashView::SplashView(window::frmSplash& form) : WindowView(form, [f = &form] { f->closeByUser(); }) {
  setFixedSize(560, 360);
  auto* picture = new ClickablePicture(form.Picture1, this);
  picture->setPixmap(splashPicture(QSize(180, 150)));
  // Centred across the width: 190 + 180 + 190 = 560.
  picture->setGeometry(190, 180, 180, 150);
}

void SplashView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, splashBackground(size()));
}

}  // namespace qelm::app
