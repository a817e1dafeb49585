#include "app/src/SensitivityViews.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QProgressBar>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/src/Bindings.h"
#include "app/src/ChartView.h"
#include "app/src/GridView.h"
#include "app/src/QtServices.h"
#include "app/src/ScreenFit.h"
#include "main/sensitivity/GrowthParameters.h"

namespace qelm::app {

using namespace qelm::sensitivity;
using platform::Chart;

namespace {

// Beside a legend entry's text: its marker and the gaps around them.
constexpr int kLegendMarkerRoom = 40;
// A legend beside the plot takes half the screen's width at most: the view
// grows to its legend, and the plot keeps room beside a name too long to show.
constexpr int kLegendShareOfScreen = 2;
// The least size of a chart of the results window.
constexpr QSize kLeastChart{320, 260};
// Beside a pie's legend, room for the pie itself.
constexpr int kPieRoom = 180;
// The bar chart beside the pie names no parameter and needs less room.
constexpr int kLeastBarsBesidePie = 220;
// Room beyond a scatter's points on each axis, as a share of their range.
constexpr double kScatterPadding = 0.1;
// Beside and below a scatter's plot, room for the other axis's numbers and
// title and the chart's margins: the plot keeps the rest.
constexpr QSize kAxisRoom{110, 110};
// The least plot of a chart beside the results table, for points and bars a
// reader can tell apart.
constexpr QSize kReadablePlot{200, 200};
// Around a text drawn in a chart, the margins the chart keeps.
constexpr int kTextMargins = 16;
// A pie named in a key apart keeps room for itself and its title.
constexpr QSize kLeastPie{220, 260};
// A swatch of a series' colour in a key.
constexpr int kSwatch = 12;
// A chart fitted to its plot at most this often after a rebuild or a resize:
// each fit may change the plot's size and call for another.
constexpr int kMostPlotFits = 8;

// One tab of factor rows: headings, then per row its controls.
QWidget* rowsPage(RowHeadings& h, bool withUsed, int rows, const std::function<void(QGridLayout*, int, int)>& addRow,
                  platform::Label* note) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int line = 0;
  if (note) grid->addWidget(label(*note), line++, 0, 1, 5);
  int column = 0;
  if (withUsed) grid->addWidget(label(h.used), line, column++);
  for (platform::Label* l : {&h.parameter, &h.distribution, &h.mean, &h.deviation})
    grid->addWidget(label(*l), line, column++);
  ++line;
  for (int r = 0; r < rows; ++r) addRow(grid, line + r, r);
  grid->setRowStretch(line + rows, 1);
  return page;
}

QWidget* settingsFrame(platform::Frame& model, std::initializer_list<std::pair<platform::Label*, QWidget*>> rows) {
  QGroupBox* box = frame(model);
  auto* form = new QGridLayout(box);
  int r = 0;
  for (const auto& [caption, field] : rows) {
    form->addWidget(label(*caption), r, 0);
    form->addWidget(field, r++, 1);
  }
  return box;
}

// A key's row: a swatch of the colour, then the name, whole up to half the
// screen's width (elided beyond, with the whole name in its tooltip).
void addKeyRow(QGridLayout* rows, const QString& name, const QColor& colour) {
  const int row = rows->rowCount();
  QPixmap swatch(kSwatch, kSwatch);
  swatch.fill(colour);
  auto* mark = new QLabel;
  mark->setPixmap(swatch);
  rows->addWidget(mark, row, 0);
  auto* text = new QLabel;
  text->setTextFormat(Qt::PlainText);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int most = screen ? screen->size().width() / kLegendShareOfScreen : kLeastChart.width();
  text->setText(text->fontMetrics().elidedText(name, Qt::ElideMiddle, most));
  if (text->text() != name) text->setToolTip(name);
  rows->addWidget(text, row, 1);
}

// The length of the longest line of a chart's rich text, with the margins
// the chart keeps around it.
int longestLine(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int longest = 0;
  for (const QString& line : QTextDocumentFragment::fromHtml(text).toPlainText().split('\n'))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  return longest + kTextMargins;
}

// The least size a layout gives a widget.
QSize least(const QWidget& w) { return w.minimumSize().expandedTo(w.minimumSizeHint()); }

// A chart with its key at its right where its width holds both, the key's
// names whole, and below it otherwise, decided again as the width changes.
// It asks for no more width than the chart above its key needs, so a
// narrow window lays the key below rather than scrolling sideways.
class ChartAndKey : public QWidget {
 public:
  explicit ChartAndKey(IndexChartView* chart) : chart_(*chart), key_(*chart->key()) {
    auto* box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(chart, 1);
    box->addWidget(&key_, 0, Qt::AlignVCenter);
  }
  QSize minimumSizeHint() const override {
    return QSize(std::max(least(chart_).width(), least(key_).width()), QWidget::minimumSizeHint().height());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }
  bool event(QEvent* event) override {
    // The chart's least size or the key's names changed.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
  }

