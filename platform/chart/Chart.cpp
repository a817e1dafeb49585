#include "platform/chart/Chart.h"

#include <algorithm>

namespace qelm::platform {

void Chart::setData(Table data) {
  data_ = std::move(data);
  columns_ = 0;
  for (const auto& row : data_) columns_ = std::max(columns_, static_cast<int>(row.size()));
  for (auto& row : data_) row.resize(static_cast<std::size_t>(columns_), 0.0);
  notify();
}

void Chart::setRowCount(int n) {
  data_.resize(static_cast<std::size_t>(std::max(0, n)), std::vector<double>(static_cast<std::size_t>(columns_), 0.0));
  notify();
}

void Chart::setColumnCount(int n) {
  columns_ = std::max(0, n);
  for (auto& row : data_) row.resize(static_cast<std::size_t>(columns_), 0.0);
  notify();
}

std::string Chart::legend(int series) const {
  const auto i = static_cast<std::size_t>(series - 1);
  return series >= 1 && i < legends_.size() ? legends_[i] : std::string{};
}

void Chart::setLegend(int series, std::string text) {
  if (series < 1) return;
  const auto i = static_cast<std::size_t>(series - 1);
  if (legends_.size() <= i) legends_.resize(i + 1);
  legends_[i] = std::move(text);
  notify();
}

std::string Chart::rowLabel(int row) const {
  const auto i = static_cast<std::size_t>(row - 1);
  return row >= 1 && i < rowLabels_.size() ? rowLabels_[i] : std::string{};
}

void Chart::setRowLabel(int row, std::string text) {
  if (row < 1) return;
  const auto i = static_cast<std::size_t>(row - 1);
  if (rowLabels_.size() <= i) rowLabels_.resize(i + 1);
  rowLabels_[i] = std::move(text);
  notify();
}

const SeriesStyle& Chart::series(int number) const {
  static const SeriesStyle defaults;
  const auto i = static_cast<std::size_t>(number - 1);
  return number >= 1 && i < series_.size() ? series_[i] : defaults;
}

SeriesStyle& Chart::editSeries(int number) {
  const auto i = static_cast<std::size_t>(std::max(1, number) - 1);
  if (series_.size() <= i) series_.resize(i + 1);
  return series_[i];
}

}  // namespace qelm::platform
