#pragma once

// Spreadsheet workbooks as plain data: read from .xlsx, .ods, .csv and legacy
// .xls files, written as .xlsx. The grid control builds its workbook test,
// sheet list, sheet import and export on these few calls.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/BlockList.h"

namespace qelm::platform::workbook {

// One cell. A number cell has both its value and its text (the value written
// as the shortest decimal that reads back to it, C locale); a text cell has no
// number; an empty cell has empty text and no number. A logical cell (TRUE or
// FALSE) reads as its text "TRUE" or "FALSE" and is told from a text by
// `logical`, which formulas need; an error cell ("#N/A", "#DIV/0!") reads as
// its name and is told from a text that spells one by `error`. Formula cells
// carry their value (see readWorkbook); a formula whose value is an empty
// text (="") reads as empty: it is no content, but where it stands before a
// cell with content in its row it is told by `emptyText`. The formulas
// referring to it take the text "", not 0, as spreadsheet programs do.
struct Cell {
  std::string text;
  std::optional<double> number;
  bool logical = false;
  bool error = false;
  bool emptyText = false;

  static Cell fromNumber(double value);
  static Cell fromText(std::string text);
  static Cell fromLogical(bool value);
  static Cell fromError(std::string name);
  static Cell fromEmptyText();  // a formula's result ""

  bool isEmpty() const { return text.empty() && !number; }  // no value to read, an empty text included
  bool holdsNothing() const { return isEmpty() && !emptyText; }
  bool isNumber() const { return number.has_value(); }
  bool operator==(const Cell&) const = default;
};

// The cells of a sheet, held where they were written and nowhere else: a
// sheet costs its cells, a few tens of bytes each, wherever they stand (one
// cell at the last column costs what one in A1 does). Cells are held in
// blocks of a few kilobytes, so the list grows without being copied, and a
// sheet moves without copying or throwing.
// Cells written in reading order, as readers mostly write them, are
// appended; others wait apart, in the order written with a small sorted
// index of their places, until enough of them are merged in one pass, so no
// order a file chooses makes the writing quadratic, nor holds a cell twice.
// Rows are numbered as in a dense layout: a row's length runs to its last
// cell held, a cell not held reads as empty.
//
// It also stands as the vector of rows it once was (size, [], push_back,
// iteration yielding rows of cells): each row a view over the held cells.
class SheetRows {
 public:
  // Cells of one column, firstRow to lastRow, whose formulas gave the empty
  // text: each reads as Cell::fromEmptyText where it holds nothing before a
  // cell held in its row (none is set out for it).
  struct EmptyTextRun {
    std::uint32_t column = 0, firstRow = 0, lastRow = 0;
    bool operator==(const EmptyTextRun&) const = default;
  };

  class Row;
  class RowRef;
  class const_iterator;
  using iterator = const_iterator;
  using value_type = Row;

  SheetRows() = default;
  SheetRows(std::initializer_list<std::vector<Cell>> rows);
  SheetRows(const std::vector<std::vector<Cell>>& rows);  // implicit: a sheet written as its rows

  // Rows, up to the last one written (or the last of those given).
  std::size_t size() const { return rowCount_; }
  bool empty() const { return rowCount_ == 0; }
  // The length of the longest row.
  std::size_t columnCount() const { return columnCount_; }
  // The cells held, empty ones written as such included.
  std::size_t heldCount() const { return cells_.size() + late_.size(); }
  // The cells moved from place to place by the sheets of this thread so far
  // (merging those written out of order, trimming): for tests, which hold
  // the writing of a sheet to a few moves for each cell, in whatever order.
  static std::uint64_t movedCells();

  const Cell& cell(std::size_t row, std::size_t column) const;
  void setCell(std::size_t row, std::size_t column, Cell value);
  // The cell at (row, column) to change in place, held from now on (an empty
  // one if none was). The reference lasts until the next cell is written.
  Cell& at(std::size_t row, std::size_t column);
  // The length of a row: its last cell held, plus one.
  std::size_t rowLength(std::size_t row) const;

  // Whether a cell is held at (row, column), an empty one included.
  bool holds(std::size_t row, std::size_t column) const;
  // Holds an empty cell at each place given, in reading order, that holds
  // none: one pass over the sheet however many places.
  void holdPlaces(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& places);
  // Drops the empty cells that end each row and the rows that end the sheet
  // holding nothing, as readers hand sheets back.
  void trim();
  // The cells that read as empty texts beside those held, in order of
  // column and first row, none overlapping.
  void setEmptyTexts(std::vector<EmptyTextRun> runs) { emptyTexts_ = std::move(runs); }
  const std::vector<EmptyTextRun>& emptyTexts() const { return emptyTexts_; }

  // Calls f(row, column, cell) for each cell held, in reading order: the
  // cost of the cells, not of the rows and columns they span.
  template <class F>
  void forEachHeld(F&& f) const {
    auto late = lateIndex_.from({0, 0});
    const auto give = [&](const Entry& e) { f(std::size_t{e.row}, std::size_t{e.column}, e.cell); };
    for (const Entry& e : cells_) {
      for (; late.key() && late.key()->place() < e.place(); late.next()) give(late_[late.key()->at]);
      give(e);
    }
    for (; late.key(); late.next()) give(late_[late.key()->at]);
  }

