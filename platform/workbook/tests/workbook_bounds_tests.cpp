// Small packages that ask the reader for much: each is refused by the bound
// it passes, as that bound names it, before the memory or time it asks for
// is taken, in the reading child or in the program itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/PackageDirectory.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XmlNameCounter.h"
#include "platform/workbook/XmlParsing.h"
#include "platform/workbook/tests/HashCollisions.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace fs = std::filesystem;
namespace wb = qelm::platform::workbook;
namespace detail = wb::detail;

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;
using wb::testing::PieceSink;

class SmallFilesThatAskMuch : public wb::testing::TestFolder {
 protected:
  // The parts written deflated as `name`, `pieces` in place of "@" in the
  // one part that holds it; the file's path.
  fs::path deflated(const std::string& name, const Parts& parts, const wb::testing::PieceWriter& pieces = {}) {
    const fs::path file = dir / name;
    wb::testing::writeDeflatedPackage(
        file, parts, "@", pieces ? pieces : [](const PieceSink&) {}, Z_BEST_SPEED);
    return file;
  }

  std::string fileNamed(const fs::path& file) const { return "The file \"" + file.string() + "\""; }

  struct Refusal {
    const char* name;
    Parts parts;
    wb::testing::PieceWriter pieces;
    std::string refusal;  // after "The file "…""
  };
  // Each package written deflated is refused with its message.
  void expectRefusals(const std::vector<Refusal>& cases) {
    for (const auto& c : cases) {
      const fs::path file = deflated(c.name, c.parts, c.pieces);
      EXPECT_EQ(wb::testing::refusalOf(file), fileNamed(file) + c.refusal) << c.name;
    }
  }
};

// `text(k)` for k = 0 to `times` - 1, written in batches of about a megabyte.
template <class Text>
wb::testing::PieceWriter batched(std::size_t times, Text text) {
  return [=](const PieceSink& write) {
    std::string batch;
    for (std::size_t k = 0; k < times; ++k) {
      batch += text(k);
      if (batch.size() < (1u << 20)) continue;
      write(batch);
      batch.clear();
    }
    write(batch);
  };
}

// `text` written `times` times.
wb::testing::PieceWriter repeated(std::string text, std::size_t times) {
  return batched(times, [text = std::move(text)](std::size_t) -> const std::string& { return text; });
}

// The parts with `text` put into the part `name` before the last `end`.
Parts inserted(Parts parts, const std::string& name, const std::string& end, const std::string& text) {
  for (auto& [part, content] : parts)
    if (part == name) content.insert(content.rfind(end), text);
  return parts;
}

// The parts with "@" put into the part `name` before the last `end`.
Parts placed(Parts parts, const std::string& name, const std::string& end) { return inserted(parts, name, end, "@"); }

// The part `name` in UTF-16 without its declaration, beginning with `start`:
// "mark" for the byte-order mark, or a blank.
Parts inUtf16(Parts parts, const std::string& name, bool littleEndian, const std::string& start) {
  for (auto& [part, content] : parts) {
    if (part != name) continue;
    if (content.starts_with("<?xml")) content.erase(0, content.find("?>") + 2);
    content = start == "mark" ? wb::testing::utf16(content, littleEndian, true)
                              : wb::testing::utf16(start + content, littleEndian, false);
  }
  return parts;
}

// `text` written for k = 0 to `times` - 1, each "#" in it standing for k.
wb::testing::PieceWriter numbered(std::string text, std::size_t times) {
  return batched(times, [text = std::move(text)](std::size_t k) {
    std::string one;
    for (const char c : text) c == '#' ? one += std::to_string(k) : one += c;
    return one;
  });
}

// What `pieces` write, whole.
std::string written(const wb::testing::PieceWriter& pieces) {
  std::string all;
  pieces([&](std::string_view piece) { all += piece; });
  return all;
}

// `open` written `times` times, then `close` as many.
wb::testing::PieceWriter nestedIn(std::string open, std::string close, std::size_t times) {
  return [=](const PieceSink& write) {
    repeated(open, times)(write);
    repeated(close, times)(write);
  };
}

// An .xlsx of `sheets` sheets whose rows 1 to `rows` each hold `cell` (its
// "#" standing for the row's number) in the last column.
Parts lastColumnSheets(std::size_t sheets, std::size_t rows, const std::string& cell) {
  std::string data;
  for (std::size_t r = 1; r <= rows; ++r) {
    std::string c = cell;
    c.replace(c.find('#'), 1, std::to_string(r));
    data += "<row r=\"" + std::to_string(r) + "\">" + c + "</row>";
  }
  std::vector<wb::testing::PackageSheet> all;
  for (std::size_t s = 0; s < sheets; ++s) all.push_back({"S" + std::to_string(s + 1), {}, data});
  return wb::testing::xlsxParts(all);
}

// Sheets whose last column holds a cell in each of rows 1 to 1,220 span
// 19,988,480 cells each, yet hold 1,220: they take the room of their cells
// and read, a formula's result held in its own cell alone.
TEST_F(SmallFilesThatAskMuch, SheetsSpanningMoreThanAWorkbooksCellsTogetherHoldOnlyTheirCells) {
  const struct {
    const char* name;
    std::size_t sheets;
    std::string cell;
  } cases[] = {
      {"formulas-in-4-sheets.xlsx", 4, "<c r=\"XFD#\"><f>1</f></c>"},
      {"formulas-in-8-sheets.xlsx", 8, "<c r=\"XFD#\"><f>1</f></c>"},
      {"numbers-in-3-sheets.xlsx", 3, "<c r=\"XFD#\"><v>1</v></c>"},
  };
  for (const auto& c : cases) {
    const fs::path file = deflated(c.name, lastColumnSheets(c.sheets, 1220, c.cell));
    const wb::Workbook book = wb::readWorkbook(file);
    ASSERT_EQ(book.sheets.size(), c.sheets) << c.name;
    for (const wb::Sheet& sheet : book.sheets) {
      EXPECT_EQ(sheet.cellCount(), 1220u) << c.name;
      EXPECT_EQ(sheet.rowCount(), 1220u) << c.name;
      EXPECT_EQ(sheet.columnCount(), detail::kMaxColumns) << c.name;
      EXPECT_EQ(sheet.cell(1219, detail::kMaxColumns - 1), wb::testing::N(1)) << c.name;
      EXPECT_EQ(sheet.cell(1219, detail::kMaxColumns - 2), wb::Cell{}) << c.name;
    }
  }
}

