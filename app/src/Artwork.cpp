#include "app/src/Artwork.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>

namespace qelm::app {

namespace {

// A rounded tile with a short text, for actions without a standard picture.
QIcon letterIcon(const QString& text, const QColor& color) {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(text.size() > 2 ? 15 : 20);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, text);
  return QIcon(pm);
}

}  // namespace

QIcon toolbarIcon(const std::string& name) {
  QStyle* s = QApplication::style();
  if (name == "open") return s->standardIcon(QStyle::SP_DialogOpenButton);
  if (name == "save") return s->standardIcon(QStyle::SP_DialogSaveButton);
  if (name == "new") return s->standardIcon(QStyle::SP_FileIcon);
  if (name == "run") return s->standardIcon(QStyle::SP_MediaPlay);
  if (name == "back") return s->standardIcon(QStyle::SP_ArrowBack);
  if (name == "forward") return s->standardIcon(QStyle::SP_ArrowForward);
  if (name == "help") return s->standardIcon(QStyle::SP_DialogHelpButton);
  if (name == "about") return s->standardIcon(QStyle::SP_MessageBoxInformation);
  if (name == "export") return letterIcon("FM", QColor(46, 125, 50));
  if (name == "sensitivity") return letterIcon("SA", QColor(106, 27, 154));
  if (name == "calibration") return letterIcon("AC", QColor(21, 101, 192));
  if (name == "multi-calibration") return letterIcon("MP", QColor(2, 119, 189));
  if (name == "diseases") return letterIcon("Bl", QColor(191, 54, 12));
  return letterIcon("?", Qt::gray);
}

QPixmap splashBackground(const QSize& size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(120, 180, 230));
  sky.setColorAt(0.55, QColor(210, 232, 245));
  sky.setColorAt(0.56, QColor(96, 150, 70));
  sky.setColorAt(1, QColor(60, 110, 45));
  p.fillRect(pm.rect(), sky);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(size.height() / 6);
  p.setFont(f);
  p.setPen(QColor(20, 50, 90));
  p.drawText(QRect(0, size.height() / 12, size.width(), size.height() / 4), Qt::AlignCenter, "QELM");
  f.setBold(false);
  f.setPixelSize(size.height() / 22);
  p.setFont(f);
  p.drawText(QRect(0, size.height() / 3, size.width(), size.height() / 10), Qt::AlignCenter, "Rice crop simulation");
  return pm;
}

QPixmap splashPicture(const QSize& size) {
  // Rice stems with bowed panicles.
  QPixmap pm(size);
  pm.fill(QColor(245, 240, 220));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const int stems = 7;
  for (int i = 0; i < stems; ++i) {
    const double x = size.width() * (i + 0.5) / stems;
    const double top = size.height() * (0.25 + 0.08 * std::sin(i * 1.7));
    QPainterPath stem;
    stem.moveTo(x, size.height());
    stem.quadTo(x, top + 20, x + 18, top);
    p.setPen(QPen(QColor(70, 130, 50), 3));
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 170, 60));
    for (int g = 0; g < 6; ++g) p.drawEllipse(QPointF(x + 18 + g * 3.0, top + g * 7.0), 3.5, 5.5);
  }
  p.setPen(QPen(QColor(120, 100, 60), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(pm.rect().adjusted(1, 1, -2, -2));
  return pm;
}

}  // namespace qelm::app
