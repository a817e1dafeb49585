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
std::array<long, 2> readingPeaks(const std::filesystem::path& file) {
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
      if (book.sheets.size() == 1) peaks = {self.ru_maxrss - before, children.ru_maxrss - before};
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

}  // namespace
