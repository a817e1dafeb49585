// The example's crop, weather and soil sheets as users save them from an
// office suite (fixtures/make_fixtures.py): each reads to the same season
// as the example, or the user is told what in the file stands in the way.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/window/Utilities.h"
#include "main/window/files/CropWorkbook.h"
#include "main/window/files/SheetLayout.h"
#include "main/window/files/SimConfig.h"
#include "main/window/files/WeatherSoilFiles.h"
#include "main/window/files/tests/ScratchFolder.h"
#include "main/window/frmMain.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/Simulation.h"
#include "main/window/tests/EmptyTextSheets.h"
#include "main/window/tests/SoilProfileCases.h"
#include "platform/testing/ProcessLocale.h"
#include "platform/testing/ScriptedServices.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"

using namespace qelm::platform;
using namespace qelm::window;
using namespace qelm::window::testing;
namespace fs = std::filesystem;

namespace {

const fs::path kExamples = QELM_EXAMPLES;
const fs::path kFixtures = QELM_FILES_FIXTURES;

// A report cell as a value where it is a number, so that reports made under
// different regions compare.
struct ReportCell {
  std::optional<double> number;
  std::string text;
  bool operator==(const ReportCell&) const = default;
};
using Report = std::vector<std::vector<ReportCell>>;

// A loaded window with scripted services and the example season open, in
// the region with the given decimal separator.
class ExampleSeason {
 public:
  explicit ExampleSeason(char separator) : doubles(separator) {
    form.load();
    EXPECT_TRUE(OpenSimConfigFile(form, kExamples / "example.sim"));
  }

  Report run() {
    auto state = std::make_unique<RunState>();
    EXPECT_TRUE(RunSimulation(form, *state)) << lastMessage();
    const Grid& g = form.sprOutputNotVisible;
    Report report(static_cast<std::size_t>(g.lastDataRow()));
    for (int r = 1; r <= g.lastDataRow(); ++r)
      for (int c = 1; c <= g.lastDataCol(); ++c) {
        const auto v = g.value(c, r);
        report[static_cast<std::size_t>(r - 1)].push_back({v, v ? std::string() : g.text(c, r)});
      }
    return report;
  }
  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }
  std::string lastMessage() const { return messages().empty() ? std::string() : messages().back(); }

  scripted::ScriptedServices doubles;
  Services services = doubles.services();
  frmMain form{services};
};

class ExampleWindow : public ::testing::Test {
 protected:
  explicit ExampleWindow(char separator = '.') : season(separator) {}

  Report run() { return season.run(); }
  // The example's report, made in the window's own region.
  Report exampleReport() const { return ExampleSeason(form.sprWeather.numberFormat().decimalSeparator()).run(); }
  std::vector<std::string> messages() const { return season.messages(); }
  std::string lastMessage() const { return season.lastMessage(); }

  void openWeather(const fs::path& file) {
    doubles.dialogs.chooseFile(file.string());
    OpenWeather(form);
  }
  void openCrop(const fs::path& file) {
    doubles.dialogs.chooseFile(file.string());
    OpenCrop(form);
  }
  void openSoil(const fs::path& file) {
    doubles.dialogs.chooseFile(file.string());
    OpenSoil(form);
  }

  ExampleSeason season;
  scripted::ScriptedServices& doubles = season.doubles;
  frmMain& form = season.form;
};

class CommaRegion : public ExampleWindow {
 protected:
  CommaRegion() : ExampleWindow(',') {}
};

struct SavedSheet {
  const char* file;
  char separator;
};
void PrintTo(const SavedSheet& s, std::ostream* os) { *os << s.file << (s.separator == ',' ? " comma" : " point"); }

class SavedSheets : public ExampleWindow, public ::testing::WithParamInterface<SavedSheet> {
 protected:
  SavedSheets() : ExampleWindow(GetParam().separator) {}
  // The example's own workbooks lie with the examples, the others with the fixtures.
  static fs::path file() {
    const std::string name = GetParam().file;
    return name.starts_with("example") ? kExamples / name : kFixtures / name;
  }
};

// ---- the same season from every saved form --------------------------------

class SavedWeather : public SavedSheets {};

TEST_P(SavedWeather, RunsTheSameSeasonAsTheExample) {
  form.sprWeather.clearData();
  openWeather(file());
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(run(), exampleReport());
}

INSTANTIATE_TEST_SUITE_P(
    OfficeFiles, SavedWeather,
    ::testing::Values(SavedSheet{"example-weather.xlsx", '.'}, SavedSheet{"example-weather.xlsx", ','},
                      SavedSheet{"weather-de.csv", '.'}, SavedSheet{"weather-de.csv", ','},
                      SavedSheet{"weather-formulas.xls", '.'}, SavedSheet{"weather-formulas.xls", ','},
                      SavedSheet{"weather-absolute-parts.xlsx", '.'}, SavedSheet{"weather-absolute-parts.xlsx", ','},
                      SavedSheet{"weather-inline.xlsx", '.'}, SavedSheet{"weather-inline.xlsx", ','}));

class SavedCrop : public SavedSheets {};

TEST_P(SavedCrop, RunsTheSameSeasonAsTheExample) {
  NewCrop(form);
  openCrop(file());
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.txtCropDescription.text(), "Example: a generic temperate rice cultivar");
  EXPECT_EQ(run(), exampleReport());
}

