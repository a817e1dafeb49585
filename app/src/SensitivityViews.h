#pragma once
// The windows of a sensitivity analysis on screen: the set-up window, the
// progress window of the sample runs and the results window with its bar,
// pie and scatter charts.
#include <QAbstractAxis>
#include <QChartView>
#include <QColor>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

#include "app/src/ChartView.h"
#include "app/src/WindowView.h"
#include "main/sensitivity/frmRitardo.h"
#include "main/sensitivity/frmSAchart.h"
#include "main/sensitivity/frmSAparamDistrib.h"

namespace qelm::app {

class SensitivitySetupView : public WindowView {
  Q_OBJECT
 public:
  explicit SensitivitySetupView(sensitivity::frmSAparamDistrib& form);
};

class SensitivityProgressView : public WindowView {
  Q_OBJECT
 public:
  explicit SensitivityProgressView(sensitivity::frmRitardo& form);
};

// Where a chart of the results window names its series: in the chart, in
// a key of its own beside or below it (key()), or nowhere (a bar chart beside
// a pie of the same colours need not).
enum class SeriesNames { InChart, Apart, None };

// A chart of the results window drawn by the window's kind for it (bars, a
// pie or a scatter of points with their names); the chart model holds the
// data.
class IndexChartView : public QChartView {
  Q_OBJECT
 public:
  IndexChartView(platform::Chart& chart, sensitivity::ChartKind kind, SeriesNames names = SeriesNames::InChart,
                 QWidget* parent = nullptr);
  // The key of a chart that names its series apart, named after the chart
  // with "Key" added: a swatch of each series' colour beside its whole name
  // (null for the other charts).
  QWidget* key() const { return key_; }
  ~IndexChartView() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  void fitLegend(QChart& chart);
  void showKey(QChart& chart);
  void fitAxisTitles(const QAbstractAxis& x, const QAbstractAxis& y);
  void titleAxis(QAbstractAxis& axis, const std::string& title, QStringView after);
  void scheduleFitToPlot();
  void fitToPlot();
  // An axis's title whole (cut only by ChartTexts) and as first handed to Qt.
  struct AxisTitle {
    QPointer<QAbstractAxis> axis;
    QString whole;
    QString preferred;
  };
  platform::Chart& chart_;
  sensitivity::ChartKind kind_;
  SeriesNames names_;
  QPointer<QWidget> key_;                          // laid out by the window, or owned here
  std::vector<std::pair<QString, QColor>> keyed_;  // what the key shows
  ChartTexts texts_;
  bool pending_ = false;
  std::vector<AxisTitle> titles_;
  QSize leastPlot_;  // the plot's least size, when the view keeps one
  QSize mostView_;   // the view's largest least size
  bool plotPending_ = false;
  int plotFits_ = 0;  // since the last rebuild or resize
};

class SensitivityResultsView : public WindowView {
  Q_OBJECT
 public:
  explicit SensitivityResultsView(sensitivity::frmSAchart& form);
};

}  // namespace qelm::app
