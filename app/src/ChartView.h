#pragma once
// A chart model drawn with Qt Charts: one series per data column, legends,
// lines or markers, a secondary value axis; saved as PNG or SVG from its
// context menu.
#include <QChartView>

#include "platform/chart/Chart.h"

namespace qelm::app {

class ChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ChartView(platform::Chart& chart, QWidget* parent = nullptr);
  // Writes the chart as a picture; the format follows the extension
  // (".svg" or a raster format such as ".png").
  bool savePicture(const QString& fileName);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  platform::Chart& chart_;
  bool pending_ = false;
};

}  // namespace qelm::app
