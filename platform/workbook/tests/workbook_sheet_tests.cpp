// A sheet holds the cells written to it and no others: its room and the
// work of filling it follow those cells, wherever they stand and in
// whatever order they come.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
namespace detail = wb::detail;
using wb::testing::N;
using wb::testing::RowOrder;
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

// A workbook's sheets are handed on by moving them: a list of sheets grows
// without copying one, each keeping the cells it held where they stood.
static_assert(std::is_nothrow_move_constructible_v<wb::Sheet>);
static_assert(std::is_nothrow_move_assignable_v<wb::Sheet>);

TEST(SheetCells, AGrowingListOfSheetsMovesThemWithoutCopyingACell) {
  constexpr std::size_t kSheets = 300, kCells = 100;
  std::vector<wb::Sheet> sheets;
  std::vector<const wb::Cell*> cells;
  for (std::size_t k = 0; k < kSheets; ++k) {
    wb::Sheet sheet{"S" + std::to_string(k), {}};
    for (std::size_t c = 0; c < kCells; ++c) sheet.setCell(c / 4, c % 4, N(static_cast<double>(k * kCells + c)));
    cells.push_back(&sheet.cell(0, 0));
    sheets.push_back(std::move(sheet));
  }
  std::size_t inPlace = 0;
  for (std::size_t k = 0; k < kSheets; ++k) inPlace += &sheets[k].cell(0, 0) == cells[k];
  EXPECT_EQ(inPlace, kSheets);
  EXPECT_EQ(sheets.back().cell(24, 3), N(static_cast<double>(kSheets * kCells - 1)));
  const wb::Sheet copy = sheets.front();  // a copy still holds cells of its own
  EXPECT_EQ(copy, sheets.front());
  EXPECT_NE(&copy.cell(0, 0), cells.front());
}

// The blocks a sheet's cells stand in: taken from the front, cut at the end,
// copied and moved, each list keeps the items it holds in order.
TEST(SheetCells, BlocksOfCellsKeepTheirItemsInOrder) {
  using Blocks = detail::BlockList<std::string, 4>;
  Blocks list;
  for (int k = 0; k < 30; ++k) list.push_back(std::to_string(k));
  for (int k = 0; k < 13; ++k) list.pop_front();
  list.erase(list.begin() + 10, list.end());
  const auto items = [](const Blocks& b) { return std::vector<std::string>(b.begin(), b.end()); };
  const std::vector<std::string> expected{"13", "14", "15", "16", "17", "18", "19", "20", "21", "22"};
  EXPECT_EQ(items(list), expected);
  EXPECT_EQ(*std::partition_point(list.begin(), list.end(), [](const std::string& x) { return x < "17"; }), "17");
  list.push_back("x");
  EXPECT_EQ(list.back(), "x");
  EXPECT_EQ(list.size(), 11u);
  Blocks copy = list;
  Blocks moved = std::move(list);
  EXPECT_EQ(items(copy), items(moved));
  EXPECT_TRUE(list.empty());  // NOLINT: a moved-from list is left empty
  while (!moved.empty()) moved.pop_front();
  moved.push_back("y");
  EXPECT_EQ(items(moved), std::vector<std::string>{"y"});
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

// The resident memory the reading of `file` adds, in kilobytes: in this
// process and in the reading child, each its peak over what it had before
// (a fork of this test, so one reading's peaks are not another's).
std::array<long, 2> readingPeaks(const std::filesystem::path& file, std::size_t sheets = 1) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    std::array<long, 2> peaks{-1, -1};
    const long before = self.ru_maxrss;
    try {
      const wb::Workbook book = wb::readWorkbook(file);
      ::getrusage(RUSAGE_SELF, &self);
      ::getrusage(RUSAGE_CHILDREN, &children);
      if (book.sheets.size() == sheets) peaks = {self.ru_maxrss - before, children.ru_maxrss - before};
    } catch (...) {
    }
    const bool written = ::write(fds[1], peaks.data(), sizeof peaks) == static_cast<ssize_t>(sizeof peaks);
    std::_Exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::array<long, 2> peaks{-1, -1};
  if (pid < 0 || ::read(fds[0], peaks.data(), sizeof peaks) != static_cast<ssize_t>(sizeof peaks)) peaks = {-1, -1};
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return peaks;
}

class SheetMemory : public wb::testing::TestFolder {};

