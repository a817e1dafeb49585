// Formulas in .xlsx and .ods workbooks: as scripts write them, without stored
// results, and as spreadsheet programs save them, with. Each fixture is
// written by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
using wb::testing::L;
using wb::testing::N;
using wb::testing::spit;
using wb::testing::T;
namespace fs = std::filesystem;

namespace {

// A formula of column B, with the value a spreadsheet program gives it.
struct FormulaCase {
  const char* xlsx;  // A1 notation, no "="
  const char* ods;   // OpenFormula, with its "of:=" prefix
  wb::Cell value;
  const char* stored = nullptr;  // the number the file stores as its result, if any
  bool array = false;            // an array formula of its one cell (xlsx)
};

// Column A of the sheet "Weather" holds 1, 2 and 4.5; the sheet "Other" 21 in
// A1 and the logical value TRUE in B1.
const std::vector<FormulaCase> kCases = {
    {"AVERAGE(A1:A3)", "of:=AVERAGE([.A1:.A3])", N(7.5 / 3)},
    {"ROUND(A3*1.111,1)", "of:=ROUND([.A3]*1.111;1)", N(5)},
    {"IF(A1>1,A2*2,0)", "of:=IF([.A1]>1;[.A2]*2;0)", N(0)},
    {"IF(A2>1,A2*2,0)", "of:=IF([.A2]>1;[.A2]*2;0)", N(4)},
    {"MAX(A1:A3)-MIN($A$1:$A$3)", "of:=MAX([.A1:.A3])-MIN([.$A$1:.$A$3])", N(3.5)},
    {"MAX(A1:A3)", "of:=MAX([.A1:.A3])", N(4.5), "4.5"},
    {"SUM(A1:A3,10)/COUNT(A1:A3)", "of:=SUM([.A1:.A3];10)/COUNT([.A1:.A3])", N((1 + 2 + 4.5 + 10) / 3.0)},
    {"-2^2+10%", "of:=-2^2+10%", N(4 + 10 / 100.0)},
    {"ROUND(2.675,2)", "of:=ROUND(2.675;2)", N(2.68)},
    {"ROUND(-1250,-2)+ROUND(A3,0)", "of:=ROUND(-1250;-2)+ROUND([.A3];0)", N(-1300 + 5)},
    {"B1+1", "of:=[.B1]+1", N(7.5 / 3 + 1)},
    {"B13*2", "of:=[.B13]*2", N(84)},
    {"Other!A1*2", "of:=[$Other.A1]*2", N(42)},
    {"IF(A1=1,\"dry\",\"wet\")&\"!\"", "of:=IF([.A1]=1;\"dry\";\"wet\")&\"!\"", T("dry!")},
    {"A1<A2", "of:=[.A1]<[.A2]", L(true)},
    {"ABS(A1-A3)/(A2-2)", "of:=ABS([.A1]-[.A3])/([.A2]-2)", wb::Cell::fromError("#DIV/0!")},
    {"SUM(A:A)+TRUE", "of:=SUM([.A:.A])+TRUE()", N(8.5)},
    {"\"+3\"*2", "of:=\"+3\"*2", N(6)},                           // a number's text counts as the number
    {"SUM(A1:A3*2)", "of:=SUM([.A1:.A3]*2)", N(15), "15", true},  // computed over arrays: the stored result
    // Every digit the file writes, exponents included.
    {"3.948160444*1", "of:=3.948160444*1", N(3.948160444)},
    {"ROUND(-0.700987654*3,9)/3", "of:=ROUND(-0.700987654*3;9)/3", N(-0.700987654)},
    {"123456.789+1E3-2.5e-1", "of:=123456.789+1E3-2.5e-1", N(124456.539)},
    // Logical values: counted as 1 and 0, taken by IF, compared as such.
    {"Other!B1+1", "of:=[$Other.B1]+1", N(2)},
    {"Other!B1=TRUE", "of:=[$Other.B1]=TRUE()", L(true)},
    {"IF(Other!B1,7.501234567,0)", "of:=IF([$Other.B1];7.501234567;0)", N(7.501234567)},
    {"IF(B15,\"yes\",\"no\")&(B15+1)", "of:=IF([.B15];\"yes\";\"no\")&([.B15]+1)", T("yes2")},  // B15: A1<A2
    {"AND(A1<A2,NOT(A3<A1),OR(FALSE,Other!B1))", "of:=AND([.A1]<[.A2];NOT([.A3]<[.A1]);OR(FALSE();[$Other.B1]))",
     L(true)},
    // Compared and turned into text to 15 significant digits.
    {"0.1+0.2=0.3", "of:=0.1+0.2=0.3", L(true)},
    {"1/3&\"\"", "of:=1/3&\"\"", T("0.333333333333333")},
};

const double kNumbers[] = {1, 2, 4.5};

// The sheets "Weather" (column A the numbers, column B the formulas, whose
// rows the `data` of .xlsx files may replace) and "Other".
std::vector<wb::testing::PackageSheet> formulaSheets(const std::vector<FormulaCase>& cases, bool ods,
                                                     const std::string& data = "") {
  using wb::testing::PackageCell;
  std::vector<std::vector<PackageCell>> rows;
  for (std::size_t r = 0; r < cases.size(); ++r) {
    auto& row = rows.emplace_back();
    row.push_back(r < 3 ? PackageCell::of(N(kNumbers[r])) : PackageCell{});
    std::optional<wb::Cell> stored;
    if (cases[r].stored) stored = N(std::stod(cases[r].stored));
    row.push_back(PackageCell::formulaOf(ods ? "" : cases[r].xlsx, ods ? cases[r].ods : "", stored));
    row.back().array = cases[r].array;
  }
  return {{"Weather", rows, data}, {"Other", {{PackageCell::of(N(21)), PackageCell::of(L(true))}}, {}}};
}

// An .xlsx package of them, as a script writes it: no stored results unless
// a case gives one; `calculation` goes into the workbook part.
std::string xlsxPackage(const std::vector<FormulaCase>& cases, const std::string& calculation = "") {
  return wb::testing::xlsxOf(formulaSheets(cases, false), calculation);
}

// The same as an .ods package.
std::string odsPackage(const std::vector<FormulaCase>& cases) { return wb::testing::odsOf(formulaSheets(cases, true)); }

// An .xlsx package whose sheet "Weather" holds the rows written in `data`.
std::string xlsxPackageOfRows(const std::string& data) { return wb::testing::xlsxOf(formulaSheets({}, false, data)); }

class WorkbookFormulas : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qelm-formulas-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The cases written in the format of the test's parameter.
  fs::path write(const std::vector<FormulaCase>& cases) {
    const std::string kind = GetParam();
    const fs::path file = dir / ("formulas." + kind);
    spit(file, kind == "xlsx" ? xlsxPackage(cases) : odsPackage(cases));
    return file;
  }

