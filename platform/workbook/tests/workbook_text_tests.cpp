// Texts come back as they were: a CSV in the Windows code page, in UTF-8
// with stray bytes of it or in UTF-16 reads as the characters it holds, the
// .xlsx format's escapes (_xHHHH_) are decoded as office suites decode them,
// and the writer writes every text a cell can hold so that it reads back the
// same, or refuses it before writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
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
      {"a byte-order mark, then bytes of the Windows code page",
       "\xEF\xBB\xBF"
       "variété,caf\xE9\n",
       {{T("variété"), T("café")}}},
      {"one stray byte in UTF-8: each character read as it is written",
       "variété,caf\xE9,na\xEFve 😀\n",
       {{T("variété"), T("café"), T("naïve 😀")}}},
      {"a UTF-8 sequence cut short, and bytes no sequence begins with, among UTF-8",
       "\xC3,\xE2\x82,\xF0\x9F\x98,\xC3\xA9\xC3\ncittà,già,più,così,perché,né,° – € …\n",
       {{T("Ã"), T("â\u201A"), T("ð\u0178\u02DC"), T("éÃ")},
        {T("città"), T("già"), T("più"), T("così"), T("perché"), T("né"), T("° – € …")}}},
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

TEST_F(WorkbookTexts, ACsvOfUtf8WithOneStrayByteOpensAndSavesAsTyped) {
  wb::writeWorkbook(dir / "crop.xlsx", wb::Workbook{{readBack("crop.csv", "Carnaroli variété,caf\xE9\n")}});
  const wb::Sheet again = wb::readWorkbook(dir / "crop.xlsx").sheets.at(0);
  EXPECT_EQ(again.rows, (std::vector<std::vector<wb::Cell>>{{T("Carnaroli variété"), T("café")}}));
}

// The office suite's exports in the code page, set to a region with a
// decimal comma: each reads as typed, wherever two or three of its bytes
// happen to form a UTF-8 sequence.
TEST_F(WorkbookTexts, TheOfficeSuitesExportsInTheCodePageReadAsTyped) {
  const struct {
    std::string typed;
    const char* read;
  } cases[] = {
      {"\x84Ma\xDF\x93 nach Gru\xDF\x85", "„Maß“ nach Gruß…"},
      {"Ma\xDF\xB2", "Maß²"},
      {"CAF\xC9\xA0:", "CAFÉ\u00A0:"},
      {"\xC9\x96t\xC9 \xDF\xB5m", "É–tÉ ßµm"},
      {"\xD6\xB0"
       "C, \xDC\xAB \xC4\x94",
       "Ö°C, Ü« Ä”"},
      {"perch\xE9\x85\xBB", "perché…»"},
  };
  for (const auto& c : cases) {
    const wb::Sheet sheet = readBack("weather.csv",
                                     "Note;Tmax (\xB0"
                                     "C)\r\n" +
                                         c.typed + ";25,5\r\n");
    EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{T("Note"), T("Tmax (°C)")}, {T(c.read), N(25.5)}}))
        << c.read;
  }
  // Each capital accented letter, or ß, before each byte past ASCII: as
  // typed where it is no UTF-8 or a sign that follows words; otherwise the
  // pair is UTF-8 that words of the page hardly form ("Ã©", "Ä±" for "ı"),
  // against the one stray byte of "°C": a tie, read sequence by sequence.
  const std::string signsAfterWords =
      "\x85\x86\x87\x89\x8B\x91\x92\x93\x94\x96\x97\xA0\xA9\xAA\xAB\xAD\xAE\xB0\xB2\xB3\xB4\xB5\xB9\xBA\xBB";
  for (unsigned letter = 0xC0; letter <= 0xDF; ++letter)
    for (unsigned sign = 0x80; sign <= 0xFF; ++sign) {
      const std::string typed{char(letter), char(sign)};
      const std::string file =
          "Unit,Code\r\n\xB0"
          "C," +
          typed + "\r\n";
      const bool asTyped =
          !qelm::platform::isUtf8(typed) || (letter >= 0xC4 && signsAfterWords.find(char(sign)) != std::string::npos);
      const std::string read = asTyped ? qelm::platform::windows1252ToUtf8(typed) : typed;
      const wb::Sheet sheet = wb::detail::readCsv("crop.csv", file).sheets.at(0);
      EXPECT_EQ(sheet.cell(1, 1), T(read.c_str())) << letter << " " << sign;
    }
}