// 400,000 cells naming one shared text of 24 characters, four to a row (a
// small file of the shape of one at the cell bound): written backwards or
// shuffled, the rows read as in reading order, and the reading takes no
// more memory in either process than in reading order, within a tenth (and
// a megabyte, the grain of resident pages). The cells written out of order
// are held once, as those in order are. Where the address sanitizer holds
// freed memory back for its checks, the cells are compared alone.
TEST_F(SheetMemory, RowsWrittenInAnyOrderTakeTheMemoryOfReadingOrder) {
  constexpr std::size_t kRows = 100'000, kColumns = 4;
  const std::string text = "a text of 24 characters.";
  const RowOrder orders[] = {RowOrder::Reading, RowOrder::Reverse, RowOrder::Random};
  const auto fileOf = [&](RowOrder order) {
    return dir / ("rows" + std::to_string(static_cast<int>(order)) + ".xlsx");
  };
  // Measured before this process reads any, so that each reading starts alike.
  std::vector<std::array<long, 2>> peaks;
  for (const RowOrder order : orders) {
    wb::testing::writeSharedTextRows(fileOf(order), kRows, kColumns, order, text);
    peaks.push_back(readingPeaks(fileOf(order)));
  }
  for (std::size_t k = 0; k < std::size(orders); ++k) {
    const wb::Workbook book = wb::readWorkbook(fileOf(orders[k]));
    ASSERT_EQ(book.sheets.size(), 1u);
    const wb::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.cellCount(), kRows * kColumns);
    EXPECT_EQ(sheet.rowCount(), kRows);
    std::size_t visited = 0;
    sheet.forEachCell([&](std::size_t r, std::size_t c, const wb::Cell& cell) {
      if (r * kColumns + c == visited && cell == wb::Cell::fromText(text)) ++visited;
    });
    EXPECT_EQ(visited, kRows * kColumns) << k;
    ASSERT_GT(peaks[k][0], 0);
    ASSERT_GT(peaks[k][1], 0);
    if (detail::kAddressSanitizer) continue;
    for (std::size_t p = 0; p < 2; ++p)
      EXPECT_LE(peaks[k][p], peaks[0][p] + peaks[0][p] / 10 + 1024)
          << (p == 0 ? "this process" : "the reading child") << ", order " << k;
  }
}

// 396,000 numbers on one sheet or over 33: however many sheets hold the
// cells, the reading takes the memory of the cells in both processes, within
// a tenth (and a megabyte, the grain of resident pages): no sheet read is
// copied while the next is added.
TEST_F(SheetMemory, ManySheetsTakeTheMemoryOfTheirCells) {
  constexpr std::size_t kCells = 396'000, kColumns = 4;
  const struct {
    std::size_t sheets;
    std::filesystem::path file;
  } cases[] = {{1, dir / "one.xlsx"}, {33, dir / "many.xlsx"}};
  std::vector<std::array<long, 2>> peaks;
  for (const auto& c : cases) {
    wb::testing::writeNumberSheets(c.file, c.sheets, kCells / kColumns / c.sheets, kColumns);
    peaks.push_back(readingPeaks(c.file, c.sheets));
  }
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const wb::Workbook book = wb::readWorkbook(cases[k].file);
    ASSERT_EQ(book.sheets.size(), cases[k].sheets);
    std::size_t cells = 0;
    for (const wb::Sheet& sheet : book.sheets) cells += sheet.cellCount();
    EXPECT_EQ(cells, kCells);
    EXPECT_EQ(book.sheets.back().cell(0, 3), N(1));
    ASSERT_GT(peaks[k][0], 0);
    ASSERT_GT(peaks[k][1], 0);
    if (detail::kAddressSanitizer) continue;
    for (std::size_t p = 0; p < 2; ++p)
      EXPECT_LE(peaks[k][p], peaks[0][p] + peaks[0][p] / 10 + 1024)
          << (p == 0 ? "this process" : "the reading child") << ", " << cases[k].sheets << " sheets";
  }
}

// A place written twice holds one cell and counts once: 4,000,000 places,
// as many as a workbook may hold, one of them written a second time, read.
TEST_F(SheetMemory, APlaceWrittenTwiceCountsOnceAtTheBound) {
  constexpr std::size_t kColumns = 4, kRows = detail::kMaxCells / kColumns;
  const auto cell = [](const std::string& at) { return "<c r=\"" + at + "\" t=\"s\"><v>0</v></c>"; };
  const std::filesystem::path file = dir / "twice.xlsx";
  wb::testing::writeSheetsOfRows(file, 1, wb::testing::rowsInOrder(kRows, RowOrder::Reading),
                                 [&](std::size_t r) {
                                   std::string row = wb::testing::rowOfCells(r, kColumns, cell);
                                   if (r == 1) row.insert(row.size() - 6, "<c r=\"B1\"><v>2</v></c>");
                                   return row;
                                 },
                                 {"text"});
  wb::Workbook book;
  ASSERT_EQ(wb::testing::refusalFrom([&] { book = wb::readWorkbook(file); }), "read");
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].cellCount(), detail::kMaxCells);
  EXPECT_EQ(book.sheets[0].cell(0, 1), N(2));
  EXPECT_EQ(book.sheets[0].cell(kRows - 1, kColumns - 1), T("text"));
}

}  // namespace