  // As the vector of rows.
  Row operator[](std::size_t row) const;
  RowRef operator[](std::size_t row);
  Row back() const;
  RowRef back();
  const_iterator begin() const;
  const_iterator end() const;
  void push_back(const std::vector<Cell>& row);
  template <class It>
  void emplace_back(It first, It last) {
    const std::size_t row = rowCount_;
    std::size_t column = 0;
    for (; first != last; ++first, ++column) {
      Cell value = *first;
      // An empty cell is held only where it ends the row, keeping its length.
      if (value != Cell{} || std::next(first) == last) setCell(row, column, std::move(value));
    }
    rowCount_ = std::max(rowCount_, row + 1);
  }
  void resize(std::size_t rows);
  void pop_back() { resize(rowCount_ - 1); }
  // Drops one row; the rows below move up.
  const_iterator erase(const_iterator row);

  // Equal when every cell reads alike and every row is as long.
  friend bool operator==(const SheetRows& a, const SheetRows& b);
  friend bool operator==(const SheetRows& a, const std::vector<std::vector<Cell>>& b);

 private:
  using Place = std::pair<std::uint32_t, std::uint32_t>;  // row, column
  struct Entry {
    std::uint32_t row, column;
    Cell cell;
    Place place() const { return {row, column}; }
  };
  // Blocks of some 2 KB: a sheet moves as its few pointers, never copied.
  using Cells = detail::BlockList<Entry, 32>;

  // The places of the cells waiting apart, in order, each with where its
  // cell stands in late_: a dozen bytes a place, in sorted chunks of at most
  // kChunk, so that one more costs a short shift whatever the order.
  class LateIndex {
   public:
    struct Key {
      std::uint32_t row, column, at;
      Place place() const { return {row, column}; }
    };
    // Walks the places in order from the first at or after a given one.
    class Cursor {
     public:
      Cursor(const LateIndex& index, std::size_t chunk, std::size_t key) : index_(&index), chunk_(chunk), key_(key) {}
      const Key* key() const { return chunk_ < index_->chunks_.size() ? &index_->chunks_[chunk_][key_] : nullptr; }
      void next() {
        if (++key_ == index_->chunks_[chunk_].size()) ++chunk_, key_ = 0;
      }

     private:
      const LateIndex* index_;
      std::size_t chunk_, key_;
    };

    bool empty() const { return chunks_.empty(); }
    const Key* find(Place place) const;
    // The last place before `place`, if any.
    const Key* lastBefore(Place place) const;
    Cursor from(Place place) const;
    // A place not yet in the index.
    void insert(Key key);
    // Where each cell stands in late_, in the order of their places; the
    // index is left empty.
    std::vector<std::uint32_t> takeOrder();

   private:
    // The first chunk whose last place is at or after `place`.
    std::size_t chunkOf(Place place) const;

    std::vector<std::vector<Key>> chunks_;  // none empty, each sorted, in order
  };
  struct RowStart {
    std::uint32_t row, first;  // a row holding cells, and where they start in cells_
  };

  // [first, end) of a row's cells in cells_; empty when it holds none there.
  std::pair<std::size_t, std::size_t> rowRange(std::size_t row) const;
  const Cell* held(std::size_t row, std::size_t column) const;
  Cell* held(std::size_t row, std::size_t column);
  bool readsAsEmptyText(std::size_t row, std::size_t column) const;
  void append(std::uint32_t row, std::uint32_t column, Cell value);
  void mergeLate();
  void reindex();
  // The cells of a row that do not read as Cell{} (the empty texts they
  // read as included), by column.
  std::vector<std::pair<std::size_t, const Cell*>> rowContent(std::size_t row) const;

  Cells cells_;                 // in reading order
  std::vector<RowStart> rows_;  // the rows cells_ holds cells of, in order
  Cells late_;                  // written after a later cell, not yet merged: in the order written
  LateIndex lateIndex_;         // their places
  std::vector<EmptyTextRun> emptyTexts_;
  std::size_t rowCount_ = 0, columnCount_ = 0;
};

// A row as a vector of cells: size() to its last cell held, the others empty.
class SheetRows::Row {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Cell;
    using difference_type = std::ptrdiff_t;
    using pointer = const Cell*;
    using reference = const Cell&;
    const_iterator() = default;
    const_iterator(const Row* row, std::size_t column) : row_(row), column_(column) {}
    const Cell& operator*() const { return (*row_)[column_]; }
    const Cell* operator->() const { return &**this; }
    const_iterator& operator++() { return ++column_, *this; }
    const_iterator operator++(int) { return const_iterator(row_, column_++); }
    bool operator==(const const_iterator& other) const { return column_ == other.column_; }

   private:
    const Row* row_ = nullptr;
    std::size_t column_ = 0;
  };
  using iterator = const_iterator;
  using value_type = Cell;

