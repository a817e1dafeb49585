#pragma once
// The weather, soil and crop sheets are read by position. Before a sheet is
// used, the titles (weather, soil) or row codes (crop) it carries are
// compared with those of the layout, ignoring case, blanks and how a unit is
// written; where they differ the user is told which column holds which
// title and what was expected, and decides whether to go on.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/grid/Grid.h"
#include "platform/services/Services.h"

namespace qelm::window {

// True when a title found in a sheet names the expected one: the same name
// (or a longer form of it, "Radiation" for "Rad") with the same unit or
// none, whatever the case, blanks and brackets ("tmax [°C]", "Tmax degC" and
// "TMAX" all name "Tmax(°C)").
bool SameTitle(std::string_view found, std::string_view expected);

// One difference, as a line of the message: "column 6 holds "Wind (m/s)"
// where "RHmax (%)" is expected".
using LayoutProblems = std::vector<std::string>;

// The title row of a weather sheet, column 1 first, against the columns the
// weather reader takes: 2 to 5, and 6 and 7 unless both are empty (no
// humidity columns). Column 1 (the day, which the row gives) is not read,
// and a row without any title has nothing to compare.
LayoutProblems WeatherTitleProblems(const std::vector<std::string>& titles);
// The same for row 1 of a weather sheet imported into a grid.
LayoutProblems WeatherLayoutProblems(const platform::Grid& sheet);

// The first row of a soil sheet when it is a title row (its first cell is
// not a number), against the 13 soil titles; for a sheet without a title
// row, values beyond column 13.
bool IsSoilTitleRow(const platform::Grid& sheet);
LayoutProblems SoilLayoutProblems(const platform::Grid& sheet);
// Moves every row of the grid from row 2 on up by one, dropping row 1.
void DropFirstRow(platform::Grid& sheet);

// The codes of column 3 of a crop sheet against those of its rows; a sheet
// whose column 3 is empty (values only) has nothing to compare.
LayoutProblems CropLayoutProblems(const platform::Grid& sheet);

// Shows the problems of `what` (a sentence naming the sheet and its file)
// with Yes and No; true when the user goes on with the sheet as it is.
// Nothing is asked when there is no problem.
bool GoOnWithSheet(platform::Services& services, const std::string& what, const LayoutProblems& problems);

// "The weather sheet "QELM" of "/data/w.xlsx"": names a sheet in messages.
std::string SheetOfFile(const std::string& kind, const std::string& sheet, const std::string& file);

// The cells of a grid, to be put back when the user stops after an import.
class GridCells {
 public:
  explicit GridCells(const platform::Grid& grid) : cells_(grid.cells()) {}
  // Replaces every cell of the grid with the remembered ones.
  void restore(platform::Grid& grid) const;

 private:
  std::map<std::pair<int, int>, platform::Cell> cells_;
};

}  // namespace qelm::window
