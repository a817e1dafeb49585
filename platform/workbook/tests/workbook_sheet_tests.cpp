// A sheet holds the cells written to it and no others: its room and the
// work of filling it follow those cells, wherever they stand and in
// whatever order they come.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
namespace detail = wb::detail;
using wb::testing::N;
using wb::testing::T;

namespace {

TEST(SheetCells, ACellInTheLastColumnTakesTheRoomOfOne) {
  wb::Sheet sheet{"S", {}};
  sheet.setCell(0, detail::kMaxColumns - 1, N(1));
  sheet.setCell(detail::kMaxRows - 1, detail::kMaxColumns - 1, N(2));
  EXPECT_EQ(sheet.cellCount(), 2u);
  EXPECT_EQ(sheet.rowCount(), detail::kMaxRows);
  EXPECT_EQ(sheet.columnCount(), detail::kMaxColumns);
  EXPECT_EQ(sheet.rows[0].size(), detail::kMaxColumns);
  EXPECT_EQ(sheet.rows[1].size(), 0u);
  EXPECT_EQ(sheet.cell(0, detail::kMaxColumns - 1), N(1));
  EXPECT_EQ(sheet.cell(detail::kMaxRows - 1, detail::kMaxColumns - 1), N(2));
  EXPECT_EQ(sheet.cell(0, 0), wb::Cell{});
  EXPECT_EQ(sheet.cell(detail::kMaxRows, 0), wb::Cell{});
  std::size_t visited = 0;
  sheet.forEachCell([&](std::size_t, std::size_t, const wb::Cell&) { ++visited; });
  EXPECT_EQ(visited, 2u);
}

// 100,000 cells written in reading order, backwards, column by column, or
// every other row first: the same sheet, each cell moved a few times at
// most; a cell written twice keeps the later value.
TEST(SheetCells, CellsWrittenInAnyOrderGiveTheSameSheetInFewMoves) {
  constexpr std::size_t kRows = 200, kColumns = 500;
  std::vector<std::pair<std::size_t, std::size_t>> reading;
  for (std::size_t r = 0; r < kRows; ++r)
    for (std::size_t c = 0; c < kColumns; ++c) reading.emplace_back(r, c * 7);
  const auto value = [](std::size_t r, std::size_t c) { return N(static_cast<double>(r * 100000 + c)); };
  wb::Sheet expected{"S", {}};
  for (const auto& [r, c] : reading) expected.setCell(r, c, value(r, c));

  auto backwards = reading, byColumn = reading, oddRowsFirst = reading;
  std::reverse(backwards.begin(), backwards.end());
  std::stable_sort(byColumn.begin(), byColumn.end(), [](auto a, auto b) { return a.second < b.second; });
  std::stable_partition(oddRowsFirst.begin(), oddRowsFirst.end(), [](auto p) { return p.first % 2 == 1; });
  const struct {
    const char* name;
    const std::vector<std::pair<std::size_t, std::size_t>>& order;
  } cases[] = {{"reading order", reading},
               {"backwards", backwards},
               {"column by column", byColumn},
               {"odd rows first", oddRowsFirst}};
  for (const auto& c : cases) {
    const std::uint64_t before = wb::SheetRows::movedCells();
    wb::Sheet sheet{"S", {}};
    for (const auto& [r, col] : c.order) sheet.setCell(r, col, T("first"));
    for (const auto& [r, col] : c.order) {
      sheet.setCell(r, col, value(r, col));
      // Reading between writes takes no pass over the sheet.
      ASSERT_EQ(sheet.cell(r, col), value(r, col)) << c.name;
    }
    EXPECT_EQ(sheet, expected) << c.name;
    EXPECT_EQ(sheet.cellCount(), reading.size()) << c.name;
    EXPECT_LE(wb::SheetRows::movedCells() - before, 4 * reading.size()) << c.name;
    std::vector<std::pair<std::size_t, std::size_t>> visited;
    sheet.forEachCell([&](std::size_t r, std::size_t col, const wb::Cell&) { visited.emplace_back(r, col); });
    EXPECT_EQ(visited, reading) << c.name;
  }
}

// The sheet still stands as its rows of cells: lengths run to the last cell
// held, empty cells inside a row read as cells never written, and trimming
// drops the empty cells ending a row and the empty rows ending the sheet.
TEST(SheetCells, RowsReadAsTheVectorsOfCellsTheyStandFor) {
  const wb::Cell E{};
  wb::Sheet sheet{"S", {{N(1), E, T("x")}, {}, {E, E, E, N(4), E}, {E}}};
  EXPECT_EQ(sheet.rowCount(), 4u);
  EXPECT_EQ(sheet.columnCount(), 5u);
  EXPECT_EQ(sheet.rows[0].size(), 3u);
  EXPECT_EQ(sheet.rows[2].size(), 5u);
  EXPECT_EQ(sheet.rows[2], (std::vector<wb::Cell>{E, E, E, N(4), E}));
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{N(1), E, T("x")}, {}, {E, E, E, N(4), E}, {E}}));
  EXPECT_EQ(sheet.cellCount(), 5u);  // the empty cells that end rows 3 and 4 keep their lengths
  detail::trimSheet(sheet);
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{N(1), E, T("x")}, {}, {E, E, E, N(4)}}));
  EXPECT_EQ(sheet.cellCount(), 3u);
  EXPECT_EQ(sheet.columnCount(), 4u);
  sheet.rows[1].push_back(N(7));
  sheet.rows[2][0] = T("y");
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{N(1), E, T("x")}, {N(7)}, {T("y"), E, E, N(4)}}));
  sheet.rows.erase(sheet.rows.begin());
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{N(7)}, {T("y"), E, E, N(4)}}));
}

// Formulas filled down to the sheet's end with an empty text read as empty
// texts before a cell held in their row, and take no room of their own.
TEST(SheetCells, EmptyTextsOfFormulasFilledDownTakeNoRoom) {
  wb::Sheet sheet{"S", {}};
  sheet.setCell(5, detail::kMaxColumns - 1, N(1));
  sheet.setCell(7, 0, N(2));
  sheet.rows.setEmptyTexts({{0, 0, detail::kMaxRows - 1}, {2, 0, detail::kMaxRows - 1}, {3, 5, 5}});
  EXPECT_EQ(sheet.cellCount(), 2u);
  EXPECT_EQ(sheet.cell(5, 0), wb::Cell::fromEmptyText());
  EXPECT_EQ(sheet.cell(5, 1), wb::Cell{});
  EXPECT_EQ(sheet.cell(5, 3), wb::Cell::fromEmptyText());
  EXPECT_EQ(sheet.cell(6, 0), wb::Cell{});  // a row holding nothing
  EXPECT_EQ(sheet.cell(7, 0), N(2));        // content stands over the run
  EXPECT_EQ(sheet.cell(7, 2), wb::Cell{});  // past the row's last cell
  wb::Sheet placed{"S", {}};
  placed.setCell(5, 0, wb::Cell::fromEmptyText());
  placed.setCell(5, 2, wb::Cell::fromEmptyText());
  placed.setCell(5, 3, wb::Cell::fromEmptyText());
  placed.setCell(5, detail::kMaxColumns - 1, N(1));
  placed.setCell(7, 0, N(2));
  EXPECT_EQ(sheet, placed);
}

}  // namespace
