#pragma once
// Points of one look drawn by a chart view itself, over its plot area. Qt
// Charts makes a scene item of every point of a scatter series, and adding
// them costs more per point the more there are (20,000 points took seconds,
// 1,000,000 never ended). Here a drawing looks at each point once and draws
// a marker at most once per pixel of the plot: the first point that falls on
// a pixel stands for the others there, which its marker covers.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QXYSeries>
#include <cstddef>
#include <vector>

class QPainter;

namespace qelm::app {

class PointCloud {
 public:
  // points: values on the series' axes; diameter: the marker's, in pixels.
  PointCloud(std::vector<QPointF> points, const QColor& fill, const QColor& border, qreal diameter);
  // Draws the points into the plot area of the chart `series` belongs to,
  // placed by the axes `series` is attached to; the painter in the scene's
  // coordinates (a view's foreground).
  void paint(QPainter& painter, QXYSeries& series);
  std::size_t size() const { return points_.size(); }
  // The points the last drawing looked at and the markers it drew.
  std::size_t pointsExamined() const { return examined_; }
  std::size_t markersDrawn() const { return drawn_; }

 private:
  const QPixmap& marker(qreal pixelRatio);
  std::vector<QPointF> points_;
  QColor fill_, border_;
  qreal diameter_;
  QPixmap marker_;
  std::size_t examined_ = 0, drawn_ = 0;
};

}  // namespace qelm::app