INSTANTIATE_TEST_SUITE_P(OfficeFiles, SavedCrop,
                         ::testing::Values(SavedSheet{"example-crop.xlsx", '.'}, SavedSheet{"example-crop.xlsx", ','},
                                           SavedSheet{"crop-de.csv", '.'}, SavedSheet{"crop-de.csv", ','},
                                           SavedSheet{"crop-formulas.xls", '.'}, SavedSheet{"crop-formulas.xls", ','},
                                           SavedSheet{"crop-absolute-parts.xlsx", '.'},
                                           SavedSheet{"crop-absolute-parts.xlsx", ','},
                                           SavedSheet{"crop-inline.xlsx", '.'}, SavedSheet{"crop-inline.xlsx", ','}));

// The example has no soil; its soil sheet is the fixture soil.xlsx.
class SavedSoil : public SavedSheets {};

TEST_P(SavedSoil, FillsTheSameLayers) {
  const Grid& soil = form.sprSoilPhysics;
  const auto cells = [&] {
    std::vector<std::pair<std::optional<double>, std::string>> all;
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 14; ++c) all.emplace_back(soil.value(c, r), soil.text(c, r));
    return all;
  };
  openSoil(kFixtures / "soil.xlsx");
  const auto original = cells();
  form.sprSoilPhysics.clearData();
  openSoil(file());
  EXPECT_TRUE(messages().empty()) << lastMessage();
  ASSERT_EQ(soil.lastDataRow(), 3);
  EXPECT_EQ(cells(), original);
  EXPECT_EQ(soil.text(2, 1), GetParam().separator == ',' ? "1,35" : "1.35");
}

INSTANTIATE_TEST_SUITE_P(OfficeFiles, SavedSoil,
                         ::testing::Values(SavedSheet{"soil-de.csv", '.'}, SavedSheet{"soil-de.csv", ','},
                                           SavedSheet{"soil-formulas.xls", '.'}, SavedSheet{"soil-formulas.xls", ','},
                                           SavedSheet{"soil-absolute-parts.xlsx", '.'},
                                           SavedSheet{"soil-absolute-parts.xlsx", ','},
                                           SavedSheet{"soil-inline.xlsx", '.'}, SavedSheet{"soil-inline.xlsx", ','}));

// A measured-data workbook saved with its texts inline keeps its heading row:
// the measured data are told apart by it.
TEST_F(ExampleWindow, AMeasuredWorkbookWithInlineTextsKeepsItsHeadings) {
  for (const char* file : {"example-measured-agb.xlsx", "measured-agb-inline.xlsx"}) {
    Grid& g = form.sprMeasured;
    g.clearAll();
    const fs::path path = std::string(file).starts_with("example") ? kExamples / file : kFixtures / file;
    ImportWorkbookIntoGrid(g, path.string(), form.services());
    EXPECT_TRUE(messages().empty()) << file << ": " << lastMessage();
    EXPECT_EQ(g.text(1, 1), "DOY") << file;
    EXPECT_EQ(g.text(2, 1), "AGB tot (tAGB/ha)") << file;
    EXPECT_EQ(g.value(1, 2), 130) << file;
  }
}

// ---- formulas as a script writes them ----------------------------------------

