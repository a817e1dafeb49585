#pragma once
// Charts with one text of any length in each place a chart view shows a
// text, drawn by the view that draws such a chart in the program; for the
// tests and the benchmark of long texts.
#include <QAbstractAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "app/src/ChartView.h"
#include "app/src/PairsChartView.h"
#include "app/src/SensitivityViews.h"
#include "platform/chart/Chart.h"

namespace qelm::app::testing {

// A text of `length` characters on one line without a blank.
inline std::string UnbrokenText(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// A season's chart: three series of 180 days, the third on the secondary
// axis, every axis titled, the days as the points' labels.
inline void FillSeason(platform::Chart& chart) {
  platform::Chart::Table data;
  for (int day = 0; day < 180; ++day) data.push_back({0.01 * day, 0.5 + 0.002 * day, 20.0 + 0.05 * day});
  chart.setData(data);
  for (int s = 1; s <= 3; ++s) chart.setLegend(s, "Series " + std::to_string(s));
  chart.editSeries(3).secondaryAxis = true;
  for (int r = 1; r <= 180; ++r) chart.setRowLabel(r, std::to_string(119 + r));
  chart.setTitle("Season");
  chart.setAxisTitle(platform::Chart::kAxisX, "Day of year");
  chart.setAxisTitle(platform::Chart::kAxisY, "Biomass (t/ha), LAI (m2/m2)");
  chart.setAxisTitle(platform::Chart::kAxisY2, "Temperature (C)");
}

// The two indices of three factors, as the results window's charts hold them.
inline void FillIndices(platform::Chart& chart) {
  chart.setData({{0.46, 0.08, 0.12}, {0.2, 0.31, 0.05}, {0.1, 0.02, 0.4}});
  for (int f = 1; f <= 3; ++f) {
    chart.setLegend(f, "Factor " + std::to_string(f));
    chart.setRowLabel(f, "Factor " + std::to_string(f));
  }
  chart.setTitle("Indices");
  chart.setAxisTitle(platform::Chart::kAxisX, "Parameters");
  chart.setAxisTitle(platform::Chart::kAxisY, "Index");
}

enum class ChartViewKind { Lines, Pairs, Bars, Pie, Scatter };

inline std::unique_ptr<QChartView> NewChartView(ChartViewKind kind, platform::Chart& chart) {
  switch (kind) {
    case ChartViewKind::Lines:
      return std::make_unique<ChartView>(chart);
    case ChartViewKind::Pairs:
      return std::make_unique<PairsChartView>(chart);
    case ChartViewKind::Bars:
      return std::make_unique<IndexChartView>(chart, sensitivity::ChartKind::Bar);
    case ChartViewKind::Pie:
      return std::make_unique<IndexChartView>(chart, sensitivity::ChartKind::Pie);
    case ChartViewKind::Scatter:
      return std::make_unique<IndexChartView>(chart, sensitivity::ChartKind::Scatter);
  }
  return nullptr;
}

// A place of a chart's text: the view that draws it, and how the model is
// given the text there.
struct TextPlace {
  const char* name;
  ChartViewKind view;
  void (*put)(platform::Chart&, const std::string&);
};

inline constexpr TextPlace kTextPlaces[] = {
    {"title", ChartViewKind::Lines, [](platform::Chart& c, const std::string& t) { c.setTitle(t); }},
    {"x axis title", ChartViewKind::Lines,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisX, t); }},
    {"y axis title", ChartViewKind::Lines,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisY, t); }},
    {"secondary axis title", ChartViewKind::Lines,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisY2, t); }},
    {"legend", ChartViewKind::Lines, [](platform::Chart& c, const std::string& t) { c.setLegend(1, t); }},
    {"row label", ChartViewKind::Lines, [](platform::Chart& c, const std::string& t) { c.setRowLabel(1, t); }},
    {"one-to-one title", ChartViewKind::Pairs, [](platform::Chart& c, const std::string& t) { c.setTitle(t); }},
    {"one-to-one axis title", ChartViewKind::Pairs,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisY, t); }},
    {"one-to-one legend", ChartViewKind::Pairs, [](platform::Chart& c, const std::string& t) { c.setLegend(2, t); }},
    {"bar legend", ChartViewKind::Bars, [](platform::Chart& c, const std::string& t) { c.setLegend(1, t); }},
    {"bar axis title", ChartViewKind::Bars,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisY, t); }},
    {"pie title", ChartViewKind::Pie, [](platform::Chart& c, const std::string& t) { c.setTitle(t); }},
    {"pie legend", ChartViewKind::Pie, [](platform::Chart& c, const std::string& t) { c.setLegend(1, t); }},
    {"scatter name", ChartViewKind::Scatter, [](platform::Chart& c, const std::string& t) { c.setRowLabel(1, t); }},
    {"scatter axis title", ChartViewKind::Scatter,
     [](platform::Chart& c, const std::string& t) { c.setAxisTitle(platform::Chart::kAxisX, t); }},
};
inline constexpr int kTextPlaceCount = static_cast<int>(std::size(kTextPlaces));

// A chart with its view's usual texts and `text` in `place`.
inline void FillForPlace(platform::Chart& chart, const TextPlace& place, const std::string& text) {
  if (place.view == ChartViewKind::Lines || place.view == ChartViewKind::Pairs)
    FillSeason(chart);
  else
    FillIndices(chart);
  place.put(chart, text);
}

// Every text the view handed to Qt Charts: the chart's title, the axes'
// titles and point labels, the series' names, the bars' and slices' labels.
inline QStringList HandedTexts(const QChart& chart) {
  QStringList texts{chart.title()};
  for (QAbstractAxis* axis : chart.axes()) {
    texts << axis->titleText();
    if (auto* categories = qobject_cast<QCategoryAxis*>(axis)) texts << categories->categoriesLabels();
  }
  for (QAbstractSeries* series : chart.series()) {
    texts << series->name();
    if (const auto* bars = qobject_cast<const QBarSeries*>(series))
      for (const QBarSet* set : bars->barSets()) texts << set->label();
    if (const auto* pie = qobject_cast<const QPieSeries*>(series))
      for (const QPieSlice* slice : pie->slices()) texts << slice->label();
  }
  return texts;
}

}  // namespace qelm::app::testing
