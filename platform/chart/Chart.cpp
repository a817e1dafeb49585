/*
 * Keeps a chart's data table, its numbered legends and row labels, and its series and axis styles,
 * calling notify() after each change the views must redraw for. The table is kept rectangular:
 * every row is columns_ long, padded with zeros or cut whenever the data or a count changes.
 * Legends, row labels and series are addressed from 1 but stored from index 0, and a write past
 * the end grows the list. Style edits through setAxisTitle and editSeries send no notice
 * themselves, so callers follow them with changedStyle().
 */
#include "platform/chart/Chart.h"

#include <algorithm>

namespace qelm::platform {

void Chart::setData(Table data) {
  data_ = std::move(data);
  columns_ = 0;
  // The widest row sets the column count, so a ragged table like {{1}, {2, 3}} becomes {{1, 0},
  // {2, 3}} with columns_ 2.
  for (const auto& row : data_) columns_ = std::max(columns_, static_cast<int>(row.size()));
  for (auto& row : data_) row.resize(static_cast<std::size_t>(columns_), 0.0);
  notify();
}

void Chart::setRowCount(int n) {
  // Added rows are columns_ zeros long, which keeps the table rectangular; a negative n empties
  // it.
  data_.resize(static_cast<std::size_t>(std::max(0, n)), std::vector<double>(static_cast<std::size_t>(columns_), 0.0));
  notify();
}

void Chart::setAxisTitle(int id, std::string title) {
  // editAxis uses at(), so an id other than 0, 1 or 2 throws std::out_of_range; no notice is sent
  // here.
  AxisStyle& axis = editAxis(id);
  axis.titleVisible = !title.empty();
  axis.title = std::move(title);
}

void Chart::setColumnCount(int n) {
  columns_ = std::max(0, n);
  // A negative count is taken as 0, which empties every row.
  for (auto& row : data_) row.resize(static_cast<std::size_t>(columns_), 0.0);
  notify();
}

namespace {

// Texts numbered from 1 (legends, row labels); unset ones are empty.
std::string numberedText(const std::vector<std::string>& texts, int number) {
  // For number 0 the cast wraps to a huge index, but the number >= 1 test comes first, so 0 and
  // below give an empty text.
  const auto i = static_cast<std::size_t>(number - 1);
  return number >= 1 && i < texts.size() ? texts[i] : std::string{};
}

// Stores text number `number`, growing the list; false for a number below 1.
bool setNumberedText(std::vector<std::string>& texts, int number, std::string text) {
  if (number < 1) return false;
  const auto i = static_cast<std::size_t>(number - 1);
  // Setting text 5 in an empty list grows it to five entries, with texts 1 to 4 left empty.
  if (texts.size() <= i) texts.resize(i + 1);
  texts[i] = std::move(text);
  return true;
}

}  // namespace

std::string Chart::legend(int series) const { return numberedText(legends_, series); }

void Chart::setLegend(int series, std::string text) {
  if (setNumberedText(legends_, series, std::move(text))) notify();
}

std::string Chart::rowLabel(int row) const { return numberedText(rowLabels_, row); }

void Chart::setRowLabel(int row, std::string text) {
  if (setNumberedText(rowLabels_, row, std::move(text))) notify();
}

void Chart::setRowLabels(std::vector<std::string> texts) {
  // A shorter list only overwrites the first labels: old {a, b, c} with new {x} gives {x, b, c}.
  if (texts.size() >= rowLabels_.size()) {
    rowLabels_ = std::move(texts);
  } else {
    std::move(texts.begin(), texts.end(), rowLabels_.begin());
  }
  notify();
}

void Chart::clearRowLabels() {
  // Clearing an already empty list sends no notice.
  if (rowLabels_.empty()) return;
  rowLabels_.clear();
  notify();
}

const SeriesStyle& Chart::series(int number) const {
  // Out-of-range numbers all get this one static default, returned by reference, so it must
  // outlive every caller.
  static const SeriesStyle defaults;
  const auto i = static_cast<std::size_t>(number - 1);
  return number >= 1 && i < series_.size() ? series_[i] : defaults;
}

SeriesStyle& Chart::editSeries(int number) {
  // A number below 1 is clamped to series 1; growing fills the gap with default styles.
  const auto i = static_cast<std::size_t>(std::max(1, number) - 1);
  if (series_.size() <= i) series_.resize(i + 1);
  return series_[i];
}

}  // namespace qelm::platform
