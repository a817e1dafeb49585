#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/grid/Grid.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/services/Paths.h"

using namespace qelm::platform;

namespace {

std::filesystem::path fixture(const char* name) { return std::filesystem::path(QELM_FIXTURES) / name; }

}  // namespace

TEST(Grid, CellsOutsideTheGridReadEmptyAndWritingGrowsIt) {
  Grid g("spr", 7, 10);
  EXPECT_EQ(g.text(100, 5000), "");
  g.setText(9, 12, "x");
  EXPECT_EQ(g.maxCols(), 9);
  EXPECT_EQ(g.maxRows(), 12);
  EXPECT_EQ(g.lastDataRow(), 12);
  EXPECT_EQ(g.lastDataCol(), 9);
}

TEST(Grid, ANegativeZeroShowsAsZero) {
  const NumberFormat comma(',');
  Grid g("spr", 3, 3);
  g.setNumberFormat(&comma);
  const double values[] = {-0.0, std::round(-0.4) / 10, 0.0};
  for (double v : values) {
    g.setNumber(1, 1, v);
    EXPECT_EQ(g.text(1, 1), "0") << v;
    EXPECT_FALSE(std::signbit(*g.value(1, 1))) << v;
  }
  g.setNumber(1, 1, -0.5);
  EXPECT_EQ(g.text(1, 1), "-0,5");
}

TEST(Grid, ValuesAreNumbersOrTextsReadWithTheRegionalRules) {
  const NumberFormat comma(',');
  Grid g("spr", 3, 3);
  g.setNumberFormat(&comma);
  g.setText(1, 1, "2,5");
  g.setText(2, 1, "2.5");
  g.setNumber(3, 1, 0.25);
  EXPECT_EQ(*g.value(1, 1), 2.5);
  EXPECT_FALSE(g.value(2, 1).has_value());
  EXPECT_EQ(g.text(3, 1), "0,25");
  EXPECT_EQ(*g.value(3, 1), 0.25);
  g.setNumber(1, 2, static_cast<double>(2.3f), comma.formatSingle(2.3f));
  EXPECT_EQ(g.text(1, 2), "2,3");
  EXPECT_EQ(*g.value(1, 2), static_cast<double>(2.3f));  // the value itself, not its text
  g.setText(3, 1, "word");                               // typing replaces the number
  EXPECT_FALSE(g.value(3, 1).has_value());
}

TEST(Grid, HeaderCellsDoNotCountAsData) {
  Grid g("spr", 5, 5);
  g.setText(1, 0, "DOY");
  g.setText(0, 3, "Event");
  EXPECT_EQ(g.lastDataRow(), 0);
  EXPECT_EQ(g.lastDataCol(), 0);
  g.setText(2, 4, "1");
  EXPECT_EQ(g.lastDataRow(), 4);
  EXPECT_EQ(g.lastDataCol(), 2);
}

TEST(Grid, ClearingBlanksTheDataAndKeepsHeadersTypesAndLooks) {
  Grid g("spr", 20, 400);
  g.setText(1, 0, "DOY");
  g.setText(3, 250, "7");
  g.setNumber(20, 400, 1);
  g.setBackColor(2, 2, {192, 255, 255});
  g.setText(2, 2, "keep look");
  g.setCellType(4, 4, CellType::Integer);
  g.clearData();
  EXPECT_EQ(g.lastDataRow(), 0);
  EXPECT_EQ(g.text(1, 0), "DOY");
  EXPECT_EQ(*g.backColor(2, 2), (Rgb{192, 255, 255}));
  EXPECT_EQ(g.cellType(4, 4), CellType::Integer);
}

TEST(Grid, ClearRangeTouchesOnlyItsBlock) {
  Grid g("spr", 10, 10);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) g.setText(c, r, "v");
  g.clearRange(2, 2, 3, 3);
  EXPECT_EQ(g.text(1, 2), "v");
  EXPECT_EQ(g.text(2, 2), "");
  EXPECT_EQ(g.text(3, 3), "");
  EXPECT_EQ(g.text(4, 3), "v");
  EXPECT_EQ(g.text(2, 4), "v");
}

TEST(Grid, OnlyButtonCellsRaiseButtonClicked) {
  Grid g("sprFitting", 9, 500);
  std::vector<std::pair<int, int>> clicks;
  g.onButtonClicked = [&](int c, int r, bool down) {
    EXPECT_TRUE(down);
    clicks.emplace_back(c, r);
  };
  g.setButton(1, 3, "Comb. # 3");
  g.clickButton(1, 3);
  g.clickButton(2, 3);
  EXPECT_EQ(g.buttonCaption(1, 3), "Comb. # 3");
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST(Grid, ABatchNotifiesOnceAndSingleCellsNotifyTheirCell) {
  Grid g("spr", 5, 5);
  int structural = 0;
  std::vector<std::pair<int, int>> cells;
  g.subscribe([&] { ++structural; });
  g.subscribeCells([&](int c, int r) { cells.emplace_back(c, r); });
  g.setText(2, 3, "a");
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 3}}));
  {
    Grid::Batch b(g);
    for (int i = 1; i <= 5; ++i) g.setText(1, i, "x");
  }
  EXPECT_EQ(structural, 1);
  EXPECT_EQ(cells.size(), 1u);
}

