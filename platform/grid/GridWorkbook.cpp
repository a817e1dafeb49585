#include "platform/grid/GridWorkbook.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/workbook/Workbook.h"

namespace qelm::platform {

namespace wb = qelm::platform::workbook;

struct WorkbookFile::Book {
  wb::Workbook workbook;
};

WorkbookFile::WorkbookFile(std::string path) : path_(std::move(path)) {}
WorkbookFile::~WorkbookFile() = default;

namespace {

// Runs body; a failure is reported in `error` as a sentence for the user,
// and as false.
template <class F>
bool guarded(std::string& error, F body) {
  try {
    body();
    return true;
  } catch (const wb::WorkbookError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = "There is not enough free memory to handle the file.";
  } catch (const std::exception& e) {
    error = std::string("The file could not be handled (") + e.what() + ").";
  } catch (...) {
    error = "The file could not be handled.";
  }
  return false;
}

}  // namespace

bool WorkbookFile::read() {
  return book_ || guarded(error_, [this] { book_ = std::make_unique<Book>(Book{wb::readWorkbook(path_)}); });
}

int WorkbookFile::test() { return read() ? 1 : 0; }

bool WorkbookFile::sheetList(std::vector<std::string>& names, int& count) {
  if (!read()) return false;
  names.clear();
  for (const auto& sheet : book_->workbook.sheets) names.push_back(sheet.name);
  count = static_cast<int>(names.size());
  return true;
}

bool WorkbookFile::importSheet(Grid& grid, int sheetIndex) {
  if (!read()) return false;
  const auto& sheets = book_->workbook.sheets;
  if (sheetIndex < 0 || sheetIndex >= static_cast<int>(sheets.size())) {
    error_ = "the workbook has no sheet number " + std::to_string(sheetIndex + 1);
    return false;
  }
  const wb::Sheet& sheet = sheets[static_cast<std::size_t>(sheetIndex)];
  Grid::Batch batch(grid);
  // The import starts a fresh sheet: header texts, widths and looks go too;
  // the grid keeps at least its size so that it stays typeable.
  grid.clearAll();
  grid.setMaxRows(std::max(grid.maxRows(), static_cast<int>(sheet.rowCount())));
  grid.setMaxCols(std::max(grid.maxCols(), static_cast<int>(sheet.columnCount())));
  // The cells the sheet holds, not the rows and columns they span: a stray
  // cell far out costs one cell.
  sheet.forEachCell([&](std::size_t r, std::size_t c, const wb::Cell& cell) {
    const int col = static_cast<int>(c) + 1, row = static_cast<int>(r) + 1;
    if (cell.number)
      grid.setNumber(col, row, *cell.number);
    else if (!cell.text.empty())  // a number kept as text in the file, with a point: in the user's format
      grid.setText(col, row, grid.numberFormat().regionalText(cell.text));
  });
  return true;
}

bool exportGridToWorkbook(const Grid& grid, const std::string& path, const std::string& sheetName, std::string& error) {
  wb::Workbook book;
  wb::Sheet sheet;
  sheet.name = sheetName;
  const int lastRow = grid.lastDataRow(), lastCol = grid.lastDataCol();
  sheet.rows.resize(static_cast<std::size_t>(lastRow));
  for (const auto& [key, cell] : grid.cells()) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || row > lastRow || col > lastCol || cell.empty()) continue;
    wb::Cell c;
    std::optional<double> number = cell.number;
    if (!number && (cell.type == CellType::Integer || cell.type == CellType::Float))
      number = grid.numberFormat().parse(cell.text);
    if (number)
      c.number = number;
    else
      c.text = cell.text;
    sheet.setCell(static_cast<std::size_t>(row - 1), static_cast<std::size_t>(col - 1), std::move(c));
  }
  book.sheets.push_back(std::move(sheet));
  return guarded(error, [&] { wb::writeWorkbook(path, book); });
}

}  // namespace qelm::platform