 private:
  void place() {
    auto* box = static_cast<QBoxLayout*>(layout());
    const int beside = least(chart_).width() + std::max(0, box->spacing()) + key_.sizeHint().width();
    const auto direction = width() >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (box->direction() == direction) return;
    box->setDirection(direction);
    box->setAlignment(&key_, direction == QBoxLayout::LeftToRight ? Qt::AlignVCenter : Qt::Alignment());
    updateGeometry();
  }
  IndexChartView& chart_;
  QWidget& key_;
};

QColor seriesColour(int i) {
  static const QColor palette[] = {QColor(31, 119, 180),  QColor(44, 160, 44),  QColor(255, 127, 14),
                                   QColor(148, 103, 189), QColor(140, 86, 75),  QColor(214, 39, 40),
                                   QColor(23, 190, 207),  QColor(188, 189, 34), QColor(227, 119, 194),
                                   QColor(127, 127, 127), QColor(0, 0, 128)};
  return palette[i % 11];
}

}  // namespace

SensitivitySetupView::SensitivitySetupView(frmSAparamDistrib& form)
    : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* bar = new QToolBar;
  buildToolbar(bar, form.Toolbar1);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);  // the tooltips name the buttons
  auto* page = new QWidget;
  auto* body = new QHBoxLayout(page);

  auto* tabs = new QTabWidget;
  tabs->addTab(rowsPage(
                   form.developmentHeadings, false, kDevelopmentRows,
                   [&form](QGridLayout* g, int line, int r) {
                     g->addWidget(label(form.lblDevelopment(r)), line, 0);
                     g->addWidget(comboBox(form.cmbSensitivityDevelopment(r)), line, 1);
                     g->addWidget(textBox(form.txtSensitivityMeanD(r)), line, 2);
                     g->addWidget(textBox(form.txtSensitivitySDD(r)), line, 3);
                   },
                   &form.lblDevelopmentNote),
               QString());
  QWidget* growth = rowsPage(
      form.growthHeadings, true, kGrowthRows,
      [&form](QGridLayout* g, int line, int r) {
        g->addWidget(checkBox(form.chkSAused(r)), line, 0);
        g->addWidget(label(form.Label75(r)), line, 1);
        g->addWidget(comboBox(form.cmbSensitivityGrowth(r)), line, 2);
        g->addWidget(textBox(form.txtSensitivityMean(r)), line, 3);
        g->addWidget(textBox(form.txtSensitivitySD(r)), line, 4);
      },
      nullptr);
  static_cast<QGridLayout*>(growth->layout())->addWidget(button(form.cmdSAselectAll), kGrowthRows + 2, 1);
  tabs->addTab(growth, QString());
  tabs->addTab(rowsPage(
                   form.sterilityHeadings, false, kSterilityRows,
                   [&form](QGridLayout* g, int line, int r) {
                     g->addWidget(label(form.lblSterility(r)), line, 0);
                     g->addWidget(comboBox(form.cmbSensitivitySterility(r)), line, 1);
                     g->addWidget(textBox(form.txtSensitivityMeanS(r)), line, 2);
                     g->addWidget(textBox(form.txtSensitivitySDS(r)), line, 3);
                   },
                   &form.lblSterilityNote),
               QString());
  bindTabs(tabs, form.SSTab4);
  body->addWidget(tabs, 3);

  QGroupBox* method = frame(form.Frame5);
  auto* side = new QVBoxLayout(method);
  auto* pick = new QHBoxLayout;
  pick->addWidget(label(form.lblMethod));
  pick->addWidget(comboBox(form.cmbSensitivityMethod), 1);
  side->addLayout(pick);
  side->addWidget(settingsFrame(form.frameFast, {{&form.lblComputationFast, comboBox(form.cmbComputationFast)},
                                                 {&form.lblRndSeedFast, textBox(form.txtRndSeedFast)},
                                                 {&form.lblExecutionsFast, textBox(form.txtExecutionsFast)}}));
  side->addWidget(
      settingsFrame(form.frameMorris, {{&form.lblRndSeedMorris, textBox(form.txtRndSeedMorris)},
                                       {&form.lblTrajectoriesMorris, comboBox(form.cmbTrajectoriesMorris)},
                                       {&form.lblLevelsMorris, comboBox(form.cmbSensitivityLevelsMorris)}}));
  side->addWidget(settingsFrame(form.frameSobol, {{&form.lblMethodComputation, comboBox(form.cmbMethodComputation)},
                                                  {&form.Label4, comboBox(form.cmbOrder)},
                                                  {&form.lblGeneratorSobol, comboBox(form.cmbGeneratorSobol)}}));
  side->addWidget(settingsFrame(form.frameRandom, {{&form.lblRndSeedRandom, textBox(form.txtRndSeedRandom)},
                                                   {&form.lblExecutionsRandom, textBox(form.txtExecutionsRandom)}}));
  side->addWidget(settingsFrame(form.frameLptau, {{&form.lblExecutionsLptau, comboBox(form.cmbExecutionsLptau)}}));
  side->addWidget(settingsFrame(form.frameLhs, {{&form.lblRndSeedLhs, textBox(form.txtRndSeedLhs)},
                                                {&form.lblExecutionsLhs, textBox(form.txtExecutionsLhs)}}));
  side->addWidget(button(form.cmdSamplesSimulations));
  QGroupBox* display = frame(form.Frame6);
  auto* actions = new QHBoxLayout(display);
  actions->addWidget(button(form.cmdUA));
  actions->addWidget(button(form.cmdSA));
  side->addWidget(display);
  // The chosen sample file's path, however long, leaves the window as wide
  // as it was.
  side->addWidget(pathLabel(form.Label6));
  side->addStretch();
  body->addWidget(method, 2);
  layOut(page, bar);
  fitScreen();
}

