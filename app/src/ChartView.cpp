#include "app/src/ChartView.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScatterSeries>
#include <QScreen>
#include <QStringList>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "app/src/AxisSteps.h"
#include "app/src/Bindings.h"
#include "app/src/QtServices.h"
#include "app/src/ShownText.h"
#include "main/window/Utilities.h"

namespace qelm::app {

using namespace qelm::platform;

ChartView::ChartView(Chart& chart, Dialogs* dialogs, QWidget* parent)
    : QChartView(parent), chart_(chart), dialogs_(dialogs) {
  setObjectName(QString::fromStdString(chart.name()));
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 220);
  follow(this, chart_, [this] { scheduleRebuild(); });
  rebuild();
}

void ChartView::scheduleRebuild() {
  // Many model changes arrive together; draw once after them.
  runOnceLater(this, pending_, [this] { rebuild(); });
}

namespace {

constexpr int kChartMargin = 4;
// Scatter markers: sizes come in the old units, ten to a pixel; the old marker
// numbers 12 and 13 are triangles, every other one a circle.
constexpr double kDefaultMarkerSize = 60;
constexpr double kMarkerUnitsPerPixel = 10.0;
constexpr double kSmallestMarkerPixels = 5.0;
constexpr double kLargestMarkerPixels = 14.0;
constexpr int kMarkerUpTriangle = 12;
constexpr int kMarkerDownTriangle = 13;
constexpr int kBorderDarkerPercent = 130;
constexpr double kAxisPadding = 0.05;  // share of the data's range added beyond it
constexpr int kXLabels = 10;           // at most about this many point labels along the x axis

// The values of the points on one value axis.
struct ValueRange {
  double lo = 0, hi = 0;
  bool any = false;
  void add(double v) {
    if (!any) lo = hi = v, any = true;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};
enum ValueAxisSide { kPrimary = 0, kSecondary = 1 };

// Distinct colours for up to ten series, in the series' order.
QColor seriesColour(int column) {
  static const QColor palette[] = {
      QColor(31, 119, 180), QColor(44, 160, 44),  QColor(255, 127, 14), QColor(148, 103, 189), QColor(140, 86, 75),
      QColor(214, 39, 40),  QColor(23, 190, 207), QColor(188, 189, 34), QColor(227, 119, 194), QColor(127, 127, 127)};
  return palette[column % std::size(palette)];
}

QChart* newChart(const Chart& model) {
  auto* qc = new QChart;
  UseNumberFormat(*qc, model.numberFormat());
  qc->legend()->setAlignment(Qt::AlignBottom);
  qc->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
  return qc;
}

// A line (markers optional) or a scatter of markers, as the series' style says.
QXYSeries* newSeries(const SeriesStyle& style) {
  if (style.showLine) {
    auto* line = new QLineSeries;
    line->setPointsVisible(style.markerVisible);
    return line;
  }
  auto* points = new QScatterSeries;
  const double size = style.markerSize > 0 ? style.markerSize : kDefaultMarkerSize;
  points->setMarkerSize(std::clamp(size / kMarkerUnitsPerPixel, kSmallestMarkerPixels, kLargestMarkerPixels));
  const bool triangle = style.markerStyle == kMarkerUpTriangle || style.markerStyle == kMarkerDownTriangle;
  points->setMarkerShape(triangle ? QScatterSeries::MarkerShapeTriangle : QScatterSeries::MarkerShapeCircle);
  return points;
}

// One point per row (x = row number from 1); values that are not finite are skipped.
void addPoints(QXYSeries& s, const Chart::Table& data, int column, ValueRange& range) {
  for (std::size_t r = 0; r < data.size(); ++r) {
    const double v = data[r][static_cast<std::size_t>(column)];
    if (!std::isfinite(v)) continue;
    s.append(static_cast<double>(r + 1), v);
    range.add(v);
  }
}

void colourSeries(QXYSeries& s, const SeriesStyle& style, int column) {
  const QColor colour = seriesColour(column);
  if (style.showLine) {
    QPen pen(colour);
    pen.setWidthF(std::max(1.0, style.penWidth));
    if (style.dashed) pen.setStyle(Qt::DashLine);
    s.setPen(pen);
  } else {
    s.setColor(colour);
    static_cast<QScatterSeries&>(s).setBorderColor(colour.darker(kBorderDarkerPercent));
  }
}

}  // namespace

QString TitleOnTwoLines(const std::string& title, ChartTexts& texts, QStringView after) {
  QString text = texts(title).toHtmlEscaped();
  constexpr int kOneLine = 28;
  if (text.size() <= kOneLine) return text;
  const qsizetype step = after.size();
  qsizetype best = -1;
  for (qsizetype at = text.indexOf(after); at >= 0; at = text.indexOf(after, at + 1))
    if (best < 0 || std::abs(at - text.size() / 2) < std::abs(best - text.size() / 2)) best = at;
  if (best < 0) return text;
  // The separator's blank goes, its mark (if any) ends the first line.
  return text.left(best + step - 1) + "<br>" + text.mid(best + step);
}

QString TitleWithin(const QString& title, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QStringList lines;
  for (const QString& word : title.split(u' ', Qt::SkipEmptyParts)) {
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + u' ' + word) <= width)
      lines.back() += u' ' + word;
    else
      lines << word;
  }
  for (QString& line : lines) line = line.toHtmlEscaped();
  return lines.join("<br>");
}

