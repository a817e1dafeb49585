#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/WorkbookTesting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "platform/testing/Unprivileged.h"

namespace qelm::platform::workbook {
// Readable failure output.
void PrintTo(const Sheet& sheet, std::ostream* os) {
  *os << "\n  sheet \"" << sheet.name << "\":";
  for (const auto& row : sheet.rows) {
    *os << "\n    ";
    for (const auto& cell : row) PrintTo(cell, os), *os << " ";
  }
}
void PrintTo(const Workbook& book, std::ostream* os) {
  for (const auto& sheet : book.sheets) PrintTo(sheet, os);
}
}  // namespace qelm::platform::workbook

namespace wb = qelm::platform::workbook;
using wb::testing::L;
using wb::testing::N;
using wb::testing::spit;
using wb::testing::T;
namespace fs = std::filesystem;

namespace {

const fs::path fixtures = QELM_WORKBOOK_FIXTURES;

const wb::Cell E{};

// 2024-03-15 as a spreadsheet serial day (1900 date system).
constexpr double sownSerial = 45366;

wb::Sheet weatherSheet() {
  return {"Weather",
          {{T("DOY"), T("Rain(mm)"), T("Tmax(°C)")},
           {N(121), N(0.2), N(25.5)},
           {N(122), N(12), N(-1.75)},
           {N(123), E, N(30)}}};
}

wb::Sheet cropSheet() {
  return {"Crop",
          {{T("Development parameters"), E, E, E, E, T("Japonica, early")},
           {N(12), T("T base (development)"), T("TBASEM"), T("°C")},
           {N(0.1), T("k, extinction"), T("say \"hi\"")},
           {},
           {T("12"), N(123456789012.0), N(1e-05), T("Ünïcode µ")}}};
}

// The formula cell (twice B2) is given as its computed value, or not at all.
wb::Sheet notesSheet(std::optional<wb::Cell> formulaResult) {
  wb::Sheet sheet{"Notes", {{}, {E, N(21)}, {T("sown"), N(sownSerial)}}};
  if (formulaResult) sheet.rows[1].push_back(*formulaResult);
  return sheet;
}

// The cells every fixture made by make_fixtures.py holds.
wb::Workbook sampleWorkbook(std::optional<wb::Cell> formulaResult) {
  return {{weatherSheet(), cropSheet(), notesSheet(formulaResult)}};
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorkbookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* work = std::getenv("QELM_WORKDIR");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(work ? work : fs::temp_directory_path().string()) / "workbook" /
          (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Files in the folder apart from the ones named: leftovers of a write.
  std::vector<std::string> otherFiles(std::initializer_list<std::string> known) const {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const auto name = entry.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
  }
  fs::path dir;
};

}  // namespace

// ---- cells and sheets -------------------------------------------------------

TEST(NumberText, ShortestRoundTripDecimalInTheCLocale) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {12.0, "12"},
      {-1.75, "-1.75"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {static_cast<double>(0.6f), "0.6000000238418579"},
      {1e-4, "0.0001"},
      {1e-5, "1e-05"},
      {123456789012.0, "123456789012"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1e+15"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(wb::numberText(value), text) << value;
    EXPECT_EQ(std::strtod(wb::numberText(value).c_str(), nullptr), value);
  }
}

TEST(Sheet, RaggedRowsReadAsEmptyOutsideTheirCells) {
  wb::Sheet sheet{"s", {{T("a")}, {}, {E, E, N(3)}}};
  EXPECT_EQ(sheet.rowCount(), 3u);
  EXPECT_EQ(sheet.columnCount(), 3u);
  EXPECT_EQ(sheet.cell(0, 0), T("a"));
  EXPECT_TRUE(sheet.cell(0, 2).isEmpty());
  EXPECT_TRUE(sheet.cell(1, 0).isEmpty());
  EXPECT_TRUE(sheet.cell(99, 99).isEmpty());
  EXPECT_EQ(sheet.cell(2, 2), N(3));

  sheet.setCell(4, 1, N(7.5));
  EXPECT_EQ(sheet.rowCount(), 5u);
  EXPECT_EQ(sheet.cell(4, 1).number, 7.5);
  EXPECT_EQ(sheet.cell(4, 1).text, "7.5");
}

TEST(Cell, NumberCellsCarryTheirTextAndTextCellsNoNumber) {
  EXPECT_EQ(N(2.5).text, "2.5");
  EXPECT_TRUE(N(2.5).isNumber());
  EXPECT_FALSE(T("2.5").isNumber());
  EXPECT_TRUE(E.isEmpty());
  EXPECT_FALSE(N(0).isEmpty());
  EXPECT_FALSE(T(" ").isEmpty());
}

// ---- reading the fixtures ---------------------------------------------------

struct FixtureCase {
  const char* file;
  wb::Workbook expected;
};
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class FixtureRead : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureRead, GivesTheCellsSheetNamesAndOrder) {
  const auto& [file, expected] = GetParam();
  const wb::Workbook book = wb::readWorkbook(fixtures / file);
  ASSERT_EQ(book.sheets.size(), expected.sheets.size());
  for (std::size_t s = 0; s < book.sheets.size(); ++s) {
    const auto& got = book.sheets[s];
    const auto& want = expected.sheets[s];
    EXPECT_EQ(got.name, want.name);
    ASSERT_EQ(got.rowCount(), want.rowCount()) << got.name;
    for (std::size_t r = 0; r < want.rowCount(); ++r) {
      EXPECT_EQ(got.rows[r].size(), want.rows[r].size()) << got.name << " row " << r;
      for (std::size_t c = 0; c < want.columnCount(); ++c) {
        EXPECT_EQ(got.cell(r, c).text, want.cell(r, c).text) << got.name << " r" << r << " c" << c;
        EXPECT_EQ(got.cell(r, c).number, want.cell(r, c).number) << got.name << " r" << r << " c" << c;
      }
    }
  }
  EXPECT_TRUE(wb::isWorkbook(fixtures / file));
}

