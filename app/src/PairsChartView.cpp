#include "app/src/PairsChartView.h"

#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/src/AxisSteps.h"
#include "app/src/Bindings.h"
#include "app/src/ChartView.h"
#include "app/src/QtServices.h"

namespace qelm::app {

using namespace qelm::platform;

namespace {

constexpr int kMaxTicks = 6;  // at most about this many steps along an axis
constexpr qreal kDotPixels = 9;
// Up to this many points a pair is a scatter series of Qt Charts' own; more
// are drawn by the view (PointCloud.h), since Qt's cost per point grows with
// their number.
constexpr std::size_t kMostSeriesPoints = 2000;
// A table of this many rows or more shows the busy pointer while it is laid out.
constexpr std::size_t kBusyRows = 100'000;

const QColor kPairColours[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(60, 60, 60)};

// The finite points of pair p (columns 2p - 2 and 2p - 1 from 0), in the
// table's order.
std::vector<QPointF> PairPoints(const Chart::Table& data, int pair) {
  std::vector<QPointF> points;
  const auto cx = static_cast<std::size_t>(2 * pair - 2), cy = cx + 1;
  for (const auto& row : data) {
    if (row.size() <= cy || !std::isfinite(row[cx]) || !std::isfinite(row[cy])) continue;
    points.emplace_back(row[cx], row[cy]);
  }
  return points;
}

bool ByX(const QPointF& a, const QPointF& b) { return a.x() < b.x(); }

QValueAxis* ValueAxis(const AxisStyle& style, double lo, double hi, ChartTexts& texts) {
  auto* axis = new QValueAxis;
  if (!style.autoScale && style.maximum > style.minimum) {
    axis->setRange(style.minimum, style.maximum);
    // Ticks at round values from 0 (5, 10, 15 on an axis ending at 23), not
    // at equal fifths of the range (4.6, 9.2, 13.8).
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(RoundStep(style.maximum - style.minimum, kMaxTicks));
    if (style.minorDivision > 0) axis->setMinorTickCount(static_cast<int>(style.minorDivision));
  } else {
    if (hi <= lo) hi = lo + 1;
    axis->setRange(std::min(0.0, lo), hi * 1.05);
    axis->applyNiceNumbers();
  }
  axis->setLabelFormat("%.3g");
  axis->setGridLineVisible(style.gridStyle != 0);
  axis->setTitleText(style.titleVisible ? texts(style.title) : QString());
  ShowTickLabels(*axis, style.visible);
  return axis;
}

}  // namespace

PairsChartView::PairsChartView(Chart& chart, QWidget* parent) : QChartView(parent), chart_(chart) {
  setObjectName(QString::fromStdString(chart.name()));
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 220);
  follow(this, chart_, [this] { scheduleRebuild(); });
  rebuild();
}

void PairsChartView::scheduleRebuild() {
  runOnceLater(this, pending_, [this] { rebuild(); });
}

void PairsChartView::rebuild() {
  auto* qc = new QChart;
  UseNumberFormat(*qc, chart_.numberFormat());
  texts_ = ChartTexts(*this, *qc);
  qc->setTitle(texts_(chart_.title()));
  qc->legend()->setAlignment(Qt::AlignBottom);
  qc->setMargins(QMargins(4, 4, 4, 4));

  const BusyPointer busy(chart_.data().size() >= kBusyRows);
  double lo = 0, hi = 0;
  std::vector<QXYSeries*> series;
  clouds_.clear();
  const int pairs = chart_.columnCount() / 2;
  for (int p = 1; p <= pairs; ++p) {
    const SeriesStyle& style = chart_.series(2 * p - 1);
    std::vector<QPointF> points = PairPoints(chart_.data(), p);
    for (const QPointF& pt : points) lo = std::min({lo, pt.x(), pt.y()}), hi = std::max({hi, pt.x(), pt.y()});
    const QColor colour = kPairColours[(p - 1) % 3];
    QXYSeries* s = nullptr;
    if (style.showLine) {
      auto* line = new QLineSeries;
      QPen pen(colour);
      pen.setWidthF(std::max(1.5, style.penWidth));
      if (p == 3) pen.setStyle(Qt::DashLine);  // the 1:1 line, visible over the regression
      line->setPen(pen);
      // A straight line: its two ends are enough.
      if (!points.empty()) {
        const auto [first, last] = std::minmax_element(points.begin(), points.end(), ByX);
        line->append({*first, *last});
      }
      s = line;
    } else {
      auto* dots = new QScatterSeries;
      dots->setMarkerSize(kDotPixels);
      dots->setColor(colour);
      dots->setBorderColor(colour.darker(130));
      if (points.size() <= kMostSeriesPoints) {
        std::sort(points.begin(), points.end(), ByX);
        dots->append(QList<QPointF>(points.begin(), points.end()));
      } else {
        // The series names and places the points; the view draws them.
        clouds_.emplace_back(dots, PointCloud(std::move(points), colour, colour.darker(130), kDotPixels));
      }
      s = dots;
    }
    s->setName(texts_(chart_.legend(2 * p)));
    qc->addSeries(s);
    series.push_back(s);
  }
  qc->legend()->setVisible(chart_.showLegend() && pairs > 0);
  QValueAxis* x = ValueAxis(chart_.axis(Chart::kAxisX), lo, hi, texts_);
  QValueAxis* y = ValueAxis(chart_.axis(Chart::kAxisY), lo, hi, texts_);
  qc->addAxis(x, Qt::AlignBottom);
  qc->addAxis(y, Qt::AlignLeft);
  for (QXYSeries* s : series) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  QChart* old = chart();
  setChart(qc);
  delete old;
}

void PairsChartView::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  for (auto& [series, cloud] : clouds_) cloud.paint(*painter, *series);
}

void PairsChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  if (texts_.outgrownBy(size())) rebuild();
}

bool PairsChartView::savePicture(const QString& fileName) {
  return !platform::writeChartPicture(fileName.toStdString(), [this](platform::PictureFormat format) {
    return DrawChartPicture(*this, format, chart_.name());
  });
}

}  // namespace qelm::app
