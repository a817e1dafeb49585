/*
 * Opens weather and soil workbooks into their grids through the window's file dialog. Each keeps a
 * copy of the grid's cells, so a sheet the user turns down after the layout check is put back.
 * After each import the matching Aggiusta function sets the grid's titles, widths, fonts and cell
 * kinds again, and the tab switches to that grid. The report command saves the hidden output grid
 * as a workbook, unless the last run's report holds no variable column.
 */
#include "main/window/files/WeatherSoilFiles.h"

#include <array>
#include <string>

#include "main/window/GridTitles.h"
#include "main/window/Utilities.h"
#include "main/window/files/SheetLayout.h"
#include "main/window/frmMain.h"

namespace qelm::window {

using namespace qelm::platform;

void OpenWeather(frmMain& f) {
  Grid& g = f.sprWeather;
  const GridCells before(g);
  std::string fileName, sheet;
  OpenWorkbookIntoGrid(g, f.CommonDialog1, "Weather", fileName, f.services(), &sheet);
  // A sheet the user does not want after all leaves the grid as it was.
  if (!sheet.empty() && !GoOnWithSheet(f.services(), SheetOfFile("weather", sheet, fileName), WeatherLayoutProblems(g)))
    before.restore(g);
  // The weather titles and look are set again even when the import was cancelled or restored.
  AggiustaGrigliaMeteo(f);
  f.SSTab1.setTab(kTabWeather);
}

void AggiustaGrigliaMeteo(frmMain& f) {
  Grid& g = f.sprWeather;
  Grid::Batch batch(g);
  SetWeatherTitles(g, 0);
  g.setColWidth(1, 8);
  for (int c = 2; c <= 7; ++c) g.setColWidth(c, 12);
  // Font size 9 covers columns 0 to 7 and rows 0 to 365; column 1 is made narrower than the six
  // data columns.
  for (int c = 0; c <= 7; ++c)
    for (int r = 0; r <= 365; ++r) g.setFontSize(c, r, 9);
}

void OpenSoil(frmMain& f) {
  Grid& g = f.sprSoilPhysics;
  // The import writes row 0 too, so the grid's own titles, column widths and header height are
  // kept here and put back after it, whatever sheet was read.
  std::array<std::string, 14> titles;
  std::array<double, 14> widths{};
  for (int c = 0; c <= 13; ++c) {
    titles[static_cast<std::size_t>(c)] = g.text(c, 0);
    widths[static_cast<std::size_t>(c)] = g.colWidth(c);
  }
  const double headerHeight = g.rowHeight(0);
  const GridCells before(g);
  std::string fileName, sheet;
  OpenWorkbookIntoGrid(g, f.CommonDialog1, "Soil physics", fileName, f.services(), &sheet);
  if (!sheet.empty()) {
    if (!GoOnWithSheet(f.services(), SheetOfFile("soil", sheet, fileName), SoilLayoutProblems(g)))
      before.restore(g);
    else if (IsSoilTitleRow(g))
      DropFirstRow(g);  // the grid's header row holds the titles; layers start in row 1
  }
  {
    Grid::Batch batch(g);
    for (int c = 0; c <= 13; ++c) {
      g.setText(c, 0, titles[static_cast<std::size_t>(c)]);
      g.setColWidth(c, widths[static_cast<std::size_t>(c)]);
    }
    g.setRowHeight(0, headerHeight);
  }
  AggiustaGrigliaSuolo(f);
  f.SSTab1.setTab(kTabSoil);
}

void AggiustaGrigliaSuolo(frmMain& f) {
  Grid& g = f.sprSoilPhysics;
  Grid::Batch batch(g);
  for (int c = 0; c <= 13; ++c)
    for (int r = 0; r <= 40; ++r) g.setFontSize(c, r, 8);
  // Columns 9 and 13 and the header row grow from their current size instead of being set to a
  // fixed one.
  g.setColWidth(9, g.colWidth(9) + 0.1);
  g.setColWidth(13, g.colWidth(13) + 0.1);
  g.setRowHeight(0, g.rowHeight(0) + 0.4);
  f.MarkMandatorySoilCells();
  // Only cells in rows 1 to 20 that hold text become number cells; empty cells keep their kind.
  for (int r = 1; r <= 20; ++r) {
    for (int c = 1; c <= 13; ++c)
      if (!g.text(c, r).empty()) g.setCellType(c, r, CellType::Float);
  }
}

namespace {

bool AnyReportVariableTicked(const frmMain& f) {
  for (const auto& [i, box] : f.chkReport)
    if (box.value() == 1) return true;
  return false;
}

}  // namespace

void SaveReport(frmMain& f) {
  const Grid& report = f.sprOutputNotVisible;
  // A run's report holds "DOY", "Date" and then the title of each ticked
  // variable in row 1: without a variable it has no rows to save.
  if (!report.text(1, 1).empty() && report.text(3, 1).empty()) {
    std::string text = messages::kNoReportVariables;
    // When a box is ticked but the report has no variable column, the report came from a run
    // before the tick, so a second message follows after a line break.
    if (AnyReportVariableTicked(f)) text += kLineBreak + std::string(messages::kRunForTickedVariables);
    f.services().dialogs.message({text, MsgButtons::OK, MsgIcon::Exclamation});
    return;
  }
  SaveGridAsWorkbook(f.sprOutputNotVisible, f.CommonDialog1, "Report", f.services());
}

}  // namespace qelm::window