// The example weather written as a script writes it with a workbook library:
// the radiation of three days as formulas over the sheet "Source" (each with
// the placeholder result 0 and a request to calculate on opening), the
// formula of `unknown` (if any, with an empty text for its result) in place of
// the fourth day's radiation.
void writeWeatherWithFormulas(const fs::path& target, const char* unknown = nullptr) {
  namespace wb = qelm::platform::workbook;
  const wb::Sheet weather = wb::readWorkbook(kExamples / "example-weather.xlsx").sheets.at(0);
  lxw_workbook* book = workbook_new(target.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Weather");
  lxw_worksheet* source = workbook_add_worksheet(book, "Source");
  constexpr lxw_col_t kRadiation = 4;
  for (std::size_t r = 0; r < weather.rowCount(); ++r)
    for (std::size_t c = 0; c < weather.columnCount(); ++c) {
      const wb::Cell& cell = weather.cell(r, c);
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      if (cell.number)
        worksheet_write_number(sheet, row, col, *cell.number, nullptr);
      else if (!cell.text.empty())
        worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr);
    }
  const char* const formulas[] = {"=AVERAGE(Source!A1:A2)", "=ROUND(Source!A3,2)", "=IF(Source!A4>0,Source!A4,0)"};
  const double values[] = {*weather.cell(150, kRadiation).number, *weather.cell(151, kRadiation).number,
                           *weather.cell(152, kRadiation).number};
  worksheet_write_number(source, 0, 0, values[0], nullptr);
  worksheet_write_number(source, 1, 0, values[0], nullptr);
  worksheet_write_number(source, 2, 0, values[1], nullptr);
  worksheet_write_number(source, 3, 0, values[2], nullptr);
  for (lxw_row_t k = 0; k < 3; ++k) worksheet_write_formula(sheet, 150 + k, kRadiation, formulas[k], nullptr);
  if (unknown) worksheet_write_formula_str(sheet, 153, kRadiation, unknown, nullptr, "");
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

TEST_F(ExampleWindow, AWeatherSheetWithFormulasRunsTheSameSeason) {
  ScratchFolder folder("qelm-weather-formulas-");
  const fs::path file = folder.path / "weather-formulas.xlsx";
  writeWeatherWithFormulas(file);
  std::vector<std::string> radiation;  // of days 150 to 152, as the example has them
  for (int row = 151; row <= 153; ++row) radiation.push_back(form.sprWeather.text(5, row));
  form.sprWeather.clearData();
  doubles.dialogs.answerInput("1");
  openWeather(file);
  EXPECT_TRUE(messages().empty()) << lastMessage();
  for (int row = 151; row <= 153; ++row) EXPECT_EQ(form.sprWeather.text(5, row), radiation[row - 151]) << row;
  EXPECT_EQ(run(), exampleReport());
}

TEST_F(ExampleWindow, AWeatherFormulaWithoutAValueIsNamedAndTheSheetNotImported) {
  ScratchFolder folder("qelm-weather-formulas-");
  const fs::path file = folder.path / "weather-unknown.xlsx";
  writeWeatherWithFormulas(file, "=NOSUCHFUNCTION(E150)");
  const std::string before = form.sprWeather.text(5, 155);
  doubles.dialogs.answerInput("1");
  openWeather(file);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(lastMessage().find("holds a formula without a value that cannot be computed here: cell E154 of the sheet "
                               "\"Weather\" (=NOSUCHFUNCTION(E150))."),
            std::string::npos)
      << lastMessage();
  EXPECT_EQ(form.sprWeather.text(5, 155), before);
}

// ---- formulas as spreadsheet programs save them, and as scripts write them ------

// The example weather with more digits in three cells, written three ways:
// plain numbers; formulas with the results a spreadsheet program stores
// with them; the same formulas without results, as scripts write them. The
// sheet "Source" holds the logical value the first formula tests.
std::string weatherThreeWays(const std::string& way, bool ods) {
  namespace wb = qelm::platform::workbook;
  using wb::testing::PackageCell;
  const wb::Sheet example = wb::readWorkbook(kExamples / "example-weather.xlsx").sheets.at(0);
  std::vector<std::vector<PackageCell>> rows(example.rowCount());
  for (std::size_t r = 0; r < example.rowCount(); ++r)
    for (std::size_t c = 0; c < example.columnCount(); ++c) rows[r].push_back(PackageCell::of(example.cell(r, c)));
  struct Changed {
    std::size_t row, column;
    double value;
    const char *formula, *odsFormula;
  };
  const Changed changed[] = {
      {1, 2, 7.501234567, "IF(Source!A1,7.501234567,0)", "of:=IF([$Source.A1];7.501234567;0)"},
      {2, 3, -0.700987654, "ROUND(-0.700987654*3,9)/3", "of:=ROUND(-0.700987654*3;9)/3"},
      {2, 4, 3.948160444, "3.948160444*1", "of:=3.948160444*1"},
  };
  const bool stored = way == "stored results";
  for (const auto& c : changed)
    rows[c.row][c.column] =
        way == "plain" ? PackageCell::of(wb::Cell::fromNumber(c.value))
                       : PackageCell::formulaOf(ods ? "" : c.formula, ods ? c.odsFormula : "",
                                                stored ? std::optional(wb::Cell::fromNumber(c.value)) : std::nullopt);
  const PackageCell source = PackageCell::formulaOf(ods ? "" : "Weather!B3>=0", ods ? "of:=[$Weather.B3]>=0" : "",
                                                    stored ? std::optional(wb::Cell::fromLogical(true)) : std::nullopt);
  const std::vector<wb::testing::PackageSheet> sheets = {{"Weather", rows, {}}, {"Source", {{source}}, {}}};
  return ods ? wb::testing::odsOf(sheets) : wb::testing::xlsxOf(sheets);
}

TEST_F(ExampleWindow, AWeatherSheetGivesTheSameGridAsNumbersOrAsFormulasWithOrWithoutStoredResults) {
  ScratchFolder folder("qelm-weather-three-ways-");
  const auto grid = [&] {
    std::vector<std::string> texts;
    for (int r = 1; r <= form.sprWeather.lastDataRow(); ++r)
      for (int c = 1; c <= 7; ++c) texts.push_back(form.sprWeather.text(c, r));
    return texts;
  };
  std::optional<std::vector<std::string>> plain;
  std::optional<Report> plainReport;
  for (const bool ods : {false, true})
    for (const std::string way : {"plain", "stored results", "no stored results"}) {
      const fs::path file = folder.path / ("weather " + way + (ods ? ".ods" : ".xlsx"));
      std::ofstream(file, std::ios::binary) << weatherThreeWays(way, ods);
      form.sprWeather.clearData();
      doubles.dialogs.answerInput("1");
      openWeather(file);
      ASSERT_TRUE(messages().empty()) << file << ": " << lastMessage();
      EXPECT_EQ(form.sprWeather.value(5, 3), 3.948160444) << file;
      EXPECT_EQ(form.sprWeather.value(4, 3), -0.700987654) << file;
      EXPECT_EQ(form.sprWeather.value(3, 2), 7.501234567) << file;
      if (!plain) {
        plain = grid();
        plainReport = run();
        continue;
      }
      const auto texts = grid();
      ASSERT_EQ(texts.size(), plain->size()) << file;
      for (std::size_t k = 0; k < texts.size(); ++k)
        EXPECT_EQ(texts[k], (*plain)[k]) << file << " row " << k / 7 + 1 << " column " << k % 7 + 1;
      EXPECT_EQ(run(), *plainReport) << file;
    }
}

// Cells as openpyxl writes them: one set to "" (an empty inline text) and an
// error value, each in the rain column.
TEST_F(ExampleWindow, AWeatherCellLeftEmptyOrHoldingAnErrorIsNamedAsTheFileHoldsIt) {
  namespace wb = qelm::platform::workbook;
  ScratchFolder folder("qelm-weather-cells-");
  const wb::Sheet example = wb::readWorkbook(kExamples / "example-weather.xlsx").sheets.at(0);
  const struct {
    const char *at, *cell, *message;
  } cases[] = {
      {"B5", R"(<c r="B5" t="inlineStr"></c>)", "Weather, day 4 (row 5), Rain(mm) is empty: a number is needed."},
      {"B7", R"(<c r="B7" t="e"><v>#N/A</v></c>)",
       "Weather, day 6 (row 7), Rain(mm) holds \"#N/A\", which is not a number."},
  };
  for (const auto& c : cases) {
    std::string data;
    for (std::size_t r = 0; r < example.rowCount(); ++r) {
      data += "<row r=\"" + std::to_string(r + 1) + "\">";
      for (std::size_t col = 0; col < example.columnCount(); ++col) {
        const wb::Cell& cell = example.cell(r, col);
        const std::string at = wb::detail::cellAddress(r, col);
        if (at == c.at)
          data += c.cell;
        else if (cell.number)
          data += "<c r=\"" + at + "\" t=\"n\"><v>" + cell.text + "</v></c>";
        else
          data += "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + wb::testing::xmlEscaped(cell.text) + "</t></is></c>";
      }
      data += "</row>";
    }
    const fs::path file = folder.path / "weather.xlsx";
    std::ofstream(file, std::ios::binary) << wb::testing::xlsxOf({{"QELM", {}, data}});
    doubles.dialogs.messages.clear();
    openWeather(file);
    auto state = std::make_unique<RunState>();
    EXPECT_FALSE(RunSimulation(form, *state));
    EXPECT_EQ(lastMessage(), c.message) << c.at;
  }
}

// A day without a measured rain, left an empty text by the sheet's formulas,
// is named as empty, whether the file stores the formulas' results or not.
TEST_F(ExampleWindow, ARainThatFormulasLeaveAnEmptyTextIsNamedAsEmpty) {
  ScratchFolder folder("qelm-weather-formulas-");
  for (const bool stored : {false, true}) {
    const fs::path file = folder.path / (stored ? "saved.xlsx" : "script.xlsx");
    WriteWeatherThroughEmptyTexts(kExamples / "example-weather.xlsx", file, stored);
    doubles.dialogs.messages.clear();
    openWeather(file);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << file;
    auto state = std::make_unique<RunState>();
    EXPECT_FALSE(RunSimulation(form, *state)) << file;
    EXPECT_EQ(lastMessage(), kEmptyRainOfDay4) << file;
  }
}

// A note column whose formula is filled down to the sheet's last row, as
// office suites store it, ends with the season's days: the weather opens
// without a word and the season runs as the example's.
TEST_F(ExampleWindow, AWeatherWithANoteFilledDownToTheLastRowOpensAndRuns) {
  ScratchFolder folder("qelm-weather-note-");
  const fs::path file = folder.path / "weather-note.xlsx";
  WriteWeatherWithANoteFilledDown(kExamples / "example-weather.xlsx", file);
  const Report report = run();
  openWeather(file);
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(form.sprWeather.text(26, 1), "Note");
  EXPECT_EQ(form.sprWeather.text(26, 367), "");
  EXPECT_EQ(run(), report);
}

// The same note as an office suite saves it, every row with its attributes
// and every formula in full (hundreds of megabytes of markup), as .xlsx and
// as .ods: the weather opens without a word, the grid ends with the season's
// days, and the season runs as with the weather saved the same way without
// the note, which runs as the example.
TEST_F(ExampleWindow, AWeatherWithANoteFilledDownAsAnOfficeSuiteSavesItOpensAndRuns) {
  ScratchFolder folder("qelm-weather-office-note-");
  const Report example = run();
  for (const std::string extension : {".xlsx", ".ods"}) {
    const fs::path plain = folder.path / ("weather" + extension), noted = folder.path / ("weather-note" + extension);
    WriteWeatherAsAnOfficeSuiteSavesIt(kExamples / "example-weather.xlsx", plain, 0);
    WriteWeatherAsAnOfficeSuiteSavesIt(kExamples / "example-weather.xlsx", noted, 1048576);  // the last row
    doubles.dialogs.messages.clear();
    form.sprWeather.clearData();
    openWeather(plain);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << plain;
    const Report report = run();
    EXPECT_EQ(report, example) << plain;
    doubles.dialogs.messages.clear();
    form.sprWeather.clearData();
    openWeather(noted);
    fs::remove(noted);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << noted;
    EXPECT_EQ(form.sprWeather.lastDataRow(), 366) << noted;  // the titles and the season's 365 days
    EXPECT_EQ(form.sprWeather.text(26, 1), "Note") << noted;
    EXPECT_EQ(form.sprWeather.value(26, 366), 16.6) << noted;  // twice day 365's rain
    EXPECT_EQ(run(), report) << noted;
  }
}

// ---- a damaged table of contents: refused, the window keeps what it held ----

// A copy of a package damaged in its table of contents (one bit of a
// directory entry's signature, fixtures/make_damaged_fixtures.py), or one
// that lacks its sheet part, is refused when opened: the weather, the crop
// and the soil the window held stay, and the season runs on them.
TEST_F(ExampleWindow, APackageWhoseTableOfContentsIsDamagedIsRefusedAndTheWindowKeepsWhatItHeld) {
  openSoil(kFixtures / "soil.xlsx");
  openCrop(kFixtures / "crop-rue-2.6-reordered.xlsx");  // read whole, in an office suite's order of parts
  ASSERT_EQ(form.txtRUE.text(), "2.6");
  openCrop(kExamples / "example-crop.xlsx");
  const auto held = [&] {
    return std::vector<std::string>{form.sprWeather.text(3, 2), form.sprWeather.text(2, 366), form.txtRUE.text(),
                                    form.sprSoilPhysics.text(1, 3), form.sprSoilPhysics.text(13, 1)};
  };
  const std::vector<std::string> before = held();
  ASSERT_EQ(before[2], "2.3");
  const Report report = run();
  const auto weather = [&](const fs::path& f) { openWeather(f); };
  const auto crop = [&](const fs::path& f) { openCrop(f); };
  const auto soil = [&](const fs::path& f) { openSoil(f); };
  const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
      {"weather-damaged-toc.xlsx", weather},
      {"weather-without-sheet.xlsx", weather},
      {"crop-rue-2.6-damaged-toc.xlsx", crop},
      {"soil-damaged-toc.xlsx", soil},
  };
  for (const auto& [file, open] : cases) {
    doubles.dialogs.messages.clear();
    open(kFixtures / file);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"The file \"" + (kFixtures / file).string() +
                                       "\" is damaged or not a valid workbook.\r" + messages::kNotImported});
    EXPECT_EQ(held(), before) << file;
    EXPECT_EQ(run(), report) << file;
  }
}

