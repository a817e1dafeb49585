/*
 * Keeps cells in a sparse map keyed by (row, column), so only written cells exist and iteration
 * runs in row order. Setters reach cells through at(), which also widens the extent, and
 * dropIfBlank erases cells left with nothing. Each change ends in cellChanged or changed; inside a
 * Batch both only mark the grid dirty, and the Batch's end notifies once.
 */
#include "platform/grid/Grid.h"

#include <algorithm>
#include <charconv>

namespace qelm::platform {

void Grid::setMaxCols(int n) {
  // Negative sizes become 0.
  maxCols_ = std::max(0, n);
  changed();
}

void Grid::setMaxRows(int n) {
  maxRows_ = std::max(0, n);
  changed();
}

void Grid::showRow(int row) {
  shownRow_ = row;
  // Counted even for the same row, so a view can tell a new request from one it has handled.
  ++showRequests_;
  changed();
}

const Cell* Grid::find(int col, int row) const {
  const auto it = cells_.find({row, col});
  return it == cells_.end() ? nullptr : &it->second;
}

Cell& Grid::at(int col, int row) {
  // Writing beyond the current size grows the grid, as typing or a command
  // placing a value there would.
  if (col > maxCols_) maxCols_ = col, batchDirty_ = true;
  // Growth sets batchDirty_ so the next cellChanged sends a structural notification instead of a
  // per-cell one.
  if (row > maxRows_) maxRows_ = row, batchDirty_ = true;
  return cells_[{row, col}];
}

void Grid::dropIfBlank(int col, int row) {
  const auto it = cells_.find({row, col});
  if (it == cells_.end()) return;
  const Cell& c = it->second;
  // The entry goes only when it has no text, number, back colour or font size and its type is
  // General.
  if (c.empty() && c.type == CellType::General && !c.backColor && !c.fontSize) cells_.erase(it);
}

void Grid::cellChanged(int col, int row) {
  if (batchDepth_ > 0) {
    batchDirty_ = true;
    return;
  }
  if (batchDirty_) {  // the grid grew: everyone re-reads
    batchDirty_ = false;
    notify();
    return;
  }
  // Called on a copy, so a handler that subscribes or unsubscribes does not disturb the loop.
  const auto copy = cellHandlers_;
  for (const auto& [id, h] : copy) h(col, row);
}

void Grid::changed() {
  if (batchDepth_ > 0) {
    batchDirty_ = true;
    return;
  }
  notify();
}

std::string Grid::text(int col, int row) const {
  const Cell* c = find(col, row);
  return c ? c->text : std::string{};
}

void Grid::setText(int col, int row, std::string text) {
  if (col < 0 || row < 0) return;
  // Clearing an absent cell creates nothing and notifies no one.
  if (text.empty() && !find(col, row)) return;
  Cell& c = at(col, row);
  // The same text on a text-only cell is no change; on a numbered cell it still drops the number,
  // leaving the text to be parsed as its value.
  if (c.text == text && !c.number) return;
  c.text = std::move(text);
  c.number.reset();
  dropIfBlank(col, row);
  cellChanged(col, row);
}

void Grid::setNumber(int col, int row, double value, std::string shownText) {
  if (col < 0 || row < 0) return;
  Cell& c = at(col, row);
  if (value == 0) value = 0.0;  // a negative zero (a small negative rounded) shows and stays 0
  c.number = value;
  if (shownText.empty()) {
    char buf[64];
    // The shortest text that reads back as the value: 0.1 gives "0.1", shown as "0,1" with a comma
    // separator.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    shownText.assign(buf, res.ptr);
    for (char& ch : shownText)
      if (ch == '.') ch = format_->decimalSeparator();
  }
  c.text = std::move(shownText);
  cellChanged(col, row);
}

std::optional<double> Grid::value(int col, int row) const {
  const Cell* c = find(col, row);
  if (!c) return std::nullopt;
  // A stored number wins over its shown text.
  if (c->number) return c->number;
  return format_->parse(c->text);
}

CellType Grid::cellType(int col, int row) const {
  const Cell* c = find(col, row);
  return c ? c->type : CellType::General;
}

void Grid::setCellType(int col, int row, CellType type) {
  if (col < 0 || row < 0) return;
  Cell& c = at(col, row);
  if (c.type == type) return;
  c.type = type;
  dropIfBlank(col, row);
  cellChanged(col, row);
}

void Grid::setBlockType(int col1, int row1, int col2, int row2, CellType type) {
  // One structural notification for the block, not one per cell.
  Batch batch(*this);
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) setCellType(c, r, type);
}