TEST_F(WorkbookTexts, AUtf8CsvWithAFewStrayBytesKeepsEachSequence) {
  const wb::Sheet sheet =
      readBack("crop.csv", "Nota;Tmax (°C)\r\ncittà già più;25,5\r\nperché – così…;26\r\ncaf\xE9 na\xEFve;27\r\n");
  EXPECT_EQ(sheet.rows, (std::vector<std::vector<wb::Cell>>{{T("Nota"), T("Tmax (°C)")},
                                                            {T("città già più"), N(25.5)},
                                                            {T("perché – così…"), N(26)},
                                                            {T("café naïve"), N(27)}}));
}

// A UTF-16 mark decides, whatever follows: "ÿþ" opening a text in the code
// page, which no tool writes, reads as the UTF-16 its bytes make.
TEST_F(WorkbookTexts, AUtf16MarkDecidesWhateverFollows) {
  for (const std::string& rest : {std::string("Tmax;12\r\n"), std::string("Tmax;125\r\n")})
    for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
      const auto order =
          mark == "\xFF\xFE" ? qelm::platform::Utf16ByteOrder::LittleEndian : qelm::platform::Utf16ByteOrder::BigEndian;
      const wb::Sheet sheet = readBack("odd.csv", mark + rest);
      EXPECT_EQ(sheet.cell(0, 0), T(qelm::platform::utf16ToUtf8(mark + rest, order).c_str())) << rest.size();
    }
}

TEST_F(WorkbookTexts, ANulByteSecondIsNoUtf16TextUnlessTheFileReadsAsSuch) {
  EXPECT_NE(wb::testing::refusalFrom([&] {
              readBack("nul.csv", std::string("a\0bc,d\r\n1,2\r\n", 14));
            }).find("is a text whose encoding could not be told"),
            std::string::npos);
  const std::string text = "水稻产量,产量\r\n12,13\r\n";
  EXPECT_EQ(readBack("hanzi.csv", wb::testing::utf16(text, true, true)).rows,
            (std::vector<std::vector<wb::Cell>>{{T("水稻产量"), T("产量")}, {N(12), N(13)}}));
}

// ---- CSV in UTF-16 ----------------------------------------------------------

TEST_F(WorkbookTexts, ACsvInUtf16ReadsAsTheCharactersItHolds) {
  const std::string text = "DOY\tTmax (°C)\tNote\r\n121\t25.5\tvariété 😀\r\n";
  const std::vector<std::vector<wb::Cell>> rows = {{T("DOY"), T("Tmax (°C)"), T("Note")},
                                                   {N(121), N(25.5), T("variété 😀")}};
  for (const bool littleEndian : {true, false})
    for (const bool mark : {true, false}) {
      const wb::Sheet sheet = readBack("weather.csv", wb::testing::utf16(text, littleEndian, mark));
      EXPECT_EQ(sheet.rows, rows) << (littleEndian ? "little" : "big") << " endian, mark " << mark;
    }
  // An unpaired surrogate, high or low, is U+FFFD; a pair around it stays whole.
  std::string lone = wb::testing::utf16("a,b\n", true, true);
  lone.insert(4, "\x3D\xD8");                          // a high surrogate after "a"
  lone += std::string("\x00\xDC\x3D\xD8\x00\xDE", 6);  // a low one, then 😀 as its pair
  EXPECT_EQ(readBack("lone.csv", lone).rows,
            (std::vector<std::vector<wb::Cell>>{{T("a\xEF\xBF\xBD"), T("b")}, {T("\xEF\xBF\xBD😀")}}));
}

TEST_F(WorkbookTexts, AFileWithNulBytesIsUtf16TextOnlyWhereItReadsAsSuch) {
  // A character that is not ASCII first reads where the line ends tell the
  // order; a NUL character leaves the file refused, naming its encoding.
  EXPECT_EQ(readBack("first.csv", wb::testing::utf16("é,1\n", true, false)).rows,
            (std::vector<std::vector<wb::Cell>>{{T("é"), N(1)}}));
  const std::string bytes = wb::testing::utf16("a,b\n", true, false) + std::string("\0\0c\0", 4);
  EXPECT_EQ(wb::testing::refusalFrom([&] { readBack("binary.csv", bytes); }),
            "The file \"" + (dir / "binary.csv").string() +
                "\" is a text whose encoding could not be told (it holds NUL bytes, as no text in UTF-8 or the Windows "
                "code page does, but does not read as UTF-16): save it as UTF-8 text to open it.");
}

