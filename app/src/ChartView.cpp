#include "app/src/ChartView.h"

#include <QCategoryAxis>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/src/Bindings.h"
#include "app/src/QtServices.h"

namespace qelm::app {

using namespace qelm::platform;

ChartView::ChartView(Chart& chart, QWidget* parent) : QChartView(parent), chart_(chart) {
  setObjectName(QString::fromStdString(chart.name()));
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 220);
  follow(this, chart_, [this] { scheduleRebuild(); });
  rebuild();
}

void ChartView::scheduleRebuild() {
  // Many model changes arrive together; draw once after them.
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    rebuild();
  });
}

namespace {

QValueAxis* valueAxis(const AxisStyle& style, double lo, double hi) {
  auto* axis = new QValueAxis;
  if (!style.autoScale && style.maximum > style.minimum) {
    axis->setRange(style.minimum, style.maximum);
    if (style.majorDivision > 0) axis->setTickCount(static_cast<int>(style.majorDivision) + 1);
  } else {
    if (hi <= lo) hi = lo + 1;
    const double pad = (hi - lo) * 0.05;
    axis->setRange(lo < 0 ? lo - pad : lo, hi + pad);
    axis->applyNiceNumbers();
  }
  axis->setGridLineVisible(style.gridStyle != 0);
  axis->setTitleText(style.titleVisible ? toQt(style.title) : QString());
  axis->setLabelsVisible(style.visible);
  return axis;
}

}  // namespace

void ChartView::rebuild() {
  auto* qc = new QChart;
  qc->setTitle(toQt(chart_.title()));
  qc->legend()->setAlignment(Qt::AlignBottom);
  qc->setMargins(QMargins(4, 4, 4, 4));

  const auto& data = chart_.data();
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any[2] = {false, false};
  std::vector<QXYSeries*> series;
  bool anyLegend = false;
  for (int c = 0; c < chart_.columnCount(); ++c) {
    const SeriesStyle& style = chart_.series(c + 1);
    QXYSeries* s = nullptr;
    if (style.showLine) {
      auto* line = new QLineSeries;
      line->setPointsVisible(style.markerVisible);
      s = line;
    } else {
      auto* points = new QScatterSeries;
      const double size = style.markerSize > 0 ? style.markerSize : 60;
      points->setMarkerSize(std::clamp(size / 10.0, 5.0, 14.0));
      points->setMarkerShape(style.markerStyle == 12 || style.markerStyle == 13 ? QScatterSeries::MarkerShapeTriangle
                                                                                : QScatterSeries::MarkerShapeCircle);
      s = points;
    }
    const std::string legend = chart_.legend(c + 1);
    s->setName(toQt(legend));
    anyLegend = anyLegend || !legend.empty();
    const int axisSide = style.secondaryAxis ? 1 : 0;
    for (std::size_t r = 0; r < data.size(); ++r) {
      const double v = data[r][static_cast<std::size_t>(c)];
      if (!std::isfinite(v)) continue;
      s->append(static_cast<double>(r + 1), v);
      if (!any[axisSide]) lo[axisSide] = hi[axisSide] = v, any[axisSide] = true;
      lo[axisSide] = std::min(lo[axisSide], v);
      hi[axisSide] = std::max(hi[axisSide], v);
    }
    qc->addSeries(s);
    // Distinct colours for up to ten series, in the series' order.
    static const QColor palette[] = {
        QColor(31, 119, 180), QColor(44, 160, 44),  QColor(255, 127, 14), QColor(148, 103, 189), QColor(140, 86, 75),
        QColor(214, 39, 40),  QColor(23, 190, 207), QColor(188, 189, 34), QColor(227, 119, 194), QColor(127, 127, 127)};
    const QColor colour = palette[c % 10];
    if (style.showLine) {
      QPen pen(colour);
      pen.setWidthF(std::max(1.0, style.penWidth));
      s->setPen(pen);
    } else {
      s->setColor(colour);
      static_cast<QScatterSeries*>(s)->setBorderColor(colour.darker(130));
    }
    series.push_back(s);
  }

  // A chart without legends shows none.
  qc->legend()->setVisible(chart_.showLegend() && anyLegend);
  const AxisStyle& xStyle = chart_.axis(Chart::kAxisX);
  const int rows = chart_.rowCount();
  bool labelled = false;
  for (int r = 1; r <= rows && !labelled; ++r) labelled = !chart_.rowLabel(r).empty();
  QAbstractAxis* x = nullptr;
  if (labelled) {
    // The points' own labels (days of year, say), a few of them spread
    // along the axis.
    auto* categories = new QCategoryAxis;
    categories->setRange(0.5, rows + 0.5);
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int step = std::max(1, rows / 8);
    for (int r = 1; r <= rows; r += step)
      if (!chart_.rowLabel(r).empty()) categories->append(toQt(chart_.rowLabel(r)), r);
    x = categories;
  } else {
    auto* values = new QValueAxis;
    values->setRange(0, std::max(2, rows));
    values->applyNiceNumbers();
    values->setLabelFormat("%g");
    x = values;
  }
  x->setLabelsVisible(xStyle.visible);
  x->setGridLineVisible(xStyle.gridStyle != 0);
  x->setTitleText(xStyle.titleVisible ? toQt(xStyle.title) : QString());
  qc->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = valueAxis(chart_.axis(Chart::kAxisY), lo[0], hi[0]);
  qc->addAxis(y, Qt::AlignLeft);
  QValueAxis* y2 = nullptr;
  if (any[1]) {
    y2 = valueAxis(chart_.axis(Chart::kAxisY2), lo[1], hi[1]);
    qc->addAxis(y2, Qt::AlignRight);
  }
  for (int c = 0; c < static_cast<int>(series.size()); ++c) {
    series[static_cast<std::size_t>(c)]->attachAxis(x);
    series[static_cast<std::size_t>(c)]->attachAxis(chart_.series(c + 1).secondaryAxis && y2 ? y2 : y);
  }

  QChart* old = chart();
  setChart(qc);
  delete old;
}

bool ChartView::savePicture(const QString& fileName) {
  if (fileName.endsWith(".svg", Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(toQt(chart_.name()));
    QPainter p;
    if (!p.begin(&svg)) return false;
    render(&p);
    return p.end();
  }
  return grab().save(fileName);
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* save = menu.addAction("Save chart as picture...");
  if (menu.exec(event->globalPos()) != save) return;
  const QString name = QFileDialog::getSaveFileName(this, "Save chart as picture", QString(),
                                                    "PNG picture (*.png);;SVG drawing (*.svg)");
  if (!name.isEmpty()) savePicture(name);
}

}  // namespace qelm::app
