#pragma once
// Grid and workbook utilities shared by every window: whole grids to and
// from workbook files, blanking a grid, statistics over one-based arrays
// and folder creation, and the count of a table's filled rows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/chart/ChartPicture.h"
#include "platform/grid/Grid.h"
#include "platform/numeric/OneBasedArrays.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Paths.h"
#include "platform/services/Services.h"

namespace qelm::window {

using platform::FileDialog;
using platform::Grid;
using platform::Services;

// Workbooks are written as .xlsx and read from .xlsx, .xls, .ods and .csv.
inline constexpr const char* kSaveWorkbookFilter = "Excel file (*.xlsx)|*.xlsx";
inline constexpr const char* kOpenWorkbookFilter = "Excel (*.xlsx;*.xls;*.ods;*.csv)|*.xlsx;*.xls;*.ods;*.csv";
inline constexpr const char* kSavePattern = "*.xlsx";
inline constexpr const char* kOpenPattern = "*.xlsx";
// Chart pictures are written as PNG or SVG.
inline constexpr const char* kSavePictureFilter = "PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg";

// Blanks every data cell of the grid (the used extent; headers stay).
void ClearGrid(Grid& grid);

// Asks for a file name and writes the grid as a one-sheet workbook "QELM".
// The ".xlsx" extension is added before the question about replacing an
// existing file, so the question names the file that will be written.
void SaveGridAsWorkbook(Grid& grid, FileDialog& dialog, const std::string& kind, Services& services);

// The charts' "Save chart as picture..." command: asks for a name and,
// before replacing an existing file, whether to; writes what `draw` draws
// (platform/chart/ChartPicture.h). A name of neither picture format is
// refused before any question or file, and a picture that was not written
// is reported, naming the file; the file is then as it was.
void SaveChartPicture(const platform::PictureDrawing& draw, platform::Dialogs& dialogs);

// Asks for a workbook and imports one of its sheets into the grid. The
// name the dialog gave back is returned in fileName ("*.xlsx" after a
// cancel, which is treated as a cancel and shows nothing). When sheetName
// is given it receives the name of the sheet imported, and stays empty when
// none was.
void OpenWorkbookIntoGrid(Grid& grid, FileDialog& dialog, const std::string& kind, std::string& fileName,
                          Services& services, std::string* sheetName = nullptr);

// The import of OpenWorkbookIntoGrid for a known file name. A file that
// cannot be read is reported with the reason (which separator a CSV file
// uses, which cell holds an unreadable formula, ...).
void ImportWorkbookIntoGrid(Grid& grid, const std::string& fileName, Services& services,
                            std::string* sheetName = nullptr);

// Rows of a table that starts in row 1 and ends before the first row whose
// first cell is empty; at most `limit`.
int CountFilledRows(const Grid& grid, int limit);

// Statistics over one-based arrays (platform/numeric/OneBasedArrays.h).
using platform::ArrayMax;
using platform::ArrayMean;
using platform::ArrayStdDev;
using platform::ArraySum;

// Folder creation (platform/services/Paths.h).
using platform::MakeFolderIfMissing;

// The texts of the workbook messages.
namespace messages {
inline constexpr const char* kFileNotExist = "File not exit";
inline constexpr const char* kNotImported = "The file was not imported.";
inline constexpr const char* kNotImportedTitle = "File not imported";
inline constexpr const char* kNoSheetInfo = "Cannot return information for Excel file.";
inline constexpr const char* kImportFailed = "Import did not succeed.";
inline constexpr const char* kResultTitle = "Result";
inline constexpr const char* kSaveFailed = "File could not be saved.";
inline constexpr const char* kSheetQuestionTitle = "selection of sheet";
// Followed by the picture's file name and, on a line of its own, why.
inline constexpr const char* kChartPictureFailed = "The chart picture could not be written to ";
// A daily report without any output variable is not saved.
inline constexpr const char* kNoReportVariables =
    "You have not selected variables to be introduced in the report. Go back to the Control section, select the "
    "variables and rerun the simulation";
// Added below it when variables have been ticked since that run: the report
// is built by a run, so ticking alone does not change it.
inline constexpr const char* kRunForTickedVariables =
    "The report holds the variables ticked at the last run: run the simulation again (Simulation > Run) and "
    "then save the report.";
}  // namespace messages

}  // namespace qelm::window