  // The message a file of these cases is refused with.
  std::string refusal(const std::vector<FormulaCase>& cases) { return wb::testing::refusalOf(write(cases)); }

  fs::path dir;
};

TEST_P(WorkbookFormulas, FormulasWithoutStoredResultsAreComputed) {
  const wb::Workbook book = wb::readWorkbook(write(kCases));
  ASSERT_EQ(book.sheets.size(), 2u);
  const wb::Sheet& sheet = book.sheets[0];
  for (std::size_t r = 0; r < kCases.size(); ++r)
    EXPECT_EQ(sheet.cell(r, 1), kCases[r].value) << "=" << kCases[r].xlsx << " gives " << sheet.cell(r, 1).text;
  EXPECT_EQ(sheet.cell(2, 0), N(4.5));
}

TEST_P(WorkbookFormulas, AFormulaLeftWithoutAValueIsNamedAsWrittenAndTheFileRefused) {
  const struct {
    std::vector<FormulaCase> cases;
    const char* message;
  } refused[] = {
      {{kCases[0], {"3.948160444*NOSUCHFUNCTION(A1)", "of:=3.948160444*NOSUCHFUNCTION([.A1])", {}}, kCases[1]},
       " holds a formula without a value that cannot be computed here: cell B2 of the sheet \"Weather\" "
       "(=3.948160444*NOSUCHFUNCTION(A1)). Open it in a spreadsheet program, let it calculate and save it again."},
      {{{"NOSUCH(A1)", "of:=NOSUCH([.A1])", {}}, {"B1+1", "of:=[.B1]+1", {}}},
       " holds formulas without a value that cannot be computed here: cell B1 of the sheet \"Weather\" "
       "(=NOSUCH(A1)) and 1 more."},
      {{kCases[0], {"A1+B2", "of:=[.A1]+[.B2]", {}}},
       " holds a formula that refers to itself, so it has no value: cell B2 of the sheet \"Weather\" (=A1+B2). "
       "Correct it in a spreadsheet program and save the file again."},
      {{kCases[0], {"B3+1", "of:=[.B3]+1", {}}, {"B2*2", "of:=[.B2]*2", {}}, {"B3-1", "of:=[.B3]-1", {}}},
       " holds formulas that refer to each other in a circle, so none of them has a value: cell B2 of the sheet "
       "\"Weather\" (=B3+1) and cell B3 of the sheet \"Weather\" (=B2*2). Correct them in a spreadsheet program "
       "and save the file again."},
  };
  for (const auto& c : refused) {
    const std::string message = refusal(c.cases);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST_P(WorkbookFormulas, WorkIsBoundedWhateverTheFileAsks) {
  // A text doubled 39 times: a cell holds 32,767 characters at most.
  std::vector<std::string> xlsx(40), ods(40);
  std::vector<FormulaCase> doubled(40);
  for (std::size_t r = 0; r < doubled.size(); ++r) {
    const std::string above = std::to_string(r);
    xlsx[r] = r == 0 ? "\"ab\"" : "B" + above + "&B" + above;
    ods[r] = r == 0 ? "of:=\"ab\"" : "of:=[.B" + above + "]&[.B" + above + "]";
    doubled[r] = {xlsx[r].c_str(), ods[r].c_str(), {}};
  }
  const wb::Sheet sheet = wb::readWorkbook(write(doubled)).sheets.at(0);
  EXPECT_EQ(sheet.cell(13, 1).text.size(), 16384u);
  for (std::size_t r = 14; r < doubled.size(); ++r) EXPECT_EQ(sheet.cell(r, 1), wb::Cell::fromError("#VALUE!")) << r;

  // Parentheses nested deeper than spreadsheet programs allow.
  const std::string deep = std::string(150, '(') + "1" + std::string(150, ')');
  const std::string deepOds = "of:=" + deep;
  const std::string message = refusal({{deep.c_str(), deepOds.c_str(), {}}});
  EXPECT_NE(message.find("cannot be computed here: cell B1"), std::string::npos) << message;
}

TEST_P(WorkbookFormulas, TheResultsAFileStoresAreKept) {
  // What the user's spreadsheet program computed wins, also where this
  // reader would compute otherwise (a function of its own, a volatile one).
  const std::vector<FormulaCase> stored = {
      {"A1*2", "of:=[.A1]*2", N(99), "99"},
      {"A2*0.5+3.948160444", "of:=[.A2]*0.5+3.948160444", N(4.948160444), "4.9481604440000001"},
      {"RAND()", "of:=RAND()", N(0.25), "0.25"},
      {"B1+1", "of:=[.B1]+1", N(100)},  // no stored result: computed from B1's
  };
  const wb::Sheet sheet = wb::readWorkbook(write(stored)).sheets.at(0);
  for (std::size_t r = 0; r < stored.size(); ++r) EXPECT_EQ(sheet.cell(r, 1), stored[r].value) << stored[r].xlsx;
}

TEST_P(WorkbookFormulas, StoredTextsAndLogicalValuesOfFormulasThisReaderCannotComputeAreKept) {
  using wb::testing::PackageCell;
  const bool ods = std::string(GetParam()) == "ods";
  const auto cell = [&](const char* xlsx, const char* openFormula, wb::Cell stored) {
    return PackageCell::formulaOf(ods ? "" : xlsx, ods ? openFormula : "", stored);
  };
  const fs::path file = dir / (std::string("kept.") + GetParam());
  const std::vector<wb::testing::PackageSheet> sheets = {
      {"Weather",
       {{PackageCell::of(N(1)), cell("ISNUMBER(A1)", "of:=ISNUMBER([.A1])", L(true)),
         cell("TEXT(A1,\"0.0\")", "of:=TEXT([.A1];\"0.0\")", T("1.0"))}},
       {}}};
  spit(file, ods ? wb::testing::odsOf(sheets) : wb::testing::xlsxOf(sheets));
  const wb::Sheet sheet = wb::readWorkbook(file).sheets.at(0);
  EXPECT_EQ(sheet.cell(0, 1), L(true));
  EXPECT_EQ(sheet.cell(0, 2), T("1.0"));
}

TEST_P(WorkbookFormulas, LongChainsOfFormulasAreComputedInEitherDirection) {
  // Each formula of the first half refers to the one below it, each of the
  // second half to the one above it: deeper than a recursion could follow.
  constexpr std::size_t kRows = 1200;
  std::vector<std::string> xlsx(kRows), ods(kRows);
  std::vector<FormulaCase> cases(kRows);
  for (std::size_t r = 0; r < kRows; ++r) {
    const std::size_t other = r < kRows / 2 ? r + 2 : r;  // 1-based row below, or above
    xlsx[r] = r + 1 == kRows / 2 ? "A1" : "B" + std::to_string(other) + "+1";
    ods[r] = r + 1 == kRows / 2 ? "of:=[.A1]" : "of:=[.B" + std::to_string(other) + "]+1";
    cases[r] = {xlsx[r].c_str(), ods[r].c_str(), {}};
  }
  const wb::Sheet sheet = wb::readWorkbook(write(cases)).sheets.at(0);
  EXPECT_EQ(sheet.cell(0, 1), N(kRows / 2));
  EXPECT_EQ(sheet.cell(kRows - 1, 1), N(kRows / 2 + 1));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkbookFormulas, ::testing::Values("xlsx", "ods"));

TEST(WorkbookFormulasOfXlsx, SharedFormulasAndLogicalAndErrorResultsAreReadAsTheFileWritesThem) {
  // B1:B3 share one formula, written once for B1; C1:C3 share one that
  // cannot be computed here. D1 and D2 store a logical value and an error
  // that this reader could not compute.
  const std::string rows =
      R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2+$A$1</f></c>)"
      R"(<c r="C1"><f t="shared" ref="C1:C3" si="1">NOSUCH(A1)</f><v>5</v></c>)"
      R"(<c r="D1" t="b"><f>ISNUMBER(A1)</f><v>1</v></c></row>)"
      R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/></c><c r="C2"><f t="shared" si="1"/></c>)"
      R"(<c r="D2" t="e"><f>NA()</f><v>#N/A</v></c><c r="E2"><f>D1+1</f></c></row>)"
      R"(<row r="3"><c r="A3"><v>4.5</v></c><c r="B3"><f t="shared" si="0"/></c>)"
      R"(<c r="C3"><f t="shared" si="1"/><v>7</v></c></row>)";
  const fs::path file = fs::temp_directory_path() / ("qelm-shared-" + std::to_string(::getpid()) + ".xlsx");
  spit(file, xlsxPackageOfRows(rows));
  // C2 stores no result: named with its own references.
  const std::string message = wb::testing::refusalOf(file);
  EXPECT_NE(message.find("cell C2 of the sheet \"Weather\" (=NOSUCH(A2))."), std::string::npos) << message;
  spit(file,
       xlsxPackageOfRows(std::string(rows).replace(rows.find(R"(<c r="C2"><f t="shared" si="1"/></c>)"),
                                                   std::string_view(R"(<c r="C2"><f t="shared" si="1"/></c>)").size(),
                                                   R"(<c r="C2"><f t="shared" si="1"/><v>6</v></c>)")));
  const wb::Sheet sheet = wb::readWorkbook(file).sheets.at(0);
  fs::remove(file);
  EXPECT_EQ(sheet.cell(0, 1), N(3));
  EXPECT_EQ(sheet.cell(1, 1), N(5));
  EXPECT_EQ(sheet.cell(2, 1), N(10));
  EXPECT_EQ(sheet.cell(1, 2), N(6));
  EXPECT_EQ(sheet.cell(0, 3), L(true));
  EXPECT_EQ(sheet.cell(1, 3), wb::Cell::fromError("#N/A"));
  EXPECT_EQ(sheet.cell(1, 4), N(2));
}