// One number in XFD1 of each of 3,000 sheets: 3,000 cells held, not the
// 49,152,000 their rows span.
TEST_F(SmallFilesThatAskMuch, ThousandsOfSheetsOfOneCellInTheLastColumnHoldOneCellEach) {
  const fs::path file =
      deflated("last-column-in-3000-sheets.xlsx", lastColumnSheets(3000, 1, "<c r=\"XFD#\"><v>1</v></c>"));
  const wb::Workbook book = wb::readWorkbook(file);
  ASSERT_EQ(book.sheets.size(), 3000u);
  std::size_t cells = 0;
  for (const wb::Sheet& sheet : book.sheets) {
    cells += sheet.cellCount();
    EXPECT_EQ(sheet.cell(0, detail::kMaxColumns - 1), wb::testing::N(1)) << sheet.name;
  }
  EXPECT_EQ(cells, 3000u);
}

// Legacy sheets whose cells the program's own reading of the stream puts far
// out (make_sparse_fixtures.py): numbers in column 16383 after a record where
// freexl stops, given to one sheet or to each of 300 in one run, and 256
// numbers down column IV shared by 305 sheets. Each sheet holds its cells.
TEST(LegacyCellsFarOut, EachSheetHoldsItsCells) {
  const fs::path fixtures = QELM_WORKBOOK_FIXTURES;
  const struct {
    const char* file;
    std::size_t sheets, cells, lastRow, lastColumn;
  } cases[] = {
      {"hidden-column-16383-1220-rows.xls", 1, 1220, 1219, 16383},
      {"hidden-column-16383-in-300-sheets.xls", 300, 1, 0, 16383},
      {"305-sheets-sharing-256-numbers-in-column-255.xls", 305, 256, 255, 255},
  };
  for (const auto& c : cases) {
    const wb::Workbook book = wb::readWorkbook(fixtures / c.file);
    ASSERT_EQ(book.sheets.size(), c.sheets) << c.file;
    for (const wb::Sheet& sheet : book.sheets) {
      EXPECT_EQ(sheet.cellCount(), c.cells) << c.file << " " << sheet.name;
      EXPECT_EQ(sheet.columnCount(), c.lastColumn + 1) << c.file << " " << sheet.name;
      EXPECT_EQ(sheet.cell(c.lastRow, c.lastColumn), wb::testing::N(static_cast<double>(c.lastRow + 1)))
          << c.file << " " << sheet.name;
    }
  }
}

