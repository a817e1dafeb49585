/*
 * Checks the titles or row codes a sheet carries against the layout its reader expects, and turns
 * each difference into one line of a message. Folded and UnitKey reduce texts to keys that ignore
 * case, blanks, brackets and unit spelling. Split and SameTitle use those keys to judge one
 * column, and CompareColumns applies that judgment across a range. The weather, soil and crop
 * checks gather LayoutProblems, which GoOnWithSheet shows with a Yes/No question. DropFirstRow and
 * GridCells::restore rewrite a grid's cells in one batch.
 */
#include "main/window/files/SheetLayout.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "main/window/GridTitles.h"
#include "main/window/files/CropWorkbook.h"

namespace qelm::window {

using platform::Grid;
using platform::kLineBreak;

namespace {

// Letters and digits in lower case; superscript two and three as digits;
// blanks, brackets, signs such as "°", "%" and "/" and other letters outside
// ASCII drop out.
std::string Folded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    // A lead byte 0xC2 always consumes the byte after it, so a sign written with it leaves nothing
    // and its second byte is never read as a character of its own.
    if (ch == 0xC2 && i + 1 < text.size()) {  // "²" and "³" in UTF-8
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next == 0xB2 || next == 0xB3) out += next == 0xB2 ? '2' : '3';
      ++i;
      continue;
    }
    if (ch == 0xB2 || ch == 0xB3) {  // the same in an 8-bit code page
      out += ch == 0xB2 ? '2' : '3';
      continue;
    }
    // Bytes from 0x80 up fail the second test, so a letter outside ASCII leaves no trace. For
    // example, "Tmax (°C)" folds to "tmaxc".
    if (std::isalnum(ch) && ch < 0x80) out += static_cast<char>(std::tolower(ch));
  }
  return out;
}

// A unit as its letters and digits, with the usual spellings of degrees
// Celsius and per cent made one.
std::string UnitKey(std::string_view unit) {
  std::string key = Folded(unit);
  // Longer prefixes come first, or "degreesc" would lose only "deg" and leave "reesc". A prefix is
  // dropped only when something follows it, so "deg" alone stays "deg".
  for (const std::string_view prefix : {"degrees", "degree", "deg", "grad"})
    if (key.starts_with(prefix) && key.size() > prefix.size()) {
      key.erase(0, prefix.size());
      break;
    }
  if (key == "celsius") key = "c";
  // "%" already folds to nothing, so clearing these spellings makes "(%)" and "(percent)" give the
  // same empty key.
  if (key == "percent" || key == "pct") key.clear();
  // A daily quantity may say so: "mm/day", "MJ m-2 d-1".
  for (const std::string_view perDay : {"perday", "day1", "day", "d1"})
    if (key.size() > perDay.size() && key.ends_with(perDay)) {
      key.erase(key.size() - perDay.size());
      break;
    }
  return key;
}

struct Title {
  std::string name, unit;  // folded name; unit key
  bool bracketed = false;  // the unit was written in brackets
};

// The name stops at the first "(" or "[", and the unit is everything from that bracket on. For
// example, "Tmax(°C)" gives {"tmax", "c", true}. A title without a bracket has an empty unit.
Title Split(std::string_view title) {
  const auto open = title.find_first_of("([");
  if (open == std::string_view::npos) return {Folded(title), {}, false};
  return {Folded(title.substr(0, open)), UnitKey(title.substr(open)), true};
}

// "Radiation" names "Rad"; a one- or two-letter name ("n") only itself.
bool SameName(const std::string& found, const std::string& expected) {
  // The minimum length keeps a short expected name from matching every longer name that begins
  // with it.
  constexpr std::size_t kShortestPrefix = 3;
  return found == expected || (expected.size() >= kShortestPrefix && found.starts_with(expected));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// `expected` as the message names it, quotes included.
std::string ColumnHolds(int column, const std::string& found, const std::string& expected) {
  const std::string holds = found.empty() ? "has no title" : "holds " + Quoted(found);
  return "column " + std::to_string(column) + " " + holds + " where " + expected + " is expected";
}

// Columns first..last of `titles` (column 1 first) against the layout.
void CompareColumns(const std::vector<std::string>& titles, const char* const* expected, int first, int last,
                    LayoutProblems& problems) {
  for (int c = first; c <= last; ++c) {
    // A column past the end of the row counts as an empty title and is reported as having no
    // title. `expected` must reach column `last`.
    const std::string found = c <= static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(c - 1)] : "";
    if (!SameTitle(found, expected[c - 1])) problems.push_back(ColumnHolds(c, found, Quoted(expected[c - 1])));
  }
}