wb::Workbook csvExpectation() {
  wb::Sheet sheet = cropSheet();
  sheet.name = "sample";     // a CSV's one sheet is named after the file
  sheet.rows[4][0] = N(12);  // CSV has no text type: "12" is a number
  return {{sheet}};
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRead,
                         ::testing::Values(
                             // Legacy .xls: the formula gives the result the file stores.
                             FixtureCase{"sample.xls", sampleWorkbook(N(42))},
                             // Parts linked by absolute names read as relative ones do.
                             FixtureCase{"absolute-parts.xlsx", sampleWorkbook(N(42))},
                             // Texts held inline in their cells read as shared ones do.
                             FixtureCase{"inline-strings.xlsx", sampleWorkbook(N(42))},
                             FixtureCase{"inline-and-shared.xlsx", sampleWorkbook(N(42))},
                             FixtureCase{"sample.ods", sampleWorkbook(N(42))},
                             FixtureCase{"sample.csv", csvExpectation()}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---- legacy .xls formulas ----------------------------------------------------

TEST(LegacyFormulas, EveryKindOfStoredResultIsRead) {
  // Saved by an office suite: a number, a truth value, an error and an empty
  // text (IF(...;"")), then a plain text cell.
  const wb::Workbook expected{{{"Calc", {{N(21), N(42), L(true), wb::Cell::fromError("#DIV/0!"), E, T("after")}}}}};
  EXPECT_EQ(wb::readWorkbook(fixtures / "formulas.xls"), expected);
}

// An error cell is an error, not the number freexl makes of it nor a text.
TEST(LegacyFormulas, ErrorCellsAreErrors) {
  const wb::Workbook expected{
      {{"Errors", {{T("before"), wb::Cell::fromError("#N/A"), wb::Cell::fromError("#DIV/0!"), T("after")}}}}};
  EXPECT_EQ(wb::readWorkbook(fixtures / "error-cells.xls"), expected);
}

TEST(LegacyFormulas, AResultTheFileDoesNotHoldIsNamedWithItsCell) {
  // text-formula.xls: a formula giving text saved with 0 in its place;
  // not-computed.xls: a formula giving a number saved with an empty text.
  const std::pair<const char*, const char*> cases[] = {{"text-formula.xls", "cell B1 of the sheet \"Calc\""},
                                                       {"not-computed.xls", "cell C2 of the sheet \"Notes\""}};
  for (const auto& [file, where] : cases) {
    try {
      wb::readWorkbook(fixtures / file);
      ADD_FAILURE() << file << " was read";
    } catch (const wb::WorkbookError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file), std::string::npos) << message;
      EXPECT_NE(message.find(where), std::string::npos) << message;
      EXPECT_NE(message.find("save it as .xlsx or .ods"), std::string::npos) << message;
    }
  }
}

TEST(SheetNames, ListTheSheetsFirstToLast) {
  const std::vector<std::string> expected{"Weather", "Crop", "Notes"};
  EXPECT_EQ(wb::sheetNames(fixtures / "sample.xls"), expected);
  EXPECT_EQ(wb::sheetNames(fixtures / "sample.ods"), expected);
  EXPECT_EQ(wb::sheetNames(fixtures / "sample.csv"), std::vector<std::string>{"sample"});
}

// ---- writing and reading back -----------------------------------------------

TEST_F(WorkbookFiles, WrittenWorkbookReadsBackIdentically) {
  const wb::Workbook book = sampleWorkbook(N(42));
  const fs::path file = dir / "out.xlsx";
  wb::writeWorkbook(file, book);
  EXPECT_EQ(wb::readWorkbook(file), book);
  EXPECT_TRUE(wb::isWorkbook(file));
  EXPECT_TRUE(otherFiles({"out.xlsx"}).empty());
}

TEST_F(WorkbookFiles, WrittenWorkbookMatchesEveryFixtureReader) {
  // The same cells read from .ods, .xls and .csv equal those written and
  // read back as .xlsx (apart from each format's own limits).
  const fs::path file = dir / "same.xlsx";
  wb::writeWorkbook(file, wb::readWorkbook(fixtures / "sample.ods"));
  EXPECT_EQ(wb::readWorkbook(file), wb::readWorkbook(fixtures / "sample.ods"));
  wb::writeWorkbook(file, wb::readWorkbook(fixtures / "sample.xls"));
  EXPECT_EQ(wb::readWorkbook(file), wb::readWorkbook(fixtures / "sample.xls"));
  wb::writeWorkbook(file, wb::readWorkbook(fixtures / "sample.csv"));
  EXPECT_EQ(wb::readWorkbook(file), wb::readWorkbook(fixtures / "sample.csv"));
}

