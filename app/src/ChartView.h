#pragma once
// A chart model drawn with Qt Charts: one series per data column, legends,
// lines or markers, a secondary value axis; saved as PNG or SVG from its
// context menu.
#include <QChartView>

#include "platform/chart/Chart.h"

namespace qelm::app {

// The chart writes its numbers (the axes' ticks) by the window's number
// rules: the user's decimal separator, no grouping.
void UseNumberFormat(QChart& chart, const platform::NumberFormat& numbers);
// An axis's tick labels, shown or hidden. Hidden ones keep their room, in no
// colour: Qt cuts the title of an axis without labels to "..." (it leaves
// room for labels under the title all the same).
void ShowTickLabels(QAbstractAxis& axis, bool visible);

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