// A file of each shape the tools and users make, read as its writer meant
// it: UTF-8 with a character pasted from a file in the Windows code page or
// cut at a byte count, the code page's text forming UTF-8 by chance, and
// UTF-16 with its mark or without, whatever characters it holds.
struct EncodingShape {
  const char* name;
  std::string bytes;
  std::vector<std::string> cells;  // of the first row; the last one may be cut
  bool cut = false;                // the last cell's last character cut short
};

std::vector<EncodingShape> encodingShapes() {
  using wb::testing::utf16;
  std::string letters;  // 50 Cyrillic letters
  for (int k = 0; k < 5; ++k) letters += "Погодаднем";
  std::string oddMarked = utf16("Температура,Ωμέγα", true, true);
  oddMarked.pop_back();
  return {
      {"Greek with a pasted byte",
       "Θερμοκρασία (\xB0"
       "C);Αθήνα\r\n",
       {"Θερμοκρασία (°C)", "Αθήνα"}},
      {"Cyrillic with a pasted byte",
       "Москва;Температура (\xB0"
       "C)\r\n",
       {"Москва", "Температура (°C)"}},
      {"50 letters against one stray byte", letters + ";\xB5\r\n", {letters, "µ"}},
      {"Turkish with a pasted byte",
       "İstanbul;Sıcaklık (\xB0"
       "C)\r\n",
       {"İstanbul", "Sıcaklık (°C)"}},
      {"Polish with a pasted byte",
       "Łódź;Wilgotność (\xB0"
       "C)\r\n",
       {"Łódź", "Wilgotność (°C)"}},
      {"Romanian with a pasted byte",
       "București;Temperatură (\xB0"
       "C)\r\n",
       {"București", "Temperatură (°C)"}},
      {"Greek cut in its last character", "Αθήνα;Θερμοκρασί\xCE", {"Αθήνα", "Θερμοκρασί"}, true},
      {"Chinese cut in its last character", "日付;気温\xE5\xBA", {"日付", "気温"}, true},
      {"°C in UTF-8 and in the page",
       "Tmax(°C);Tmin(\xB0"
       "C)\r\n",
       {"Tmax(°C)", "Tmin(°C)"}},
      {"page text forming UTF-8 by chance",
       "Ma\xDF\xB2;CAF\xC9\xBB;perch\xE9\x85\xBB;\xB0"
       "C\r\n",
       {"Maß²", "CAFÉ»", "perché…»", "°C"}},
      {"marked UTF-16, one field of CJK", utf16("日付", true, true), {"日付"}},
      {"marked UTF-16, one field of Greek", utf16("Ωμέγα", false, true), {"Ωμέγα"}},
      {"marked UTF-16, one field of Cyrillic", utf16("Температура", true, true), {"Температура"}},
      {"unmarked UTF-16 little endian, mostly CJK",
       utf16("T,水稻产量,产量水稻\r\n产量,产量水稻\r\n", true, false),
       {"T", "水稻产量", "产量水稻"}},
      {"unmarked UTF-16 big endian, mostly Cyrillic",
       utf16("N;Москва;Температура\r\n", false, false),
       {"N", "Москва", "Температура"}},
      {"marked UTF-16 cut at an odd length", oddMarked, {"Температура", "Ωμέγ\xEF\xBF\xBD"}},
      {"marked UTF-16 with a byte appended", utf16("Ωμέγα\r\n", true, true) + "x", {"Ωμέγα"}},
  };
}

TEST_F(WorkbookTexts, EveryEncodingShapeReadsAsItsWriterMeantIt) {
  for (const auto& shape : encodingShapes()) {
    const wb::Sheet sheet = readBack("shape.csv", shape.bytes);
    ASSERT_FALSE(sheet.rows.empty()) << shape.name;
    ASSERT_GE(sheet.rows.columnCount(), shape.cells.size()) << shape.name;
    for (std::size_t k = 0; k < shape.cells.size(); ++k) {
      const bool cutCell = shape.cut && k + 1 == shape.cells.size();
      const std::string text = sheet.cell(0, k).text;
      EXPECT_EQ(cutCell ? text.substr(0, shape.cells[k].size()) : text, shape.cells[k]) << shape.name << ", cell " << k;
    }
  }
}

// ---- the .xlsx format's escapes -------------------------------------------

struct EscapeCase {
  const char* written;  // as the file holds it
  const char* read;     // as a cell
};

