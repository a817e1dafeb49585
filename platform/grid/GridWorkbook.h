#pragma once
// The grid's workbook operations: the workbook test, the sheet list, the
// import of one sheet into a grid and the export of a grid as a one-sheet
// workbook. A sheet's first row lands in grid row 1, its first column in
// grid column 1; the header row and column are not exported.
#include <memory>
#include <string>
#include <vector>

#include "platform/grid/Grid.h"

namespace qelm::platform {

// One workbook file, read once by the test and used by the sheet list and
// the import that follow it.
class WorkbookFile {
 public:
  explicit WorkbookFile(std::string path);
  ~WorkbookFile();

  // 1 when the file is a readable workbook; 0 when it is not a workbook,
  // is truncated or cannot be opened (the reason is in error()).
  int test();
  // The sheet names (index 0 first); false when the file cannot be read.
  bool sheetList(std::vector<std::string>& names, int& count);
  // Replaces the grid's cells with the sheet's; false (and the grid
  // untouched) when there is no such sheet or the file cannot be read.
  bool importSheet(Grid& grid, int sheetIndex);
  const std::string& error() const { return error_; }

 private:
  bool read();
  struct Book;
  std::string path_;
  std::unique_ptr<Book> book_;
  std::string error_;
};

// Writes rows and columns 1 to the last data row and column of the grid as
// one sheet. Cells given a number, and integer or float cells whose text is
// a number, are written as numbers; the rest as text. False with the reason
// in `error` when the file cannot be written.
bool exportGridToWorkbook(const Grid& grid, const std::string& path, const std::string& sheetName, std::string& error);

}  // namespace qelm::platform