// A layer's thickness that the sheet's formulas leave an empty text shows as
// an empty cell above the layers below it: a run with soil and saving the
// configuration name it as empty rather than drop those layers, whether the
// file stores the formulas' results or not.
TEST_F(ExampleWindow, AThicknessThatFormulasLeaveAnEmptyTextIsNamedAsEmpty) {
  ScratchFolder folder("qelm-soil-formulas-");
  const std::string refusal = kEmptyThicknessOfLayer2;
  Grid layers("soil", 13, 3);
  const double values[][5] = {{200, 1.35, 1.2, 22, 38}, {300, 1.45, 0.8, 28, 32}, {400, 1.55, 0.4, 30, 30}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 5; ++c) layers.setNumber(c, r, values[r - 1][c - 1]);
  const fs::path profile = ExportSheet(layers, folder.path / "profile.xlsx");
  form.chkSoil.setValue(1);
  for (const bool stored : {false, true}) {
    const fs::path file = folder.path / (stored ? "saved.xlsx" : "script.xlsx");
    WriteSoilThroughAnEmptyThickness(profile, file, 2, stored);
    doubles.dialogs.messages.clear();
    openSoil(file);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << file;
    EXPECT_EQ(form.sprSoilPhysics.text(1, 2), "") << file;
    EXPECT_EQ(form.sprSoilPhysics.value(2, 2), 1.45) << file;
    EXPECT_EQ(form.sprSoilPhysics.value(1, 3), 400) << file;

    auto state = std::make_unique<RunState>();
    EXPECT_FALSE(RunSimulation(form, *state)) << file;
    EXPECT_EQ(messages(), std::vector<std::string>{refusal}) << file;

    const fs::path saved = folder.path / "season.sim";
    doubles.dialogs.chooseFile(saved.string());
    SaveSimConfig(form, form.CommonDialog1);
    EXPECT_EQ(lastMessage(), "File could not be saved.\r" + refusal) << file;
    EXPECT_FALSE(fs::exists(saved)) << file;
  }
}

