#pragma once
// Chart as a headless model: a data table whose rows are points and whose
// columns are series, with row labels, series legends and the look of each
// series and axis. Series are numbered from 1, as the window's commands
// number them; axes by identifier (0 category x, 1 value y, 2 secondary y).
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/format/NumberFormat.h"

namespace qelm::platform {

struct SeriesStyle {
  bool showLine = true;
  double penWidth = 2;
  bool dashed = false;  // a dashed line, so that a line drawn beneath it shows through
  bool markerAuto = true;
  bool markerVisible = false;
  int markerStyle = 0;     // old marker numbers: 9 filled circle, 12 up-triangle, 13 down-triangle
  double markerSize = 60;  // in the old twip-like units; the front end scales it
  bool secondaryAxis = false;
};

struct AxisStyle {
  bool visible = true;
  bool autoScale = true;
  double minimum = 0, maximum = 0, majorDivision = 0, minorDivision = 0;
  int gridStyle = 1;  // 0 no major grid line
  int tickStyle = 1;  // 0 no ticks
  bool titleVisible = false;
  std::string title;
};

class Chart : public Control {
 public:
  using Table = std::vector<std::vector<double>>;  // [row][column]
  static constexpr int kAxisX = 0, kAxisY = 1, kAxisY2 = 2;

  explicit Chart(std::string name) : Control(std::move(name)), axes_(3) {}

  // The data: rows are points, columns are series. Setting it sets the row
  // and column counts; legends and series looks are kept.
  void setData(Table data);
  const Table& data() const { return data_; }
  int rowCount() const { return static_cast<int>(data_.size()); }
  int columnCount() const { return columns_; }
  // Counts can be set apart from the data (the table is cut or padded).
  void setRowCount(int n);
  void setColumnCount(int n);

  // Legends by series number (from 1).
  std::string legend(int series) const;
  void setLegend(int series, std::string text);
  bool showLegend() const { return showLegend_; }
  void setShowLegend(bool on) { set(showLegend_, on); }

  // Labels of the points (rows from 1).
  std::string rowLabel(int row) const;
  void setRowLabel(int row, std::string text);
  // Labels of rows 1 to texts.size() at once, with one change notice (a
  // label per row would notify the views once per row); later labels stay.
  void setRowLabels(std::vector<std::string> texts);
  void clearRowLabels();

  const SeriesStyle& series(int number) const;
  SeriesStyle& editSeries(int number);  // call changedStyle() after editing
  const AxisStyle& axis(int id) const { return axes_.at(static_cast<std::size_t>(id)); }
  AxisStyle& editAxis(int id) { return axes_.at(static_cast<std::size_t>(id)); }
  // An axis's title, shown when there is one; an edit as editAxis is.
  void setAxisTitle(int id, std::string title);
  void changedStyle() { notify(); }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { set(title_, t); }

  // The rules the chart writes its numbers by (the decimal separator of the
  // axes' ticks): the user's, as the window's grids and boxes follow them.
  void setNumberFormat(const NumberFormat* fmt) { format_ = fmt ? fmt : &NumberFormat::classic(); }
  const NumberFormat& numberFormat() const { return *format_; }

 private:
  Table data_;
  int columns_ = 0;
  std::vector<std::string> legends_;
  std::vector<std::string> rowLabels_;
  std::vector<SeriesStyle> series_;
  std::vector<AxisStyle> axes_;
  bool showLegend_ = true;
  std::string title_;
  const NumberFormat* format_ = &NumberFormat::classic();
};

}  // namespace qelm::platform