TEST(Grid, ColumnWidthsAndRowHeightsHaveDefaults) {
  Grid g("spr", 5, 5);
  EXPECT_EQ(g.colWidth(3), Grid::kDefaultColWidth);
  g.setColWidth(0, 6);
  g.setRowHeight(0, 30);
  EXPECT_EQ(g.colWidth(0), 6);
  EXPECT_EQ(g.rowHeight(0), 30);
}

TEST(GridWorkbook, AGridWrittenReadsBackIdentically) {
  Grid g("sprOut", 4, 4);
  g.setText(0, 0, "header not exported");
  g.setText(1, 1, "DOY");
  g.setText(2, 1, "LAI, m2/m2");
  g.setNumber(1, 2, 121);
  g.setNumber(2, 2, 0.1);
  g.setText(1, 3, "12");
  g.setCellType(1, 3, CellType::Integer);  // a typed number in an integer cell
  g.setText(2, 3, "007");                  // a general cell keeps its text
  g.setNumber(4, 4, -1.5e-7);
  const auto path = (workingFolder() / "roundtrip.xlsx").string();
  std::string error;
  ASSERT_TRUE(exportGridToWorkbook(g, path, "QELM", error)) << error;

  WorkbookFile file(path);
  ASSERT_EQ(file.test(), 1);
  std::vector<std::string> names;
  int count = 0;
  ASSERT_TRUE(file.sheetList(names, count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names, std::vector<std::string>{"QELM"});
  Grid back("back", 2, 2);
  ASSERT_TRUE(file.importSheet(back, 0));
  EXPECT_EQ(back.text(1, 1), "DOY");
  EXPECT_EQ(back.text(2, 1), "LAI, m2/m2");
  EXPECT_EQ(*back.value(1, 2), 121);
  EXPECT_EQ(*back.value(2, 2), 0.1);
  EXPECT_EQ(*back.value(1, 3), 12);
  EXPECT_EQ(back.text(2, 3), "007");
  EXPECT_EQ(*back.value(4, 4), -1.5e-7);
  EXPECT_EQ(back.text(0, 0), "");
  EXPECT_EQ(back.lastDataRow(), 4);
  EXPECT_EQ(back.lastDataCol(), 4);
}

TEST(GridWorkbook, LegacyAndOpenDocumentSheetsImport) {
  for (const char* name : {"sample.xls", "sample.ods"}) {
    WorkbookFile file(fixture(name).string());
    ASSERT_EQ(file.test(), 1) << name << ": " << file.error();
    std::vector<std::string> names;
    int count = 0;
    ASSERT_TRUE(file.sheetList(names, count));
    EXPECT_EQ(names, (std::vector<std::string>{"Weather", "Crop", "Notes"})) << name;
    Grid g("sprWeather", 7, 366);
    ASSERT_TRUE(file.importSheet(g, 0));
    EXPECT_EQ(g.text(1, 1), "DOY") << name;
    EXPECT_EQ(*g.value(1, 2), 121) << name;
    EXPECT_EQ(*g.value(3, 3), -1.75) << name;
    EXPECT_EQ(g.text(2, 4), "") << name;
    EXPECT_EQ(g.maxRows(), 366) << name;  // the grid keeps its size
    EXPECT_FALSE(file.importSheet(g, 3)) << name;
    EXPECT_EQ(g.text(1, 1), "DOY") << name;  // a failed import changes nothing
  }
}

// A season of weather with one stray cell in the last column (XFD) opens
// at the cost of its cells: the grid holds them and no more, however far
// the stray cell stands from the others.
TEST(GridWorkbook, AStrayCellInTheLastColumnCostsOneCell) {
  Grid g("sprWeather", 7, 366);
  for (int row = 1; row <= 366; ++row)
    for (int col = 1; col <= 7; ++col) g.setNumber(col, row, row * 10 + col);
  g.setText(16384, 200, "stray");
  const auto path = (workingFolder() / "stray.xlsx").string();
  std::string error;
  ASSERT_TRUE(exportGridToWorkbook(g, path, "Weather", error)) << error;

  WorkbookFile file(path);
  Grid back("sprWeather", 7, 366);
  ASSERT_TRUE(file.importSheet(back, 0)) << file.error();
  EXPECT_EQ(back.cells().size(), std::size_t{366 * 7 + 1});
  EXPECT_EQ(back.maxCols(), 16384);
  EXPECT_EQ(back.lastDataCol(), 16384);
  EXPECT_EQ(back.text(16384, 200), "stray");
  EXPECT_EQ(*back.value(7, 366), 3667);
  EXPECT_EQ(back.text(16383, 200), "");
}

TEST(GridWorkbook, ACorruptFileFailsTheTestWithAReason) {
  const auto path = workingFolder() / "broken.xlsx";
  std::ofstream(path) << "PK\x03\x04 this is not a whole zip package";
  WorkbookFile file(path.string());
  EXPECT_EQ(file.test(), 0);
  EXPECT_FALSE(file.error().empty());
  Grid g("spr", 3, 3);
  g.setText(1, 1, "kept");
  EXPECT_FALSE(file.importSheet(g, 0));
  EXPECT_EQ(g.text(1, 1), "kept");
}

TEST(GridWorkbook, AnUnwritableTargetIsReported) {
  Grid g("spr", 1, 1);
  g.setText(1, 1, "x");
  std::string error;
  EXPECT_FALSE(exportGridToWorkbook(g, (workingFolder() / "no-such-folder" / "out.xlsx").string(), "QELM", error));
  EXPECT_FALSE(error.empty());
}