SensitivityProgressView::SensitivityProgressView(frmRitardo& form)
    : WindowView(form, [&form] { form.cmdCancel.click(); }) {
  // The driver or the runs close the window when they end; Cancel (or the
  // title bar's close) asks them to stop.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label(form.Label4));
  auto* bar = new QProgressBar;
  bar->setObjectName(QString::fromStdString(form.ProgressBar1.name()));
  bar->setRange(static_cast<int>(form.ProgressBar1.minimum()), static_cast<int>(form.ProgressBar1.maximum()));
  follow(bar, form.ProgressBar1, [bar, &form] { bar->setValue(static_cast<int>(form.ProgressBar1.value())); });
  layout->addWidget(bar);
  auto* cancel = button(form.cmdCancel);
  cancel->setObjectName(QString::fromStdString(form.cmdCancel.name()));
  layout->addWidget(cancel, 0, Qt::AlignRight);
  auto* timer = new QTimer(this);
  timer->setInterval(form.Timer1.interval());
  connect(timer, &QTimer::timeout, [&form] { form.Timer1.tick(); });
  timer->start();
  setMinimumWidth(360);
}

IndexChartView::IndexChartView(Chart& chart, ChartKind kind, SeriesNames names, QWidget* parent)
    : QChartView(parent), chart_(chart), kind_(kind), names_(names) {
  setObjectName(QString::fromStdString(chart.name()));
  if (names_ == SeriesNames::Apart) {
    key_ = new QWidget;
    key_->setObjectName(objectName() + "Key");
  }
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(kLeastChart);
  follow(this, chart_, [this] { scheduleRebuild(); });
  rebuild();
}

