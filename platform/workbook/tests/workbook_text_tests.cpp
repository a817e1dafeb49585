// Texts come back as they were: a CSV in the Windows code page reads as the
// characters it holds, the .xlsx format's escapes (_xHHHH_) are decoded as
// office suites decode them, and the writer writes every text a cell can hold
// so that it reads back the same, or refuses it before writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
using wb::testing::N;
using wb::testing::spit;
using wb::testing::T;
namespace fs = std::filesystem;

namespace {

const fs::path kTextFixtures = QELM_WORKBOOK_FIXTURES;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text with its control characters shown, for failure output.
std::string withControlsShown(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

class WorkbookTexts : public wb::testing::TestFolder {
 protected:
  wb::Sheet readBack(const std::string& name, const std::string& content) {
    spit(dir / name, content);
    return wb::readWorkbook(dir / name).sheets.at(0);
  }
};

// ---- CSV in the Windows code page ----------------------------------------

TEST_F(WorkbookTexts, ACsvThatIsNotUtf8ReadsAsTheWindowsCodePage) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::vector<wb::Cell>> rows;
  } cases[] = {
      {"a crop saved in the Windows code page",
       "Development parameters,,,,,Carnaroli vari\xE9t\xE9\r\n12,T base,TBASEM,\xB0"
       "C\r\n",
       {{T("Development parameters"), {}, {}, {}, {}, T("Carnaroli variété")},
        {N(12), T("T base"), T("TBASEM"), T("°C")}}},
      {"a weather title with a decimal comma region's separator",
       "DOY;Tmax (\xB0"
       "C)\n121;25,5\n",
       {{T("DOY"), T("Tmax (°C)")}, {N(121), N(25.5)}}},
      {"the page's own signs, and the bytes it leaves unassigned kept as controls",
       "\x80\x85\x8A\x99\x9F,\x81\x8D\x8F\x90\x9D\n",
       {{T("€…Š™Ÿ"), T("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D")}}},
      {"UTF-8 throughout reads as it is",
       "Carnaroli variété,Tmax (°C),😀\n",
       {{T("Carnaroli variété"), T("Tmax (°C)"), T("😀")}}},
      {"a byte-order mark keeps the file UTF-8, whatever follows",
       "\xEF\xBB\xBF"
       "variété,caf\xE9\n",
       {{T("variété"), T("caf\xE9")}}},
      {"one stray byte makes the whole file the Windows code page",
       "variété,caf\xE9\n",
       {{T("vari\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9"), T("café")}}},
      {"quoted fields with line breaks",
       "\"Tmax\r\n(\xB0"
       "C)\",\"a \"\"b\"\"\"\n",
       {{T("Tmax\r\n(°C)"), T("a \"b\"")}}},
  };
  for (const auto& c : cases) {
    const wb::Sheet sheet = readBack("crop.csv", c.bytes);
    EXPECT_EQ(sheet.rows, c.rows) << c.name;
  }
}

// ---- the .xlsx format's escapes -------------------------------------------

struct EscapeCase {
  const char* written;  // as the file holds it
  const char* read;     // as a cell
};

const EscapeCase kEscapes[] = {
    {"plain text", "plain text"},
    {"_x0041_", "A"},
    {"pasted_x000D_\nfrom a spreadsheet", "pasted\r\nfrom a spreadsheet"},
    {"bel_x0007_", "bel\x07"},
    {"_x000d__x001F_", "\r\x1F"},
    {"_x005F_x0041_", "_x0041_"},
    {"_x005f_x005F_", "_x005F_"},
    {"_x005F_x0041__x0042_", "_x0041_B"},
    {"_x00e9_t_x00C9_", "étÉ"},
    {"_xFFFF__xfffe_", "\xEF\xBF\xBF\xEF\xBF\xBE"},
    {"_xD83D__xDE00_", "😀"},
    {"_X0041_ _x004G_ _x41_ _x0041 x0041_ __x0041__", "_X0041_ _x004G_ _x41_ _x0041 x0041_ _A_"},
    {"_x0000_ _xD800_ _xDC00_ _xD83D_x", "_x0000_ _xD800_ _xDC00_ _xD83D_x"},
};

