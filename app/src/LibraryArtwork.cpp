/*
 * Paints the in-process libraries' pictures on demand. libraryPicture picks a painter by exact
 * name; an unknown name gets a light-grey tile. Each painter makes a pixmap of the asked size,
 * turns on antialiasing and places everything at fractions of that size, so the artwork scales
 * with the window that asks for it. Text goes through drawFitted, which shrinks the font until the
 * line fits its box. The agreement plot maps a fixed set of unit points into whatever box it is
 * given.
 */
#include "app/src/LibraryArtwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace qelm::app {

namespace {

// Estimated against measured values around the 1:1 line, as the
// statistics library compares them.
void drawAgreementPlot(QPainter& p, const QRectF& box) {
  // A translucent rounded panel behind the plot, so the axes stand out from the gradient.
  p.setPen(QPen(QColor(255, 255, 255, 150), 1));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawRoundedRect(box, 8, 8);
  // The inset leaves 22 pixels left and below, for the axes, and 16 above and right.
  const QRectF plot = box.adjusted(22, 16, -16, -22);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.setPen(QPen(QColor(255, 214, 102), 2, Qt::DashLine));
  // The box's diagonal: a point whose measured and estimated fractions are equal lands on it.
  p.drawLine(plot.bottomLeft(), plot.topRight());
  // Each pair is (measured, estimated) as a fraction of the plot's width and height; the points
  // alternate above and below the diagonal, starting above with (0.08, 0.12).
  constexpr std::array<std::pair<double, double>, 12> points{{{0.08, 0.12},
                                                              {0.15, 0.10},
                                                              {0.22, 0.30},
                                                              {0.31, 0.26},
                                                              {0.40, 0.45},
                                                              {0.47, 0.41},
                                                              {0.55, 0.60},
                                                              {0.63, 0.57},
                                                              {0.70, 0.76},
                                                              {0.78, 0.70},
                                                              {0.86, 0.90},
                                                              {0.93, 0.86}}};
  // Dots without an outline; the pen set for the dashed line would otherwise ring each one.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 230));
  // The y axis is flipped: with a plot 100 pixels high, estimated 0.12 puts the dot 12 pixels
  // above the bottom edge.
  for (const auto& [measured, estimated] : points)
    p.drawEllipse(QPointF(plot.left() + measured * plot.width(), plot.bottom() - estimated * plot.height()), 4.5, 4.5);
}

// Draws one line of text in `box`, its font made smaller until it fits.
void drawFitted(QPainter& p, const QRectF& box, const QString& text, QFont font) {
  // The font is taken by value, so the caller's size is kept for the next line. Shrinking stops at
  // 8 pixels, and a text still wider than the box is then drawn at that size.
  while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
    font.setPixelSize(font.pixelSize() - 1);
  p.setFont(font);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QPixmap statisticsSplash(const QSize& size) {
  // The pixmap starts uninitialised; the gradient fill below covers all of it.
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, size.width(), size.height());
  sky.setColorAt(0, QColor(21, 67, 112));
  sky.setColorAt(1, QColor(36, 118, 140));
  p.fillRect(pm.rect(), sky);
  // left+column is 0.56 of the width, so the text column ends before the plot panel, which starts
  // at 0.6.
  const double w = size.width(), h = size.height();
  const double left = w * 0.06, column = w * 0.50;
  QFont f = p.font();
  f.setBold(true);
  // The title is 14% of the height, truncated: at 300 pixels high it starts at 42 pixels.
  f.setPixelSize(int(h * 0.14));
  p.setPen(Qt::white);
  drawFitted(p, QRectF(left, h * 0.06, w * 0.88, h * 0.2), "ODRIN_DLL", f);
  drawAgreementPlot(p, QRectF(w * 0.6, h * 0.32, w * 0.34, h * 0.56));
  f.setBold(false);
  f.setPixelSize(int(h * 0.06));
  p.setPen(QColor(214, 234, 248));
  const char* lines[] = {"Model evaluation statistics", "agreement indices and tests,", "fuzzy modules and indicators"};
  // Three lines, 10% of the height apart, each in a box 9% high: their tops fall at 0.34, 0.44 and
  // 0.54, and the last ends at 0.63, well above the footer at 0.8.
  double top = h * 0.34;
  for (const char* line : lines) {
    drawFitted(p, QRectF(left, top, column, h * 0.09), line, f);
    top += h * 0.1;
  }
  f.setPixelSize(int(h * 0.045));
  p.setPen(QColor(255, 255, 255, 190));
  drawFitted(p, QRectF(left, h * 0.8, column, h * 0.08), "A library of the QELM suite", f);
  return pm;
}

// A sun and a water drop rising from a leaf: water leaving the crop.
QPixmap evapotranspirationLogo(const QSize& size) {
  QPixmap pm(size);
  // A pale background, since the sun, drop and text cover only part of the tile.
  pm.fill(QColor(240, 247, 236));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Every shape is placed from the height; the width only bounds the text.
  const double h = size.height();
  // The gradient reaches 0.42h but the disc only 0.34h, so the disc's rim never reaches the full
  // outer colour.
  QRadialGradient sun(QPointF(h * 0.5, h * 0.5), h * 0.42);
  sun.setColorAt(0, QColor(255, 213, 79));
  sun.setColorAt(1, QColor(245, 158, 11));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(h * 0.5, h * 0.5), h * 0.34, h * 0.34);
  QPainterPath drop;
  // The drop stands at x=1.2h, from 0.12h to 0.84h, with half-width r=0.2h. The two curves mirror
  // each other about x, so the outline closes back at the tip.
  const double x = h * 1.2, top = h * 0.12, bottom = h * 0.84, r = h * 0.2;
  drop.moveTo(x, top);
  drop.cubicTo(x + r * 0.6, top + h * 0.3, x + r, bottom - r, x, bottom);
  drop.cubicTo(x - r, bottom - r, x - r * 0.6, top + h * 0.3, x, top);
  p.setBrush(QColor(30, 136, 229));
  p.drawPath(drop);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(int(h * 0.42));
  p.setFont(f);
  p.setPen(QColor(27, 94, 32));
  // The text starts at 1.55h, right of the drop, and is not fitted: a long text runs past the
  // pixmap's edge.
  p.drawText(QRectF(h * 1.55, 0, size.width() - h * 1.6, h), Qt::AlignVCenter | Qt::AlignLeft, "ZE_ZAV");
  return pm;
}

}  // namespace

// Names are compared exactly, so a different spelling or case falls through to the grey tile.
QPixmap libraryPicture(const std::string& name, const QSize& size) {
  if (name == "odrin-splash") return statisticsSplash(size);
  if (name == "zezav-logo") return evapotranspirationLogo(size);
  QPixmap pm(size);
  pm.fill(Qt::lightGray);
  return pm;
}

}  // namespace qelm::app
