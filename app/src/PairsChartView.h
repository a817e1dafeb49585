#pragma once
// A chart model whose data columns come in x/y pairs (the one-to-one chart
// of the evaluation: the measured/simulated points, the regression line and
// the 1:1 line), drawn with Qt Charts on two value axes. Pair p is drawn
// in the look of its x column (2p - 1) and named by the legend of its y
// column (2p); the axes follow the model's scales and titles.
#include <QChartView>
#include <utility>
#include <vector>

#include "app/src/ChartView.h"
#include "app/src/PointCloud.h"
#include "platform/chart/Chart.h"

namespace qelm::app {

class PairsChartView : public QChartView {
  Q_OBJECT
 public:
  explicit PairsChartView(platform::Chart& chart, QWidget* parent = nullptr);
  bool savePicture(const QString& fileName);
  // The pairs whose points the view draws itself (more than Qt Charts takes
  // in good time), each with the scatter series that names it.
  const std::vector<std::pair<QXYSeries*, PointCloud>>& clouds() const { return clouds_; }

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  platform::Chart& chart_;
  ChartTexts texts_;
  std::vector<std::pair<QXYSeries*, PointCloud>> clouds_;
  bool pending_ = false;
};

}  // namespace qelm::app