// ---- an extra column: the user is told and decides -------------------------

TEST_F(ExampleWindow, AWeatherSheetWithAnExtraColumnIsNamedAndRefusedOnNo) {
  const std::string before = form.sprWeather.text(3, 2);
  doubles.dialogs.answerMessage(MsgResult::No);
  openWeather(kFixtures / "weather-extra-column.xlsx");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  const auto& question = doubles.dialogs.messages[0];
  EXPECT_EQ(question.buttons, MsgButtons::YesNo);
  EXPECT_EQ(question.text, "The weather sheet \"QELM\" of \"" + (kFixtures / "weather-extra-column.xlsx").string() +
                               "\" is not laid out as the program reads it (by position):\r"
                               "column 6 holds \"Wind (m/s)\" where \"RHmax (%)\" is expected;\r"
                               "column 7 has no title where \"RHmin (%)\" is expected;\r\rUse it as it is?");
  // The grid holds the example's weather again, and the season runs as before.
  EXPECT_EQ(form.sprWeather.text(3, 2), before);
  EXPECT_EQ(form.sprWeather.text(6, 1), "");
  EXPECT_EQ(form.sprWeather.text(1, 0), "DOY");
  EXPECT_EQ(run(), exampleReport());
}

TEST_F(ExampleWindow, AWeatherSheetWithAnExtraColumnIsKeptOnYes) {
  doubles.dialogs.answerMessage(MsgResult::Yes);
  openWeather(kFixtures / "weather-extra-column.xlsx");
  EXPECT_EQ(form.sprWeather.text(6, 1), "Wind (m/s)");  // read by position, as the user chose
}