TEST(WorkbookFormulasOfScripts, PlaceholdersOfAFileThatAsksToBeRecalculatedAreNeverRead) {
  const fs::path file = fs::temp_directory_path() / ("qelm-recalculated-" + std::to_string(::getpid()) + ".xlsx");
  const std::string calculate = "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>";
  spit(file, xlsxPackage({{"A1*2", "", N(0), "0"}, {"A2*3", "", N(0), "0"}}, calculate));
  const wb::Sheet sheet = wb::readWorkbook(file).sheets.at(0);
  EXPECT_EQ(sheet.cell(0, 1), N(2));
  EXPECT_EQ(sheet.cell(1, 1), N(6));
  // A formula computed nowhere but in a spreadsheet program has no value
  // yet: the file is refused, naming it, rather than read as its 0.
  spit(file,
       xlsxPackage({{"A1*2", "", N(2), "0"}, {"MEDIAN(3.9,3.9,4)", "", N(0), "0"}, {"A2*3", "", N(6)}}, calculate));
  const std::string message = wb::testing::refusalOf(file);
  EXPECT_NE(message.find("cell B2 of the sheet \"Weather\" (=MEDIAN(3.9,3.9,4))"), std::string::npos) << message;
  fs::remove(file);
}

// A formula repeated over 30 rows and, from B, 39 columns without stored
// results, as the files write it (column A holds 1): an .ods row repeated
// with its cell repeated along it, .xlsx cells sharing one formula or each
// with its own text. Every cell has its value: a repeated or shared formula's
// references move with the cell, a text written in each cell refers where it
// says.
TEST(WorkbookRepeatedFormulas, EveryCellOfAFormulaRepeatedOverRowsAndColumnsHasItsValue) {
  constexpr int kRows = 30, kColumns = 40;
  const auto odsRows = [](const std::string& cells) {
    return "<table:table-row table:number-rows-repeated=\"" + std::to_string(kRows) +
           "\"><table:table-cell office:value-type=\"float\" office:value=\"1\"/>" + cells + "</table:table-row>";
  };
  const auto odsRepeated = [&](const std::string& formula) {
    return wb::testing::odsOfContent(odsRows("<table:table-cell table:formula=\"" + formula +
                                             "\" table:number-columns-repeated=\"" + std::to_string(kColumns - 1) +
                                             "\"/>"));
  };
  std::string eachOwn;  // "of:=[.A1]+1" written in each cell
  for (int c = 1; c < kColumns; ++c) eachOwn += "<table:table-cell table:formula=\"of:=[.A1]+1\"/>";
  // .xlsx rows of a number in A and `cell(row, column)` from B on, none with
  // its place written.
  const auto xlsxRows = [](const auto& cell) {
    std::string data;
    for (int r = 0; r < kRows; ++r) {
      data += "<row><c><v>1</v></c>";
      for (int c = 1; c < kColumns; ++c) data += cell(r, c);
      data += "</row>";
    }
    return wb::testing::xlsxOf({{"Weather", {}, data}});
  };
  const auto shared = [](int r, int c) {
    return r == 0 && c == 1 ? std::string("<c><f t=\"shared\" ref=\"B1:AN30\" si=\"0\">A1+1</f></c>")
                            : std::string("<c><f t=\"shared\" si=\"0\"/></c>");
  };
  const struct {
    const char* what;
    std::string package;
    const char* extension;
    double (*value)(int column);  // of the cell in `column` of any row
  } cases[] = {
      {"an .ods row of =1 repeated", odsRepeated("of:=1"), "ods", [](int) { return 1.0; }},
      {"an .ods row of its left neighbour plus 1 repeated", odsRepeated("of:=[.A1]+1"), "ods",
       [](int c) { return c + 1.0; }},
      {"an .ods row of =[.A1]+1 in each cell", wb::testing::odsOfContent(odsRows(eachOwn)), "ods",
       [](int) { return 2.0; }},
      {"an .xlsx of \"1\" in each cell", xlsxRows([](int, int) { return std::string("<c><f>1</f></c>"); }), "xlsx",
       [](int) { return 1.0; }},
      {"an .xlsx of A1+1 in each cell", xlsxRows([](int, int) { return std::string("<c><f>A1+1</f></c>"); }), "xlsx",
       [](int) { return 2.0; }},
      {"an .xlsx of \"1\" and \"2\" by turns",
       xlsxRows([](int, int c) { return "<c><f>" + std::to_string(1 + c % 2) + "</f></c>"; }), "xlsx",
       [](int c) { return 1.0 + c % 2; }},
      {"an .xlsx formula of its left neighbour plus 1 shared", xlsxRows(shared), "xlsx", [](int c) { return c + 1.0; }},
  };
  const fs::path dir = fs::temp_directory_path() / ("qelm-repeated-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& c : cases) {
    const fs::path file = dir / (std::string("book.") + c.extension);
    spit(file, c.package);
    const wb::Workbook book = wb::readWorkbook(file);
    ASSERT_EQ(book.sheets.size(), 1u) << c.what;
    const wb::Sheet& sheet = book.sheets[0];
    ASSERT_EQ(sheet.rowCount(), std::size_t{kRows}) << c.what;
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(sheet.rows[r].size(), std::size_t{kColumns}) << c.what << ", row " << r;
      EXPECT_EQ(sheet.cell(r, 0), N(1)) << c.what;
      for (int col = 1; col < kColumns; ++col)
        EXPECT_EQ(sheet.cell(r, col), N(c.value(col))) << c.what << ", row " << r << ", column " << col;
    }
  }
  fs::remove_all(dir);
}