  Row(const SheetRows& rows, std::size_t row) : rows_(&rows), row_(row) {}
  std::size_t size() const { return rows_->rowLength(row_); }
  bool empty() const { return size() == 0; }
  const Cell& operator[](std::size_t column) const { return rows_->cell(row_, column); }
  const Cell& back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::vector<Cell> cells() const { return {begin(), end()}; }

  friend bool operator==(const Row& a, const Row& b) { return a.cells() == b.cells(); }
  friend bool operator==(const Row& a, const std::vector<Cell>& b) { return a.cells() == b; }

 protected:
  const SheetRows* rows_;
  std::size_t row_;
};

// A row of a sheet that may be changed: a cell set through [] is held.
class SheetRows::RowRef : public Row {
 public:
  RowRef(SheetRows& rows, std::size_t row) : Row(rows, row), mutable_(&rows) {}
  using Row::operator[];
  Cell& operator[](std::size_t column) { return mutable_->at(row_, column); }
  void push_back(Cell value) { mutable_->setCell(row_, size(), std::move(value)); }

 private:
  SheetRows* mutable_;
};

class SheetRows::const_iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Row;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Row;
  const_iterator() = default;
  const_iterator(const SheetRows* rows, std::size_t row) : rows_(rows), row_(row) {}
  Row operator*() const { return Row(*rows_, row_); }
  const_iterator& operator++() { return ++row_, *this; }
  const_iterator operator++(int) { return const_iterator(rows_, row_++); }
  bool operator==(const const_iterator& other) const { return row_ == other.row_; }
  std::size_t row() const { return row_; }

 private:
  const SheetRows* rows_ = nullptr;
  std::size_t row_ = 0;
};

// One sheet: rows and columns counted from 0 (row 0, column 0 is the sheet's
// first cell, "A1"). Rows may differ in length; a missing cell is empty.
// Sheets read from files hold no trailing empty cells in a row (a formula's
// empty text included) and no trailing empty rows.
struct Sheet {
  std::string name;
  SheetRows rows;

  std::size_t rowCount() const { return rows.size(); }
  std::size_t columnCount() const { return rows.columnCount(); }  // length of the longest row
  // The cell at (row, column), or an empty cell outside the sheet.
  const Cell& cell(std::size_t row, std::size_t column) const { return rows.cell(row, column); }
  // Writes a cell, growing the sheet as needed.
  void setCell(std::size_t row, std::size_t column, Cell value) { rows.setCell(row, column, std::move(value)); }
  // The cells the sheet holds: what its memory grows with.
  std::size_t cellCount() const { return rows.heldCount(); }
  // Calls f(row, column, cell) for each cell held, in reading order.
  template <class F>
  void forEachCell(F&& f) const {
    rows.forEachHeld(std::forward<F>(f));
  }

  bool operator==(const Sheet&) const = default;
};

struct Workbook {
  std::vector<Sheet> sheets;

  bool operator==(const Workbook&) const = default;
};

// A workbook could not be read or written; what() is a sentence for the user.
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every sheet of a workbook. The kind is taken from the content (zip
// packages: .xlsx or .ods; compound documents: legacy .xls) and, for text
// files, from the extension ".csv" (any letter case; one sheet named after the
// file). Dates come as the file's serial day numbers (usually day 1 =
// 1900-01-01). Every number is the double its text in the file writes
// (std::from_chars). Formula cells of .xlsx and .ods files give the result
// the file stores with them; one stored without (or any, in a file that asks
// to be recalculated when opened) is computed where it is of the common kind
// (Formulas.h), and one left without a value refuses the file, naming the
// sheet, the cell and the formula. Legacy .xls formula cells give the
// stored result (a file whose stored results cannot be read is refused,
// naming the cell), and number cells the number their record holds, whatever
// their format (a date keeps its time of day). A CSV file's field separator (",", ";" or a tab) is taken from
// its header line; with ";" or a tab, numbers may carry a decimal comma.
// Throws WorkbookError for a missing, unreadable, damaged or unknown file,
// and for one whose reading runs out of memory.
Workbook readWorkbook(const std::filesystem::path& file);

// The sheet names of a workbook, first sheet first. Throws as readWorkbook.
std::vector<std::string> sheetNames(const std::filesystem::path& file);

// True when the file reads as a workbook of one of the four kinds.
bool isWorkbook(const std::filesystem::path& file) noexcept;

// Writes the workbook as .xlsx: number cells as numbers, the rest as text,
// empty cells not at all. The file is written under a temporary name in the
// target's folder and renamed at the end, so the target is either replaced
// whole or left as it was. Throws WorkbookError with the reason on failure.
void writeWorkbook(const std::filesystem::path& file, const Workbook& workbook);

// Why a cell of a written workbook cannot hold the text, as "holds ..." (a
// NUL character, bytes that are not UTF-8, more than 32767 characters), or
// "" when it can: writeWorkbook refuses such a text naming its cell, and a
// window checks what was typed in a field with it to name the field.
std::string unwritableCellText(std::string_view text);

// The text of a number cell: C locale, shortest form that reads back to the
// same double, without exponent for magnitudes from 1e-4 to below 1e15.
std::string numberText(double value);

}  // namespace qelm::platform::workbook
