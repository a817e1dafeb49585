#include "main/window/Utilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <system_error>

#include "platform/grid/GridWorkbook.h"

namespace qelm::window {

namespace {

using platform::kLineBreak;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A name that mentions a workbook extension anywhere is tried as a workbook
// (so "weather.xls.bak" gets the workbook test and its message); any other
// name is not imported.
bool namesAWorkbook(const std::string& name) {
  const std::string l = lower(name);
  return l.find(".xls") != std::string::npos || l.find(".ods") != std::string::npos ||
         l.find(".csv") != std::string::npos;
}

// The name that will be written: ".xlsx" added unless present; a legacy
// ".xls" name becomes ".xlsx", the format actually written.
std::string workbookTarget(const std::string& name) {
  const std::string l = lower(name);
  if (l.ends_with(".xlsx")) return name;
  if (l.ends_with(".xls")) return name + "x";
  return name + ".xlsx";
}

std::string sheetQuestion(const std::vector<std::string>& names) {
  std::string prompt = "Found " + std::to_string(names.size()) + " sheets";
  prompt += std::string(2, kLineBreak);
  for (std::size_t k = 0; k < names.size(); ++k) prompt += std::to_string(k + 1) + ")  " + names[k] + kLineBreak;
  prompt += std::string(2, kLineBreak);
  prompt += "please, select the number of the sheet";
  return prompt;
}

// Whole-number cells become integer cells (within the 16-bit range; other
// cells keep their type).
void markIntegerCells(Grid& grid) {
  const int lastCol = grid.lastDataCol(), lastRow = grid.lastDataRow();
  std::vector<std::pair<int, int>> whole;
  for (const auto& [key, cell] : grid.cells()) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || row > lastRow || col > lastCol) continue;
    const auto v = grid.value(col, row);
    if (!v) continue;
    const auto i = platform::toInt16(*v);
    if (i && static_cast<double>(*i) == *v) whole.emplace_back(col, row);
  }
  // Column by column, each from the top, so the active cell ends where the
  // grid's own scan would leave it.
  std::sort(whole.begin(), whole.end());
  Grid::Batch batch(grid);
  for (auto [col, row] : whole) {
    grid.setActiveCell(col, row);
    grid.setCellType(col, row, platform::CellType::Integer);
  }
}

// Asks before a file of that name is replaced: true when there is none or
// the user agrees.
bool MayReplace(const std::string& target, platform::Dialogs& dialogs) {
  std::error_code ec;
  if (!std::filesystem::exists(target, ec)) return true;
  const std::string question =
      "File already exists  " + std::string(2, kLineBreak) + target + std::string(3, kLineBreak) + "Save anyway? (Y/N)";
  return dialogs.message({question, platform::MsgButtons::YesNo}) == platform::MsgResult::Yes;
}

}  // namespace

void ClearGrid(Grid& grid) { grid.clearData(); }

void SaveGridAsWorkbook(Grid& grid, FileDialog& dialog, const std::string& kind, Services& services) {
  const std::string remembered = dialog.fileName;
  dialog.fileName = kSavePattern;
  dialog.dialogTitle = "QELM - Save a " + kind + " file";
  dialog.filter = kSaveWorkbookFilter;
  if (!dialog.showSave()) return;  // the dialog keeps the pattern
  const std::string name = dialog.fileName;
  if (name.empty()) {
    dialog.fileName = remembered;
    return;
  }
  const std::string target = workbookTarget(name);
  if (!MayReplace(target, services.dialogs)) {
    dialog.fileName = remembered;
    return;
  }
  std::string error;
  if (!platform::exportGridToWorkbook(grid, target, "QELM", error))
    services.dialogs.message({std::string(messages::kSaveFailed) + kLineBreak + error, platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation});
  dialog.fileName = remembered;
}

void SaveChartPicture(const platform::PictureDrawing& draw, platform::Dialogs& dialogs) {
  const auto answer =
      dialogs.file({platform::FileDialogKind::Save, "Save chart as picture", kSavePictureFilter, {}, {}});
  if (answer.cancelled || answer.fileName.empty()) return;
  const std::string& name = answer.fileName;
  // A name of no picture format is refused before the question about
  // replacing the file it names: that file is never written.
  std::optional<std::string> problem;
  if (platform::pictureFormatOf(name)) {
    if (!MayReplace(name, dialogs)) return;
    problem = platform::writeChartPicture(name, draw);
  } else {
    problem = platform::pictureNameProblem(name);
  }
  if (problem)
    dialogs.message({messages::kChartPictureFailed + name + kLineBreak + *problem, platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation});
}

void OpenWorkbookIntoGrid(Grid& grid, FileDialog& dialog, const std::string& kind, std::string& fileName,
                          Services& services, std::string* sheetName) {
  if (sheetName) sheetName->clear();
  dialog.fileName = kOpenPattern;
  dialog.dialogTitle = "QELM - Open a " + kind + " file";
  dialog.filter = kOpenWorkbookFilter;
  const bool chosen = dialog.showOpen();
  fileName = dialog.fileName;
  if (!chosen) {
    services.cursor.setBusy(false);
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) {
    services.dialogs.show(messages::kFileNotExist);
    services.cursor.setBusy(false);
    return;
  }
  ImportWorkbookIntoGrid(grid, fileName, services, sheetName);
}

void ImportWorkbookIntoGrid(Grid& grid, const std::string& fileName, Services& services, std::string* sheetName) {
  if (sheetName) sheetName->clear();
  services.cursor.setBusy(true);
  if (namesAWorkbook(fileName)) {
    platform::WorkbookFile file(fileName);
    if (file.test() != 1) {
      services.dialogs.show(file.error() + kLineBreak + messages::kNotImported, messages::kNotImportedTitle);
      services.cursor.setBusy(false);
      return;
    }
    std::vector<std::string> names;
    int count = 0;
    if (!file.sheetList(names, count)) {
      services.dialogs.show(messages::kNoSheetInfo, messages::kResultTitle);
      services.cursor.setBusy(false);
      return;
    }
    int index = 0;
    if (count >= 2) {
      const auto answer = services.dialogs.input({sheetQuestion(names), messages::kSheetQuestionTitle, "1"});
      const auto number = answer.cancelled ? std::nullopt : services.numbers.parse(answer.text);
      // An empty answer, a cancel or a text that is not a number: no import.
      if (!number) {
        services.cursor.setBusy(false);
        return;
      }
      index = platform::toInt32(*number - 1).value_or(0);
      index = std::max(index, 0);
    }
    services.cursor.setBusy(true);
    if (!file.importSheet(grid, index))
      services.dialogs.show(messages::kImportFailed + std::string(1, kLineBreak) + file.error(),
                            messages::kResultTitle);
    else if (sheetName)
      *sheetName = names[static_cast<std::size_t>(index)];
  }
  markIntegerCells(grid);
  grid.setActiveCell(1, grid.activeRow());
  if (grid.maxRows() >= 1000) grid.setColWidth(0, 8);
  services.cursor.setBusy(false);
}

int CountFilledRows(const Grid& grid, int limit) {
  int n = 0;
  while (n < limit && !grid.text(1, n + 1).empty()) ++n;
  return n;
}

}  // namespace qelm::window