// A formula shared from A1 (.xlsx), or repeated from the cell before the last
// (.ods), into the sheet's last column (XFD) or row (1,048,576), referring
// one further: that reference is #REF!, as a spreadsheet program gives it,
// under COUNT too.
TEST(WorkbookMovedFormulas, AFormulaSharedOrRepeatedPastTheSheetsEdgeGivesRef) {
  constexpr std::size_t kLastRow = 1048575, kLastColumn = 16383;
  const auto pastTheLastColumn = [](const std::string& formula) {
    return wb::testing::xlsxOf({{"Numbers",
                                 {},
                                 R"(<row r="1"><c r="A1"><f t="shared" ref="A1:XFD1" si="0">)" + formula +
                                     R"(</f></c><c r="XFD1"><f t="shared" si="0"/></c></row>)"}});
  };
  const auto pastTheLastRow = [](const std::string& formula) {
    return wb::testing::xlsxOf(
        {{"Numbers",
          {},
          R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A1048576" si="0">)" + formula +
              R"(</f></c></row><row r="1048576"><c r="A1048576"><f t="shared" si="0"/></c></row>)"}});
  };
  const auto intoTheLastColumn = [](const std::string& formula) {
    return wb::testing::odsOfContent(
        R"(<table:table-row><table:table-cell table:number-columns-repeated="16382"/><table:table-cell table:formula=")" +
        formula + R"(" table:number-columns-repeated="2"/></table:table-row>)");
  };
  const auto intoTheLastRow = [](const std::string& formula) {
    return wb::testing::odsOfContent(
        R"(<table:table-row table:number-rows-repeated="1048574"><table:table-cell/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:formula=")" +
        formula + R"("/></table:table-row>)");
  };
  const struct {
    const char* what;
    std::string package;
    const char* extension;
    std::size_t row, column;
    std::optional<wb::Cell> first;  // what A1 of an .xlsx reads
  } cases[] = {
      {"B1+1 shared from A1 into XFD1", pastTheLastColumn("B1+1"), "xlsx", 0, kLastColumn, N(1)},
      {"A2*1 shared from A1 into A1048576", pastTheLastRow("A2*1"), "xlsx", kLastRow, 0, N(0)},
      {"COUNT(B1) shared from A1 into XFD1", pastTheLastColumn("COUNT(B1)"), "xlsx", 0, kLastColumn, N(0)},
      {"COUNT(A2) shared from A1 into A1048576", pastTheLastRow("COUNT(A2)"), "xlsx", kLastRow, 0, N(0)},
      {"XFD1 repeated from XFC1", intoTheLastColumn("of:=[.XFD1]"), "ods", 0, kLastColumn, {}},
      {"A1048576 repeated from A1048575", intoTheLastRow("of:=[.A1048576]"), "ods", kLastRow, 0, {}},
      {"COUNT of XFD1 repeated from XFC1", intoTheLastColumn("of:=COUNT([.XFD1])"), "ods", 0, kLastColumn, {}},
      {"COUNT of A1048576 repeated from A1048575", intoTheLastRow("of:=COUNT([.A1048576];1)"), "ods", kLastRow, 0, {}},
  };
  const fs::path dir = fs::temp_directory_path() / ("qelm-edge-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& c : cases) {
    const fs::path file = dir / (std::string("book.") + c.extension);
    spit(file, c.package);
    const wb::Sheet sheet = wb::readWorkbook(file).sheets.at(0);
    EXPECT_EQ(sheet.cell(c.row, c.column), wb::Cell::fromError("#REF!")) << c.what;
    if (c.first) {
      EXPECT_EQ(sheet.cell(0, 0), *c.first) << c.what;
    }
  }
  fs::remove_all(dir);
}