std::vector<std::string> RowTexts(const Grid& grid, int row) {
  std::vector<std::string> texts;
  const int last = grid.lastDataCol();
  for (int c = 1; c <= last; ++c) texts.push_back(grid.text(c, row));
  return texts;
}

// The column of `row` that holds `code`, if any other than column 3 does.
std::optional<int> ColumnHoldingCode(const Grid& sheet, int row, const std::string& code) {
  const int last = sheet.lastDataCol();
  // Both sides are folded, so "lai" and "LAI " match. The first such column wins.
  for (int c = 1; c <= last; ++c)
    if (c != 3 && Folded(sheet.text(c, row)) == Folded(code)) return c;
  return std::nullopt;
}

// At most this many problem lines are shown. The rest are only counted.
constexpr std::size_t kMostProblemsShown = 6;

}  // namespace

bool SameTitle(std::string_view found, std::string_view expected) {
  const Title want = Split(expected);
  const Title got = Split(found);
  // A bracketed title matches when its unit is empty, as in "Tmax ()", or equal to the expected
  // unit. A different unit never matches.
  if (got.bracketed) return SameName(got.name, want.name) && (got.unit.empty() || got.unit == want.unit);
  // No brackets: the name alone, the name with its unit after it ("Tmax
  // degC"), or a longer form of the name ("Radiation").
  if (got.name == want.name) return true;
  if (!got.name.starts_with(want.name)) return false;
  const std::string rest = got.name.substr(want.name.size());
  // "Tmax degC" against "Tmax(°C)" leaves "degc", whose key "c" is the expected unit. "Radiation"
  // against "Rad" leaves "iation", which is no unit, so it matches through SameName.
  return UnitKey(rest) == want.unit || SameName(got.name, want.name);
}

LayoutProblems WeatherTitleProblems(const std::vector<std::string>& titles) {
  LayoutProblems problems;
  // A row of nothing but empty titles gives no problems. So does a row with no titles at all,
  // since all_of is true for it.
  if (std::all_of(titles.begin(), titles.end(), [](const std::string& t) { return t.empty(); })) return problems;
  CompareColumns(titles, kWeatherTitles, 2, 5, problems);
  const auto title = [&](std::size_t c) { return c <= titles.size() ? titles[c - 1] : std::string{}; };
  // Columns 6 and 7 are checked together whenever either of them has a title.
  if (!title(6).empty() || !title(7).empty()) CompareColumns(titles, kWeatherTitles, 6, 7, problems);
  return problems;
}

LayoutProblems WeatherLayoutProblems(const Grid& sheet) { return WeatherTitleProblems(RowTexts(sheet, 1)); }

// The first cell holds text that the grid does not give as a value.
bool IsSoilTitleRow(const Grid& sheet) { return !sheet.text(1, 1).empty() && !sheet.value(1, 1); }

LayoutProblems SoilLayoutProblems(const Grid& sheet) {
  constexpr int kSoilColumns = 13;
  LayoutProblems problems;
  if (IsSoilTitleRow(sheet)) {
    CompareColumns(RowTexts(sheet, 1), kSoilTitles, 1, kSoilColumns, problems);
  } else if (const int last = sheet.lastDataCol(); last > kSoilColumns) {
    problems.push_back("it holds values in " + std::to_string(last) + " columns where a soil layer has " +
                       std::to_string(kSoilColumns) + " (" + kSoilTitles[0] + " to " + kSoilTitles[kSoilColumns - 1] +
                       "); columns after " + std::to_string(kSoilColumns) +
                       " are not read, and a column added among the first " + std::to_string(kSoilColumns) +
                       " moves every later value to the wrong quantity");
  }
  return problems;
}

