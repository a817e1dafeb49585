#pragma once
// Spreadsheet grid as a headless model. Cells are addressed by column and
// row; row 0 is the grid's own header row and column 0 its row-header
// column. A cell holds the text it shows and, when it was given a number, the
// number itself; its value is that number or its text read as a number.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/controls/Controls.h"
#include "platform/format/NumberFormat.h"

namespace qelm::platform {

enum class CellType { General, Integer, Float, Text, Button };

struct Cell {
  std::string text;
  std::optional<double> number;  // set when the cell was given a number
  CellType type = CellType::General;
  std::string buttonCaption;  // for button cells
  std::optional<Rgb> backColor;
  std::optional<double> fontSize;
  bool empty() const { return text.empty() && !number; }
};

class Grid : public Control {
 public:
  Grid(std::string name, int maxCols, int maxRows) : Control(std::move(name)), maxCols_(maxCols), maxRows_(maxRows) {}

  // Regional rules for reading a cell's text as a number (classic until set).
  void setNumberFormat(const NumberFormat* fmt) { format_ = fmt ? fmt : &NumberFormat::classic(); }
  const NumberFormat& numberFormat() const { return *format_; }

  int maxCols() const { return maxCols_; }
  int maxRows() const { return maxRows_; }
  void setMaxCols(int n);
  void setMaxRows(int n);

  // Text of a cell; cells outside the grid read as empty.
  std::string text(int col, int row) const;
  void setText(int col, int row, std::string text);
  // A number: the cell shows shownText, or when that is empty the shortest
  // text that reads back as the value, with the grid's decimal separator.
  void setNumber(int col, int row, double value, std::string shownText = {});
  // The cell's value: its number, or its text read as a number.
  std::optional<double> value(int col, int row) const;

  CellType cellType(int col, int row) const;
  void setCellType(int col, int row, CellType type);
  // Cell type of a block (first and last column and row, inclusive).
  void setBlockType(int col1, int row1, int col2, int row2, CellType type);
  // A push-button cell with its caption.
  void setButton(int col, int row, std::string caption);
  std::string buttonCaption(int col, int row) const;

  std::optional<Rgb> backColor(int col, int row) const;
  void setBackColor(int col, int row, Rgb color);
  std::optional<double> fontSize(int col, int row) const;
  void setFontSize(int col, int row, double size);

  // Column widths in characters; row heights in points. Unset ones are the
  // grid's defaults.
  static constexpr double kDefaultColWidth = 9;
  static constexpr double kDefaultRowHeight = 12.75;
  double colWidth(int col) const;
  void setColWidth(int col, double width);
  double rowHeight(int row) const;
  void setRowHeight(int row, double height);

  // The highest row and column (from 1) that hold data; 0 when none.
  int lastDataRow() const;
  int lastDataCol() const;

  // Active cell, used by a few commands to address the cell they change.
  void setActiveCell(int col, int row) { activeCol_ = col, activeRow_ = row; }
  int activeCol() const { return activeCol_; }
  int activeRow() const { return activeRow_; }

  // Asks the views to scroll so that `row` can be seen (a row just written
  // below the visible ones). Each request counts, so a view that has
  // handled one scrolls again only for a later one.
  void showRow(int row);
  int shownRow() const { return shownRow_; }
  int showRequests() const { return showRequests_; }

  // Blanks the texts and numbers of a block (types and looks stay).
  void clearRange(int col1, int row1, int col2, int row2);
  // Blanks every data cell (rows and columns from 1), the used extent only.
  void clearData();
  // Drops every cell, header row and column included, and their looks.
  void clearAll();
  // The cells, their looks, the sizes and the active cell of another grid in
  // place of this one's; the viewers and handlers stay this grid's.
  void assignContents(const Grid& other);

  // A button cell was pressed: (column, row, button down).
  std::function<void(int col, int row, bool down)> onButtonClicked;
  void clickButton(int col, int row) {
    if (cellType(col, row) == CellType::Button && onButtonClicked) onButtonClicked(col, row, true);
  }

  // Cell-level change notification (the front end repaints one cell);
  // structural changes go through subscribe() of Observable.
  int subscribeCells(std::function<void(int col, int row)> h) {
    cellHandlers_[nextCell_] = std::move(h);
    return nextCell_++;
  }
  void unsubscribeCells(int id) { cellHandlers_.erase(id); }

  // Groups many changes into one structural notification at the end.
  class Batch {
   public:
    explicit Batch(Grid& g) : g_(g) { ++g_.batchDepth_; }
    ~Batch() {
      if (--g_.batchDepth_ == 0 && g_.batchDirty_) g_.batchDirty_ = false, g_.changed();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Grid& g_;
  };

  // Every cell that holds something, by (row, column), in row order.
  const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }

 private:
  const Cell* find(int col, int row) const;
  Cell& at(int col, int row);
  void dropIfBlank(int col, int row);
  void cellChanged(int col, int row);
  void changed();

  int maxCols_, maxRows_;
  std::map<std::pair<int, int>, Cell> cells_;  // key: (row, column)
  std::map<int, double> colWidths_;
  std::map<int, double> rowHeights_;
  const NumberFormat* format_ = &NumberFormat::classic();
  int activeCol_ = 1, activeRow_ = 1;
  int shownRow_ = 0, showRequests_ = 0;
  std::map<int, std::function<void(int, int)>> cellHandlers_;
  int nextCell_ = 1;
  int batchDepth_ = 0;
  bool batchDirty_ = false;
};

}  // namespace qelm::platform