// A sheet of the cases, each in column A as a shared string, in column B as
// an inline string and in column C as a formula's stored text.
wb::testing::PackageSheet escapeSheet() {
  std::string data;
  for (std::size_t k = 0; k < std::size(kEscapes); ++k) {
    const std::string row = std::to_string(k + 1), text = wb::testing::xmlEscaped(kEscapes[k].written);
    data += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + std::to_string(k) + "</v></c><c r=\"B" + row +
            "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c><c r=\"C" + row + "\" t=\"str\"><f>T(\"x\")</f><v>" +
            text + "</v></c></row>";
  }
  return {"Escapes", {}, data};
}

TEST_F(WorkbookTexts, EscapesAreDecodedInSharedAndInlineStringsAndStoredTexts) {
  auto parts = wb::testing::xlsxParts({escapeSheet()});
  std::vector<std::string> shared;
  for (const auto& c : kEscapes) shared.push_back(c.written);
  wb::testing::withSharedStrings(parts, shared);
  const wb::Sheet sheet = readBack("escapes.xlsx", wb::testing::storedZip(parts));
  for (std::size_t k = 0; k < std::size(kEscapes); ++k)
    for (std::size_t column = 0; column < 3; ++column)
      EXPECT_EQ(sheet.cell(k, column), T(kEscapes[k].read)) << kEscapes[k].written << " in column " << column;
}

TEST_F(WorkbookTexts, EachRunOfRichTextDecodesItsOwnEscapes) {
  auto parts = wb::testing::xlsxParts({{"Runs",
                                        {},
                                        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is>"
                                        "<r><t>_x0041_</t></r><r><t>_x00</t></r><r><t>42_</t></r></is></c></row>"}});
  wb::testing::withSharedStrings(parts, {});
  for (auto& [name, content] : parts)
    if (name == "xl/sharedStrings.xml")
      content.insert(content.rfind("</sst>"),
                     "<si><r><t>_x0041_</t></r><r><t>_x00</t></r><r><t>42_</t></r>"
                     "<rPh><t>_x0043_</t></rPh></si>");
  const wb::Sheet sheet = readBack("runs.xlsx", wb::testing::storedZip(parts));
  EXPECT_EQ(sheet.cell(0, 0), T("A_x0042_"));
  EXPECT_EQ(sheet.cell(0, 1), T("A_x0042_"));
}