void Grid::setButton(int col, int row, std::string caption) {
  if (col < 0 || row < 0) return;
  Cell& c = at(col, row);
  c.type = CellType::Button;
  c.buttonCaption = std::move(caption);
  cellChanged(col, row);
}

std::string Grid::buttonCaption(int col, int row) const {
  const Cell* c = find(col, row);
  return c ? c->buttonCaption : std::string{};
}

std::optional<Rgb> Grid::backColor(int col, int row) const {
  const Cell* c = find(col, row);
  return c ? c->backColor : std::nullopt;
}

void Grid::setBackColor(int col, int row, Rgb color) {
  if (col < 0 || row < 0) return;
  at(col, row).backColor = color;
  cellChanged(col, row);
}

std::optional<double> Grid::fontSize(int col, int row) const {
  const Cell* c = find(col, row);
  return c ? c->fontSize : std::nullopt;
}

void Grid::setFontSize(int col, int row, double size) {
  if (col < 0 || row < 0) return;
  at(col, row).fontSize = size;
  cellChanged(col, row);
}

double Grid::colWidth(int col) const {
  const auto it = colWidths_.find(col);
  return it == colWidths_.end() ? kDefaultColWidth : it->second;
}

void Grid::setColWidth(int col, double width) {
  colWidths_[col] = width;
  changed();
}

double Grid::rowHeight(int row) const {
  const auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? kDefaultRowHeight : it->second;
}

void Grid::setRowHeight(int row, double height) {
  rowHeights_[row] = height;
  changed();
}

// Backwards over the map: the row leads the key, so the first non-empty data cell met is in the
// highest row.
int Grid::lastDataRow() const {
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
    if (it->first.first >= 1 && it->first.second >= 1 && !it->second.empty()) return it->first.first;
  return 0;
}

int Grid::lastDataCol() const {
  // The column is the key's second part, so every cell is visited.
  int last = 0;
  for (const auto& [key, cell] : cells_)
    if (key.first >= 1 && key.second >= 1 && !cell.empty()) last = std::max(last, key.second);
  return last;
}

void Grid::clearRange(int col1, int row1, int col2, int row2) {
  Batch batch(*this);
  // Visit only the cells that exist inside the block.
  for (auto it = cells_.lower_bound({row1, 0}); it != cells_.end() && it->first.first <= row2;) {
    // Step on first: dropIfBlank may erase this cell.
    const auto current = it++;
    const auto [row, col] = current->first;
    Cell& c = current->second;
    if (col < col1 || col > col2 || c.empty()) continue;
    c.text.clear();
    c.number.reset();
    dropIfBlank(col, row);
    // Lets the Batch's end notify once; a block with nothing to clear sends nothing.
    batchDirty_ = true;
  }
}

// Rows up to the larger of the grid's size and the last data row; columns up to the grid's column
// count.
void Grid::clearData() { clearRange(1, 1, maxCols_, std::max(maxRows_, lastDataRow())); }

void Grid::clearAll() {
  // Sizes and the active cell stay.
  cells_.clear();
  colWidths_.clear();
  rowHeights_.clear();
  changed();
}

void Grid::assignContents(const Grid& other) {
  if (&other == this) return;
  maxCols_ = other.maxCols_;
  maxRows_ = other.maxRows_;
  cells_ = other.cells_;
  colWidths_ = other.colWidths_;
  rowHeights_ = other.rowHeights_;
  activeCol_ = other.activeCol_;
  activeRow_ = other.activeRow_;
  changed();
}

}  // namespace qelm::platform