namespace {

// A long value-axis title that lists several quantities ("Stage (-), biomass
// (t/ha), LAI (m2/m2)") breaks after the comma nearest its middle: on a
// laptop screen a chart is too short for it on one line, and Qt would
// shorten it to "...".
QString axisTitle(const std::string& title, ChartTexts& texts) { return TitleOnTwoLines(title, texts, u", "); }

QValueAxis* valueAxis(const AxisStyle& style, const ValueRange& range, ChartTexts& texts) {
  double lo = range.lo, hi = range.hi;
  auto* axis = new QValueAxis;
  if (!style.autoScale && style.maximum > style.minimum) {
    axis->setRange(style.minimum, style.maximum);
    if (style.majorDivision > 0) axis->setTickCount(static_cast<int>(style.majorDivision) + 1);
  } else {
    if (hi <= lo) hi = lo + 1;
    const double pad = (hi - lo) * kAxisPadding;
    axis->setRange(lo < 0 ? lo - pad : lo, hi + pad);
    axis->applyNiceNumbers();
    // Quantities that cannot be negative get no negative range.
    if (lo >= 0 && axis->min() < 0) axis->setMin(0);
  }
  axis->setGridLineVisible(style.gridStyle != 0);
  axis->setTitleText(style.titleVisible ? axisTitle(style.title, texts) : QString());
  ShowTickLabels(*axis, style.visible);
  return axis;
}

bool hasRowLabels(const Chart& model) {
  for (int r = 1; r <= model.rowCount(); ++r)
    if (!model.rowLabel(r).empty()) return true;
  return false;
}

// The smallest whole round step that puts at most about kXLabels labels on
// `count` points.
int roundStep(int count) { return std::max(1, static_cast<int>(std::lround(RoundStep(count, kXLabels)))); }

// The whole number a point's label holds, if it is one (a day of year, say).
std::optional<long> wholeLabel(const std::string& label) {
  long value = 0;
  const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), value);
  if (error != std::errc() || end != label.data() + label.size()) return std::nullopt;
  return value;
}

// The points' own labels, a few of them spread along the axis: where the
// labels are whole numbers (days of year), at round numbers of a round step.
QAbstractAxis* rowLabelAxis(const Chart& model, ChartTexts& texts) {
  const int rows = model.rowCount();
  auto* categories = new QCategoryAxis;
  categories->setRange(0.5, rows + 0.5);
  categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int step = roundStep(rows);
  for (int r = 1; r <= rows; ++r) {
    const std::string label = model.rowLabel(r);
    if (label.empty()) continue;
    const auto whole = wholeLabel(label);
    const bool due = whole ? *whole % step == 0 : (r - 1) % step == 0;
    if (due) categories->append(texts(label), r);
  }
  return categories;
}

QAbstractAxis* rowNumberAxis(const Chart& model) {
  auto* values = new QValueAxis;
  values->setRange(0, std::max(2, model.rowCount()));
  values->applyNiceNumbers();
  // A precision of its own: without one Qt writes no regional label at all.
  values->setLabelFormat("%.6g");
  return values;
}

QAbstractAxis* xAxis(const Chart& model, ChartTexts& texts) {
  QAbstractAxis* x = hasRowLabels(model) ? rowLabelAxis(model, texts) : rowNumberAxis(model);
  const AxisStyle& style = model.axis(Chart::kAxisX);
  ShowTickLabels(*x, style.visible);
  x->setGridLineVisible(style.gridStyle != 0);
  x->setTitleText(style.titleVisible ? texts(style.title) : QString());
  return x;
}

// A text takes two lines at most (an axis title broken at a comma).
constexpr int kTextLines = 2;