TEST_F(WorkbookTexts, EscapesWrittenByOpenpyxlReadAsTheCharactersTheyStandFor) {
  // make_escape_fixtures.py: its rows in order.
  const std::vector<wb::Cell> expected = {
      T("bel\x07 end"),
      T("pasted\r\nfrom a spreadsheet"),
      T("\x01\x19"),
      T("_x0041_"),
      T("A typed"),
      T("no escape: _x, _x12_, _X0041_, _xGGGG_, _x0041"),
      T("Carnaroli variété, Tmax (°C)"),
      T("\r"),
  };
  const wb::Sheet sheet = wb::readWorkbook(kTextFixtures / "escapes-openpyxl.xlsx").sheets.at(0);
  ASSERT_EQ(sheet.rowCount(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row)
    EXPECT_EQ(sheet.cell(row, 0), expected[row]) << "row " << row + 1;
}

TEST_F(WorkbookTexts, OdsTextsHaveNoSuchEscapes) {
  const wb::Sheet sheet =
      readBack("texts.ods",
               wb::testing::odsOf(
                   {{"Texts",
                     {{wb::testing::PackageCell::of(T("_x0041_")), wb::testing::PackageCell::of(T("_x005F_x0041_"))}},
                     {}}}));
  EXPECT_EQ(sheet.cell(0, 0), T("_x0041_"));
  EXPECT_EQ(sheet.cell(0, 1), T("_x005F_x0041_"));
}

// ---- what the writer writes comes back --------------------------------------

// Every character from U+0001 to U+FFFF (surrogates are no characters), 256
// to a cell.
std::vector<std::string> everyCharacter() {
  std::vector<std::string> texts;
  for (char32_t first = 1; first < 0x10000; first += 256) {
    std::string text;
    for (char32_t code = first; code < first + 256 && code < 0x10000; ++code)
      if (code < 0xD800 || code > 0xDFFF) qelm::platform::appendUtf8(text, code);
    if (!text.empty()) texts.push_back(text);
  }
  return texts;
}

// Texts typed as the format's escapes, or beside characters it escapes.
const char* const kTypedTexts[] = {
    "pasted\r\nfrom a spreadsheet",
    "\x07",
    "_x0041_",
    "_x005F_",
    "_x0041_x0042_",
    "_x0041\x07",
    "_x0041\r\n",
    "_x0041\xEF\xBF\xBF",
    "\x07_x0041_",
    "_\x07_",
    "_xD83D__xDE00_",
    "_x0000_",
    "_x000D_\r",
    "__x0041__",
    "_X0041_ _x41_ _x0041 _x",
    " leading and trailing blanks ",
    "\t\n",
    "😀 U+10000 and past",
};

TEST_F(WorkbookTexts, EveryCharacterAndEveryTypedEscapeComesBackFromTheWriter) {
  wb::Sheet sheet{"QELM", {}};
  std::size_t row = 0;
  for (const std::string& text : everyCharacter()) sheet.setCell(row++, 0, T(text.c_str()));
  for (const char* text : kTypedTexts) sheet.setCell(row++, 1, T(text));
  // Each text once more, shared by two cells.
  for (const char* text : kTypedTexts) sheet.setCell(row++, 2, T(text));
  wb::writeWorkbook(dir / "every.xlsx", wb::Workbook{{sheet}});
  const wb::Sheet back = wb::readWorkbook(dir / "every.xlsx").sheets.at(0);
  ASSERT_EQ(back.rowCount(), sheet.rowCount());
  for (std::size_t r = 0; r < sheet.rowCount(); ++r)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(back.cell(r, c), sheet.cell(r, c)) << "row " << r << ": " << withControlsShown(sheet.cell(r, c).text);
}

TEST_F(WorkbookTexts, AControlCharacterIsWrittenAsOneEscapeAndATypedEscapeAsTyped) {
  const fs::path file = dir / "escaped.xlsx";
  wb::writeWorkbook(file, wb::Workbook{{{"QELM", {{T("a\rb"), T("_x000D_"), T("_x0007\x07"), T("\xEF\xBF\xBE_")}}}}});
  const std::string content = bytesOf(file);
  const wb::detail::Package package(file, content);
  std::string strings;
  ASSERT_TRUE(package.read("xl/sharedStrings.xml", [&](std::string_view piece) { strings += piece; }));
  for (const char* form : {"<t>a_x000D_b</t>", "<t>_x005F_x000D_</t>", "<t>_x005F_x0007_x0007_</t>", "<t>_xFFFE__</t>"})
    EXPECT_NE(strings.find(form), std::string::npos) << form << " in " << strings;
}

TEST_F(WorkbookTexts, ATextThatIsNotUtf8RefusesTheSaveBeforeAnythingIsWritten) {
  const fs::path file = dir / "keep.xlsx";
  wb::writeWorkbook(file, wb::Workbook{{{"QELM", {{T("as saved before")}}}}});
  const std::string before = bytesOf(file);
  // A workbook of a first sheet "QELM" holding a number, and the cell in
  // the sheet named.
  const auto bookWith = [](const std::string& sheetName, std::size_t row, std::size_t column, const wb::Cell& cell) {
    wb::Workbook book{{{"QELM", {{N(1)}}}}};
    if (sheetName != "QELM") book.sheets.push_back({sheetName, {}});
    book.sheets.back().setCell(row, column, cell);
    return book;
  };
  const struct {
    wb::Workbook book;
    std::string named;
  } refused[] = {
      {bookWith("QELM", 1, 2, T("Carnaroli vari\xE9t\xE9")),
       "the cell C2 of the sheet \"QELM\" holds bytes that are not UTF-8 text"},
      {bookWith("Notes", 0, 1, T("caf\xC3")), "the cell B1 of the sheet \"Notes\" holds bytes that are not UTF-8 text"},
      {bookWith("QELM", 0, 0, T("overlong \xC0\xAF")), "the cell A1 of the sheet \"QELM\""},
      {bookWith("QELM", 0, 0, T("surrogate \xED\xA0\x80")), "the cell A1 of the sheet \"QELM\""},
      {bookWith("QELM", 0, 3, wb::Cell::fromText(std::string("nul\0byte", 8))),
       "the cell D1 of the sheet \"QELM\" holds a NUL character"},
      {bookWith("Caf\xE9", 0, 0, N(1)), "a sheet name holds bytes that are not UTF-8 text"},
  };
  for (const auto& r : refused) {
    const std::string message = wb::testing::refusalFrom([&] { wb::writeWorkbook(file, r.book); });
    EXPECT_NE(message.find(r.named), std::string::npos) << message;
    EXPECT_EQ(message.rfind("The workbook ", 0), 0u) << message;
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

}  // namespace