TEST_F(WorkbookFiles, NumbersStayNumbersAndTextStaysText) {
  wb::Workbook book{{{"QELM", {{N(12), T("12"), N(-0.5), T("-0.5"), T("1,5"), T(" ")}}}}};
  wb::writeWorkbook(dir / "kinds.xlsx", book);
  const wb::Sheet sheet = wb::readWorkbook(dir / "kinds.xlsx").sheets.at(0);
  EXPECT_EQ(sheet.name, "QELM");
  EXPECT_EQ(sheet.cell(0, 0).number, 12.0);
  EXPECT_FALSE(sheet.cell(0, 1).number);
  EXPECT_EQ(sheet.cell(0, 1).text, "12");
  EXPECT_EQ(sheet.cell(0, 2).number, -0.5);
  EXPECT_FALSE(sheet.cell(0, 3).number);
  EXPECT_EQ(sheet.cell(0, 4), T("1,5"));
  EXPECT_EQ(sheet.cell(0, 5), T(" "));
}

TEST_F(WorkbookFiles, NumbersAreWrittenWithADecimalPointWhateverTheProcessLocale) {
  // A desktop toolkit sets the process locale from the user's region; in a
  // region with a decimal comma the file must still hold 19.3, not "19,3".
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_FAIL() << "no locale with a decimal comma is installed (scripts/setup-deps.sh generates de_DE.UTF-8)";
  wb::writeWorkbook(dir / "region.xlsx", wb::Workbook{{{"QELM", {{N(19.3), N(-0.5), N(1e-5)}}}}});
  std::setlocale(LC_ALL, before.c_str());
  const wb::Sheet sheet = wb::readWorkbook(dir / "region.xlsx").sheets.at(0);
  EXPECT_EQ(sheet.cell(0, 0).number, 19.3);
  EXPECT_EQ(sheet.cell(0, 1).number, -0.5);
  EXPECT_EQ(sheet.cell(0, 2).number, 1e-5);
}

TEST_F(WorkbookFiles, TrailingEmptyCellsAndRowsAreNotKept) {
  wb::Workbook book{{{"QELM", {{N(1), E, E}, {}, {E, T("x"), E}, {E}, {}}}}};
  wb::writeWorkbook(dir / "trim.xlsx", book);
  const wb::Workbook expected{{{"QELM", {{N(1)}, {}, {E, T("x")}}}}};
  EXPECT_EQ(wb::readWorkbook(dir / "trim.xlsx"), expected);
}

TEST_F(WorkbookFiles, ManySheetsKeepOrderAndNames) {
  wb::Workbook book;
  for (const char* name : {"Zeta", "alpha", "Mid sheet", "1", "Ω"}) book.sheets.push_back({name, {{T(name)}}});
  book.sheets.push_back({"Empty", {}});
  wb::writeWorkbook(dir / "sheets.xlsx", book);
  EXPECT_EQ(wb::readWorkbook(dir / "sheets.xlsx"), book);
  EXPECT_EQ(wb::sheetNames(dir / "sheets.xlsx"),
            (std::vector<std::string>{"Zeta", "alpha", "Mid sheet", "1", "Ω", "Empty"}));
}

TEST_F(WorkbookFiles, WritingReplacesAnExistingFileWhole) {
  const fs::path file = dir / "out.xlsx";
  wb::writeWorkbook(file, sampleWorkbook(N(42)));
  const wb::Workbook small{{{"QELM", {{N(1)}}}}};
  wb::writeWorkbook(file, small);
  EXPECT_EQ(wb::readWorkbook(file), small);
}

TEST_F(WorkbookFiles, NonFiniteNumbersAreWrittenAsTheirText) {
  wb::Workbook book{{{"QELM", {{wb::Cell{"NaN", std::nan("")}, N(1)}}}}};
  wb::writeWorkbook(dir / "nan.xlsx", book);
  const wb::Sheet sheet = wb::readWorkbook(dir / "nan.xlsx").sheets.at(0);
  EXPECT_EQ(sheet.cell(0, 0), T("NaN"));
  EXPECT_EQ(sheet.cell(0, 1), N(1));
}

TEST_F(WorkbookFiles, UpperCaseExtensionsAreAccepted) {
  for (const char* name : {"sample.xls", "sample.ods", "sample.csv"}) {
    std::string upper = name;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fs::copy_file(fixtures / name, dir / upper);
    EXPECT_TRUE(wb::isWorkbook(dir / upper)) << upper;
  }
  wb::writeWorkbook(dir / "OUT.XLSX", sampleWorkbook(N(42)));
  EXPECT_EQ(wb::readWorkbook(dir / "OUT.XLSX"), sampleWorkbook(N(42)));
}

TEST_F(WorkbookFiles, TheContentDecidesOverAMisleadingExtension) {
  // A package saved with the old extension, as users often do.
  wb::writeWorkbook(dir / "modern.xlsx", sampleWorkbook(N(42)));
  fs::copy_file(dir / "modern.xlsx", dir / "renamed.xls");
  EXPECT_EQ(wb::readWorkbook(dir / "renamed.xls"), sampleWorkbook(N(42)));
  fs::copy_file(fixtures / "sample.ods", dir / "renamed.xlsx");
  EXPECT_EQ(wb::readWorkbook(dir / "renamed.xlsx").sheets.size(), 3u);
}