qsizetype charactersShown(int extent, double narrowest) {
  return kTextLines * static_cast<qsizetype>(std::ceil(extent / narrowest));
}

}  // namespace

ChartTexts::ChartTexts(const QWidget& view, const QChart& chart) {
  int extent = std::max(view.width(), view.height());
  if (const QScreen* screen = view.screen()) {
    const QSize desktop = screen->virtualSize();
    extent = std::max({extent, desktop.width(), desktop.height()});
  }
  const int em = std::min(QFontInfo(chart.titleFont()).pixelSize(), QFontInfo(chart.legend()->font()).pixelSize());
  narrowest_ = narrowestCharacter(em);
  most_ = charactersShown(extent, narrowest_);
}

QString ChartTexts::operator()(const std::string& text) {
  bool cut = false;
  QString shown = shownHead(text, most_, &cut);
  cut_ = cut_ || cut;
  return shown;
}

bool ChartTexts::outgrownBy(const QSize& size) const {
  return cut_ && charactersShown(std::max(size.width(), size.height()), narrowest_) > most_;
}

void ShowTickLabels(QAbstractAxis& axis, bool visible) {
  axis.setLabelsVisible(true);
  if (!visible) axis.setLabelsColor(Qt::transparent);
}

void UseNumberFormat(QChart& chart, const NumberFormat& numbers) {
  // The locale only lends its way of writing numbers; a comma region's is
  // one that writes them with a comma.
  QLocale locale = numbers.decimalSeparator() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  chart.setLocale(locale);
  chart.setLocalizeNumbers(true);
}

// Series of the model's columns, the legend, the x axis and one or two value
// axes, in a new chart that replaces the one shown.
void ChartView::rebuild() {
  QChart* qc = newChart(chart_);
  texts_ = ChartTexts(*this, *qc);
  qc->setTitle(texts_(chart_.title()));

  ValueRange ranges[2];
  std::vector<QXYSeries*> series;
  bool anyLegend = false;
  for (int c = 0; c < chart_.columnCount(); ++c) {
    const SeriesStyle& style = chart_.series(c + 1);
    QXYSeries* s = newSeries(style);
    const std::string legend = chart_.legend(c + 1);
    s->setName(texts_(legend));
    anyLegend = anyLegend || !legend.empty();
    addPoints(*s, chart_.data(), c, ranges[style.secondaryAxis ? kSecondary : kPrimary]);
    qc->addSeries(s);
    colourSeries(*s, style, c);
    series.push_back(s);
  }
  // A chart without legends shows none.
  qc->legend()->setVisible(chart_.showLegend() && anyLegend);

  QAbstractAxis* x = xAxis(chart_, texts_);
  qc->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = valueAxis(chart_.axis(Chart::kAxisY), ranges[kPrimary], texts_);
  qc->addAxis(y, Qt::AlignLeft);
  QValueAxis* y2 = nullptr;
  if (ranges[kSecondary].any) {
    y2 = valueAxis(chart_.axis(Chart::kAxisY2), ranges[kSecondary], texts_);
    qc->addAxis(y2, Qt::AlignRight);
  }
  for (std::size_t c = 0; c < series.size(); ++c) {
    series[c]->attachAxis(x);
    series[c]->attachAxis(chart_.series(static_cast<int>(c) + 1).secondaryAxis && y2 ? y2 : y);
  }

  QChart* old = chart();
  setChart(qc);
  delete old;
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  if (texts_.outgrownBy(size())) rebuild();
}

std::optional<std::string> DrawChartPicture(QGraphicsView& view, PictureFormat format, const std::string& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
  if (format == PictureFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(view.size());
    svg.setViewBox(view.rect());
    svg.setTitle(toQt(title));
    QPainter p;
    if (!p.begin(&svg)) return std::nullopt;
    view.render(&p);
    if (!p.end()) return std::nullopt;
  } else if (!view.grab().save(&buffer, "PNG")) {
    return std::nullopt;
  }
  return bytes.toStdString();
}

PictureDrawing ChartView::drawing() {
  return [this](PictureFormat format) { return DrawChartPicture(*this, format, chart_.name()); };
}

bool ChartView::savePicture(const QString& fileName, std::string* problem) {
  const auto failed = writeChartPicture(fileName.toStdString(), drawing());
  if (problem) *problem = failed.value_or(std::string());
  return !failed;
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
  if (!dialogs_) return;
  QMenu menu(this);
  QAction* save = menu.addAction("Save chart as picture...");
  if (menu.exec(event->globalPos()) != save) return;
  window::SaveChartPicture(drawing(), *dialogs_);
}

}  // namespace qelm::app