// An .ods row's cells count against the bounds as each ends: a row of long
// texts, or of more cells than a sheet's columns, is refused before it ends.
TEST_F(SmallFilesThatAskMuch, AnOdsRowIsCountedAsItsCellsArrive) {
  const auto row = [](const wb::testing::PieceWriter& cells) {
    return [cells](const PieceSink& write) {
      write("<table:table-row>");
      cells(write);
      write("</table:table-row>");
    };
  };
  // 200 cells of 20,000,000 blanks each.
  const std::string spaces = "<text:s text:c=\"4096\"/>";
  const std::string longCell = "<table:table-cell office:value-type=\"string\"><text:p>";
  const auto longTexts = [&](const PieceSink& write) {
    for (int k = 0; k < 200; ++k) {
      write(longCell);
      repeated(spaces, 20'000'000 / 4096)(write);
      write("</text:p></table:table-cell>");
    }
  };
  const fs::path texts = deflated(
      "long-texts.ods", wb::testing::odsParts("<table:table table:name=\"Data\">@</table:table>"), row(longTexts));
  EXPECT_EQ(wb::testing::refusalOf(texts),
            fileNamed(texts) +
                " holds more than 100000000 bytes of text in its cells, more than a workbook of these "
                "data.");
  const fs::path wide = deflated(
      "wide-row.ods", wb::testing::odsParts("<table:table table:name=\"Data\">@</table:table>"),
      row(repeated("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>", 30'000)));
  EXPECT_EQ(wb::testing::refusalOf(wide), "The sheet \"Data\" of the" + fileNamed(wide).substr(3) +
                                              " is too large to import: it has more than 16384 columns.");
}

// Shared texts, sheets, nesting, one token and the work of unpacking are
// bounded as they arrive, whatever little the file holds besides.
TEST_F(SmallFilesThatAskMuch, EveryCountAFileGivesIsBounded) {
  const std::string kTooMany = " more than a workbook of these data.";
  Parts strings = wb::testing::xlsxParts({{"S", {}, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}});
  wb::testing::withSharedStrings(strings, {});
  strings = placed(strings, "xl/sharedStrings.xml", "</sst>");
  const Parts sheets = placed(wb::testing::xlsxParts({{"S", {}, ""}}), "xl/workbook.xml", "</sheets>");
  const Parts nested = wb::testing::xlsxParts({{"S", {}, "@"}});
  const Parts token = wb::testing::xlsxParts({{"S", {}, "<row r=\"1\"><c r=\"A1\" t=\"@\"><v>1</v></c></row>"}});
  // The first sheet's part is small, the second's declares the bound on one
  // part: together with the parts read before they pass the bound on all
  // parts, refused before the second unpacks.
  const Parts twoParts = wb::testing::xlsxParts({{"Small", {}, ""}, {"Large", {}, "@"}});
  const std::size_t largeMarkup = twoParts.back().second.size() - 1;
  const std::size_t blanks = detail::kMaxPartBytes - largeMarkup;
  const auto megabyte = std::string(1 << 20, ' ');
  const std::string kLongMarkup = " holds a tag or other markup of more than 104000000 bytes in one piece," + kTooMany;

  expectRefusals({
      {"shared-texts.xlsx", strings, repeated("<si/>", detail::kMaxCells + 1),
       " holds more than 4000000 shared texts," + kTooMany},
      {"sheets.xlsx", sheets, repeated("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>", detail::kMaxSheets + 1),
       " holds more than 65536 sheets," + kTooMany},
      {"tables.ods", wb::testing::odsParts("@"), repeated("<table:table table:name=\"T\"/>", detail::kMaxSheets + 1),
       " holds more than 65536 sheets," + kTooMany},
      {"nested.xlsx", nested, nestedIn("<a>", "</a>", 100'000), " is damaged or not a valid workbook."},
      {"long-attribute.xlsx", token, repeated("x", detail::kMaxTokenBytes + 1), kLongMarkup},
      {"long-comment.ods", wb::testing::odsParts("<!--@-->"), repeated("x", detail::kMaxTokenBytes + 1), kLongMarkup},
      {"parts-together.xlsx", twoParts,
       [&](const PieceSink& write) {
         repeated(megabyte, blanks >> 20)(write);
         write(megabyte.substr(0, blanks % (1 << 20)));
       },
       " holds parts that unpack to more than 1488 MB together, more than this program reads from one workbook."},
  });
}

// expat keeps every distinct name of a part, and takes memory for all the
// attributes of a tag before the reader sees it: a tag of many attributes,
// or a part of many names, is refused before expat is given it, naming the
// part; so is a document type with declarations of its own.
TEST_F(SmallFilesThatAskMuch, TheNamesExpatKeepsForAPartAreCounted) {
  const std::string kTooMany = ", more than a workbook of these data.";
  const std::string kSheet = "xl/worksheets/sheet1.xml";
  const auto attributes = [&](const std::string& part) {
    return " holds an element of more than " + std::to_string(detail::kMaxAttributes) + " attributes in its part " +
           part + kTooMany;
  };
  const auto names = [&](const std::string& part) {
    return " holds more than " + std::to_string(detail::kMaxNames) +
           " different names of elements and attributes in its part " + part + kTooMany;
  };
  const auto sheet = [](const std::string& data) { return wb::testing::xlsxParts({{"S", {}, data}}); };
  Parts strings = sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  wb::testing::withSharedStrings(strings, {"x"});
  strings = placed(strings, "xl/sharedStrings.xml", "><t xml:space");
  const Parts root = placed(sheet(""), kSheet, "><sheetData");
  const Parts odsCell = wb::testing::odsParts(
      "<table:table table:name=\"T\"><table:table-row><table:table-cell @/>"
      "</table:table-row></table:table>");
  const Parts odsRows = wb::testing::odsParts("<table:table table:name=\"T\">@</table:table>");
  const auto many = numbered(" a# = \"\"", detail::kMaxAttributes + 1);
  const auto prefixed = numbered("<p#:c xmlns:p#=\"u\"/>", detail::kMaxNames);
  const std::string damaged = " is damaged or not a valid workbook.";

  expectRefusals({
      {"cell-attributes.xlsx", sheet("<row r=\"1\"><c r=\"A1\"@><v>1</v></c></row>"), many, attributes(kSheet)},
      {"row-attributes.xlsx", sheet("<row r=\"1\"@></row>"), many, attributes(kSheet)},
      {"root-attributes.xlsx", root, many, attributes(kSheet)},
      {"string-attributes.xlsx", strings, many, attributes("xl/sharedStrings.xml")},
      {"cell-attributes.ods", odsCell, many, attributes("content.xml")},
      {"element-names.xlsx", sheet("@"), numbered("<e#/>", detail::kMaxNames), names(kSheet)},
      {"attribute-names.ods", odsRows, numbered("<table:table-row a#=\"\"/>", detail::kMaxNames), names("content.xml")},
      {"prefixes.xlsx", sheet("@"), prefixed, names(kSheet)},
      {"long-name.xlsx", sheet("<@/>"), repeated("x", detail::kMaxNameBytes + 1),
       " holds more than " + std::to_string(detail::kMaxNameBytes) +
           " bytes of names of elements and attributes in its part " + kSheet + kTooMany},
      {"internal-subset.xlsx", placed(sheet(""), kSheet, "<worksheet"),
       repeated("<!DOCTYPE worksheet [<!ATTLIST c a CDATA \"1\">]>", 1), damaged},
  });

  // A sheet in UTF-16 is counted as expat reads it, and reads when within the
  // bounds: its names spelled in UTF-16, a character's byte not taken for '<'.
  const auto inUtf16 = [&](const std::string& data) {
    Parts parts = sheet(data);
    for (auto& [part, content] : parts)
      if (part == kSheet) content = wb::testing::utf16(content, true, true);
    return parts;
  };
  std::string names16;
  numbered("<e#/>", detail::kMaxNames)([&](std::string_view piece) { names16 += piece; });
  const fs::path manyNames16 = deflated("names-in-utf-16.xlsx", inUtf16(names16));
  EXPECT_EQ(wb::testing::refusalOf(manyNames16), fileNamed(manyNames16) + names(kSheet));
  const fs::path text16 = deflated("text-in-utf-16.xlsx",
                                   inUtf16("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>∀㰼</t></is></c></row>"));
  EXPECT_EQ(wb::readWorkbook(text16).sheets.at(0).cell(0, 0), wb::testing::T("∀㰼"));

  // At the bounds, and with a document type that declares nothing, it reads.
  Parts edge = sheet("<row r=\"1\"><c r=\"A1\"@><v>2.5</v></c></row>");
  for (auto& [part, content] : edge)
    if (part == kSheet) content.insert(content.find("<worksheet"), "<!DOCTYPE worksheet SYSTEM \"sheet.dtd\">");
  const fs::path atTheBounds = deflated("at-the-bounds.xlsx", edge, numbered(" a#=\"\"", detail::kMaxAttributes - 1));
  EXPECT_EQ(wb::readWorkbook(atTheBounds).sheets.at(0).cell(0, 0), wb::testing::N(2.5));
  Parts nearly = sheet("<row r=\"1\"><c r=\"A1\"><v>2.5</v></c></row>@");
  const fs::path manyNames = deflated("many-names.xlsx", nearly, numbered("<e#/>", detail::kMaxNames - 100));
  EXPECT_EQ(wb::readWorkbook(manyNames).sheets.at(0).cell(0, 0), wb::testing::N(2.5));
}

// expat takes a part whose first two bytes hold one zero byte for UTF-16,
// whatever its first character: such a part beginning with a blank, without
// a byte-order mark, is refused by the bounds on names as its twin with a
// mark is, in either byte order. A prefix bound to a long URI is used often
// in a sheet, in an .ods content part and in the shared strings; many names
// stand behind an element whose name holds "о", whose UTF-16 bytes hold a
// '>'. Within the bounds such a sheet reads, and so does one declared in
// ISO-8859-1.
TEST_F(SmallFilesThatAskMuch, APartInUtf16IsCountedWhateverItsFirstCharacter) {
  const std::string kSheet = "xl/worksheets/sheet1.xml", kStrings = "xl/sharedStrings.xml";
  const std::string kTooMany = ", more than a workbook of these data.";
  const auto tooLong = [&](const std::string& part) {
    return " holds a namespace URI of more than " + std::to_string(detail::kMaxNamespaceBytes) + " bytes in its part " +
           part + kTooMany;
  };
  const std::string uri = " xmlns:p=\"" + std::string(1'000, 'u') + "\"";
  const std::string uses = written(repeated("<x p:a=\"\"/>", 1'000));
  Parts strings = wb::testing::xlsxParts({{"S", {}, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}});
  wb::testing::withSharedStrings(strings, {"x"});
  const struct {
    const char* name;
    Parts parts;
    std::string part, refusal;
  } shapes[] = {
      {"uri-used-often.xlsx", inserted(wb::testing::xlsxParts({{"S", {}, uses}}), kSheet, "><sheetData", uri), kSheet,
       tooLong(kSheet)},
      {"uri-used-often.ods",
       inserted(wb::testing::odsParts("<table:table table:name=\"T\"><table:table-row><table:table-cell>" +
                                      written(repeated("<text:p p:a=\"\"/>", 1'000)) +
                                      "</table:table-cell></table:table-row></table:table>"),
                "content.xml", "><office:body", uri),
       "content.xml", tooLong("content.xml")},
      {"uri-used-often-in-shared-strings.xlsx",
       inserted(inserted(strings, kStrings, "><si>", uri), kStrings, "</si>", uses), kStrings, tooLong(kStrings)},
      {"names-behind-an-element-of-o.xlsx",
       wb::testing::xlsxParts({{"S", {}, written(numbered("<xо a#=\"\"/>", detail::kMaxNames))}}), kSheet,
       " holds more than " + std::to_string(detail::kMaxNames) +
           " different names of elements and attributes in its part " + kSheet + kTooMany},
  };
  const char* starts[] = {"mark", " ", "\t", "\r", "\n"};
  for (const auto& shape : shapes) {
    for (const bool littleEndian : {true, false}) {
      for (const std::string start : starts) {
        const fs::path file = deflated(shape.name, inUtf16(shape.parts, shape.part, littleEndian, start));
        EXPECT_EQ(wb::testing::refusalOf(file), fileNamed(file) + shape.refusal)
            << shape.name << (littleEndian ? " LE" : " BE") << " beginning with \"" << start << "\"";
      }
    }
  }

  const Parts cell =
      wb::testing::xlsxParts({{"S", {}, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>∀о</t></is></c></row>"}});
  for (const bool littleEndian : {true, false}) {
    for (const std::string start : starts) {
      const fs::path file = deflated("cell.xlsx", inUtf16(cell, kSheet, littleEndian, start));
      EXPECT_EQ(wb::readWorkbook(file).sheets.at(0).cell(0, 0), wb::testing::T("∀о"))
          << (littleEndian ? "LE" : "BE") << " beginning with \"" << start << "\"";
    }
  }
  Parts latin1 = wb::testing::xlsxParts({{"S",
                                          {},
                                          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>R\xE9"
                                          "colte</t></is></c></row>"}});
  for (auto& [part, content] : latin1)
    if (part == kSheet) content.replace(0, content.find("?>"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"");
  EXPECT_EQ(wb::readWorkbook(deflated("latin-1.xlsx", latin1)).sheets.at(0).cell(0, 0), wb::testing::T("Récolte"));
}

// expat writes a namespace's URI into every name that uses its prefix and
// keeps it while its element is open: a long URI, used often or declared on
// many levels, is refused where it is declared, as are many declarations on
// one tag; the formats' own URIs, and any as long as the bound, read.
TEST_F(SmallFilesThatAskMuch, NamespacesAreBoundedWhereTheyAreDeclared) {
  const std::string kSheet = "xl/worksheets/sheet1.xml";
  const std::string kTooMany = ", more than a workbook of these data.";
  const auto tooLong = [&](const std::string& part) {
    return " holds a namespace URI of more than " + std::to_string(detail::kMaxNamespaceBytes) + " bytes in its part " +
           part + kTooMany;
  };
  const auto uses = [](const std::string& element, std::size_t times) {
    std::string all;
    for (std::size_t k = 0; k < times; ++k) all += "<" + element + " p:a=\"\"/>";
    return all;
  };
  const std::string cell = "<row r=\"1\"><c r=\"A1\"><v>2.5</v></c></row>";
  // The sheet's root declares p, by the pieces in place of "@", before
  // 20,000 elements that use it.
  const Parts xlsxRoot = placed(wb::testing::xlsxParts({{"S", {}, cell + uses("x", 20'000)}}), kSheet, "><sheetData");
  const Parts odsRoot =
      placed(wb::testing::odsParts("<table:table table:name=\"T\"><table:table-row><table:table-cell office:value-type="
                                   "\"float\" office:value=\"2.5\">" +
                                   uses("text:p", 20'000) + "</table:table-cell></table:table-row></table:table>"),
             "content.xml", "><office:body");
  const auto declaring = [](std::size_t bytes) {
    return [bytes](const PieceSink& write) {
      write(" xmlns:p=\"");
      repeated("u", bytes)(write);
      write("\"");
    };
  };
  const auto nested = [](std::size_t bytes, std::size_t levels) {
    return [=](const PieceSink& write) {
      for (std::size_t level = 0; level < levels; ++level) {
        write("<a xmlns:p=\"");
        repeated("u", bytes)(write);
        write("\">");
      }
      repeated("</a>", levels)(write);
    };
  };
  expectRefusals({
      {"uri-of-a-megabyte.xlsx", xlsxRoot, declaring(1'000'000), tooLong(kSheet)},
      {"uri-of-a-megabyte.ods", odsRoot, declaring(1'000'000), tooLong("content.xml")},
      {"uri-of-1000-bytes.xlsx", xlsxRoot, declaring(1'000), tooLong(kSheet)},
      {"uri-past-the-bound.xlsx", xlsxRoot, declaring(detail::kMaxNamespaceBytes + 1), tooLong(kSheet)},
      {"uris-nested.xlsx", wb::testing::xlsxParts({{"S", {}, "@"}}), nested(1'000'000, 12), tooLong(kSheet)},
      {"uris-nested.ods", wb::testing::odsParts("@"), nested(1'000'000, 12), tooLong("content.xml")},
      {"many-declarations.xlsx", placed(wb::testing::xlsxParts({{"S", {}, cell}}), kSheet, "><sheetData"),
       numbered(" xmlns:p#=\"u\"", detail::kMaxDeclarations + 1),
       " holds an element declaring more than " + std::to_string(detail::kMaxDeclarations) +
           " namespaces in its part " + kSheet + kTooMany},
  });

  // The formats' URIs, and any up to the bound, as many as the bound on one
  // tag, read.
  const std::string formats = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const auto readsAs = [&](const char* name, const Parts& parts, const wb::testing::PieceWriter& pieces) {
    const fs::path file = deflated(name, parts, pieces);
    EXPECT_EQ(wb::readWorkbook(file).sheets.at(0).cell(0, 0), wb::testing::N(2.5)) << name;
  };
  readsAs("formats-uri.xlsx", xlsxRoot, repeated(" xmlns:p=\"" + formats + "\"", 1));
  readsAs("formats-uri.ods", odsRoot, repeated(" xmlns:p=\"" + formats + "\"", 1));
  readsAs("uri-at-the-bound.xlsx", xlsxRoot, declaring(detail::kMaxNamespaceBytes));
  readsAs("declarations-at-the-bound.xlsx", xlsxRoot, [](const PieceSink& write) {
    numbered(" xmlns:q#=\"u\"", detail::kMaxDeclarations - 2)(write);  // with the root's own xmlns and p
    write(" xmlns:p=\"u\"");
  });
}

// What a spreadsheet program writes in one token reads: a formula's long
// text result stands whole in one attribute as well as in the cell's
// paragraph, and blanks may come before the first element.
TEST_F(SmallFilesThatAskMuch, LongTokensWithinTheTextBoundRead) {
  const std::size_t length = 5'000'000;
  const auto xs = repeated("x", length);
  const auto cell = [&](const PieceSink& write) {
    write(
        "<table:table table:name=\"Data\"><table:table-row><table:table-cell "
        "table:formula=\"of:=REPT(&quot;x&quot;;5000000)\" office:value-type=\"string\" office:string-value=\"");
    xs(write);
    write("\" calcext:value-type=\"string\"><text:p>");
    xs(write);
    write("</text:p></table:table-cell></table:table-row></table:table>");
  };
  const fs::path rept = deflated("repeated-text.ods", wb::testing::odsParts("@"), cell);
  const wb::Workbook book = wb::readWorkbook(rept);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].cell(0, 0).text, std::string(length, 'x'));

  Parts blanksFirst = wb::testing::xlsxParts({{"S", {}, "<row r=\"1\"><c r=\"A1\"><v>2.5</v></c></row>"}});
  blanksFirst = placed(blanksFirst, "xl/worksheets/sheet1.xml", "<worksheet");
  const fs::path blanks = deflated("blanks-first.xlsx", blanksFirst, repeated(" ", 8'000'000));
  EXPECT_EQ(wb::readWorkbook(blanks).sheets.at(0).cell(0, 0), wb::testing::N(2.5));
}

// libzip compares each entry's name with every one before it of the same
// hash, so a package's directory is counted before libzip reads it: one
// entry past the bound is refused with the bound, whatever the entries are
// named or the end declares; libzip reads a directory again for each end
// record that places it, so its entries count again. A workbook of 10,000
// sheets (an office suite's most), each with its relationship part, beside
// other parts up to the bound, reads.
TEST_F(SmallFilesThatAskMuch, APackageOfMoreEntriesThanAWorkbooksIsRefusedBeforeLibzipReadsIt) {
  constexpr std::size_t kSheets = 10'000;
  std::vector<wb::testing::PackageSheet> sheets;
  for (std::size_t k = 1; k <= kSheets; ++k)
    sheets.push_back(
        {"S" + std::to_string(k), {}, "<row r=\"1\"><c r=\"A1\"><v>" + std::to_string(k) + "</v></c></row>"});
  Parts parts = wb::testing::xlsxParts(sheets);
  for (std::size_t k = 1; k <= kSheets; ++k)
    parts.emplace_back("xl/worksheets/_rels/sheet" + std::to_string(k) + ".xml.rels",
                       "<?xml version=\"1.0\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                       "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                       "hyperlink\" Target=\"https://example.org/" +
                           std::to_string(k) + "\" TargetMode=\"External\"/></Relationships>");
  const auto filled = [&](std::size_t entries, const std::vector<std::string>& names) {
    Parts out = parts;
    for (std::size_t k = 0; out.size() < entries; ++k) out.emplace_back(names.at(k), "");
    return wb::testing::storedZip(out);
  };
  const std::size_t past = detail::kMaxPackageEntries + 1;
  std::vector<std::string> other;
  for (std::size_t k = 0; k < past; ++k) other.push_back("xl/media/other" + std::to_string(k));
  const std::vector<std::string> oneHash = wb::testing::namesOfOneZipHash(past, "xl/media/");
  // The end declaring one entry, as a count kept modulo 65,536 would.
  std::string declaredOne = filled(past, oneHash);
  declaredOne.replace(declaredOne.rfind("PK\x05\x06") + 8, 4, std::string("\x01\x00\x01\x00", 4));
  // A small workbook whose end record is repeated 2,979 times, each the
  // comment of the one before: libzip reads the directory for each.
  std::string endsRepeated = wb::testing::storedZip(Parts(parts.begin(), parts.begin() + 1'000));
  const std::size_t end = endsRepeated.rfind("PK\x05\x06");
  const std::string record = endsRepeated.substr(end, 20);
  endsRepeated.resize(end);
  for (int k = 2'978; k >= 0; --k) {
    endsRepeated += record;
    detail::put16(endsRepeated, static_cast<std::uint16_t>(k * 22));
  }
  const std::string refusal = " holds more than 24576 parts, more than a workbook of these data.";
  const struct {
    const char* name;
    std::string package, read;
  } cases[] = {
      {"other-parts-to-the-bound.xlsx", filled(detail::kMaxPackageEntries, other), "read"},
      {"other-parts-past-the-bound.xlsx", filled(past, other),
       fileNamed(dir / "other-parts-past-the-bound.xlsx") + refusal},
      {"names-of-one-hash-past-the-bound.xlsx", filled(past, oneHash),
       fileNamed(dir / "names-of-one-hash-past-the-bound.xlsx") + refusal},
      {"declaring-one-entry.xlsx", declaredOne, fileNamed(dir / "declaring-one-entry.xlsx") + refusal},
      {"end-records-repeated.xlsx", endsRepeated, fileNamed(dir / "end-records-repeated.xlsx") + refusal},
  };
  for (const auto& c : cases) {
    wb::testing::spit(dir / c.name, c.package);
    std::size_t read = 0;
    const std::string answer = wb::testing::refusalFrom([&] { read = wb::readWorkbook(dir / c.name).sheets.size(); });
    EXPECT_EQ(answer, c.read) << c.name;
    if (answer == "read") {
      EXPECT_EQ(read, kSheets) << c.name;
    }
    // The count walks no further than one entry past the bound.
    EXPECT_LE(detail::countDirectoryEntries(c.package, detail::kMaxPackageEntries).walked, past) << c.name;
  }
}

// Names of one libzip hash are compared byte by byte, each with all before
// it: long ones are held to a total of bytes, counted with the entries.
TEST_F(SmallFilesThatAskMuch, APackageWhoseNamesTakeMoreThanAWorkbooksIsRefusedBeforeLibzipReadsIt) {
  const Parts sheet = wb::testing::xlsxParts({{"S1", {}, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
  const std::uint64_t sheetNames = detail::countDirectoryEntries(wb::testing::storedZip(sheet), 10).nameBytes;
  // Names of 1,000 bytes and more, of one hash: as many as the bound holds, and one more.
  const std::string prefix = "xl/media/" + std::string(1'000, 'x');
  const std::size_t fit = (detail::kMaxPackageNameBytes - sheetNames) / (prefix.size() + 24);
  const auto with = [&](std::size_t count) {
    Parts parts = sheet;
    std::vector<std::string> names = wb::testing::namesOfOneZipHash(count, prefix);
    for (auto& name : names) name.resize(prefix.size() + 24, 'z');  // every name of one length
    for (const auto& name : names) parts.emplace_back(name, "");
    return wb::testing::storedZip(parts);
  };
  const std::string refusal = " bytes, more than a workbook of these data.";
  const struct {
    const char* name;
    std::string package;
    bool read;
  } cases[] = {{"long-names-to-the-bound.xlsx", with(fit), true},
               {"long-names-past-the-bound.xlsx", with(fit + 1), false}};
  for (const auto& c : cases) {
    const auto count = detail::countDirectoryEntries(c.package, detail::kMaxPackageEntries);
    EXPECT_EQ(count.nameBytes <= detail::kMaxPackageNameBytes, c.read) << c.name << ": " << count.nameBytes;
    wb::testing::spit(dir / c.name, c.package);
    const std::string answer = wb::testing::refusalFrom([&] { wb::readWorkbook(dir / c.name); });
    if (c.read) {
      EXPECT_EQ(answer, "read") << c.name;
    } else {
      EXPECT_EQ(answer, fileNamed(dir / c.name) + " holds parts whose names take more than " +
                            std::to_string(detail::kMaxPackageNameBytes) + refusal)
          << c.name;
    }
  }
}

// The end record `record` with its comment's length set to `bytes`.
std::string withComment(std::string record, std::uint16_t bytes) {
  std::string length;
  detail::put16(length, bytes);
  return record.replace(20, 2, length);
}

// libzip does more with a package than read the directory's entries, and a
// file can make each of those cost seconds below the entries' bound: end
// records declaring the most entries, each given room before it is checked;
// directories read on past their size; the headers of a directory checked
// again for each further end record; local headers of many extra fields,
// each field merged into the entry's after a look through those before; the
// most entries, or a few thousand, of one hash. Each is refused before
// libzip reads the package, the work counted as libzip would do it; a
// workbook beside names of one hash up to their bound reads.
TEST_F(SmallFilesThatAskMuch, APackageAskingLibzipMoreThanItsEntriesIsRefusedBeforeLibzipReadsIt) {
  using wb::testing::directoryEntry;
  using wb::testing::endRecord;
  using wb::testing::localHeader;
  const Parts sheet = wb::testing::xlsxParts({{"S1", {}, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
  const std::string workbook = wb::testing::storedZip(sheet);
  const std::size_t end = workbook.rfind("PK\x05\x06");
  const std::uint32_t directory = detail::le32(workbook, end + 16);
  const std::string local = workbook.substr(0, directory), entries = workbook.substr(directory, end - directory);
  const auto sheetWith = [&](const std::string& more, const std::string& moreEntries, std::size_t count) {
    const std::string all = entries + moreEntries;
    return local + more + all +
           endRecord(static_cast<std::uint16_t>(sheet.size() + count), static_cast<std::uint32_t>(all.size()),
                     static_cast<std::uint32_t>(local.size() + more.size()));
  };
  // Five end records before the workbook's, each declaring 65,535 entries,
  // each one's comment length the next one's signature.
  std::string declaringTheMost = workbook.substr(0, end);
  for (int k = 0; k < 5; ++k) declaringTheMost += endRecord(0xFFFF, 0, 0).substr(0, 20);
  declaringTheMost += workbook.substr(end);
  // A part of a megabyte; after the directory a zip64 record declaring the
  // entries the megabyte could hold, then the end record, whose comment
  // holds 12 locators of that record, each before an end record's signature.
  std::string zip64Records = sheetWith(localHeader("xl/media/pad", std::string(1 << 20, '\0')), "", 0);
  const std::size_t padEnd = zip64Records.rfind("PK\x05\x06");
  const std::string padRecord = withComment(zip64Records.substr(padEnd), 12 * 24 + 18);
  zip64Records.resize(padEnd);
  const std::uint64_t record = zip64Records.size(), hold = record / 46;
  const auto put64 = [](std::string& out, std::uint64_t v) {
    detail::put32(out, static_cast<std::uint32_t>(v));
    detail::put32(out, static_cast<std::uint32_t>(v >> 32));
  };
  zip64Records += "PK\x06\x06";
  put64(zip64Records, 44);
  detail::put32(zip64Records, 45 | 45 << 16);
  put64(zip64Records, 0);
  put64(zip64Records, hold);
  put64(zip64Records, hold);
  put64(zip64Records, record);
  put64(zip64Records, 0);
  zip64Records += padRecord;
  for (int k = 0; k < 12; ++k) {
    zip64Records += "PK\x06\x07";
    detail::put32(zip64Records, 0);
    put64(zip64Records, record);
    detail::put32(zip64Records, 1);
    zip64Records += "PK\x05\x06";
  }
  zip64Records += std::string(18, '\0');
  // 1,001 entries after the directory, and 2,978 end records each placing a
  // directory of one byte at the first and declaring 1,002 entries: libzip
  // reads on through all of them, its count of bytes left wrapped.
  std::string after;
  for (int k = 0; k <= 1'000; ++k) after += directoryEntry("xl/media/a" + std::to_string(k), "", 0);
  std::vector<std::string> pastTheSize{workbook.substr(end)};
  pastTheSize.resize(2'979, endRecord(1'002, 1, static_cast<std::uint32_t>(end)));
  const std::string readOnPast = workbook.substr(0, end) + after + wb::testing::endRecordsNested(pastTheSize);
  // 1,000 entries, the last of whose header disagrees with it, then 100 end
  // records each placing that entry alone.
  std::string many, manyEntries;
  for (int k = 0; k < 999; ++k) {
    const std::string name = "xl/media/m" + std::to_string(k);
    manyEntries += directoryEntry(name, "", static_cast<std::uint32_t>(local.size() + many.size()));
    many += localHeader(name, "");
  }
  const std::string lastEntry = directoryEntry("xl/media/last", "", static_cast<std::uint32_t>(local.size()));
  std::string checkedAgain = sheetWith(many, manyEntries + lastEntry, 1'000);
  const std::size_t checkedEnd = checkedAgain.rfind("PK\x05\x06");
  std::vector<std::string> alone{checkedAgain.substr(checkedEnd)};
  alone.resize(101, endRecord(1, static_cast<std::uint32_t>(lastEntry.size()),
                              static_cast<std::uint32_t>(checkedEnd - lastEntry.size())));
  checkedAgain = checkedAgain.substr(0, checkedEnd) + wb::testing::endRecordsNested(alone);
  // Local headers of 16,383 empty extra fields (the most one holds): 200
  // entries referring to one, 20 parts each with its own; each entry with a
  // field of its own, which the local ones are merged into (libzip drops
  // the fields it keeps for itself, such as zip64's, before).
  const std::string manyFields = wb::testing::emptyExtraFields(16'383, 2),
                    ownField = wb::testing::emptyExtraFields(1, 0xFFFF);
  std::string oneHeader;
  for (int k = 0; k < 200; ++k)
    oneHeader += directoryEntry("xl/media/h", "", static_cast<std::uint32_t>(local.size()), ownField);
  std::string headers, headerEntries;
  for (int k = 0; k < 20; ++k) {
    const std::string name = "xl/media/h" + std::to_string(k);
    headerEntries += directoryEntry(name, "", static_cast<std::uint32_t>(local.size() + headers.size()), ownField);
    headers += localHeader(name, "", manyFields);
  }
  // Names of one hash beside the workbook's: as many as their pairs' bound
  // holds, one more, and the most entries.
  const auto oneHash = [&](std::size_t count) {
    Parts parts = sheet;
    for (const std::string& name : wb::testing::namesOfOneZipHash(count, "xl/media/")) parts.emplace_back(name, "");
    return wb::testing::storedZip(parts);
  };
  const std::size_t chain = wb::testing::namesOfOneHashInPairs(detail::kMaxNamePairsOfOneHash);
  // Names in code page 437 that share one hash once libzip converts them.
  Parts convertedAlike = sheet;
  for (const std::string& name :
       wb::testing::namesOfOneZipHash(chain + 1, "xl/media/", wb::testing::kBlocksAlikeFromCodePage437))
    convertedAlike.emplace_back(name, "");
  const std::string parts = " holds more than 24576 parts, more than a workbook of these data.",
                    damaged = " is damaged or not a valid workbook.";
  using Count = detail::DirectoryCount;
  const struct {
    const char* name;
    std::string package;
    std::uint64_t Count::*work;  // what the reading would pass the bound of
    std::uint64_t bound;
    std::string answer;
  } cases[] = {
      {"end-records-declaring-the-most.xlsx", declaringTheMost, &Count::allocated, detail::kMaxPackageEntriesAllocated,
       parts},
      {"zip64-end-records-declaring-their-bytes.xlsx", zip64Records, &Count::allocated,
       detail::kMaxPackageEntriesAllocated, parts},
      {"end-records-reading-past-the-directory.xlsx", readOnPast, &Count::entries, detail::kMaxPackageEntries, parts},
      {"headers-checked-again.xlsx", checkedAgain, &Count::headersChecked, detail::kMaxPackageHeadersChecked, parts},
      {"entries-of-one-local-header.xlsx", sheetWith(localHeader("xl/media/h", "", manyFields), oneHeader, 200),
       &Count::extraFieldsCompared, detail::kMaxExtraFieldsCompared, damaged},
      {"parts-of-local-headers-of-many-fields.xlsx", sheetWith(headers, headerEntries, 20), &Count::extraFieldsCompared,
       detail::kMaxExtraFieldsCompared, damaged},
      {"names-of-one-zip-hash-to-the-pairs-bound.xlsx", oneHash(chain), &Count::namePairs,
       detail::kMaxNamePairsOfOneHash, "read"},
      {"names-of-one-zip-hash-past-the-pairs-bound.xlsx", oneHash(chain + 1), &Count::namePairs,
       detail::kMaxNamePairsOfOneHash, damaged},
      {"the-most-entries-of-one-zip-hash.xlsx", oneHash(detail::kMaxPackageEntries - sheet.size()), &Count::namePairs,
       detail::kMaxNamePairsOfOneHash, damaged},
      {"names-of-one-zip-hash-in-code-page-437-past-the-pairs-bound.xlsx", wb::testing::storedZip(convertedAlike),
       &Count::namePairs, detail::kMaxNamePairsOfOneHash, damaged},
  };
  for (const auto& c : cases) {
    wb::testing::spit(dir / c.name, c.package);
    const std::string answer = wb::testing::refusalFrom([&] { wb::readWorkbook(dir / c.name); });
    const bool read = c.answer == "read";
    EXPECT_EQ(answer, read ? c.answer : fileNamed(dir / c.name) + c.answer) << c.name;
    // Counted without walking more than one entry past the bound.
    const Count count = detail::countDirectoryEntries(c.package, detail::kMaxPackageEntries);
    EXPECT_EQ(count.*c.work <= c.bound, read) << c.name << ": " << count.*c.work;
    EXPECT_LE(count.walked, detail::kMaxPackageEntries + 1) << c.name;
  }
}

// A folder zipped by tools that write names in an OEM code page, or by
// Info-ZIP in the C locale, stores its names as they are, neither ASCII nor
// UTF-8; libzip converts each from code page 437 and keys it by the UTF-8 it
// makes. 3,000 parts so named beside a workbook's are names of their own
// hashes, as libzip keys them, and read.
TEST_F(SmallFilesThatAskMuch, PartsNamedInALegacyCodePageRead) {
  Parts parts = wb::testing::xlsxParts({{"S1", {}, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
  for (int k = 0; k < 3'000; ++k)
    parts.emplace_back(std::string("xl/media/Wetter M\x81nchen ") + std::to_string(k) + ".png", "");
  const std::string package = wb::testing::storedZip(parts);
  EXPECT_EQ(detail::countDirectoryEntries(package, detail::kMaxPackageEntries).namePairs, 0u);
  wb::testing::spit(dir / "legacy-names.xlsx", package);
  wb::Workbook book;
  EXPECT_EQ(wb::testing::refusalFrom([&] { book = wb::readWorkbook(dir / "legacy-names.xlsx"); }), "read");
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].cell(0, 0), wb::testing::N(1));
}

}  // namespace
