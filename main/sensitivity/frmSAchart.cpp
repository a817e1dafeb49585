#include "main/sensitivity/frmSAchart.h"

#include <algorithm>
#include <cmath>

#include "main/sensitivity/SaMethods.h"
#include "main/window/Utilities.h"

namespace qelm::sensitivity {

using namespace qelm::platform;

namespace {

constexpr const char* kDesignTabCaptions[frmSAchart::kTabs] = {"Tab 0", "Tab 1"};
// The table's columns: as many decimals as give a column's largest index
// six significant digits, at most five (the indices of most methods lie
// between -1 and 1; Morris's are in the output's units).
constexpr int kIndexDigits = 6;
constexpr int kMostIndexDecimals = 5;
constexpr const char* kExportKind = "QELM - export sensitivity analysis results";
constexpr int kHeaderRow = 1;
constexpr int kNameColumn = 1, kFirstColumn = 2, kSecondColumn = 3;
// Widths in characters: the parameters' captions and the indices' texts.
constexpr double kNameWidth = 36, kIndexWidth = 12;
constexpr double kWideLetters = 1.1;
// The name column is twice its usual width at most, so the table leaves the
// chart beside it its room; a longer name is cut where it is drawn.
constexpr double kWidestName = 2 * kNameWidth;
// The scatter plot's markers: a filled grey point of a fair size.
constexpr int kScatterMarkerStyle = 5;
constexpr double kScatterMarkerSize = 150;

struct MethodLook {
  const char* tab0;
  const char* tab1;
  bool scatter;  // the scatter plot instead of the second bar chart
  const char* first;
  const char* second;
  // What each index is, for the charts' value axes.
  const char* firstMeaning;
  const char* secondMeaning;
};

// The toolbox's Morris indices are those of the absolute elementary effects:
// "mu" is what is also written mu*.
constexpr const char* kMorrisMu = "mu = mu*: mean of |elementary effects|";
constexpr const char* kMorrisSigma = "sigma: st. dev. of |elementary effects|";
constexpr const char* kParameterAxis = "Parameter";
constexpr const char* kParameterAxisOfThePie = "Parameter (colours as in the pie chart's legend)";

const MethodLook* lookOf(const std::string& methodText, const std::string& fastComputation) {
  static const MethodLook morris{"mu: bar and pie plots",
                                 "mu and sigma: scatter plot and tabulated values",
                                 true,
                                 "mu",
                                 "sigma",
                                 kMorrisMu,
                                 kMorrisSigma};
  static const MethodLook sobol{"Sobol indices chart",
                                "Sobol Closed indices chart and tabulated values",
                                false,
                                "AGB",
                                "AGB-Closed",
                                "AGB (Sobol index)",
                                "AGB-Closed (Sobol closed index)"};
  static const MethodLook fastClassic{
      "FAST indices chart",      "FAST tabulated values", false, "first", "total", "first (first-order FAST index)",
      "total (total FAST index)"};
  static const MethodLook fastExtended{"FAST first indices chart",
                                       "FAST total indices chart and tabulated values",
                                       false,
                                       "first",
                                       "total",
                                       fastClassic.firstMeaning,
                                       fastClassic.secondMeaning};
  static const MethodLook fastOther{
      nullptr, nullptr, false, "first", "total", fastClassic.firstMeaning, fastClassic.secondMeaning};
  static const MethodLook regression{"PEAR values chart",
                                     "SPEA values chart and tabulated values",
                                     false,
                                     "PEAR",
                                     "SPEA",
                                     "PEAR (Pearson correlation coefficient)",
                                     "SPEA (Spearman rank correlation coefficient)"};
  if (methodText == method::kMorris) return &morris;
  if (methodText == method::kSobol) return &sobol;
  if (methodText == method::kFast)
    return fastComputation == "Classic" ? &fastClassic : fastComputation == "Extended" ? &fastExtended : &fastOther;
  if (methodText == method::kLhs || methodText == method::kLptau || methodText == method::kRandom) return &regression;
  return nullptr;
}

// One data row with a column per factor; the series carry the factors' names.
void fillSeriesChart(Chart& chart, const std::vector<FactorIndices>& table, bool second) {
  std::vector<double> row;
  for (const FactorIndices& f : table) row.push_back(second ? f.second : f.first);
  chart.setData({row});
  chart.setColumnCount(static_cast<int>(table.size()));
  chart.setRowLabel(1, "");
  for (std::size_t i = 0; i < table.size(); ++i) chart.setLegend(static_cast<int>(i) + 1, table[i].name);
  chart.changedStyle();
}

// Value axes say what the indices are; bars stand for the parameters.
void titleAxes(Chart& chart, const char* parameters, const std::string& values) {
  chart.setAxisTitle(Chart::kAxisX, parameters);
  chart.setAxisTitle(Chart::kAxisY, values);
  chart.changedStyle();
}

// The pattern of one column of the table (`index` picks it), whose
// decimals formatFixed writes out.
std::string columnPattern(const std::vector<FactorIndices>& table, double FactorIndices::*index) {
  double largest = 0;
  for (const FactorIndices& f : table)
    if (std::isfinite(f.*index)) largest = std::max(largest, std::fabs(f.*index));
  const int wholeDigits = largest < 1 ? 1 : static_cast<int>(std::floor(std::log10(largest))) + 1;
  const int decimals = std::clamp(kIndexDigits - wholeDigits, 0, kMostIndexDecimals);
  return decimals == 0 ? "#" : "#." + std::string(static_cast<std::size_t>(decimals), '#');
}

}  // namespace

frmSAchart::frmSAchart(Services& services)
    : Window("frmSAchart", "QELM Sensitivity Analysis - Results"),
      CommonDialog1(services.dialogs),
      services_(services) {
  for (int t = 0; t < kTabs; ++t) TabCaption.add(t, "TabCaption", kDesignTabCaptions[t]);
  cmdExport.onClick = [this] { cmdExport_Click(); };
  for (Chart* c : {&ChartBar, &ChartPie, &SobolClosedChart, &ScatterPlot}) c->setNumberFormat(&services.numbers);
  restoreDesignState();
}

ChartKind frmSAchart::kindOf(const Chart& chart) {
  if (chart.name() == "ChartPie") return ChartKind::Pie;
  if (chart.name() == "ScatterPlot") return ChartKind::Scatter;
  return ChartKind::Bar;
}

void frmSAchart::restoreDesignState() {
  SSTab1.setTab(0);
  for (int t = 0; t < kTabs; ++t) TabCaption(t).setCaption(kDesignTabCaptions[t]);
  for (Chart* c : {&ChartBar, &ChartPie, &SobolClosedChart, &ScatterPlot}) {
    c->setData({});
    c->setColumnCount(0);
  }
  SobolClosedChart.setVisible(false);
  ScatterPlot.setVisible(true);
  ScatterPlot.setAxisTitle(Chart::kAxisX, kMorrisMu);
  ScatterPlot.setAxisTitle(Chart::kAxisY, kMorrisSigma);
  for (Chart* c : {&ChartBar, &SobolClosedChart}) titleAxes(*c, "", "");
  ChartPie.setTitle("");
  firstName_.clear();
  SeriesStyle& points = ScatterPlot.editSeries(1);
  points.showLine = false;
  points.markerAuto = false;
  points.markerVisible = true;
  points.markerStyle = kScatterMarkerStyle;
  points.markerSize = kScatterMarkerSize;
  ScatterPlot.setShowLegend(false);
  ScatterPlot.changedStyle();
  sprSAindices.clearAll();
}

void frmSAchart::onLoad() { restoreDesignState(); }

void frmSAchart::ApplyMethod(const std::string& methodText, const std::string& fastComputation) {
  // A method without a look of its own names only the first column.
  sprSAindices.clearAll();
  sprSAindices.setColWidth(kNameColumn, kNameWidth);
  sprSAindices.setColWidth(kFirstColumn, kIndexWidth);
  sprSAindices.setColWidth(kSecondColumn, kIndexWidth);
  sprSAindices.setText(kNameColumn, kHeaderRow, "Parameter");
  const MethodLook* look = lookOf(methodText, fastComputation);
  if (!look) {
    for (int t = 0; t < kTabs; ++t) TabCaption(t).setCaption(kDesignTabCaptions[t]);
    ScatterPlot.setVisible(true);
    SobolClosedChart.setVisible(false);
    titleAxes(ChartBar, kParameterAxisOfThePie, "first index");
    titleAxes(SobolClosedChart, kParameterAxis, "");
    firstName_ = "the first index";
    return;
  }
  titleAxes(ChartBar, kParameterAxisOfThePie, look->firstMeaning);
  titleAxes(SobolClosedChart, kParameterAxis, look->secondMeaning);
  firstName_ = look->first;
  TabCaption(0).setCaption(look->tab0 ? look->tab0 : kDesignTabCaptions[0]);
  TabCaption(1).setCaption(look->tab1 ? look->tab1 : kDesignTabCaptions[1]);
  ScatterPlot.setVisible(look->scatter);
  SobolClosedChart.setVisible(!look->scatter);
  sprSAindices.setText(kFirstColumn, kHeaderRow, look->first);
  sprSAindices.setText(kSecondColumn, kHeaderRow, look->second);
}

void frmSAchart::ShowIndices(const std::string& methodText, const std::vector<FactorIndices>& table,
                             const NumberFormat& numbers) {
  fillSeriesChart(ChartBar, table, false);
  fillSeriesChart(ChartPie, table, false);
  // A slice has a size, not a sign: the pie shows the sizes of the indices,
  // and says so when some index is negative, so no factor is left out.
  const bool signedIndices = std::ranges::any_of(table, [](const FactorIndices& f) { return f.first < 0; });
  ChartPie.setTitle(signedIndices
                        ? "Shares of the absolute values of " + firstName_ + " (negative indices by their size)"
                        : "Shares of " + firstName_);
  const bool secondBars = methodText == method::kRandom || methodText == method::kLptau || methodText == method::kLhs ||
                          methodText == method::kFast || methodText == method::kSobol;
  if (secondBars) {
    fillSeriesChart(SobolClosedChart, table, true);
  } else {
    SobolClosedChart.setData({});
    SobolClosedChart.setColumnCount(0);
  }
  // The scatter plot: a point per factor at (first, second), named after it.
  Chart::Table points;
  for (const FactorIndices& f : table) points.push_back({f.first, f.second});
  ScatterPlot.setData(std::move(points));
  ScatterPlot.setColumnCount(2);
  for (std::size_t i = 0; i < table.size(); ++i) ScatterPlot.setRowLabel(static_cast<int>(i) + 1, table[i].name);
  ScatterPlot.changedStyle();

  // Every value of a column with the column's decimals, written out, a
  // zero before the separator and no "-0" for a value that rounds to zero.
  const std::string firstPattern = columnPattern(table, &FactorIndices::first);
  const std::string secondPattern = columnPattern(table, &FactorIndices::second);
  // The name column fits the longest name: captions hold wider letters
  // than the average the width counts in.
  std::size_t longest = 0;
  for (const FactorIndices& f : table) longest = std::max(longest, f.name.size());
  sprSAindices.setColWidth(kNameColumn,
                           std::clamp(kWideLetters * static_cast<double>(longest), kNameWidth, kWidestName));
  Grid::Batch batch(sprSAindices);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int row = kHeaderRow + 1 + static_cast<int>(i);
    sprSAindices.setText(kNameColumn, row, table[i].name);
    sprSAindices.setNumber(kFirstColumn, row, table[i].first, numbers.formatFixed(table[i].first, firstPattern));
    sprSAindices.setNumber(kSecondColumn, row, table[i].second, numbers.formatFixed(table[i].second, secondPattern));
  }
}

void frmSAchart::cmdExport_Click() { window::SaveGridAsWorkbook(sprSAindices, CommonDialog1, kExportKind, services_); }

void frmSAchart::closeByUser() {
  services_.windows.close(*this);
  unload();
}

}  // namespace qelm::sensitivity
