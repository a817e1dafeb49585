#include "app/src/PointCloud.h"

#include <QChart>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <utility>

namespace qelm::app {

PointCloud::PointCloud(std::vector<QPointF> points, const QColor& fill, const QColor& border, qreal diameter)
    : points_(std::move(points)), fill_(fill), border_(border), diameter_(diameter) {}

// One marker, drawn once and then copied to every pixel taken: a circle
// filled with the series' colour, edged with its border colour.
const QPixmap& PointCloud::marker(qreal pixelRatio) {
  if (!marker_.isNull() && marker_.devicePixelRatio() == pixelRatio) return marker_;
  const int side = static_cast<int>(std::ceil(diameter_)) + 2;
  marker_ = QPixmap(static_cast<int>(std::ceil(side * pixelRatio)), static_cast<int>(std::ceil(side * pixelRatio)));
  marker_.setDevicePixelRatio(pixelRatio);
  marker_.fill(Qt::transparent);
  QPainter p(&marker_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border_, 1));
  p.setBrush(fill_);
  const qreal inset = (side - diameter_) / 2;
  p.drawEllipse(QRectF(inset, inset, diameter_, diameter_));
  return marker_;
}

void PointCloud::paint(QPainter& painter, QXYSeries& series) {
  examined_ = drawn_ = 0;
  QChart* chart = series.chart();
  if (!chart || points_.empty()) return;
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  if (plot.width() < 1 || plot.height() < 1) return;
  // Value axes place a value linearly: two points give the whole mapping.
  const QPointF origin = chart->mapToScene(chart->mapToPosition(QPointF(0, 0), &series));
  const QPointF unit = chart->mapToScene(chart->mapToPosition(QPointF(1, 1), &series)) - origin;
  const auto columns = static_cast<std::size_t>(std::ceil(plot.width())) + 1;
  const auto rows = static_cast<std::size_t>(std::ceil(plot.height())) + 1;
  std::vector<bool> taken(columns * rows, false);
  const QPixmap& dot = marker(painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
  const QPointF half(dot.width() / dot.devicePixelRatio() / 2, dot.height() / dot.devicePixelRatio() / 2);

  painter.save();
  painter.setClipRect(plot, Qt::IntersectClip);
  constexpr double kEdge = 1e-6;  // a point on an axis's end is on the plot
  for (const QPointF& value : points_) {
    ++examined_;
    const QPointF at(origin.x() + value.x() * unit.x(), origin.y() + value.y() * unit.y());
    const double dx = at.x() - plot.left(), dy = at.y() - plot.top();
    // Points beyond the axes' ranges are not drawn, as Qt Charts leaves them out.
    if (!(dx >= -kEdge && dy >= -kEdge && dx <= plot.width() + kEdge && dy <= plot.height() + kEdge)) continue;
    const std::size_t cell =
        static_cast<std::size_t>(std::max(0.0, dy)) * columns + static_cast<std::size_t>(std::max(0.0, dx));
    if (taken[cell]) continue;
    taken[cell] = true;
    painter.drawPixmap(at - half, dot);
    ++drawn_;
  }
  painter.restore();
}

}  // namespace qelm::app