// The escapes writers make (a typed "_", the control characters, U+FFFE
// and U+FFFF, surrogate pairs) stand for their characters; any other stands
// for itself, as a writer that escapes nothing stores a typed "_x0041_".
const EscapeCase kEscapes[] = {
    {"plain text", "plain text"},
    {"_x0041_", "_x0041_"},
    {"_x0041_x0042_", "_x0041_x0042_"},
    {"_x005F_x0041_x0042_", "_x0041_x0042_"},
    {"pasted_x000D_\nfrom a spreadsheet", "pasted\r\nfrom a spreadsheet"},
    {"bel_x0007_", "bel\x07"},
    {"_x000d__x001F_", "\r\x1F"},
    {"_x004_ _x1_ _x01F_ _x5f_x41_", "\x04 \x01 \x1F _x41_"},
    {"_x005F_x0041_", "_x0041_"},
    {"_x005f_x005F_", "_x005F_"},
    {"_x005F_x0041__x0042_", "_x0041__x0042_"},
    {"_x0041_x0001_", "_x0041_x0001_"},
    {"_x00e9_t_x00C9_ _x0020_", "_x00e9_t_x00C9_ _x0020_"},
    {"_xFFFF__xfffe_", "\xEF\xBF\xBF\xEF\xBF\xBE"},
    {"_xD83D__xDE00_", "😀"},
    {"_X0041_ _x004G_ _x00041_ _x_ _x0041 x0041_ __x0041__", "_X0041_ _x004G_ _x00041_ _x_ _x0041 x0041_ __x0041__"},
    {"_x0000_ _xD800_ _xDC00_ _xD83D_x _xD83D__x0041_", "_x0000_ _xD800_ _xDC00_ _xD83D_x _xD83D__x0041_"},
};

// A run of an escape's form that stands for itself is kept whole: its
// closing "_" opens no escape. A run not of that form ("_x12345") does not
// reach past its digits.
const EscapeCase kRunsKeptAsTyped[] = {
    {"_x0041_x000D_", "_x0041_x000D_"},
    {"_xABCD_xa_b", "_xABCD_xa_b"},
    {"coef_x1abc_x1_", "coef_x1abc_x1_"},
    {"_x12345_x4_", "_x12345\x04"},
};

TEST_F(WorkbookTexts, ARunKeptAsTypedIsKeptWholeAndWrittenBackSo) {
  wb::Sheet typed{"QELM", {}};
  for (std::size_t k = 0; k < std::size(kRunsKeptAsTyped); ++k) {
    const std::string cell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                             wb::testing::xmlEscaped(kRunsKeptAsTyped[k].written) + "</t></is></c></row>";
    const wb::Sheet sheet = readBack("runs.xlsx", wb::testing::xlsxOf({{"Runs", {}, cell}}));
    EXPECT_EQ(sheet.cell(0, 0), T(kRunsKeptAsTyped[k].read)) << kRunsKeptAsTyped[k].written;
    typed.setCell(k, 0, sheet.cell(0, 0));
  }
  wb::writeWorkbook(dir / "again.xlsx", wb::Workbook{{typed}});
  const wb::Sheet back = wb::readWorkbook(dir / "again.xlsx").sheets.at(0);
  for (std::size_t k = 0; k < std::size(kRunsKeptAsTyped); ++k)
    EXPECT_EQ(back.cell(k, 0), T(kRunsKeptAsTyped[k].read)) << kRunsKeptAsTyped[k].written;
}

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
  EXPECT_EQ(sheet.cell(0, 0), T("_x0041__x0042_"));
  EXPECT_EQ(sheet.cell(0, 1), T("_x0041__x0042_"));
}

// The office suite escapes a typed "_" in a formula's string as in the text
// it stores: the cell reads the same whether the file asks to be
// recalculated or not.
TEST_F(WorkbookTexts, AFormulasStringsDecodeTheirEscapesAsItsStoredResult) {
  const std::string cells =
      "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>\"_x005F_x0041_\"</f><v>_x005F_x0041_</v></c>"
      "<c r=\"B1\" t=\"str\"><f>\"_x0041_\"&amp;\"_x000D_\"&amp;\"a\"\"_x005F_x0041_\"</f>"
      "<v>_x0041__x000D_a\"_x005F_x0041_</v></c>"
      "<c r=\"C1\" t=\"str\"><f>\"_x005F_\"&amp;\"_x0041_\"</f><v>_x005F__x0041_</v></c></row>";
  for (const std::string calculation : {"", "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>"}) {
    const wb::Sheet sheet = readBack("formulas.xlsx", wb::testing::xlsxOf({{"Formulas", {}, cells}}, calculation));
    EXPECT_EQ(sheet.cell(0, 0), T("_x0041_")) << calculation;
    EXPECT_EQ(sheet.cell(0, 1), T("_x0041_\ra\"_x0041_")) << calculation;
    EXPECT_EQ(sheet.cell(0, 2), T("__x0041_")) << calculation;
  }
}

