// Cells of .xlsx and .ods packages as the file writes them: every number to
// the last bit, whatever its writing; stored results of every kind; the
// cells generators write in their own ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
using wb::testing::N;
using wb::testing::spit;
using wb::testing::T;
namespace fs = std::filesystem;

#ifndef QELM_WORKBOOK_FIXTURES
#error "QELM_WORKBOOK_FIXTURES names the fixture folder"
#endif

namespace {

std::string shortest(double v) {
  char buffer[64];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

std::string printed(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// As Python's repr writes a float: the shortest form, with
// an exponent below 1e-4 and from 1e16 on ("1e-05", "1.25e+17"), else a
// plain decimal that always shows a point ("100000.0").
std::string pythonRepr(double v) {
  const double magnitude = std::fabs(v);
  if (v != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
    std::string s = shortest(v);
    if (const auto e = s.find('e'); e != std::string::npos && s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
    if (const auto e = s.find('e'); s.size() - e == 3) s.insert(e + 2, "0");  // two exponent digits at least
    return s;
  }
  char buffer[64];
  std::string s(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed).ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// What std::from_chars makes of the text; nullopt for a text beyond the
// range of a double (the 16-digit writing of the largest double rounds up).
std::optional<double> fromChars(const std::string& text) {
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The values of the table: round numbers m×10^e, values whose shortest form
// has 17 digits, subnormal and tiny values, large ones; each also negative.
std::vector<double> tableValues() {
  std::vector<double> values;
  for (const int m : {1, 2, 3, 4, 5, 7, 8, 9, 12, 25, 99, 123, 256, 999})
    for (int e = -24; e <= 24; e += 3) values.push_back(std::stod(std::to_string(m) + "e" + std::to_string(e)));
  for (const double v :
       {100000.0, 200000.0, 400000.0, 500000.0, 800000.0, 900000.0, 1.25e17, 1e300, 1.7976931348623157e308})
    values.push_back(v);
  for (int k = 1; k <= 40; ++k) values.push_back(0.7 * k * 3 / 10 + 28.9);  // computed: 17 digits
  for (const double v : {0.7 * 3, -1.1, 28.971, 7.6, 0.1 + 0.2, 2.2250738585072014e-308, 5e-324,
                         4.9406564584124654e-324, 1e-310, 2.225073858507201e-308, 1e-320})
    values.push_back(v);
  std::mt19937_64 random(20261214);
  for (int k = 0; k < 120; ++k) {
    const int exponent = static_cast<int>(random() % 80) - 40;
    values.push_back(std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0, exponent * 3));
  }
  for (int k = 0; k < 20; ++k) values.push_back(std::bit_cast<double>(random() & 0x000FFFFFFFFFFFFFull));  // subnormal
  const std::size_t positive = values.size();
  for (std::size_t k = 0; k < positive; ++k) values.push_back(-values[k]);
  return values;
}

// Each value written as spreadsheet programs (17 significant digits), as
// openpyxl ("%.16g"), as Python's repr, in its shortest form and with an
// upper-case exponent.
std::vector<std::string> tableTexts() {
  std::vector<std::string> texts;
  for (const double v : tableValues())
    for (std::string text : {printed("%.17g", v), printed("%.16g", v), pythonRepr(v), shortest(v), printed("%.16E", v)})
      if (fromChars(text)) texts.push_back(std::move(text));
  return texts;
}

// How many of the texts in column A of the sheet read, in column B, as the
// very double std::from_chars makes of the text (a text beyond a double's
// range as no number at all); each mismatch is reported.
std::size_t exact(const wb::Sheet& sheet, const std::vector<std::string>& texts, const std::string& kind) {
  std::size_t same = 0;
  for (std::size_t r = 0; r < texts.size(); ++r) {
    const auto& cell = sheet.cell(r, 1);
    const std::optional<double> expected = fromChars(texts[r]);
    if (expected ? cell.number && std::bit_cast<std::uint64_t>(*cell.number) == std::bit_cast<std::uint64_t>(*expected)
                 : !cell.number)
      ++same;
    else
      ADD_FAILURE() << kind << ": \"" << texts[r] << "\" read as "
                    << (cell.number ? shortest(*cell.number) : cell.text);
  }
  return same;
}

class PackageNumbers : public wb::testing::TestFolder {};

TEST_F(PackageNumbers, EveryNumberReadsAsTheTextTheFileWritesIt) {
  const std::vector<std::string> texts = tableTexts();
  ASSERT_GE(texts.size(), 1000u);
  std::string plain, stored, ods, csv = "text,number\n";
  for (std::size_t r = 0; r < texts.size(); ++r) {
    const std::string row = std::to_string(r + 1),
                      text = "<c r=\"A" + row + "\" t=\"inlineStr\"><is><t>" + texts[r] + "</t></is></c>";
    plain += "<row r=\"" + row + "\">" + text + "<c r=\"B" + row + "\"><v>" + texts[r] + "</v></c></row>";
    stored += "<row r=\"" + row + "\">" + text + "<c r=\"B" + row + "\"><f>VALUE(A" + row + ")</f><v>" + texts[r] +
              "</v></c></row>";
    ods += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + texts[r] +
           "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"" + texts[r] +
           "\"/></table:table-row>";
    csv += texts[r] + "," + texts[r] + "\n";
  }
  const auto read = [&](const std::string& name, const std::string& content) {
    spit(dir / name, content);
    wb::Sheet sheet = wb::readWorkbook(dir / name).sheets.at(0);
    if (name.ends_with(".csv")) sheet.rows.erase(sheet.rows.begin());  // the heading
    return sheet;
  };
  EXPECT_EQ(exact(read("plain.xlsx", wb::testing::xlsxOf({{"Numbers", {}, plain}})), texts, "plain"), texts.size());
  EXPECT_EQ(exact(read("stored.xlsx", wb::testing::xlsxOf({{"Numbers", {}, stored}})), texts, "stored result"),
            texts.size());
  EXPECT_EQ(exact(read("numbers.ods", wb::testing::odsOfContent(ods)), texts, "ods"), texts.size());
  EXPECT_EQ(exact(read("numbers.csv", csv), texts, "csv"), texts.size());
}

// Written by the generators themselves (make_number_fixtures.py): openpyxl
// and the legacy .xls writer, column B the number, column A the text the
// file writes for it.
TEST(PackageNumbersOfGenerators, EveryNumberReadsAsTheTextItWasWrittenFrom) {
  for (const char* name : {"numbers-openpyxl.xlsx", "numbers.xls"}) {
    const wb::Sheet sheet = wb::readWorkbook(fs::path(QELM_WORKBOOK_FIXTURES) / name).sheets.at(0);
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < sheet.rowCount(); ++r) texts.push_back(sheet.cell(r, 0).text);
    ASSERT_GE(texts.size(), 1000u) << name;
    EXPECT_EQ(exact(sheet, texts, name), texts.size());
  }
}

// A legacy .xls number formatted as a date, a date and time or a time
// (dates.xls: column A the format, B the value, C the text it was written
// from) reads as the number its record holds, fraction and all.
TEST(PackageNumbersOfGenerators, LegacyNumbersUnderDateAndTimeFormatsKeepTheirFraction) {
  const wb::Sheet sheet = wb::readWorkbook(fs::path(QELM_WORKBOOK_FIXTURES) / "dates.xls").sheets.at(0);
  std::vector<std::string> texts;
  for (std::size_t r = 0; r < sheet.rowCount(); ++r) texts.push_back(sheet.cell(r, 2).text);
  ASSERT_EQ(texts.size(), 70u);
  EXPECT_EQ(exact(sheet, texts, "dates.xls"), texts.size());
  EXPECT_EQ(sheet.cell(1, 0).text, "DD.MM.YYYY");
  EXPECT_EQ(sheet.cell(1, 1), N(12.7));
}

// One cell as a generator writes it, and what it reads as.
struct CellCase {
  const char* name;
  std::string written;  // the cell B1 of the sheet "Data", between 7 and 1 (.xlsx: a <c>; .ods: a table-cell)
  wb::Cell expected;
};

wb::Cell readCell(const fs::path& dir, const std::string& name, const std::string& content) {
  spit(dir / name, content);
  return wb::readWorkbook(dir / name).sheets.at(0).cell(0, 1);
}

TEST_F(PackageNumbers, XlsxCellsReadAsTheFileWritesThem) {
  const CellCase cases[] = {
      // A formula's empty text result (=IFERROR(1/0,"")) is a result.
      {"empty stored text", R"x(<c r="B1" t="str"><f>IFERROR(1/0,"")</f><v></v></c>)x", wb::Cell::fromEmptyText()},
      {"stored text", R"x(<c r="B1" t="str"><f>IF(A1&gt;1000,"wet","")</f><v>wet</v></c>)x", T("wet")},
      // openpyxl writes a cell set to "" so: empty, not another cell's text.
      {"empty inline string", R"x(<c r="B1" t="inlineStr"></c>)x", wb::Cell{}},
      {"error cell", R"x(<c r="B1" t="e"><v>#N/A</v></c>)x", wb::Cell::fromError("#N/A")},
      {"stored error", R"x(<c r="B1" t="e"><f>NA()</f><v>#N/A</v></c>)x", wb::Cell::fromError("#N/A")},
      {"text spelling an error", R"x(<c r="B1" t="inlineStr"><is><t>#N/A</t></is></c>)x", T("#N/A")},
      {"stored logical", R"x(<c r="B1" t="b"><f>A1&gt;0</f><v>1</v></c>)x", wb::testing::L(true)},
      {"rich inline text",
       R"x(<c r="B1" t="inlineStr"><is><r><t>Rain</t></r><r><t xml:space="preserve"> (mm)</t></r></is></c>)x",
       T("Rain (mm)")},
      {"ISO date", R"x(<c r="B1" t="d"><v>2024-03-01T12:00:00</v></c>)x", N(45352.5)},
      {"number with blanks", R"x(<c r="B1"><v> 21.4 </v></c>)x", N(21.4)},
      {"no number", R"x(<c r="B1"><v>0x10</v></c>)x", T("0x10")},
      {"sheet name in another case", R"x(<c r="B1"><f>data!a1+1</f></c>)x", N(8)},
      {"formula written with its =", R"x(<c r="B1"><f>=A1*2</f></c>)x", N(14)},
  };
  for (const auto& c : cases) {
    const std::string rows = R"x(<row r="1"><c r="A1"><v>7</v></c>)x" + c.written +
                             R"x(<c r="C1"><v>1</v></c></row>)x" +
                             R"x(<row r="2"><c r="A2" t="inlineStr"><is><t>after</t></is></c></row>)x";
    EXPECT_EQ(readCell(dir, "cell.xlsx", wb::testing::xlsxOf({{"Data", {}, rows}})), c.expected) << c.name;
  }
}

TEST_F(PackageNumbers, OdsCellsReadAsTheFileWritesThem) {
  const CellCase cases[] = {
      // An office suite writes a formula's empty text result so.
      {"empty stored text",
       R"x(<table:table-cell table:formula="of:=IFERROR(1/0;&quot;&quot;)"><text:p/></table:table-cell>)x",
       wb::Cell::fromEmptyText()},
      {"percentage result",
       R"x(<table:table-cell table:formula="of:=MEDIAN(3.9;3.9;4)" office:value-type="percentage" office:value="3.9"><text:p>390.00%</text:p></table:table-cell>)x",
       N(3.9)},
      {"currency result",
       R"x(<table:table-cell table:formula="of:=[.A1]*2" office:value-type="currency" office:currency="EUR" office:value="14"><text:p>14.00 €</text:p></table:table-cell>)x",
       N(14)},
      {"date",
       R"x(<table:table-cell office:value-type="date" office:date-value="2024-03-01"><text:p>03/01/24</text:p></table:table-cell>)x",
       N(45352)},
      {"time",
       R"x(<table:table-cell office:value-type="time" office:time-value="PT12H00M00S"><text:p>12:00</text:p></table:table-cell>)x",
       N(0.5)},
      {"stored error",
       R"x(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)x",
       wb::Cell::fromError("#DIV/0!")},
      {"logical",
       R"x(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>)x",
       wb::testing::L(true)},
      {"paragraphs and spaces",
       R"x(<table:table-cell office:value-type="string"><text:p>Rain<text:s text:c="2"/>(mm)</text:p><text:p>daily</text:p><office:annotation><text:p>note</text:p></office:annotation></table:table-cell>)x",
       T("Rain  (mm)\ndaily")},
      {"no stored result", R"x(<table:table-cell table:formula="of:=[.A1]+1"/>)x", N(8)},
  };
  for (const auto& c : cases) {
    const std::string rows = R"x(<table:table-row><table:table-cell office:value-type="float" office:value="7"/>)x" +
                             c.written +
                             R"x(<table:table-cell office:value-type="float" office:value="1"/></table:table-row>)x";
    EXPECT_EQ(readCell(dir, "cell.ods", wb::testing::odsOfContent(rows, "Data")), c.expected) << c.name;
  }
}

// A formula's empty text stays a text in the formulas that refer to it,
// whether computed here or stored by the file, on the same sheet, on
// another or through a chain; a cell holding nothing stays empty.
TEST_F(PackageNumbers, AFormulasEmptyTextIsATextToTheFormulasReferringToIt) {
  const wb::Cell emptyText = wb::Cell::fromEmptyText(), valueError = wb::Cell::fromError("#VALUE!");
  const struct {
    const char *formula, *odsFormula;
    wb::Cell expected;
  } cases[] = {
      {"A1", "of:=[.A1]", emptyText},
      {"A1+1", "of:=[.A1]+1", valueError},
      {"A1=0", "of:=[.A1]=0", wb::testing::L(false)},
      {"A1>0", "of:=[.A1]>0", wb::testing::L(true)},
      {"NOT(A1)", "of:=NOT([.A1])", valueError},
      {"ROUND(A1,0)", "of:=ROUND([.A1];0)", valueError},
      {"IF(1,A1)", "of:=IF(1;[.A1])", emptyText},
      {"Other!A1&\"x\"", "of:=[$Other.A1]&\"x\"", T("x")},
      {"A4+1", "of:=[.A4]+1", valueError},  // A2 =A1, A3 =A2, A4 =A3
      {"A9+1", "of:=[.A9]+1", N(1)},        // A9 holds nothing
  };
  using wb::testing::PackageCell;
  // A1 holds ="" with its result stored or not; Other!A1 likewise.
  const auto sheetsWith = [](std::optional<wb::Cell> stored, PackageCell b1) {
    const PackageCell chain[] = {PackageCell::formulaOf("A1", "of:=[.A1]"), PackageCell::formulaOf("A2", "of:=[.A2]"),
                                 PackageCell::formulaOf("A3", "of:=[.A3]")};
    const PackageCell empty = PackageCell::formulaOf("\"\"", "of:=\"\"", stored);
    return std::vector<wb::testing::PackageSheet>{
        {"Data",
         {{empty, b1, PackageCell::formulaOf("B1=\"\"", "of:=[.B1]=\"\"")}, {chain[0]}, {chain[1]}, {chain[2]}},
         {}},
        {"Other", {{empty}}, {}}};
  };
  for (const auto& c : cases) {
    const PackageCell b1 = PackageCell::formulaOf(c.formula, c.odsFormula);
    const std::pair<std::string, std::string> files[] = {
        {"computed.xlsx", wb::testing::xlsxOf(sheetsWith(std::nullopt, b1))},
        {"stored.xlsx", wb::testing::xlsxOf(sheetsWith(emptyText, b1))},
        {"computed.ods", wb::testing::odsOf(sheetsWith(std::nullopt, b1))},
        {"stored.ods", wb::testing::odsOf(sheetsWith(emptyText, b1))},
    };
    for (const auto& [name, content] : files) {
      spit(dir / name, content);
      const wb::Sheet sheet = wb::readWorkbook(dir / name).sheets.at(0);
      EXPECT_EQ(sheet.cell(0, 1), c.expected) << "=" << c.formula << " in " << name;
      // C1 =B1="" is TRUE exactly when B1 is an empty text (an error stays one).
      const wb::Cell isEmptyText = c.expected.error ? c.expected : wb::testing::L(c.expected == emptyText);
      EXPECT_EQ(sheet.cell(0, 2), isEmptyText) << "=" << c.formula << " in " << name;
    }
  }
}

// A formula filled down to the sheet's end, as office suites store it,
// leaves empty texts below the data. They are no content: the sheet ends
// with the data and they count toward no bound (4.2 million in the .ods),
// while a formula referring to one still takes a text.
TEST_F(PackageNumbers, EmptyTextsBelowTheDataAreNoContent) {
  std::string xlsxRows;
  wb::testing::writeFilledDownColumn([&](const std::string& row) { xlsxRows += row; }, 366, 100000, false);
  spit(dir / "filled.xlsx", wb::testing::xlsxOf({{"Data", {}, xlsxRows}}));
  const wb::Sheet filled = wb::readWorkbook(dir / "filled.xlsx").sheets.at(0);
  EXPECT_EQ(filled.rowCount(), 366u);
  EXPECT_EQ(filled.columnCount(), 2u);
  EXPECT_EQ(filled.cell(365, 1), N(732));

  // ="" in B:E to the last row; F1 and G1 refer to B1000000, A holds 366 numbers.
  const std::string empties = R"x(<table:table-cell table:formula="of:=&quot;&quot;" office:value-type="string" )x"
                              R"x(table:number-columns-repeated="4"><text:p/></table:table-cell>)x";
  std::string rows = R"x(<table:table-row><table:table-cell office:value-type="float" office:value="1"/>)x" + empties +
                     R"x(<table:table-cell table:formula="of:=[.B1000000]&amp;&quot;x&quot;"/>)x"
                     R"x(<table:table-cell table:formula="of:=[.B1000000]+1"/></table:table-row>)x";
  for (int r = 2; r <= 366; ++r)
    rows += R"x(<table:table-row><table:table-cell office:value-type="float" office:value=")x" + std::to_string(r) +
            "\"/>" + empties + "</table:table-row>";
  rows +=
      R"x(<table:table-row table:number-rows-repeated="1048210"><table:table-cell/>)x" + empties + "</table:table-row>";
  spit(dir / "filled.ods", wb::testing::odsOfContent(rows, "Data"));
  const wb::Sheet ods = wb::readWorkbook(dir / "filled.ods").sheets.at(0);
  EXPECT_EQ(ods.rowCount(), 366u);
  const wb::Cell emptyText = wb::Cell::fromEmptyText();
  EXPECT_EQ(ods.rows[0], (std::vector<wb::Cell>{N(1), emptyText, emptyText, emptyText, emptyText, T("x"),
                                                wb::Cell::fromError("#VALUE!")}));
  EXPECT_EQ(ods.rows[365], std::vector<wb::Cell>{N(366)});
}

// The same fill as an office suite saves it beside a column of numbers:
// every row with its attributes and every formula in full, hundreds of
// megabytes of markup to the last row (or to row 500,000 of an .ods). The
// sheet ends with the data, each note read as its stored result; day 4's
// empty rain leaves its note an empty text, at the row's end no content.
TEST_F(PackageNumbers, AColumnFilledDownAsAnOfficeSuiteSavesItEndsWithTheData) {
  using wb::testing::PackageCell;
  constexpr std::size_t kNote = wb::testing::kNoteColumn;
  wb::testing::OfficeSheet sheet{"Data", {{PackageCell::of(T("Day")), PackageCell::of(T("Rain"))}}, 0};
  std::vector<std::vector<wb::Cell>> expected{{T("Day"), T("Rain")}};
  expected[0].resize(kNote + 1);
  expected[0][kNote] = T("Note");
  for (int day = 1; day <= 366; ++day) {
    const double rain = day * 0.3;
    sheet.rows.push_back({PackageCell::of(N(day)), day == 4 ? PackageCell{} : PackageCell::of(N(rain))});
    expected.push_back({N(day)});
    if (day == 4) continue;
    expected.back().resize(kNote + 1);
    expected.back()[1] = N(rain);
    expected.back()[kNote] = N(2 * rain);
  }
  const struct {
    const char* file;
    std::size_t lastRow;
  } cases[] = {{"filled.xlsx", 1048576}, {"filled.ods", 1048576}, {"half.ods", 500000}};  // 1048576: the last row
  for (const auto& c : cases) {
    sheet.noteLastRow = c.lastRow;
    const fs::path file = dir / c.file;
    if (file.extension() == ".ods")
      wb::testing::writeOfficeOds(file, sheet);
    else
      wb::testing::writeOfficeXlsx(file, sheet);
    wb::Workbook book;
    EXPECT_EQ(wb::testing::refusalFrom([&] { book = wb::readWorkbook(file); }), "read") << c.file;
    fs::remove(file);
    EXPECT_EQ(book.sheets, (std::vector<wb::Sheet>{{"Data", expected}})) << c.file;
  }
}

// The issue of a filled-down formula as users meet it: A1:A3 numbers,
// B1:B1000 =IF(An="","",An*2); C1 =B900+1 and D1 =B900="" see the empty
// text of B900, and the sheet ends with the numbers. The formulas' results
// stored (B's as an office suite stores them, C1 and D1 left to compute) or
// none at all (a script's file).
TEST_F(PackageNumbers, AFormulaReferringToAnEmptyTextBelowTheDataTakesAText) {
  using wb::testing::PackageCell;
  const auto sheetOf = [](bool stored) {
    std::vector<std::vector<PackageCell>> rows;
    for (int r = 1; r <= 1000; ++r) {
      const std::string n = std::to_string(r);
      const std::optional<wb::Cell> result =
          stored ? std::optional(r <= 3 ? N(2 * r) : wb::Cell::fromEmptyText()) : std::nullopt;
      rows.push_back({r <= 3 ? PackageCell::of(N(r)) : PackageCell{},
                      PackageCell::formulaOf("IF(A" + n + "=\"\",\"\",A" + n + "*2)",
                                             "of:=IF([.A" + n + "]=\"\";\"\";[.A" + n + "]*2)", result)});
    }
    rows[0].push_back(PackageCell::formulaOf("B900+1", "of:=[.B900]+1"));
    rows[0].push_back(PackageCell::formulaOf("B900=\"\"", "of:=[.B900]=\"\""));
    return std::vector<wb::testing::PackageSheet>{{"Data", rows, {}}};
  };
  for (const bool stored : {true, false}) {
    const std::pair<std::string, std::string> files[] = {{"filled.xlsx", wb::testing::xlsxOf(sheetOf(stored))},
                                                         {"filled.ods", wb::testing::odsOf(sheetOf(stored))}};
    for (const auto& [name, content] : files) {
      spit(dir / name, content);
      const wb::Sheet sheet = wb::readWorkbook(dir / name).sheets.at(0);
      EXPECT_EQ(sheet.rows,
                (std::vector<std::vector<wb::Cell>>{
                    {N(1), N(2), wb::Cell::fromError("#VALUE!"), wb::testing::L(true)}, {N(2), N(4)}, {N(3), N(6)}}))
          << name << (stored ? ", results stored" : ", no results");
    }
  }
}

// Empty texts are held as blocks of a column range: a workbook whose empty
// texts make more than 4,000,000 separate column runs (a row of 16,384 of
// them on every other row) is refused, before it is held.
TEST_F(PackageNumbers, EmptyTextsInMoreThanTheBoundsSeparatePlacesAreRefused) {
  const std::string row =
      R"x(<table:table-row><table:table-cell table:formula="of:=&quot;&quot;" office:value-type="string" )x"
      R"x(table:number-columns-repeated="16384"><text:p/></table:table-cell></table:table-row>)x"
      R"x(<table:table-row><table:table-cell/></table:table-row>)x";
  std::string rows;
  for (int k = 0; k < 245; ++k) rows += row;  // 4,014,080 empty texts, each of its own column run
  spit(dir / "apart.ods", wb::testing::odsOfContent(rows, "Data"));
  EXPECT_EQ(wb::testing::refusalOf(dir / "apart.ods"),
            "The file \"" + (dir / "apart.ods").string() +
                "\" holds formulas giving an empty text in more than 4000000 separate places, more than a workbook "
                "of these data.");
}

// Cells that share one long text hold it each, as do the texts of formulas
// to compute: a small file whose cells hold more than 100,000,000 bytes of
// text (640,000,000 here, 20,000 cells of 32,000 characters) is refused as
// soon as they pass the bound, before it is held.
TEST_F(PackageNumbers, TextInCellsPastTheBoundIsRefusedBeforeItIsHeld) {
  const std::string text(32'000, 'x');
  // An .xlsx whose cells A1 to A`cells` share one string, and whose column B
  // holds `formulas` formulas of a 25,000-character text, without a result.
  const auto sharing = [&](std::size_t cells, std::size_t formulas) {
    std::string data;
    for (std::size_t r = 1; r <= std::max(cells, formulas); ++r) {
      const std::string n = std::to_string(r);
      data += "<row r=\"" + n + "\">";
      if (r <= cells) data += "<c r=\"A" + n + "\" t=\"s\"><v>0</v></c>";
      if (r <= formulas) data += "<c r=\"B" + n + "\"><f>&quot;" + std::string(24'998, 'y') + "&quot;</f></c>";
      data += "</row>";
    }
    auto parts = wb::testing::xlsxParts({{"Notes", {}, data}});
    wb::testing::withSharedStrings(parts, {text});
    return wb::testing::storedZip(parts);
  };
  const std::string ods = wb::testing::odsOfContent(
      "<table:table-row table:number-rows-repeated=\"20000\"><table:table-cell office:value-type=\"string\">"
      "<text:p>" +
          text + "</text:p></table:table-cell></table:table-row>",
      "Notes");
  const struct {
    const char* name;
    std::string package;
  } cases[] = {
      {"shared.xlsx", sharing(20'000, 0)},
      {"repeated.ods", ods},
      {"formulas.xlsx", sharing(3'000, 200)},  // 96,000,000 bytes in cells, 5,000,000 in formulas
  };
  for (const auto& c : cases) {
    spit(dir / c.name, c.package);
    EXPECT_EQ(wb::testing::refusalOf(dir / c.name),
              "The file \"" + (dir / c.name).string() +
                  "\" holds more than 100000000 bytes of text in its cells, more than a workbook of these data.")
        << c.name;
  }
}

// Rows and cells an .ods file repeats are set out where they hold something;
// the blank rows and columns office suites write to the sheet's end are not.
TEST_F(PackageNumbers, RepeatedOdsRowsAndCellsHoldOnlyWhatTheyRepeat) {
  const std::string rows =
      R"x(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" )x"
      R"x(office:value-type="float" office:value="1.5"/><table:table-cell table:formula="of:=[.A1]*2"/></table:table-row>)x"
      R"x(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/>)x"
      R"x(</table:table-row><table:table-row><table:table-cell table:number-columns-repeated="16000"/></table:table-row>)x";
  spit(dir / "repeated.ods", wb::testing::odsOfContent(rows, "Data"));
  const wb::Sheet sheet = wb::readWorkbook(dir / "repeated.ods").sheets.at(0);
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{N(1.5), N(1.5), N(3)}, {N(1.5), N(1.5), N(3)}}));
}

// A row repeated past the largest sheet the formats allow, before one cell,
// would make millions of empty rows: refused instead.
TEST_F(PackageNumbers, ACellBeyondTheLargestSheetIsRefusedBeforeItsRowsAreMade) {
  const std::string rows =
      R"x(<table:table-row table:number-rows-repeated="19999999"><table:table-cell/></table:table-row>)x"
      R"x(<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)x";
  spit(dir / "far.ods", wb::testing::odsOfContent(rows, "Data"));
  EXPECT_EQ(wb::testing::refusalOf(dir / "far.ods"), "The sheet \"Data\" of the file \"" + (dir / "far.ods").string() +
                                                         "\" is too large to import: it has more than 1048576 rows.");
}

}  // namespace