// ---- formulas written by another program ------------------------------------

TEST_F(WorkbookFiles, FormulaCellsGiveTheirComputedValue) {
  // Written without stored results, so the values must be calculated.
  const fs::path file = dir / "formula.xlsx";
  lxw_workbook* book = workbook_new(file.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Calc");
  worksheet_write_number(sheet, 0, 0, 21, nullptr);
  worksheet_write_formula(sheet, 0, 1, "=A1*2", nullptr);
  worksheet_write_formula(sheet, 0, 2, "=SUM(A1:B1)", nullptr);
  worksheet_write_formula(sheet, 0, 3, "=\"a\"&\"b\"", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  const wb::Workbook expected{{{"Calc", {{N(21), N(42), N(63), T("ab")}}}}};
  EXPECT_EQ(wb::readWorkbook(file), expected);
}

TEST_F(WorkbookFiles, AScriptsFormulaThisReaderCannotComputeIsNamed) {
  // The library writes placeholder results and asks for the workbook to be
  // calculated when opened: those results are no values.
  const fs::path file = dir / "unknown.xlsx";
  lxw_workbook* book = workbook_new(file.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Calc");
  worksheet_write_number(sheet, 0, 0, 21, nullptr);
  worksheet_write_formula_num(sheet, 0, 1, "=A1*2", nullptr, 42);
  worksheet_write_formula_num(sheet, 1, 0, "=WEBSERVICE(\"http://localhost/\")", nullptr, 5);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  const std::string message = wb::testing::refusalOf(file);
  EXPECT_NE(message.find("cell A2 of the sheet \"Calc\" (=WEBSERVICE(\"http://localhost/\"))"), std::string::npos)
      << message;
}

// ---- CSV ----------------------------------------------------------------------

TEST_F(WorkbookFiles, CsvQuotedFieldsKeepTheirCommasAndQuotes) {
  spit(dir / "q.csv", "a,\"b, c\",\"d \"\"e\"\"\"\n1.5,\"2,5\",-3\n");
  const wb::Workbook book = wb::readWorkbook(dir / "q.csv");
  const wb::Workbook expected{{{"q", {{T("a"), T("b, c"), T("d \"e\"")}, {N(1.5), T("2,5"), N(-3)}}}}};
  EXPECT_EQ(book, expected);
}

TEST_F(WorkbookFiles, CsvByteOrderMarkAndLineEndsAreNotCellContent) {
  spit(dir / "bom.csv",
       "\xEF\xBB\xBF"
       "DOY,Rain\r\n1,0.5\r\n");
  const wb::Workbook expected{{{"bom", {{T("DOY"), T("Rain")}, {N(1), N(0.5)}}}}};
  EXPECT_EQ(wb::readWorkbook(dir / "bom.csv"), expected);
}

TEST_F(WorkbookFiles, CsvNumbersArePlainDecimalsOnly) {
  spit(dir / "n.csv", "12,-1.5,.5,+3,1e5,1E-05,-0,\"7\"\nnan,inf,-inf,0x10, 12 ,1e400,1.2.3,12abc,1,5\n");
  const wb::Workbook expected{
      {{"n",
        {{N(12), N(-1.5), N(0.5), N(3), N(100000), N(1e-05), N(0), N(7)},
         {T("nan"), T("inf"), T("-inf"), T("0x10"), T(" 12 "), T("1e400"), T("1.2.3"), T("12abc"), N(1), N(5)}}}}};
  EXPECT_EQ(wb::readWorkbook(dir / "n.csv"), expected);
}

TEST_F(WorkbookFiles, CsvLineEndsOfEveryKindEndRows) {
  // LF, CR LF and a lone CR, also right after a quoted field.
  spit(dir / "ends.csv", "\"a, b\"\r\n1\n2\r3,\"x\"\r\n");
  const wb::Workbook expected{{{"ends", {{T("a, b")}, {N(1)}, {N(2)}, {N(3), T("x")}}}}};
  EXPECT_EQ(wb::readWorkbook(dir / "ends.csv"), expected);
}

// Blank lines before the first row are rows that hold nothing, as office
// suites read them; the header line is the first with content.
TEST_F(WorkbookFiles, CsvBlankLinesBeforeTheHeaderAreEmptyRows) {
  const struct {
    const char* content;
    wb::Sheet expected;
  } cases[] = {
      {"\n\na,b\n1,2\n", {"c", {{}, {}, {T("a"), T("b")}, {N(1), N(2)}}}},
      {"\r\n,,\r\nDOY,Rain\r\n1,0.5\r\n", {"c", {{}, {}, {T("DOY"), T("Rain")}, {N(1), N(0.5)}}}},
      {"\n\nDOY;Rain\n1;0,5\n", {"c", {{}, {}, {T("DOY"), T("Rain")}, {N(1), N(0.5)}}}},
  };
  for (const auto& c : cases) {
    spit(dir / "c.csv", c.content);
    EXPECT_EQ(wb::readWorkbook(dir / "c.csv"), wb::Workbook{{c.expected}}) << c.content;
  }
}

// Office suites of regions with a decimal comma save CSV with ";" (or a tab)
// between fields: the separator comes from the header line, and with it
// numbers read with a decimal comma.
TEST_F(WorkbookFiles, CsvFieldSeparatorComesFromTheHeaderLine) {
  const struct {
    const char* content;
    wb::Sheet expected;
  } cases[] = {
      {"\"DOY\";\"Rain(mm)\";\"Tmax(°C)\"\r\n1;0;5,7\r\n2;12,5;-0,7\r\n",
       {"c", {{T("DOY"), T("Rain(mm)"), T("Tmax(°C)")}, {N(1), N(0), N(5.7)}, {N(2), N(12.5), N(-0.7)}}}},
      {"DOY\tRain\n1\t0,5\n2\t1.5\n", {"c", {{T("DOY"), T("Rain")}, {N(1), N(0.5)}, {N(2), N(1.5)}}}},
      {"sep=;\nA;B\n1,5;x,y\n", {"c", {{T("A"), T("B")}, {N(1.5), T("x,y")}}}},
      // Grouping marks and several commas stay text.
      {"a;b;c;d\n1.234,5;1,2,3;\"2,5\";1e-05\n",
       {"c", {{T("a"), T("b"), T("c"), T("d")}, {T("1.234,5"), T("1,2,3"), N(2.5), N(1e-05)}}}},
      // A description with commas in a semicolon file: the lines after it decide.
      {"Development, notes, more;;x\n1;2;3\n", {"c", {{T("Development, notes, more"), E, T("x")}, {N(1), N(2), N(3)}}}},
      // With the comma as separator a decimal comma cannot be told from a field.
      {"a,b\n\"2,5\",1.5\n", {"c", {{T("a"), T("b")}, {T("2,5"), N(1.5)}}}},
  };
  for (const auto& c : cases) {
    spit(dir / "c.csv", c.content);
    EXPECT_EQ(wb::readWorkbook(dir / "c.csv"), wb::Workbook{{c.expected}}) << c.content;
  }
}

// Decimal commas in a file whose fields the comma separates split each such
// number in two: a line of numbers longer than the header line is refused,
// naming the separator, rather than read as the numbers' whole parts.
TEST_F(WorkbookFiles, DecimalCommasInACommaSeparatedCsvAreRefused) {
  const struct {
    const char* content;
    const char* refusal;  // "" when the file reads
  } cases[] = {
      {"DOY,Rain(mm),Tmax(C)\n1,0,5,7\n", "line 2 holds 4 numbers where its header line has 3 fields"},
      {"DOY,Rain(mm),Tmax(C)\n1,0,5.7\n2,1,2,3,4\n", "line 3 holds 5 numbers where its header line has 3 fields"},
      {"\"DOY\",\"LAI\"\r\n150,1,5\r\n", "line 2 holds 3 numbers where its header line has 2 fields"},
      {"DOY,Rain(mm),Tmax(C)\n1,0,5.7\n2,12.5,-0.7,,\n", ""},  // trailing empty fields
      {"DOY,Rain(mm),Tmax(C)\n1,0,\"5,7\"\n", ""},             // a quoted decimal comma stays text
      {"DOY;Rain(mm);Tmax(C)\n1;0;5,7\n", ""},                 // the comma is no separator here
      {"a\n3,x\n", ""},                                        // a longer line that is no split number
      {"\n\nDOY,Rain(mm)\n1,0,5\n", "line 4 holds 3 numbers where its header line has 2 fields"},
      {"\n,,,\nDOY,Rain(mm)\n1,0,5\n", "line 4 holds 3 numbers where its header line has 2 fields"},
  };
  for (const auto& c : cases) {
    spit(dir / "c.csv", c.content);
    if (*c.refusal == '\0') {
      EXPECT_NO_THROW(wb::readWorkbook(dir / "c.csv")) << c.content;
      continue;
    }
    try {
      wb::readWorkbook(dir / "c.csv");
      ADD_FAILURE() << "read: " << c.content;
    } catch (const wb::WorkbookError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.find("The file \"" + (dir / "c.csv").string() +
                          "\" is not a valid CSV file (fields separated by commas (,)): " + c.refusal),
                0u)
          << text;
      EXPECT_NE(text.find("decimal comma"), std::string::npos) << text;
    }
  }
}

TEST_F(WorkbookFiles, AnUnreadableCsvSaysWhichSeparatorItWasReadWith) {
  spit(dir / "bad.csv", "\"DOY\";\"Rain\"\n1;\"0\"5\n");
  try {
    wb::readWorkbook(dir / "bad.csv");
    FAIL() << "read";
  } catch (const wb::WorkbookError& e) {
    EXPECT_EQ(std::string(e.what()), "The file \"" + (dir / "bad.csv").string() +
                                         "\" is not a valid CSV file (fields separated by semicolons (;)): line 2 "
                                         "has text after a closing quote.");
  }
}

TEST_F(WorkbookFiles, MalformedCsvIsRefusedRatherThanReadInPart) {
  const char* malformed[] = {"a,b\n\"c\"d,e\n1,2\n", "a,\"never closed\n1,2\n", "\"\"x\n"};
  for (const char* content : malformed) {
    spit(dir / "bad.csv", content);
    EXPECT_THROW(wb::readWorkbook(dir / "bad.csv"), wb::WorkbookError) << content;
  }
}

TEST_F(WorkbookFiles, EmptyCsvIsOneEmptySheet) {
  spit(dir / "empty.csv", "");
  const wb::Workbook expected{{{"empty", {}}}};
  EXPECT_EQ(wb::readWorkbook(dir / "empty.csv"), expected);
}

// ---- files that are not workbooks -------------------------------------------

TEST_F(WorkbookFiles, FilesThatAreNoWorkbookGiveAReasonAndNoCrash) {
  spit(dir / "text.xlsx", "just some text\nnot a workbook\n");
  spit(dir / "text.xls", "just some text\nnot a workbook\n");
  spit(dir / "text.ods", "just some text\n");
  spit(dir / "notes.txt", "a,b\n1,2\n");
  spit(dir / "empty.xlsx", "");
  spit(dir / "binary.csv", std::string("a,b\0c\n", 6));
  spit(dir / "zip.xlsx", std::string("PK\x03\x04", 4) + std::string(200, 'x'));
  spit(dir / "ole.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  fs::create_directory(dir / "folder.xlsx");
  for (const char* name : {"text.xlsx", "text.xls", "text.ods", "notes.txt", "empty.xlsx", "binary.csv", "zip.xlsx",
                           "ole.xls", "folder.xlsx", "missing.xlsx"}) {
    try {
      wb::readWorkbook(dir / name);
      ADD_FAILURE() << name << " was read as a workbook";
    } catch (const wb::WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(wb::isWorkbook(dir / name)) << name;
    EXPECT_THROW(wb::sheetNames(dir / name), wb::WorkbookError) << name;
  }
}

// A FIFO would block the reader for good and a link to /dev/zero would be
// read until memory ran out; a file larger than any workbook of these data
// is refused before it is read.
TEST_F(WorkbookFiles, OnlyRegularFilesOfAWorkbooksSizeAreRead) {
  ASSERT_EQ(::mkfifo((dir / "fifo.csv").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.xlsx");
  spit(dir / "huge.csv", "");
  fs::resize_file(dir / "huge.csv", std::uintmax_t{257} << 20);  // sparse: costs nothing
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.csv", "is not a regular file"}, {"zero.xlsx", "is not a regular file"}, {"huge.csv", "is larger than"}};
  for (const auto& [name, said] : cases) {
    try {
      wb::readWorkbook(dir / name);
      ADD_FAILURE() << name << " was read as a workbook";
    } catch (const wb::WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }
  }
  fs::remove(dir / "huge.csv");
}

TEST_F(WorkbookFiles, TruncatedWorkbooksAreRefusedWithoutCrashing) {
  wb::writeWorkbook(dir / "whole.xlsx", sampleWorkbook(N(42)));
  const std::pair<fs::path, const char*> sources[] = {
      {dir / "whole.xlsx", "cut.xlsx"}, {fixtures / "sample.ods", "cut.ods"}, {fixtures / "sample.xls", "cut.xls"}};
  for (const auto& [source, name] : sources) {
    const std::string content = slurp(source);
    for (const double share : {0.1, 0.5, 0.9, 0.99}) {
      const auto length = static_cast<std::size_t>(content.size() * share);
      spit(dir / name, content.substr(0, length));
      EXPECT_FALSE(wb::isWorkbook(dir / name)) << name << " cut at " << length;
    }
  }
}

// Both damaged copies below come from a legacy sample whose formulas carry
// no stored results, so once read without fault they are refused for those
// formulas, with a message, like their source (not-computed.xls).
void ExpectRefusedForItsFormulas(const fs::path& file) {
  try {
    wb::readWorkbook(file);
    ADD_FAILURE() << "read without complaint: " << file;
  } catch (const wb::WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("holds formulas whose results cannot be read"), std::string::npos) << e.what();
  }
}

// Found by fuzzing: the old sample with one bit flipped (byte 2551). freexl
// opens it and loses a block of its own memory, which goes with the child
// process it runs in; the file gets its message.
TEST(DamagedWorkbooks, ABitFlippedLegacyWorkbookKeepsTheSheetsFreexlCanRead) {
  ExpectRefusedForItsFormulas(fixtures / "bit-flipped.xls");
}

// Found by fuzzing: sample.xls with part of its shared strings cut out, so
// a string's length runs past its record. freexl reads up to 64 KB past a
// stack buffer of its own before refusing it (a report in its child process
// under the address checks); the reader says the file is damaged.
TEST(DamagedWorkbooks, ALegacyWorkbookWithShiftedStringsIsRefused) {
  const fs::path file = fixtures / "shifted-strings.xls";
  try {
    wb::readWorkbook(file);
    FAIL() << "read without complaint";
  } catch (const wb::WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged, encrypted or not a valid .xls workbook"), std::string::npos)
        << e.what();
  }
}

// Found by fuzzing: the old sample with 50 bytes changed, on which freexl
// copies past a heap block while opening it (a crash under the address
// checks). Whatever freexl does there ends its child process only: the file is
// refused with a message, and this program goes on to read the next one.
// What freexl gives back from there depends on the bytes beyond its block,
// so the refusal may also be that no sheet could be read.
TEST(DamagedWorkbooks, ALegacyWorkbookThatFreexlReadsPastIsRefused) {
  try {
    wb::readWorkbook(fixtures / "heap-overread.xls");
    ADD_FAILURE() << "read without complaint";
  } catch (const wb::WorkbookError& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.find("is damaged, encrypted or not a valid .xls workbook") != std::string::npos ||
                message.find("holds formulas whose results cannot be read") != std::string::npos ||
                message.find("holds no sheet") != std::string::npos)
        << message;
  }
  EXPECT_EQ(wb::readWorkbook(fixtures / "sample.xls"), sampleWorkbook(N(42)));
}

// Found by fuzzing: the old sample whose "Crop" sheet declares 2,097,157 rows
// of six columns while holding five. Only the cells that hold something are
// kept (no 12 million empty cells, about 1 GB), and the file gets its message.
TEST(DamagedWorkbooks, ALegacySheetDeclaringMillionsOfRowsKeepsOnlyItsCells) {
  ExpectRefusedForItsFormulas(fixtures / "tall-dimensions.xls");
}

// Twelve sheets each holding A1 and IV65536 in 10 KB: freexl would set out
// every cell of the rectangle each declares as it opens the file, 3 GB in
// all, before the cells read past the workbook's area. The rectangles are
// counted first and the file refused by that bound; the same sheets 100 rows
// deep read as they hold (make_declared_area_fixtures.py).
TEST(LegacyWorkbooks, SheetsDeclaringMoreThanTheWorkbooksAreaAreRefusedBeforeFreexlReadsThem) {
  const fs::path large = fixtures / "a1-and-iv65536-in-12-sheets.xls";
  EXPECT_EQ(wb::testing::refusalOf(large),
            "The file \"" + large.string() +
                "\" is too large to import: its sheets' rows and columns span more than 20000000 cells together.");
  const wb::Workbook book = wb::readWorkbook(fixtures / "a1-and-iv100-in-12-sheets.xls");
  ASSERT_EQ(book.sheets.size(), 12u);
  for (std::size_t s = 0; s < book.sheets.size(); ++s) {
    const wb::Sheet& sheet = book.sheets[s];
    EXPECT_EQ(sheet.name, "S" + std::to_string(s + 1));
    EXPECT_EQ(sheet.rowCount(), 100u);
    EXPECT_EQ(sheet.columnCount(), 256u);
    EXPECT_EQ(sheet.cell(0, 0), N(1));
    EXPECT_EQ(sheet.cell(99, 255), N(2));
  }
}

// Found by fuzzing: packages whose table of contents declares a member of
// 4 GB unpacked from 626 bytes (.ods) or stored in 1.2 GB of a 6 KB file
// (.xlsx), or, past the five entries its end counts, a member stored in
// 2.7 GB of a 2 KB file (uncounted-entry.ods). A directory that disagrees
// with the package refuses it before a byte of a part is unpacked.
TEST(DamagedWorkbooks, PackagesDeclaringImpossibleSizesAreRefusedBeforeReading) {
  for (const char* name : {"oversized-entry.ods", "oversized-entry.xlsx", "uncounted-entry.ods"})
    EXPECT_EQ(wb::testing::refusalOf(fixtures / name),
              "The file \"" + (fixtures / name).string() + "\" is damaged or not a valid workbook.")
        << name;
}

// Found by fuzzing: a content part (.ods) or a sheet part (.xlsx) whose XML
// declaration opens a quoted value that never ends, packed with true
// checksums. The parser stops at the part's end: the file is refused.
TEST(DamagedWorkbooks, AnXmlDeclarationThatNeverEndsIsRefused) {
  for (const char* name : {"unended-declaration.ods", "unended-declaration.xlsx"})
    EXPECT_EQ(wb::testing::refusalOf(fixtures / name),
              "The file \"" + (fixtures / name).string() + "\" is damaged or not a valid workbook.")
        << name;
}

// Valid packages of the zip shapes some writers leave: entries with zip64
// extra fields (zip -fz), and an archive comment that ends with the end
// record's signature.
TEST(PackageShapes, ZipShapesOfOtherWritersAreRead) {
  const wb::Workbook written{{{"Rain", {{wb::Cell::fromText("\"mm\""), wb::Cell::fromNumber(12.5)}}}}};
  for (const char* name : {"zip64-extras.xlsx", "comment-ending-in-end-signature.xlsx"})
    EXPECT_EQ(wb::readWorkbook(fixtures / name), written) << name;
}

// A package zip writes to a pipe marks its entries with data descriptors and
// leaves each true size in the local header where the format has zero: it
// reads as the package it was packed from. A local value that is neither
// zero nor the directory's still refuses it.
TEST(PackageShapes, StreamedPackagesReadAsTheirSource) {
  for (const auto& [source, streamed] : {std::pair{"sample.ods", "streamed-sample.ods"},
                                         std::pair{"inline-and-shared.xlsx", "streamed-inline-and-shared.xlsx"}}) {
    EXPECT_EQ(wb::readWorkbook(fixtures / streamed), wb::readWorkbook(fixtures / source)) << streamed;
    const std::string bytes = slurp(fixtures / streamed);
    constexpr std::size_t kCrc = 14, kSize = 22;  // in the first local header
    for (const std::size_t field : {kCrc, kSize}) {
      std::string changed = bytes;
      changed[field] = static_cast<char>(changed[field] ^ 0x01);
      const fs::path file = fs::temp_directory_path() / ("qelm-streamed-" + std::to_string(::getpid()) + streamed);
      wb::testing::spit(file, changed);
      EXPECT_EQ(wb::testing::refusalOf(file), "The file \"" + file.string() + "\" is damaged or not a valid workbook.")
          << streamed << " at " << field;
      fs::remove(file);
    }
  }
}

// Found by fuzzing: a damaged package on which an earlier XML parser stopped
// the process on an assertion of its own while reading the workbook part.
// Packages are read in a child process, so a fault ends the child only: the
// file is refused with a message, and this program goes on to read the next
// one.
TEST(DamagedWorkbooks, APackageWithADamagedWorkbookPartIsRefused) {
  try {
    wb::readWorkbook(fixtures / "damaged-workbook-part.xlsx");
    ADD_FAILURE() << "read without complaint";
  } catch (const wb::WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged or not a valid workbook"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(wb::readWorkbook(fixtures / "inline-strings.xlsx").sheets.empty());
}

// Refusals that rest on file permissions run without privileges, in a
// folder of /tmp that user can reach (see Unprivileged.h).
class WorkbookPermissions : public ::testing::Test {
 protected:
  qelm::platform::testing::ReachableFolder folder{"qelm-workbook"};
  const fs::path dir = folder.path();
};

TEST_F(WorkbookPermissions, UnreadableFileIsRefused) {
  fs::copy_file(fixtures / "sample.ods", dir / "open.ods");
  fs::copy_file(fixtures / "sample.ods", dir / "locked.ods");
  fs::permissions(dir / "locked.ods", fs::perms::none);
  qelm::platform::testing::HandOver(dir);
  EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
    // The same file with its permissions is read: the refusal is the permission's.
    if (wb::readWorkbook(dir / "open.ods") != sampleWorkbook(N(42))) return false;
    try {
      wb::readWorkbook(dir / "locked.ods");
      return false;
    } catch (const wb::WorkbookError&) {
    }
    return !wb::isWorkbook(dir / "locked.ods");
  }));
}

// ---- failed writes ------------------------------------------------------------

TEST_F(WorkbookFiles, WritingIntoAMissingFolderSaysSo) {
  try {
    wb::writeWorkbook(dir / "no such folder" / "out.xlsx", sampleWorkbook(N(42)));
    FAIL() << "no error";
  } catch (const wb::WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

TEST_F(WorkbookFiles, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
  const fs::path file = dir / "keep.xlsx";
  wb::writeWorkbook(file, sampleWorkbook(N(42)));
  const std::string before = slurp(file);

  const std::string tooLong(40000, 'x');
  const wb::Workbook refused[] = {
      {{{"bad/name", {{N(1)}}}}},                    // a character sheet names cannot hold
      {{{"Same", {{N(1)}}}, {"same", {{N(2)}}}}},    // names differ only in case
      {{{"QELM", {{N(1)}, {T(tooLong.c_str())}}}}},  // longer than a cell can hold
  };
  for (const auto& book : refused) {
    EXPECT_THROW(wb::writeWorkbook(file, book), wb::WorkbookError);
    EXPECT_EQ(slurp(file), before);
    EXPECT_TRUE(otherFiles({"keep.xlsx"}).empty());
  }
  try {
    wb::writeWorkbook(file, refused[0]);
  } catch (const wb::WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("bad/name"), std::string::npos) << e.what();
  }
}

TEST_F(WorkbookFiles, WritingOverAFolderIsRefused) {
  fs::create_directory(dir / "taken.xlsx");
  EXPECT_THROW(wb::writeWorkbook(dir / "taken.xlsx", sampleWorkbook(N(42))), wb::WorkbookError);
  EXPECT_TRUE(fs::is_directory(dir / "taken.xlsx"));
}

TEST_F(WorkbookPermissions, ReadOnlyTargetsAndFoldersAreRefused) {
  const fs::path file = dir / "ro.xlsx";
  wb::writeWorkbook(file, sampleWorkbook(N(42)));
  fs::permissions(file, fs::perms::owner_read);
  fs::create_directory(dir / "closed");
  fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
  qelm::platform::testing::HandOver(dir);
  const auto refused = [](const fs::path& target) {
    try {
      wb::writeWorkbook(target, {{{"QELM", {{N(1)}}}}});
      return false;
    } catch (const wb::WorkbookError&) {
      return true;
    }
  };
  EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
    // A writable neighbour is written: the refusals are the permissions'.
    wb::writeWorkbook(dir / "free.xlsx", {{{"QELM", {{N(1)}}}}});
    return refused(file) && wb::readWorkbook(file) == sampleWorkbook(N(42)) && refused(dir / "closed" / "x.xlsx");
  }));
}

TEST_F(WorkbookFiles, WritingThroughASymbolicLinkKeepsTheLink) {
  wb::writeWorkbook(dir / "real.xlsx", {{{"QELM", {{N(1)}}}}});
  fs::create_symlink("real.xlsx", dir / "link.xlsx");
  const wb::Workbook updated{{{"QELM", {{N(2)}}}}};
  wb::writeWorkbook(dir / "link.xlsx", updated);
  EXPECT_TRUE(fs::is_symlink(dir / "link.xlsx"));
  EXPECT_EQ(wb::readWorkbook(dir / "real.xlsx"), updated);
}