TEST_F(ExampleWindow, ACropSheetWithAColumnInFrontIsNamedAndChangesNothingOnNo) {
  form.txtRUE.setText("3.3");
  doubles.dialogs.answerMessage(MsgResult::No);
  openCrop(kFixtures / "crop-extra-column.xlsx");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  const std::string& text = doubles.dialogs.messages[0].text;
  EXPECT_EQ(text.find("The crop sheet \"QELM\" of \"" + (kFixtures / "crop-extra-column.xlsx").string() + "\""), 0u);
  EXPECT_NE(text.find("row 2, column 3 holds \"T base (development)\" where the code \"TBASEM\" is expected "
                      "(column 4 holds it);"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(by position):\rthe values are read from column 1, the codes of the rows from column 3;"),
            std::string::npos)
      << text;
  EXPECT_EQ(form.txtRUE.text(), "3.3");
  EXPECT_EQ(form.txtCropDescription.text(), "");
}

TEST_F(ExampleWindow, ASoilSheetWithAnExtraColumnIsNamedAndRefusedOnNo) {
  openSoil(kFixtures / "soil.xlsx");
  doubles.dialogs.answerMessage(MsgResult::No);
  openSoil(kFixtures / "soil-extra-column.xlsx");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_NE(doubles.dialogs.messages[0].text.find("\"QELM\" of \"" + (kFixtures / "soil-extra-column.xlsx").string() +
                                                  "\" is not laid out as the program reads it (by position):\r"
                                                  "it holds values in 14 columns where a soil layer has 13"),
            std::string::npos)
      << doubles.dialogs.messages[0].text;
  EXPECT_EQ(form.sprSoilPhysics.value(6, 1), std::nullopt);  // the soil.xlsx layers, alpha to be estimated
  EXPECT_EQ(form.sprSoilPhysics.value(13, 1), 55);
  EXPECT_EQ(form.sprSoilPhysics.text(1, 0), "Thickness (mm)");
}

TEST_F(ExampleWindow, ASoilSheetWithTitlesHasThemComparedAndNotTakenAsALayer) {
  Grid sheet("sheet", 13, 3);
  const char* titles[] = {"Thickness [mm]",
                          "Bulk density (g/cm³)",
                          "carbon (%)",
                          "Clay",
                          "Sand (%)",
                          "alpha (1/cm)",
                          "n",
                          "SWCres (m3/m3)",
                          "Field capacity (m3/m3)",
                          "Permanent wilting point",
                          "SWCsat (m3/m3)",
                          "Saturated hydraulic conductivity (mm/h)",
                          "SWC start (mm)"};
  for (int c = 1; c <= 13; ++c) sheet.setText(c, 1, titles[c - 1]);
  for (int c : {1, 2, 3, 4, 5, 9, 10, 12, 13}) sheet.setNumber(c, 2, c * 1.5);
  ScratchFolder scratch("qelm-office-");
  openSoil(ExportSheet(sheet, scratch.path / "titled.xlsx"));
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.sprSoilPhysics.value(1, 1), 1.5);
  EXPECT_EQ(form.sprSoilPhysics.text(1, 2), "");
  EXPECT_EQ(form.sprSoilPhysics.text(1, 0), "Thickness (mm)");

  // The same titles with one column more in the middle are named.
  sheet.setText(6, 1, "Silt (%)");
  doubles.dialogs.answerMessage(MsgResult::No);
  openSoil(ExportSheet(sheet, scratch.path / "titled.xlsx"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("column 6 holds \"Silt (%)\" where \"Alpha (1/cm)\" is expected;"), std::string::npos)
      << messages()[0];
  EXPECT_EQ(form.sprSoilPhysics.value(1, 1), 1.5);  // as before the question
}

// ---- a configuration file whose weather titles differ ----------------------

TEST_F(ExampleWindow, AConfigurationWithOtherWeatherTitlesOpensOnlyOnYes) {
  ScratchFolder scratch("qelm-office-");
  std::vector<std::string> lines = SimConfigLines(form);
  const std::size_t weatherRow1 = 37 + 1 + 1;  // after the head and the two empty water tables
  ASSERT_EQ(lines[weatherRow1], "DOY");
  lines[weatherRow1 + 5] = "Wind (m/s)";
  {
    std::ofstream out(scratch.path / "wind.sim", std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
  }
  form.txtLatitude.setText("12");
  doubles.dialogs.answerMessage(MsgResult::No);
  EXPECT_FALSE(OpenSimConfigFile(form, scratch.path / "wind.sim"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "The weather table of \"" + (scratch.path / "wind.sim").string() +
                               "\" is not laid out as the program reads it (by position):\r"
                               "column 6 holds \"Wind (m/s)\" where \"RHmax (%)\" is expected;\r"
                               "column 7 has no title where \"RHmin (%)\" is expected;\r\rUse it as it is?");
  EXPECT_EQ(form.txtLatitude.text(), "12");  // nothing changed
  doubles.dialogs.answerMessage(MsgResult::Yes);
  EXPECT_TRUE(OpenSimConfigFile(form, scratch.path / "wind.sim"));
  EXPECT_EQ(form.sprWeather.text(6, 1), "Wind (m/s)");
}

// A weather workbook whose titles were typed on two lines, as office suites
// keep them: the window opens it, saves the configuration, and the
// configuration opens again with the same titles and runs the same season.
TEST_F(ExampleWindow, WeatherTitlesTypedOnTwoLinesSaveAndOpenAgain) {
  ScratchFolder scratch("qelm-office-");
  const Grid& weather = form.sprWeather;
  Grid sheet("sheet", weather.maxCols(), weather.maxRows());
  for (int r = 1; r <= weather.lastDataRow(); ++r)
    for (int c = 1; c <= weather.lastDataCol(); ++c)
      if (const auto v = weather.value(c, r); v && r > 1)
        sheet.setNumber(c, r, *v);
      else
        sheet.setText(c, r, weather.text(c, r));
  sheet.setText(3, 1, "Tmax\n(°C)");
  sheet.setText(4, 1, "Tmin\r\n(°C)");
  const Report example = run();
  openWeather(ExportSheet(sheet, scratch.path / "two-lines.xlsx"));
  ASSERT_EQ(messages(), std::vector<std::string>{});
  ASSERT_EQ(form.sprWeather.text(3, 1), "Tmax\n(°C)");
  doubles.dialogs.chooseFile((scratch.path / "season.sim").string());
  SaveSimConfig(form, form.CommonDialog1);
  ASSERT_EQ(messages(), std::vector<std::string>{});

  ExampleSeason opened('.');
  opened.doubles.dialogs.chooseFile((scratch.path / "season.sim").string());
  ASSERT_TRUE(OpenSimFile(opened.form, opened.form.CommonDialog1));
  EXPECT_EQ(opened.messages(), std::vector<std::string>{});
  EXPECT_EQ(SimConfigLines(opened.form), SimConfigLines(form));
  EXPECT_EQ(opened.form.sprWeather.text(4, 1), form.sprWeather.text(4, 1));
  EXPECT_EQ(opened.run(), example);
}

// ---- a region with a decimal comma ----------------------------------------

TEST_F(CommaRegion, TheExampleOpensInTheUsersFormatAndRunsAsUnderThePoint) {
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.txtLatitude.text(), "45,2");
  EXPECT_EQ(form.txtRUE.text(), "2,3");
  EXPECT_EQ(form.sprWeather.text(3, 2), "5,7");
  EXPECT_EQ(form.sprWeather.text(2, 1), "Rain(mm)");
  EXPECT_EQ(run(), ExampleSeason('.').run());
}

TEST_F(CommaRegion, SavedConfigurationsKeepTheDecimalPoint) {
  form.txtRUE.setText("2,45");
  const std::vector<std::string> lines = SimConfigLines(form);
  EXPECT_EQ(lines[14], "2.45");  // line 15: txtRUE
  EXPECT_EQ(lines[31], "45.2");  // line 32: txtLatitude
  EXPECT_EQ(lines[37 + 1 + 1 + 7 + 2], "5.7");
  EXPECT_EQ(lines[8], "Temperature based");  // texts stay as they are
  // The file opens the same in a region with the point.
  ScratchFolder scratch("qelm-office-");
  ASSERT_FALSE(WriteSimConfigFile(form, scratch.path / "comma.sim"));
  ExampleSeason point('.');
  ASSERT_TRUE(OpenSimConfigFile(point.form, scratch.path / "comma.sim"));
  EXPECT_EQ(point.form.txtRUE.text(), "2.45");
}

TEST_F(CommaRegion, NumbersKeptAsTextInAWorkbookShowInTheUsersFormat) {
  Grid sheet("sheet", 6, 33);
  ASSERT_FALSE(FillCropGrid(form));
  for (const auto& [key, cell] : form.sprCropNotVisible.cells()) {
    const auto [row, col] = key;
    if (row >= 1 && col >= 1) sheet.setText(col, row, NumberFormat::classic().formatDouble(cell.number.value_or(0)));
  }
  for (const auto& [key, cell] : form.sprCropNotVisible.cells())
    if (!cell.number && key.first >= 1 && key.second >= 1) sheet.setText(key.second, key.first, cell.text);
  ScratchFolder scratch("qelm-office-");
  openCrop(ExportSheet(sheet, scratch.path / "texts.xlsx"));  // every value a text cell, "2.3"
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.txtRUE.text(), "2,3");
  EXPECT_EQ(run(), exampleReport());
}

// ---- titles -----------------------------------------------------------------

TEST(SheetLayout, TitlesCompareWithoutCaseBlanksOrTheWayTheUnitIsWritten) {
  const struct {
    const char *found, *expected;
    bool same;
  } cases[] = {
      {"Rain(mm)", "Rain(mm)", true},
      {"rain [mm]", "Rain(mm)", true},
      {"RAIN", "Rain(mm)", true},
      {"Rain mm", "Rain(mm)", true},
      {"Rainfall (mm/day)", "Rain(mm)", true},
      {"Rain (cm)", "Rain(mm)", false},
      {"Tmax [°C]", "Tmax(°C)", true},
      {"T max (degC)", "Tmax(°C)", true},
      {"Tmax °C", "Tmax(°C)", true},
      {"Tmin(°C)", "Tmax(°C)", false},
      {"Radiation (MJ m-2 d-1)", "Rad (MJ/m2)", true},
      {"Rad (MJ/m²)", "Rad (MJ/m2)", true},
      {"RHmax", "RHmax (%)", true},
      {"RH max (percent)", "RHmax (%)", true},
      {"RHmin (%)", "RHmax (%)", false},
      {"Wind (m/s)", "RHmax (%)", false},
      {"", "RHmax (%)", false},
      {"n", "n", true},
      {"nitrogen", "n", false},
      {"SWCstart (mm)", "SWCsat (m3/m3)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameTitle(c.found, c.expected), c.same) << c.found << " / " << c.expected;
}

TEST(SheetLayout, WeatherTitlesAreComparedWhereTheReaderTakesColumns) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(WeatherTitleProblems(V{"Day", "Rain(mm)", "Tmax(°C)", "Tmin(°C)", "Rad (MJ/m2)"}).empty());
  EXPECT_TRUE(WeatherTitleProblems(V{}).empty());  // an empty table: the reader says so
  EXPECT_TRUE(WeatherTitleProblems(V(7, std::string())).empty());
  EXPECT_EQ(WeatherTitleProblems(V{"DOY", "Rain", "Tmin", "Tmax", "Rad"}),
            (LayoutProblems{"column 3 holds \"Tmin\" where \"Tmax(°C)\" is expected",
                            "column 4 holds \"Tmax\" where \"Tmin(°C)\" is expected"}));
  EXPECT_EQ(WeatherTitleProblems(V{"DOY", "Rain", "Tmax", "Tmin", "Rad", "", "RHmin"}),
            (LayoutProblems{"column 6 has no title where \"RHmax (%)\" is expected"}));
}

}  // namespace

// ---- texts come back as they were typed, in both regions -----------------------

namespace {

// A window in each region; under the decimal comma the process runs in that
// region too, as the desktop toolkit sets it.
class TextsInBothRegions : public ExampleWindow, public ::testing::WithParamInterface<char> {
 protected:
  TextsInBothRegions() : ExampleWindow(GetParam()) {
    if (GetParam() == ',') {
      region.emplace();
      EXPECT_TRUE(region->installed()) << "scripts/setup-deps.sh generates the de_DE.UTF-8 region";
    }
  }
  // Every crop field, as the save command writes it.
  std::vector<std::string> cropFields() {
    EXPECT_FALSE(FillCropGrid(form));
    std::vector<std::string> texts{form.sprCropNotVisible.text(6, 1)};
    for (int r = 1; r <= 32; ++r) texts.push_back(form.sprCropNotVisible.text(1, r));
    return texts;
  }
  void saveGrid(Grid& grid, const fs::path& file) {
    doubles.dialogs.chooseFile(file.string());
    SaveGridAsWorkbook(grid, form.CommonDialog1, "Report", form.services());
  }
  void openGrid(Grid& grid, const fs::path& file) {
    std::string name;
    doubles.dialogs.chooseFile(file.string());
    OpenWorkbookIntoGrid(grid, form.CommonDialog1, "Measured data", name, form.services());
  }

  std::optional<qelm::platform::testing::DecimalCommaLocale> region;
  ScratchFolder scratch{"qelm-texts-"};
};

// An office suite on Windows saves "CSV" in the Windows code page: the crop
// reads with its accents and degree signs, saves, and opens again with every
// parameter and its description.
TEST_P(TextsInBothRegions, AWindowsCodePageCropSavesAndOpensAgainWithEveryParameter) {
  NewCrop(form);
  openCrop(kFixtures / "crop-1252.csv");
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.txtCropDescription.text(), "Carnaroli variété");
  EXPECT_EQ(form.sprOpenCropNotVisible.text(2, 19), "Tmax (°C)");
  EXPECT_EQ(form.sprOpenCropNotVisible.text(4, 2), "°C");
  const auto opened = cropFields();

  doubles.dialogs.chooseFile((scratch.path / "carnaroli").string());
  SaveCrop(form);
  EXPECT_TRUE(messages().empty()) << lastMessage();
  NewCrop(form);
  openCrop(scratch.path / "carnaroli.xlsx");
  EXPECT_TRUE(messages().empty()) << lastMessage();
  EXPECT_EQ(form.txtCropDescription.text(), "Carnaroli variété");
  EXPECT_EQ(cropFields(), opened);
  EXPECT_EQ(run(), exampleReport());
}

// Texts pasted from other programs (a CR LF, control characters) and texts
// that spell the workbook format's escapes come back from a grid's export
// and import as they were; a number keeps the region's form.
TEST_P(TextsInBothRegions, TypedTextsComeBackThroughAGridsExportAndImport) {
  const std::string texts[] = {
      "pasted\r\nfrom a spreadsheet",
      "bel\x07",
      "_x0041_",
      "_x005F_x0041_",
      "_x0041\x07",
      "_x000D_\r",
      "\x01\x1F\x7F",
      "\xEF\xBF\xBF",
      "Tmax (°C)",
      "Carnaroli variété",
  };
  Grid& saved = form.sprOutputNotVisible;
  saved.clearData();
  int row = 0;
  for (const auto& text : texts) saved.setText(1, ++row, text);
  saved.setNumber(2, 1, 1.5);
  saveGrid(saved, scratch.path / "typed");
  EXPECT_TRUE(messages().empty()) << lastMessage();

  Grid& opened = form.sprMeasured;
  opened.clearAll();
  openGrid(opened, scratch.path / "typed.xlsx");
  EXPECT_TRUE(messages().empty()) << lastMessage();
  row = 0;
  for (const auto& text : texts) EXPECT_EQ(opened.text(1, ++row), text) << "row " << row;
  EXPECT_EQ(opened.value(2, 1), 1.5);
  EXPECT_EQ(opened.text(2, 1), GetParam() == ',' ? "1,5" : "1.5");
}

// A text the workbook cannot hold (bytes that are no UTF-8, which no reader
// of the program hands over but other code might) refuses the save, naming
// its cell, and the file it would replace stays as it was.
TEST_P(TextsInBothRegions, ATextThatIsNotUtf8RefusesTheSaveAndKeepsTheFile) {
  Grid& g = form.sprOutputNotVisible;
  g.clearData();
  g.setText(1, 1, "as saved before");
  saveGrid(g, scratch.path / "kept.xlsx");
  ASSERT_TRUE(messages().empty()) << lastMessage();
  std::ifstream in(scratch.path / "kept.xlsx", std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  g.setText(3, 2, "caf\xE9");
  doubles.dialogs.answerMessage(MsgResult::Yes);  // replace the file
  saveGrid(g, scratch.path / "kept.xlsx");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].rfind("File could not be saved.\r", 0), 0u) << messages()[1];
  EXPECT_NE(messages()[1].find("the cell C2 of the sheet \"QELM\" holds bytes that are not UTF-8 text"),
            std::string::npos)
      << messages()[1];
  std::ifstream again(scratch.path / "kept.xlsx", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(OfficeFiles, TextsInBothRegions, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == ',' ? "DecimalComma" : "DecimalPoint"; });

}  // namespace