TEST_F(WorkbookTexts, EscapesWrittenByOpenpyxlReadAsTheCharactersTheyStandFor) {
  // make_escape_fixtures.py: its rows in order.
  const std::vector<wb::Cell> expected = {
      T("bel\x07 end"),
      T("pasted\r\nfrom a spreadsheet"),
      T("\x01\x19"),
      T("_x0041_"),
      T("_x0041_ typed"),
      T("no escape: _x, \x12, _X0041_, _xGGGG_, _x0041"),
      T("Carnaroli variété, Tmax (°C)"),
      T("\r"),
      T("_x0041_x0042_"),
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
    "_x004_ _x4\x07 _x5f_x41_",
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
  wb::writeWorkbook(
      file,
      wb::Workbook{
          {{"QELM", {{T("a\rb"), T("_x000D_"), T("_x0007\x07"), T("\xEF\xBF\xBE_"), T("_x004_x41_"), T("_x4\x07")}}}}});
  const std::string content = bytesOf(file);
  const wb::detail::Package package(file, content);
  std::string strings;
  ASSERT_TRUE(package.read("xl/sharedStrings.xml", [&](std::string_view piece) { strings += piece; }));
  for (const char* form : {"<t>a_x000D_b</t>", "<t>_x005F_x000D_</t>", "<t>_x005F_x0007_x0007_</t>", "<t>_xFFFE__</t>",
                           "<t>_x005F_x004_x005F_x41_</t>", "<t>_x005F_x4_x0007_</t>"})
    EXPECT_NE(strings.find(form), std::string::npos) << form << " in " << strings;
}

// A cell holds 32767 characters, however many of them the file writes as
// escapes: each such text saves and reads back whole.
TEST_F(WorkbookTexts, ATextOf32767CharactersSavesWhateverEscapesItNeeds) {
  const auto filled = [](std::string start, const std::string& unit) {
    while (start.size() + unit.size() <= 32767) start += unit;
    return start + std::string(32767 - start.size(), 'a');
  };
  std::string noncharacters;
  for (int k = 0; k < 32767; ++k) noncharacters += "\xEF\xBF\xBE";
  const std::vector<std::string> texts = {filled("_x0041_", "a"), filled("\xEF\xBF\xBF", "b"), filled("", "_x0001_"),
                                          noncharacters};
  wb::Sheet sheet{"QELM", {}};
  for (std::size_t k = 0; k < texts.size(); ++k) sheet.setCell(k, 0, T(texts[k].c_str()));
  sheet.setCell(0, 1, T(texts[2].c_str()));  // the same long text in a second cell
  sheet.setCell(1, 1, T("_x0041_"));
  wb::writeWorkbook(dir / "long.xlsx", wb::Workbook{{sheet}});
  const wb::Sheet back = wb::readWorkbook(dir / "long.xlsx").sheets.at(0);
  EXPECT_EQ(back.rows, sheet.rows);
}

TEST_F(WorkbookTexts, ATextOfMoreThan32767CharactersRefusesTheSaveNamingItsCell) {
  const fs::path file = dir / "keep.xlsx";
  wb::writeWorkbook(file, wb::Workbook{{{"QELM", {{T("as saved before")}}}}});
  const std::string before = bytesOf(file);
  for (const std::string& text : {std::string(32768, 'a'), "_x0041_" + std::string(32761, '_')}) {
    wb::Workbook book{{{"QELM", {}}}};
    book.sheets[0].setCell(0, 5, T(text.c_str()));
    const std::string message = wb::testing::refusalFrom([&] { wb::writeWorkbook(file, book); });
    EXPECT_NE(message.find("the cell F1 of the sheet \"QELM\" holds 32768 characters, more than the 32767 a cell of "
                           "a workbook can hold"),
              std::string::npos)
        << message;
    EXPECT_EQ(bytesOf(file), before);
  }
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
