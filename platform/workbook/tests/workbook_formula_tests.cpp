// Formulas in .xlsx and .ods workbooks as scripts write them: without stored
// results. Each fixture is written by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/workbook/PackageParts.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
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

// Column A of the sheet "Weather" holds 1, 2 and 4.5; the sheet "Other" 21 in A1.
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
    {"A1<A2", "of:=[.A1]<[.A2]", T("TRUE")},
    {"ABS(A1-A3)/(A2-2)", "of:=ABS([.A1]-[.A3])/([.A2]-2)", T("#DIV/0!")},
    {"SUM(A:A)+TRUE", "of:=SUM([.A:.A])+TRUE()", N(8.5)},
    {"\"+3\"*2", "of:=\"+3\"*2", N(6)},                           // a number's text counts as the number
    {"1E3+0.5", "of:=1E3+0.5", N(1000.5), "1000.5"},              // the stored result: the importer misreads the number
    {"SUM(A1:A3*2)", "of:=SUM([.A1:.A3]*2)", N(15), "15", true},  // computed over arrays: the stored result
};

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

const char* const kNumbers[] = {"1", "2", "4.5"};

// An .xlsx package of the sheets "Weather" (column A the numbers, column B
// the formulas) and "Other", as a script writes it: no stored results unless
// a case gives one.
std::string xlsxPackage(const std::vector<FormulaCase>& cases) {
  std::string rows;
  for (std::size_t r = 0; r < cases.size(); ++r) {
    const std::string n = std::to_string(r + 1);
    rows += "<row r=\"" + n + "\">";
    if (r < 3) rows += "<c r=\"A" + n + "\"><v>" + kNumbers[r] + "</v></c>";
    rows += "<c r=\"B" + n + "\"><f" + (cases[r].array ? " t=\"array\" ref=\"B" + n + "\"" : std::string()) + ">" +
            escaped(cases[r].xlsx) + "</f>";
    if (cases[r].stored) rows += std::string("<v>") + cases[r].stored + "</v>";
    rows += "</c></row>";
  }
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const auto sheet = [&](const std::string& data) {
    return "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + data + "</sheetData></worksheet>";
  };
  const auto part = [](const std::string& name, const std::string& type) {
    return "<Override PartName=\"/xl/" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument." +
           type + "+xml\"/>";
  };
  return wb::detail::storedZip({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           part("workbook.xml", "spreadsheetml.sheet.main") + part("worksheets/sheet1.xml", "spreadsheetml.worksheet") +
           part("worksheets/sheet2.xml", "spreadsheetml.worksheet") + "</Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + " xmlns:r=\"" + rel +
                              "\"><sheets><sheet name=\"Weather\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
           "/worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet(rows)},
      {"xl/worksheets/sheet2.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>21</v></c></row>")},
  });
}

// The same as an .ods package.
std::string odsPackage(const std::vector<FormulaCase>& cases) {
  std::string rows;
  for (std::size_t r = 0; r < cases.size(); ++r) {
    rows += "<table:table-row>";
    rows += r < 3 ? std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + kNumbers[r] + "\"/>"
                  : "<table:table-cell/>";
    rows += "<table:table-cell table:formula=\"" + escaped(cases[r].ods) + "\"";
    if (cases[r].stored) rows += std::string(" office:value-type=\"float\" office:value=\"") + cases[r].stored + "\"";
    rows += "/></table:table-row>";
  }
  const std::string content =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
      "<office:body><office:spreadsheet><table:table table:name=\"Weather\">" +
      rows +
      "</table:table><table:table table:name=\"Other\"><table:table-row><table:table-cell "
      "office:value-type=\"float\" office:value=\"21\"/></table:table-row></table:table>"
      "</office:spreadsheet></office:body></office:document-content>";
  return wb::detail::storedZip(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
       {"META-INF/manifest.xml",
        "<?xml version=\"1.0\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>"},
       {"content.xml", content}});
}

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

TEST_P(WorkbookFormulas, AFormulaLeftWithoutAValueIsNamedAndTheFileRefused) {
  // An unknown function and a formula that refers to itself.
  std::vector<FormulaCase> cases = {
      kCases[0], {"NOSUCHFUNCTION(A1)", "of:=NOSUCHFUNCTION([.A1])", {}}, {"A1+B3", "of:=[.A1]+[.B3]", {}}};
  try {
    wb::readWorkbook(write(cases));
    FAIL() << "read";
  } catch (const wb::WorkbookError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(" holds formulas without a value that cannot be computed here: cell B2 of the sheet "
                           "\"Weather\" (=NOSUCHFUNCTION(A1)) and 1 more. Open it in a spreadsheet program, let it "
                           "calculate and save it again."),
              std::string::npos)
        << message;
  }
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

}  // namespace