IndexChartView::~IndexChartView() {
  if (key_ && !key_->parent()) delete key_;
}

void IndexChartView::scheduleRebuild() {
  runOnceLater(this, pending_, [this] { rebuild(); });
}

void IndexChartView::rebuild() {
  leastPlot_ = QSize();
  titles_.clear();
  plotFits_ = 0;
  auto* qc = new QChart;
  UseNumberFormat(*qc, chart_.numberFormat());
  qc->setMargins(QMargins(4, 4, 4, 4));
  texts_ = ChartTexts(*this, *qc);
  const auto& data = chart_.data();
  const int columns = chart_.columnCount();
  if (kind_ == ChartKind::Pie) {
    // Slices by the size of each index, a negative one by its size too (the
    // window's title for the pie says so).
    auto* pie = new QPieSeries;
    for (int c = 0; c < columns && !data.empty(); ++c) {
      const double v = data[0][static_cast<std::size_t>(c)];
      QPieSlice* s = pie->append(texts_(chart_.legend(c + 1)), std::isfinite(v) ? std::fabs(v) : 0.0);
      s->setColor(seriesColour(c));
    }
    qc->addSeries(pie);
    // A long title on two lines leaves the pie more of a narrow view.
    qc->setTitle(TitleOnTwoLines(chart_.title(), texts_, u" "));
    qc->legend()->setAlignment(Qt::AlignLeft);
  } else if (kind_ == ChartKind::Bar) {
    auto* bars = new QBarSeries;
    double lo = 0, hi = 0;
    for (int c = 0; c < columns && !data.empty(); ++c) {
      const double v = data[0][static_cast<std::size_t>(c)];
      auto* set = new QBarSet(texts_(chart_.legend(c + 1)));
      set->append(std::isfinite(v) ? v : 0.0);
      set->setColor(seriesColour(c));
      bars->append(set);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    qc->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(QString(" "));
    auto* y = new QValueAxis;
    y->setRange(lo, hi > lo ? hi * 1.05 : lo + 1);
    y->applyNiceNumbers();
    const auto title = [this](QAbstractAxis* axis, int id) {
      const platform::AxisStyle& style = chart_.axis(id);
      if (style.titleVisible) titleAxis(*axis, style.title, u" ");
    };
    title(x, Chart::kAxisX);
    title(y, Chart::kAxisY);
    qc->addAxis(x, Qt::AlignBottom);
    qc->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    if (names_ == SeriesNames::Apart) fitAxisTitles(*x, *y);
    qc->legend()->setAlignment(Qt::AlignRight);
  } else {
    // A point per factor at (first, second), named in the legend.
    double xs[2] = {0, 1}, ys[2] = {0, 1};
    bool any = false;
    std::vector<QScatterSeries*> points;
    for (std::size_t r = 0; r < data.size(); ++r) {
      if (data[r].size() < 2 || !std::isfinite(data[r][0]) || !std::isfinite(data[r][1])) continue;
      auto* point = new QScatterSeries;
      point->setName(texts_(chart_.rowLabel(static_cast<int>(r) + 1)));
      point->setColor(seriesColour(static_cast<int>(r)));
      point->setBorderColor(QColor(100, 100, 100));
      point->setMarkerSize(12);
      point->append(data[r][0], data[r][1]);
      qc->addSeries(point);
      points.push_back(point);
      if (!any) xs[0] = xs[1] = data[r][0], ys[0] = ys[1] = data[r][1], any = true;
      xs[0] = std::min(xs[0], data[r][0]), xs[1] = std::max(xs[1], data[r][0]);
      ys[0] = std::min(ys[0], data[r][1]), ys[1] = std::max(ys[1], data[r][1]);
    }
    const auto axis = [this](double lo, double hi, const std::string& title) {
      auto* a = new QValueAxis;
      const double pad = hi > lo ? (hi - lo) * kScatterPadding : 1;
      // Values that are none of them negative (Morris's mu* and sigma of
      // absolute effects) get no negative range: the axis starts at zero at
      // the lowest, and round numbers keep to that side.
      a->setRange(lo >= 0 ? std::max(0.0, lo - pad) : lo - pad, hi + pad);
      a->applyNiceNumbers();
      // On two lines, the chart needs less room for the title whole.
      titleAxis(*a, title, u": ");
      return a;
    };
    QValueAxis* x = axis(xs[0], xs[1], chart_.axis(Chart::kAxisX).title);
    QValueAxis* y = axis(ys[0], ys[1], chart_.axis(Chart::kAxisY).title);
    qc->addAxis(x, Qt::AlignBottom);
    qc->addAxis(y, Qt::AlignLeft);
    for (QScatterSeries* p : points) {
      p->attachAxis(x);
      p->attachAxis(y);
    }
    fitAxisTitles(*x, *y);
    qc->legend()->setAlignment(Qt::AlignRight);
  }
  qc->legend()->setVisible(names_ == SeriesNames::InChart && !qc->series().isEmpty());
  if (names_ == SeriesNames::InChart) fitLegend(*qc);
  if (names_ == SeriesNames::Apart) showKey(*qc);
  QChart* old = chart();
  setChart(qc);
  delete old;
  connect(qc, &QChart::plotAreaChanged, this, [this] { scheduleFitToPlot(); });
}

void IndexChartView::titleAxis(QAbstractAxis& axis, const std::string& title, QStringView after) {
  const QString preferred = TitleOnTwoLines(title, texts_, after);
  axis.setTitleText(preferred);
  titles_.push_back({&axis, texts_(title), preferred});
}

void IndexChartView::scheduleFitToPlot() {
  // The plot changes as the chart lays itself out: fit once it has.
  runOnceLater(this, plotPending_, [this] { fitToPlot(); });
}

void IndexChartView::fitToPlot() {
  const QRectF plot = chart()->plotArea();
  if (plot.isEmpty() || ++plotFits_ > kMostPlotFits) return;
  // The axes' numbers may take more room than allowed for beside the least
  // plot: the view asks for the room they take.
  if (leastPlot_.isValid()) {
    const QSize room = size() - QSize(static_cast<int>(plot.width()), static_cast<int>(plot.height()));
    setMinimumSize(minimumSize().expandedTo((room + leastPlot_).boundedTo(mostView_)));
  }
  // Qt cuts an axis title longer than the plot beside it, which the numbers
  // of the other axis may narrow: a title whose usual lines are longer
  // breaks over as many lines as the plot's length needs.
  for (const AxisTitle& t : titles_) {
    if (!t.axis) continue;
    const int length = static_cast<int>(t.axis->orientation() == Qt::Horizontal ? plot.width() : plot.height());
    const QFont font = t.axis->titleFont();
    const QString text =
        longestLine(font, t.preferred) <= length ? t.preferred : TitleWithin(t.whole, font, length - kTextMargins);
    if (text != t.axis->titleText()) t.axis->setTitleText(text);
  }
}

void IndexChartView::fitLegend(QChart& qc) {
  // A legend beside the plot is as wide as its longest parameter name, which
  // it would otherwise cut; the plot takes what is left.
  if (!(qc.legend()->alignment() & (Qt::AlignLeft | Qt::AlignRight))) return;
  const QFontMetrics metrics(qc.legend()->font());
  int longest = 0;
  for (const QLegendMarker* marker : qc.legend()->markers())
    longest = std::max(longest, metrics.horizontalAdvance(marker->label()));
  int widest = longest + kLegendMarkerRoom;
  if (const QScreen* shown = screen()) widest = std::min(widest, shown->size().width() / kLegendShareOfScreen);
  qc.legend()->setMinimumWidth(widest);
  // A pie narrower than that would be drawn over its legend.
  if (kind_ == ChartKind::Pie) setMinimumWidth(std::max(kLeastChart.width(), widest + kPieRoom));
}

void IndexChartView::fitAxisTitles(const QAbstractAxis& x, const QAbstractAxis& y) {
  // An axis's title is cut to the length of the plot beside it: the plot
  // takes at least each title's length, up to a share of the screen.
  const auto length = [](const QAbstractAxis& axis) { return longestLine(axis.titleFont(), axis.titleText()); };
  QSize most = kLeastChart * 2;
  if (const QScreen* shown = screen()) most = shown->availableSize() * 2 / 3;
  leastPlot_ = QSize(length(x), length(y)).expandedTo(kReadablePlot);
  mostView_ = most;
  setMinimumSize(kLeastChart.expandedTo((leastPlot_ + kAxisRoom).boundedTo(most)));
}

void IndexChartView::showKey(QChart& qc) {
  // The legend's markers name the series in the chart's own colours.
  std::vector<std::pair<QString, QColor>> entries;
  for (const QLegendMarker* marker : qc.legend()->markers())
    entries.emplace_back(marker->label(), marker->brush().color());
  if (kind_ == ChartKind::Pie)
    setMinimumSize(kLeastPie.expandedTo(QSize(longestLine(qc.titleFont(), qc.title()) + kTextMargins, 0)));
  if (entries == keyed_) return;
  keyed_ = std::move(entries);
  qDeleteAll(key_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  delete key_->layout();
  auto* rows = new QGridLayout(key_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setColumnStretch(1, 1);
  for (const auto& [name, colour] : keyed_) addKeyRow(rows, name, colour);
  rows->setRowStretch(rows->rowCount(), 1);
}

void IndexChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  plotFits_ = 0;
  if (texts_.outgrownBy(size())) rebuild();
}

SensitivityResultsView::SensitivityResultsView(frmSAchart& form) : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* exportRow = new QWidget;
  auto* top = new QHBoxLayout(exportRow);
  top->setContentsMargins(0, 0, 0, 0);
  top->addStretch();
  top->addWidget(button(form.cmdExport));
  auto* tabs = new QTabWidget;
  // The pie's key lies at its left, beside the bars of the same colours;
  // laid out apart, no chart draws over a name nor cuts it.
  auto* first = new QWidget;
  auto* firstLayout = new QGridLayout(first);
  firstLayout->addWidget(label(form.Label1), 0, 0);
  auto* bars = new IndexChartView(form.ChartBar, ChartKind::Bar, SeriesNames::None);
  bars->setMinimumWidth(kLeastBarsBesidePie);
  firstLayout->addWidget(bars, 1, 0);
  auto* pie = new IndexChartView(form.ChartPie, ChartKind::Pie, SeriesNames::Apart);
  firstLayout->addWidget(pie->key(), 0, 1, 2, 1, Qt::AlignVCenter);
  firstLayout->addWidget(pie, 0, 2, 2, 1);
  firstLayout->setColumnStretch(0, 2);
  firstLayout->setColumnStretch(2, 3);
  tabs->addTab(scrolled(first), QString());
  auto* second = new QWidget;
  auto* secondLayout = new QHBoxLayout(second);
  for (auto [model, kind] :
       {std::pair{&form.SobolClosedChart, ChartKind::Bar}, {&form.ScatterPlot, ChartKind::Scatter}}) {
    QWidget* shown = new ChartAndKey(new IndexChartView(*model, kind, SeriesNames::Apart));
    secondLayout->addWidget(shown, 1);
    follow(shown, *model, [shown, model] { shown->setVisible(model->visible()); });
  }
  // The table is as wide as its three columns, so no cell is cut; the chart
  // beside it takes the rest, at least its readable size.
  auto* table = new GridView(form.sprSAindices);
  const auto fitTable = [table] {
    const QHeaderView* rows = table->verticalHeader();
    table->setMinimumWidth(table->horizontalHeader()->length() +
                           std::max(rows->sizeHint().width(), rows->minimumWidth()) +
                           table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth());
  };
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, table, fitTable);
  fitTable();
  secondLayout->addWidget(table, 0);
  tabs->addTab(scrolled(second), QString());
  bindTabs(tabs, form.SSTab1);
  for (int t = 0; t < frmSAchart::kTabs; ++t)
    follow(tabs, form.TabCaption(t), [tabs, t, &form] { tabs->setTabText(t, toQt(form.TabCaption(t).caption())); });
  // Each tab scrolls on a screen too small for it, so the other keeps its room.
  auto* page = new QWidget;
  (new QVBoxLayout(page))->addWidget(tabs);
  layOut(page, exportRow);
  fitScreen(QSize(1200, 600));
}

}  // namespace qelm::app