// The shapes of formulas that all fail make_failing_formulas.py writes with
// millions, here of 1,200 cells: .ods rows repeated with their cells (the
// circle down four columns and the one through the first cell also as .xlsx
// cells sharing a formula). Each is refused, naming its first formulas as
// one of them alone would be named.
TEST(WorkbookFailingFormulas, FormulasThatAllFailAreRefusedNamingTheFirst) {
  constexpr int kRows = 30, kColumns = 40, kTall = kRows * kColumns / 4;
  const auto cell = [](const std::string& formula, int repeated = 1) {
    return "<table:table-cell table:formula=\"of:=" + wb::testing::xmlEscaped(formula) +
           "\" table:number-columns-repeated=\"" + std::to_string(repeated) + "\"/>";
  };
  const auto row = [](const std::string& cells, int repeated = 1) {
    return "<table:table-row table:number-rows-repeated=\"" + std::to_string(repeated) + "\">" + cells +
           "</table:table-row>";
  };
  // "A2" shared from A1 over the rows above the last, whose own formulas close the circle.
  const std::string sharing = R"(<c><f t="shared" si="0"/></c>)";
  std::string down = R"(<row><c><f t="shared" ref="A1:D)" + std::to_string(kTall - 1) + R"(" si="0">A2</f></c>)" +
                     sharing + sharing + sharing + "</row>";
  for (int r = 1; r + 1 < kTall; ++r) down += "<row>" + sharing + sharing + sharing + sharing + "</row>";
  down += "<row><c><f>B1</f></c><c><f>C1</f></c><c><f>D1</f></c><c><f>A1</f></c></row>";
  // "$A$1+A2" shared from A1 down column A, closing the circle through A1 in every row.
  std::string throughA1 =
      R"(<row><c><f t="shared" ref="A1:A)" + std::to_string(kRows * kColumns) + R"(" si="0">$A$1+A2</f></c></row>)";
  for (int r = 1; r < kRows * kColumns; ++r) throughA1 += "<row>" + sharing + "</row>";
  const std::string circle = " holds formulas that refer to each other in a circle, so none of them has a value: ";
  const struct {
    const char* what;
    std::string package;
    const char* extension;
    std::string named;
  } cases[] = {
      {"every cell itself", wb::testing::odsOfContent(row(cell("[.A1]", kColumns), kRows)), "ods",
       circle + "cell A1 of the sheet \"Numbers\" (=A1), cell B1 of the sheet \"Numbers\" (=B1) and 1198 more."},
      {"every cell itself joined to a text", wb::testing::odsOfContent(row(cell("[.A1]&\"x\"", kColumns), kRows)),
       "ods",
       circle +
           "cell A1 of the sheet \"Numbers\" (=A1&\"x\"), cell B1 of the sheet \"Numbers\" (=B1&\"x\") and 1198 more."},
      {"one circle down four columns",
       wb::testing::odsOfContent(row(cell("[.A2]", 4), kTall - 1) +
                                 row(cell("[.B1]") + cell("[.C1]") + cell("[.D1]") + cell("[.A1]"))),
       "ods", circle + "cell A1 of the sheet \"Numbers\" (=A2), cell B1 of the sheet \"Numbers\" (=B2) and 1198 more."},
      {"one circle down four columns, shared", wb::testing::xlsxOf({{"Numbers", {}, down}}), "xlsx",
       circle + "cell A1 of the sheet \"Numbers\" (=A2), cell B1 of the sheet \"Numbers\" (=B2) and 1198 more."},
      {"a circle through the first cell", wb::testing::odsOfContent(row(cell("[.$A$1]+[.A2]"), kRows * kColumns)),
       "ods",
       circle + "cell A1 of the sheet \"Numbers\" (=$A$1+A2), cell A2 of the sheet \"Numbers\" (=$A$1+A3) and 1198 "
                "more."},
      {"a circle through the first cell four times",
       wb::testing::odsOfContent(row(cell("[.$A$1]+[.A2]+[.$A$1]+[.$A$1]+[.$A$1]"), kRows * kColumns)), "ods",
       circle + "cell A1 of the sheet \"Numbers\" (=$A$1+A2+$A$1+$A$1+$A$1), cell A2 of the sheet \"Numbers\" "
                "(=$A$1+A3+$A$1+$A$1+$A$1) and 1198 more."},
      {"a circle through the first cell, shared", wb::testing::xlsxOf({{"Numbers", {}, throughA1}}), "xlsx",
       circle + "cell A1 of the sheet \"Numbers\" (=$A$1+A2), cell A2 of the sheet \"Numbers\" (=$A$1+A3) and 1198 "
                "more."},
      {"a chain from an unknown function",
       wb::testing::odsOfContent(row(cell("FOO(1)") + cell("[.A1]", kColumns - 1)) +
                                 row(cell("[.A1]") + cell("[.A2]", kColumns - 1), kRows - 1)),
       "ods",
       " holds formulas without a value that cannot be computed here: cell A1 of the sheet \"Numbers\" (=FOO(1)) and "
       "1199 more."},
  };
  const fs::path dir = fs::temp_directory_path() / ("qelm-failing-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& c : cases) {
    const fs::path file = dir / (std::string("book.") + c.extension);
    spit(file, c.package);
    const std::string message = wb::testing::refusalOf(file);
    EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
  }
  fs::remove_all(dir);
}

}  // namespace
