#pragma once
// The windows of a sensitivity analysis on screen: the set-up window, the
// progress window of the sample runs and the results window with its bar,
// pie and scatter charts.
#include <QChartView>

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

// A chart of the results window drawn by the window's kind for it (bars, a
// pie or a scatter of points with their names); the chart model holds the
// data.
class IndexChartView : public QChartView {
  Q_OBJECT
 public:
  // legend: whether the chart names its series itself (a bar chart beside a
  // pie of the same colours need not).
  IndexChartView(platform::Chart& chart, sensitivity::ChartKind kind, bool legend = true, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  platform::Chart& chart_;
  sensitivity::ChartKind kind_;
  bool legend_;
  ChartTexts texts_;
  bool pending_ = false;
};

class SensitivityResultsView : public WindowView {
  Q_OBJECT
 public:
  explicit SensitivityResultsView(sensitivity::frmSAchart& form);
};

}  // namespace qelm::app
