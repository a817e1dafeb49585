/*
 * Tests of the window utilities that save a grid as a workbook, save a chart picture, import a
 * workbook into a grid, tidy and count grid rows, compute array statistics, make folders and read
 * a grid's column titles. ScriptedServices supplies dialog and cursor doubles: chooseFile,
 * cancelFile, answerMessage and answerInput script replies before the call, and the doubles'
 * files, messages, inputs and cursor calls record what the code did. Files are written into a
 * "utilities" folder under workingFolder(); read-only samples come from the QELM_FIXTURES folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "main/window/ReadSpreadHeader.h"
#include "main/window/Utilities.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using namespace qelm::platform;
namespace fs = std::filesystem;

namespace {

// create_directories does nothing when the folder exists, so each test can call this freely.
fs::path workDir() {
  const fs::path dir = workingFolder() / "utilities";
  fs::create_directories(dir);
  return dir;
}

std::string fixture(const char* name) { return (fs::path(QELM_FIXTURES) / name).string(); }

// Binary mode keeps "\r\n" and '\0' bytes, so contents compare byte for byte.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Grids here take a name, a column count and a row count, and cells are addressed column first,
// then row; row 0 holds the headers.
class UtilitiesTest : public ::testing::Test {
 protected:
  scripted::ScriptedServices doubles;
  // Members initialise in declaration order, so doubles is built before services and dialog take
  // from it.
  Services services = doubles.services();
  FileDialog dialog{doubles.dialogs};
  Grid grid{"sprWeather", 7, 400};
};

}  // namespace

// A cancel writes nothing, asks nothing, and leaves the dialog's file name as the "*.xlsx" pattern
// instead of the earlier name.
TEST_F(UtilitiesTest, CancellingTheSaveDialogWritesNothingAndKeepsThePattern) {
  dialog.fileName = "previous.sim";
  doubles.dialogs.cancelFile();
  SaveGridAsWorkbook(grid, dialog, "Report", services);
  EXPECT_EQ(dialog.fileName, "*.xlsx");
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Save a Report file");
  EXPECT_EQ(doubles.dialogs.files[0].filter, "Excel file (*.xlsx)|*.xlsx");
  EXPECT_EQ(doubles.dialogs.files[0].kind, FileDialogKind::Save);
  EXPECT_TRUE(doubles.dialogs.messages.empty());
}

// Removing any earlier file ensures no replace question is asked, so an empty message list is
// expected.
TEST_F(UtilitiesTest, SavingANewNameAddsTheExtensionAndRestoresTheDialog) {
  const auto base = workDir() / "fresh";
  fs::remove(base.string() + ".xlsx");
  dialog.fileName = "previous.sim";
  grid.setNumber(1, 1, 121);
  doubles.dialogs.chooseFile(base.string());
  SaveGridAsWorkbook(grid, dialog, "Weather", services);
  EXPECT_TRUE(fs::exists(base.string() + ".xlsx"));
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  // After a successful save the dialog gets back the file name it had before.
  EXPECT_EQ(dialog.fileName, "previous.sim");
}

// Typing "out" where "out.xlsx" exists asks about "out.xlsx", the file that
// would be replaced.
TEST_F(UtilitiesTest, TheReplaceQuestionNamesTheFileActuallyWritten) {
  const auto target = workDir() / "out.xlsx";
  // The old contents show whether answering No left the file untouched.
  std::ofstream(target) << "old";
  grid.setText(1, 1, "new");
  doubles.dialogs.chooseFile((workDir() / "out").string());
  doubles.dialogs.answerMessage(MsgResult::No);
  SaveGridAsWorkbook(grid, dialog, "Report", services);
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  const auto& q = doubles.dialogs.messages[0];
  // The question names the full path with the added extension, between runs of "\r" breaks, and
  // has two spaces after "exists".
  EXPECT_EQ(q.text, "File already exists  \r\r" + target.string() + "\r\r\rSave anyway? (Y/N)");
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  EXPECT_EQ(q.title, "");
  EXPECT_EQ(readAll(target), "old");

  // Second round: the same name answered Yes replaces the file, which then opens as a workbook.
  doubles.dialogs.chooseFile((workDir() / "out").string());
  doubles.dialogs.answerMessage(MsgResult::Yes);
  SaveGridAsWorkbook(grid, dialog, "Report", services);
  WorkbookFile back(target.string());
  EXPECT_EQ(back.test(), 1);
}

TEST_F(UtilitiesTest, AFailedSaveIsReportedAndTheGridStays) {
  grid.setText(2, 3, "kept");
  // Writing into a folder that does not exist makes the save fail.
  doubles.dialogs.chooseFile((workDir() / "missing-folder" / "out.xlsx").string());
  SaveGridAsWorkbook(grid, dialog, "Report", services);
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  const std::string& text = doubles.dialogs.messages[0].text;
  EXPECT_EQ(text.rfind("File could not be saved.\r", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("File could not be saved.\r").size());  // the reason follows
  EXPECT_EQ(grid.text(2, 3), "kept");
}

// "Save chart as picture...": a name of no picture format is refused with a
// message naming the file and the formats, before the question about
// replacing it; a picture that was not drawn is reported. Each time the file
// named stays byte for byte as it was; only a whole picture replaces it.
TEST_F(UtilitiesTest, AChartPictureReplacesItsFileOnlyWhenWrittenWhole) {
  // The '\0' and "\r\n" bytes make any partial, truncating or text-mode rewrite of the file show
  // in the comparison.
  const std::string kept = std::string("the user's own\r\n") + '\0' + "bytes";
  const std::string question = "Save anyway? (Y/N)";
  const std::string failed = "The chart picture could not be written to ";
  // Each case lists the messages expected in order, by how each begins; the four names with no
  // picture format get the refusal only, with no replace question.
  const struct {
    const char* name;
    std::optional<MsgResult> answer;  // to the question about replacing it
    bool draws;                       // whether the picture can be drawn
    bool replaced;
    std::vector<std::string> shown;  // how each message shown begins
  } cases[] = {
      {"notes.txt", MsgResult::Yes, true, false, {failed}},
      {"season.sim", MsgResult::Yes, true, false, {failed}},
      {"chart.pdf", MsgResult::Yes, true, false, {failed}},
      {"chart", MsgResult::Yes, true, false, {failed}},
      {"main.png", MsgResult::No, true, false, {"File already exists  "}},
      {"main.png", MsgResult::Yes, false, false, {"File already exists  ", failed}},
      {"main.svg", MsgResult::Yes, true, true, {"File already exists  "}},
  };
  // Every case rewrites the kept bytes first, so each starts from the same file.
  for (const auto& c : cases) {
    const fs::path file = workDir() / c.name;
    { std::ofstream(file, std::ios::binary) << kept; }
    // Fresh dialogs per case, so files and messages count only this case.
    scripted::ScriptedDialogs dialogs;
    dialogs.chooseFile(file.string());
    if (c.answer) dialogs.answerMessage(*c.answer);
    int drawn = 0;
    // The drawer counts its calls and yields nothing when the case says it cannot draw; it returns
    // the same bytes whatever format is asked.
    SaveChartPicture(
        [&](PictureFormat) -> std::optional<std::string> {
          ++drawn;
          if (!c.draws) return std::nullopt;
          return std::string("<svg/>");
        },
        dialogs);
    ASSERT_EQ(dialogs.files.size(), 1u);
    EXPECT_EQ(dialogs.files[0].kind, FileDialogKind::Save);
    EXPECT_EQ(dialogs.files[0].filter, "PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg");
    const auto texts = dialogs.messageTexts();
    // The count must match before the prefixes are compared one by one.
    ASSERT_EQ(texts.size(), c.shown.size()) << c.name;
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(texts[k].rfind(c.shown[k], 0), 0u) << texts[k];
    // Any failure message begins with the path and a break and carries the exclamation icon.
    if (texts.back().rfind(failed, 0) == 0) {
      EXPECT_EQ(texts.back().rfind(failed + file.string() + "\r", 0), 0u) << texts.back();
      EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Exclamation);
    }
    // For a name of no picture format the whole message is fixed, and the drawer was never called:
    // the name is refused before any drawing.
    if (!pictureFormatOf(file)) {
      EXPECT_EQ(texts.back(), failed + file.string() + "\r" + pictureNameProblem(file.string()));
      EXPECT_EQ(drawn, 0) << c.name;
    }
    // Only main.svg, answered Yes and drawn, is replaced; a No answer or a failed drawing keeps
    // the kept bytes.
    EXPECT_EQ(readAll(file), c.replaced ? "<svg/>" : kept) << c.name;
    fs::remove(file);
  }
  // Cancelling the save dialog shows no message at all.
  scripted::ScriptedDialogs cancelled;
  cancelled.cancelFile();
  SaveChartPicture([](PictureFormat) { return std::optional<std::string>("<svg/>"); }, cancelled);
  EXPECT_TRUE(cancelled.messages.empty());
}

// A cancel sets the name to "*.xlsx", leaves the grid, and still turns the busy cursor on and back
// off.
TEST_F(UtilitiesTest, ACancelledOpenIsACancel) {
  std::string name = "unchanged";
  grid.setText(1, 1, "kept");
  doubles.dialogs.cancelFile();
  OpenWorkbookIntoGrid(grid, dialog, "Weather", name, services);
  EXPECT_EQ(name, "*.xlsx");
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_EQ(grid.text(1, 1), "kept");
  ASSERT_FALSE(doubles.cursor.calls.empty());
  EXPECT_FALSE(doubles.cursor.busy());
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Open a Weather file");
  EXPECT_EQ(doubles.dialogs.files[0].filter, "Excel (*.xlsx;*.xls;*.ods;*.csv)|*.xlsx;*.xls;*.ods;*.csv");
}

TEST_F(UtilitiesTest, AMissingFileIsReported) {
  std::string name;
  doubles.dialogs.chooseFile((workDir() / "nowhere.xlsx").string());
  OpenWorkbookIntoGrid(grid, dialog, "Weather", name, services);
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text, "File not exit");
  EXPECT_EQ(doubles.dialogs.messages[0].title, "");
  EXPECT_FALSE(doubles.cursor.busy());
}

TEST_F(UtilitiesTest, AFileThatIsNotAReadableWorkbookChangesNoGrid) {
  // A name holding a workbook extension anywhere is tested too.
  const std::pair<const char*, const char*> cases[] = {{"truncated.xlsx", "PK\x03\x04truncated"},
                                                       {"text.xls", "just some words"},
                                                       {"empty.ods", ""},
                                                       {"weather.xls.bak", "just some words"},
                                                       {"WEATHER.XLS.OLD", "1,2\n"}};
  // Each case writes a fresh file and resets cell (1,1) and the messages, so the checks belong to
  // that file alone.
  for (auto [fileName, content] : cases) {
    const auto path = workDir() / fileName;
    std::ofstream(path, std::ios::binary) << content;
    grid.setText(1, 1, "kept");
    doubles.dialogs.messages.clear();
    std::string name;
    doubles.dialogs.chooseFile(path.string());
    OpenWorkbookIntoGrid(grid, dialog, "Weather", name, services);
    ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << fileName;
    // The reason names the file; nothing about Excel or locking.
    const std::string& text = doubles.dialogs.messages[0].text;
    // The message starts with the quoted full path and ends by saying nothing was imported.
    EXPECT_EQ(text.find("The file \"" + path.string() + "\""), 0u) << text;
    EXPECT_TRUE(text.ends_with("\rThe file was not imported.")) << text;
    EXPECT_EQ(text.find("Excel"), std::string::npos) << text;
    EXPECT_EQ(doubles.dialogs.messages[0].title, "File not imported");
    EXPECT_EQ(grid.text(1, 1), "kept") << fileName;
    // A failed import leaves the cell type unchanged as well as its text.
    EXPECT_EQ(grid.cellType(1, 1), CellType::General);
    EXPECT_FALSE(doubles.cursor.busy());
  }
}

// Per the cases, an answer of 0, a negative number or 1 all import the first sheet, whose first
// cell is "DOY"; 2 imports the second.
TEST_F(UtilitiesTest, ASheetIsChosenByNumberWhenThereAreSeveral) {
  struct Case {
    const char* answer;
    const char* firstCell;
  } cases[] = {{"2", "Development parameters"}, {"0", "DOY"}, {"-4", "DOY"}, {"1", "DOY"}};
  for (const auto& c : cases) {
    // The .xls and .ods samples must give the same prompt and the same result.
    for (const char* file : {"sample.xls", "sample.ods"}) {
      doubles.dialogs.inputs.clear();
      doubles.dialogs.answerInput(c.answer);
      ImportWorkbookIntoGrid(grid, fixture(file), services);
      ASSERT_EQ(doubles.dialogs.inputs.size(), 1u);
      const auto& q = doubles.dialogs.inputs[0];
      // Sheets are listed by number and name, and the default answer is "1".
      EXPECT_EQ(q.prompt,
                "Found 3 sheets\r\r1)  Weather\r2)  Crop\r3)  Notes\r\r\rplease, select the number of the sheet");
      EXPECT_EQ(q.title, "selection of sheet");
      EXPECT_EQ(q.defaultAnswer, "1");
      EXPECT_EQ(grid.text(1, 1), c.firstCell) << c.answer << " " << file;
      EXPECT_FALSE(doubles.cursor.busy());
    }
  }
}

// Both a cancelled input and an empty answer leave the grid as it was and the cursor not busy.
TEST_F(UtilitiesTest, AnEmptyOrCancelledSheetAnswerImportsNothing) {
  grid.setText(1, 1, "kept");
  for (bool cancel : {true, false}) {
    if (cancel)
      doubles.dialogs.cancelInput();
    else
      doubles.dialogs.answerInput("");
    ImportWorkbookIntoGrid(grid, fixture("sample.xls"), services);
    EXPECT_EQ(grid.text(1, 1), "kept");
    EXPECT_FALSE(doubles.cursor.busy());
  }
  // A sheet number beyond the workbook: reported, grid as it was.
  doubles.dialogs.answerInput("9");
  ImportWorkbookIntoGrid(grid, fixture("sample.xls"), services);
  ASSERT_FALSE(doubles.dialogs.messages.empty());
  // Only a sheet number above the count is reported, with the number in the message.
  EXPECT_EQ(doubles.dialogs.messages.back().text, "Import did not succeed.\rthe workbook has no sheet number 9");
  EXPECT_EQ(doubles.dialogs.messages.back().title, "Result");
  EXPECT_EQ(grid.text(1, 1), "kept");
}

// A CSV file has one sheet, so no sheet is asked for.
TEST_F(UtilitiesTest, ASingleSheetImportsWithoutAQuestionAndWholeNumbersBecomeIntegerCells) {
  ImportWorkbookIntoGrid(grid, fixture("sample.csv"), services);
  EXPECT_TRUE(doubles.dialogs.inputs.empty());
  EXPECT_EQ(grid.text(6, 1), "Japonica, early");
  EXPECT_EQ(*grid.value(1, 2), 12);
  EXPECT_EQ(grid.cellType(1, 2), CellType::Integer);  // 12
  EXPECT_EQ(grid.cellType(1, 3), CellType::General);  // 0.1
  EXPECT_EQ(grid.cellType(2, 2), CellType::General);  // a word
  EXPECT_EQ(grid.cellType(2, 5), CellType::General);  // 123456789012: beyond 16 bits
  // The first cursor call turns the busy cursor on; the last turns it off.
  EXPECT_EQ(doubles.cursor.calls.front(), true);
  EXPECT_FALSE(doubles.cursor.busy());
}

// A .txt file is neither imported nor reported, yet the whole-number tidying still runs on the
// grid.
TEST_F(UtilitiesTest, OtherFilesAreNotImportedButTheGridIsStillTidied) {
  const auto path = workDir() / "notes.txt";
  std::ofstream(path) << "1,2\n";
  Grid big("sprMeasured", 10, 1000);
  big.setText(1, 1, "12");
  big.setText(2, 1, "12.5");
  ImportWorkbookIntoGrid(big, path.string(), services);
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_EQ(big.cellType(1, 1), CellType::Integer);
  EXPECT_EQ(big.cellType(2, 1), CellType::General);
  EXPECT_EQ(big.colWidth(0), 8);  // 1000 rows or more: wider row headers
  ImportWorkbookIntoGrid(grid, path.string(), services);
  // The 400-row fixture grid keeps the default row-header width.
  EXPECT_EQ(grid.colWidth(0), Grid::kDefaultColWidth);
}

// The integer cells are set column by column, each from the top; the
// active cell then moves to column 1 of the last one's row.
TEST_F(UtilitiesTest, TheWholeNumberScanGoesColumnByColumn) {
  const auto path = workDir() / "notes.txt";
  std::ofstream(path) << "1,2\n";
  grid.setText(1, 3, "7");
  grid.setText(2, 1, "8");
  grid.setText(2, 2, "8.5");
  ImportWorkbookIntoGrid(grid, path.string(), services);
  EXPECT_EQ(grid.cellType(1, 3), CellType::Integer);
  EXPECT_EQ(grid.cellType(2, 1), CellType::Integer);
  EXPECT_EQ(grid.cellType(2, 2), CellType::General);
  // Column 1 gives (1,3), then column 2 gives (2,1), so the last integer cell is in row 1; a
  // row-by-row scan would end in row 3 instead.
  EXPECT_EQ(grid.activeCol(), 1);
  EXPECT_EQ(grid.activeRow(), 1);
}

// Clearing leaves no data rows, even with the far corner cell (9,500) filled, but the header in
// row 0 stays.
TEST(Utilities, ClearGridBlanksTheDataAndKeepsTheHeaders) {
  Grid g("sprFitting", 9, 500);
  g.setText(1, 0, "Back to this combination");
  g.setText(9, 500, "x");
  g.setNumber(3, 7, 0.5);
  ClearGrid(g);
  EXPECT_EQ(g.lastDataRow(), 0);
  EXPECT_EQ(g.text(1, 0), "Back to this combination");
}

// Counting runs down column 1 from row 1 and stops at the first empty cell or the limit: rows 1 to
// 3 count, row 4 ends it, and limit 2 gives 2.
TEST(Utilities, FilledRowsEndAtTheFirstEmptyFirstCellOrTheLimit) {
  Grid g("sprSoilPhysics", 13, 40);
  EXPECT_EQ(CountFilledRows(g, 15), 0);
  for (int r : {1, 2, 3, 5}) g.setText(1, r, "100");
  g.setText(2, 4, "1.4");  // only the first cell counts
  EXPECT_EQ(CountFilledRows(g, 15), 3);
  EXPECT_EQ(CountFilledRows(g, 2), 2);
}

// Arrays are 1-based: element 0 (100 here) never enters a result.
TEST(Utilities, StatisticsSkipElementZero) {
  EXPECT_EQ(ArrayMax({100, 3, 7, 7, 2}), 7);
  EXPECT_EQ(ArrayMax({0, -5, -2}), -2);
  EXPECT_EQ(ArraySum({100, 1, 2, 3}), 6);
  EXPECT_EQ(ArrayMean({100, 1, 2, 3}), 2);
  // For {2, 4} the mean is 3 and the squared deviations sum to 2; dividing by the count 2 gives 1,
  // while the sample form would give the square root of 2.
  EXPECT_EQ(ArrayStdDev({100, 2, 4}), 1);  // population form
  // For {1, 2, 3, 4} the mean is 2.5 and the squared deviations sum to 5, so 5 / 4 = 1.25.
  EXPECT_DOUBLE_EQ(ArrayStdDev({0, 1, 2, 3, 4}), std::sqrt(1.25));
}

// True when the folder is made or already there; false when its parent is missing, since only one
// level is created.
TEST(Utilities, MakeFolderIfMissingCreatesOnlyWhenAbsent) {
  const auto dir = workDir() / "made";
  fs::remove_all(dir);
  EXPECT_TRUE(MakeFolderIfMissing(dir));
  EXPECT_TRUE(fs::is_directory(dir));
  // A file inside shows that an existing folder is left as it is, not made again.
  std::ofstream(dir / "f") << "x";
  EXPECT_TRUE(MakeFolderIfMissing(dir));
  EXPECT_TRUE(fs::exists(dir / "f"));
  EXPECT_FALSE(MakeFolderIfMissing(workDir() / "no" / "such" / "parent"));
}

// Empty titles are skipped, so the titles of columns 1, 3 and 5 fill slots 1 to 3; slot 0 is
// unused.
TEST(ReadSpreadHeader, CollectsTheNonEmptyTitlesCompactly) {
  Grid g("sprWeather", 5, 10);
  g.setText(1, 1, "DOY");
  g.setText(3, 1, "Tmax");
  g.setText(5, 1, "Rad");
  std::vector<std::string> titles(501);
  // Starting at -1 shows that the count is always written.
  std::int32_t count = -1;
  ReadSpreadHeader().ReadHeader(g, titles, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(titles[1], "DOY");
  EXPECT_EQ(titles[2], "Tmax");
  EXPECT_EQ(titles[3], "Rad");
  // Slot 0 is unused, so three slots hold two titles; the third title is dropped and the count is
  // 2.
  std::vector<std::string> small(3);  // room for two
  ReadSpreadHeader().ReadHeader(g, small, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(small[2], "Tmax");
}