LayoutProblems CropLayoutProblems(const Grid& sheet) {
  // This first line explains the lines after it. It is dropped at the end when no real difference
  // follows, so an empty list always means no problem.
  LayoutProblems problems{"the values are read from column 1, the codes of the rows from column 3"};
  for (const auto& [row, code] : CropRowCodes()) {
    const std::string found = sheet.text(3, row);
    // An empty code cell is passed over, so a sheet of values only has nothing to compare.
    if (found.empty() || Folded(found) == Folded(code)) continue;
    std::string line = "row " + std::to_string(row) + ", " + ColumnHolds(3, found, "the code " + Quoted(code));
    if (const auto c = ColumnHoldingCode(sheet, row, code)) line += " (column " + std::to_string(*c) + " holds it)";
    problems.push_back(line);
  }
  if (problems.size() == 1) problems.clear();
  return problems;
}

void DropFirstRow(Grid& sheet) {
  std::vector<std::pair<std::pair<int, int>, platform::Cell>> moved;
  std::vector<std::pair<int, int>> cleared;
  // Keys are (row, column). Every cell from row 1 and column 1 on is cleared. Cells in row 0 or
  // column 0 are left alone.
  for (const auto& [key, cell] : sheet.cells()) {
    // Targets are collected before any write, so the loop never changes the cells it is walking.
    if (key.first >= 2) moved.emplace_back(std::pair{key.first - 1, key.second}, cell);
    if (key.first >= 1 && key.second >= 1) cleared.push_back(key);
  }
  Grid::Batch batch(sheet);
  for (const auto& [row, col] : cleared) {
    sheet.setText(col, row, "");
    sheet.setCellType(col, row, platform::CellType::General);
  }
  for (const auto& [key, cell] : moved) {
    const auto [row, col] = key;
    // Number, text and type move with a cell. Back colour and font size are not written here.
    if (cell.number)
      sheet.setNumber(col, row, *cell.number, cell.text);
    else
      sheet.setText(col, row, cell.text);
    sheet.setCellType(col, row, cell.type);
  }
}

std::string SheetOfFile(const std::string& kind, const std::string& sheet, const std::string& file) {
  return "The " + kind + " sheet " + Quoted(sheet) + " of " + Quoted(file);
}

bool GoOnWithSheet(platform::Services& services, const std::string& what, const LayoutProblems& problems) {
  if (problems.empty()) return true;
  std::string text = what + " is not laid out as the program reads it (by position):";
  // With 8 problems, 6 lines are shown, each ending in ";", followed by "and 2 more.". A blank
  // line and the question come next. Only a Yes answer returns true.
  for (std::size_t i = 0; i < problems.size() && i < kMostProblemsShown; ++i) text += kLineBreak + problems[i] + ";";
  if (problems.size() > kMostProblemsShown)
    text += kLineBreak + std::string("and ") + std::to_string(problems.size() - kMostProblemsShown) + " more.";
  text += std::string(2, kLineBreak) + "Use it as it is?";
  return services.dialogs.message({text, platform::MsgButtons::YesNo, platform::MsgIcon::Question}) ==
         platform::MsgResult::Yes;
}

void GridCells::restore(Grid& grid) const {
  Grid::Batch batch(grid);
  // Cells made after the copy was taken are cleared too, so the grid ends exactly as it was
  // remembered.
  grid.clearAll();
  for (const auto& [key, cell] : cells_) {
    const auto [row, col] = key;
    if (cell.number)
      grid.setNumber(col, row, *cell.number, cell.text);
    else
      grid.setText(col, row, cell.text);
    // A button cell gets its caption through setButton instead of a plain type.
    if (cell.type == platform::CellType::Button)
      grid.setButton(col, row, cell.buttonCaption);
    else
      grid.setCellType(col, row, cell.type);
    // Colour and font are only set when they were remembered, and otherwise stay as clearAll
    // leaves them.
    if (cell.backColor) grid.setBackColor(col, row, *cell.backColor);
    if (cell.fontSize) grid.setFontSize(col, row, *cell.fontSize);
  }
}

}  // namespace qelm::window
