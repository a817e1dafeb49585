// Hand-written .xlsx and .ods packages for tests: each sheet's cells as the
// file holds them, formulas with or without the result a spreadsheet program
// stores; and sheets as an office suite saves them, written to the file as
// they go. What a library would write differently (its own placeholders, its
// request to recalculate) stays out of the way.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/ZipWriting.h"

namespace qelm::platform::workbook::testing {

// A cell as the file writes it: a value, or a formula (in A1 notation, no
// "=", for .xlsx; in OpenFormula, "of:=...", for .ods) with the value the
// file stores as its result, if any.
struct PackageCell {
  std::optional<Cell> value;
  std::string formula, odsFormula;
  bool array = false;  // an array formula of its one cell (.xlsx)

  static PackageCell of(Cell value) { return {std::move(value), {}, {}, false}; }
  static PackageCell formulaOf(std::string formula, std::string odsFormula, std::optional<Cell> stored = std::nullopt) {
    return {std::move(stored), std::move(formula), std::move(odsFormula), false};
  }
};

struct PackageSheet {
  std::string name;
  std::vector<std::vector<PackageCell>> rows;
  std::string xlsxData;  // when not empty, the .xlsx sheet data as it stands, in place of `rows`
};

// UTF-8 text as UTF-16 bytes (a character past the Basic Multilingual Plane
// as a pair of surrogates), with the byte-order mark or without.
inline std::string utf16(std::string_view utf8, bool littleEndian, bool mark) {
  std::string bytes;
  const auto put = [&](unsigned unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  };
  if (mark) put(0xFEFF);
  for (std::size_t k = 0; k < utf8.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[at])); };
    const unsigned lead = byte(k);
    if (lead < 0x80) {
      put(lead), k += 1;
    } else if (lead < 0xE0) {
      put((lead & 0x1F) << 6 | (byte(k + 1) & 0x3F)), k += 2;
    } else if (lead < 0xF0) {
      put((lead & 0x0F) << 12 | (byte(k + 1) & 0x3F) << 6 | (byte(k + 2) & 0x3F)), k += 3;
    } else {
      const unsigned c =
          (lead & 0x07) << 18 | (byte(k + 1) & 0x3F) << 12 | (byte(k + 2) & 0x3F) << 6 | (byte(k + 3) & 0x3F);
      put(0xD800 | (c - 0x10000) >> 10), put(0xDC00 | (c & 0x3FF)), k += 4;
    }
  }
  return bytes;
}

inline std::string xmlEscaped(const std::string& text) {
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

// A number as a spreadsheet program writes it into an .xlsx file: 17
// significant digits ("3.9481604440000001").
inline std::string seventeenDigits(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The cell at (row, column) as an .xlsx sheet writes it; nothing for a cell
// without a value or a formula.
inline std::string xlsxCell(std::size_t row, std::size_t column, const PackageCell& cell) {
  if (!cell.value && cell.formula.empty()) return {};
  const std::string at = " r=\"" + detail::cellAddress(row, column) + "\"";
  const std::string formula =
      cell.formula.empty()
          ? ""
          : (cell.array ? "<f t=\"array\" ref=\"" + detail::cellAddress(row, column) + "\">" : std::string("<f>")) +
                xmlEscaped(cell.formula) + "</f>";
  if (!cell.value) return "<c" + at + ">" + formula + "</c>";
  if (cell.value->number) return "<c" + at + ">" + formula + "<v>" + seventeenDigits(*cell.value->number) + "</v></c>";
  if (cell.value->logical)
    return "<c" + at + " t=\"b\">" + formula + "<v>" + (cell.value->text == "TRUE" ? "1" : "0") + "</v></c>";
  if (formula.empty()) return "<c" + at + " t=\"inlineStr\"><is><t>" + xmlEscaped(cell.value->text) + "</t></is></c>";
  return "<c" + at + " t=\"str\">" + formula + "<v>" + xmlEscaped(cell.value->text) + "</v></c>";
}

// The parts of an .xlsx package of the sheets, by name; `calculation` goes
// into the workbook part (a "<calcPr .../>" element, say).
inline std::vector<std::pair<std::string, std::string>> xlsxParts(const std::vector<PackageSheet>& sheets,
                                                                  const std::string& calculation = "") {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string types, names, links;
  std::vector<std::pair<std::string, std::string>> parts;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const std::string n = std::to_string(s + 1), part = "worksheets/sheet" + n + ".xml";
    types += "<Override PartName=\"/xl/" + part +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    names += "<sheet name=\"" + xmlEscaped(sheets[s].name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    links += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"" + part + "\"/>";
    std::string data;
    for (std::size_t r = 0; r < sheets[s].rows.size(); ++r) {
      data += "<row r=\"" + std::to_string(r + 1) + "\">";
      for (std::size_t c = 0; c < sheets[s].rows[r].size(); ++c) data += xlsxCell(r, c, sheets[s].rows[r][c]);
      data += "</row>";
    }
    if (!sheets[s].xlsxData.empty()) data = sheets[s].xlsxData;
    parts.emplace_back("xl/" + part,
                       "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + data + "</sheetData></worksheet>");
  }
  parts.insert(
      parts.begin(),
      {{"[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
            types + "</Types>"},
       {"_rels/.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"" +
            rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
       {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + " xmlns:r=\"" + rel + "\"><sheets>" + names +
                               "</sheets>" + calculation + "</workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
            links + "</Relationships>"}});
  return parts;
}

// The parts of an .xlsx package given a shared string table of `texts`
// (indices from 0, in their order), linked from the workbook.
inline void withSharedStrings(std::vector<std::pair<std::string, std::string>>& parts,
                              const std::vector<std::string>& texts) {
  std::string strings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(texts.size()) + "\" uniqueCount=\"" + std::to_string(texts.size()) + "\">";
  for (const std::string& text : texts) strings += "<si><t xml:space=\"preserve\">" + xmlEscaped(text) + "</t></si>";
  parts.emplace_back("xl/sharedStrings.xml", strings + "</sst>");
  const auto insertBefore = [&](const std::string& part, const std::string& end, const std::string& text) {
    for (auto& [name, content] : parts)
      if (name == part) content.insert(content.rfind(end), text);
  };
  insertBefore("[Content_Types].xml", "</Types>",
               "<Override PartName=\"/xl/sharedStrings.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
  insertBefore("xl/_rels/workbook.xml.rels", "</Relationships>",
               "<Relationship Id=\"rIdTexts\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
               "Target=\"sharedStrings.xml\"/>");
}

// The same as a package.
inline std::string xlsxOf(const std::vector<PackageSheet>& sheets, const std::string& calculation = "") {
  return storedZip(xlsxParts(sheets, calculation));
}

// The <sheetData> rows 1 to `lastRow` of a sheet as an office suite stores a
// formula filled down column B beside `days` numbers in column A (An = n):
// IF(An="","",An*2) shared from B1, each result stored, the empty text below
// the numbers; or, with `zeroBelow`, IF(An="",0,An*2) and 0 below them.
// Written in pieces, so a sheet to the last row is never held.
template <class Write>
void writeFilledDownColumn(const Write& write, std::size_t days, std::size_t lastRow, bool zeroBelow) {
  const std::string formula = zeroBelow ? "IF(A1=&quot;&quot;,0,A1*2)" : "IF(A1=&quot;&quot;,&quot;&quot;,A1*2)";
  for (std::size_t r = 1; r <= lastRow; ++r) {
    const std::string n = std::to_string(r);
    std::string row = "<row r=\"" + n + "\">";
    if (r <= days) row += "<c r=\"A" + n + "\"><v>" + n + "</v></c>";
    row += "<c r=\"B" + n + (r <= days || zeroBelow ? "\">" : "\" t=\"str\">");
    row += r == 1 ? "<f t=\"shared\" ref=\"B1:B" + std::to_string(lastRow) + "\" si=\"0\">" + formula + "</f>"
                  : "<f t=\"shared\" si=\"0\"/>";
    row += "<v>" + (r <= days ? std::to_string(2 * r) : zeroBelow ? "0" : "") + "</v></c></row>";
    write(row);
  }
}

// The parts of an .ods package whose content holds the tables as written.
inline std::vector<std::pair<std::string, std::string>> odsParts(const std::string& tables) {
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"META-INF/manifest.xml",
           "<?xml version=\"1.0\"?><manifest:manifest "
           "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
           "<manifest:file-entry manifest:full-path=\"/\" "
           "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
           "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
           "</manifest:manifest>"},
          {"content.xml",
           "<?xml version=\"1.0\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
           "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
           "<office:body><office:spreadsheet>" +
               tables + "</office:spreadsheet></office:body></office:document-content>"}};
}

// The same as a package.
inline std::string odsOfTables(const std::string& tables) { return storedZip(odsParts(tables)); }

// An .ods package of one table "name" of the rows as written.
inline std::string odsOfContent(const std::string& rows, const std::string& name = "Numbers") {
  return odsOfTables("<table:table table:name=\"" + name + "\">" + rows + "</table:table>");
}

// The same sheets as an .ods package, numbers as office suites write them
// (shortest form).
inline std::string odsOf(const std::vector<PackageSheet>& sheets) {
  std::string tables;
  for (const PackageSheet& sheet : sheets) {
    tables += "<table:table table:name=\"" + xmlEscaped(sheet.name) + "\">";
    for (const auto& row : sheet.rows) {
      tables += "<table:table-row>";
      for (const PackageCell& cell : row) {
        std::string attributes, body;
        if (!cell.odsFormula.empty()) attributes += " table:formula=\"" + xmlEscaped(cell.odsFormula) + "\"";
        if (cell.value && cell.value->number) {
          attributes += " office:value-type=\"float\" office:value=\"" + cell.value->text + "\"";
        } else if (cell.value && cell.value->logical) {
          attributes += std::string(" office:value-type=\"boolean\" office:boolean-value=\"") +
                        (cell.value->text == "TRUE" ? "true" : "false") + "\"";
        } else if (cell.value && (!cell.value->text.empty() || cell.value->emptyText)) {
          attributes += " office:value-type=\"string\"";
        }
        if (cell.value && !cell.value->text.empty()) body = "<text:p>" + xmlEscaped(cell.value->text) + "</text:p>";
        if (cell.value && cell.value->emptyText) body = "<text:p/>";  // a formula's stored empty text
        tables += "<table:table-cell" + attributes + (body.empty() ? "/>" : ">" + body + "</table:table-cell>");
      }
      tables += "</table:table-row>";
    }
    tables += "</table:table>";
  }
  return odsOfTables(tables);
}

// The parts written deflated into `file` at zlib's `level`, `pieces` in
// place of `placeholder` in the one part that holds it: a sheet of hundreds
// of megabytes goes to the file as it is written.
inline void writeDeflatedPackage(const std::filesystem::path& file,
                                 const std::vector<std::pair<std::string, std::string>>& parts,
                                 std::string_view placeholder, const PieceWriter& pieces,
                                 int level = Z_BEST_COMPRESSION) {
  DeflatedZip zip(file, level);
  for (const auto& [name, content] : parts) {
    const auto at = content.find(placeholder);
    if (at == std::string::npos) {
      zip.add(name, content);
      continue;
    }
    zip.add(name, [&](const PieceSink& write) {
      write(std::string_view(content).substr(0, at));
      pieces(write);
      write(std::string_view(content).substr(at + placeholder.size()));
    });
  }
}

// A sheet as an office suite saves it: `rows` of values (numbers and texts,
// from A1; a cell's formula is not written) and, when `noteLastRow` is not 0,
// a note column its user filled down: "Note" in Z1, then IF(Bn="","",Bn*2)
// to row `noteLastRow`, each result stored: twice B's number, else the empty
// text (so B below its title holds numbers or nothing).
struct OfficeSheet {
  std::string name;
  std::vector<std::vector<PackageCell>> rows;
  std::size_t noteLastRow = 0;
};

inline constexpr std::size_t kNoteColumn = 25;  // Z

// The note column's cell in `row` (from 0): its title, the formula (in the
// file's own notation) and the result stored with it; nullopt below the fill.
struct OfficeNote {
  std::string formula;  // escaped for the markup; empty for the title
  Cell value;
};
inline std::optional<OfficeNote> officeNote(const OfficeSheet& sheet, std::size_t row, bool ods) {
  if (row >= sheet.noteLastRow) return std::nullopt;
  if (row == 0) return OfficeNote{{}, Cell::fromText("Note")};
  const std::string b = ods ? "[.B" + std::to_string(row + 1) + "]" : "B" + std::to_string(row + 1);
  const std::string formula = ods ? "of:=IF(" + b + "=&quot;&quot;;&quot;&quot;;" + b + "*2)"
                                  : "IF(" + b + "=&quot;&quot;,&quot;&quot;," + b + "*2)";
  const PackageCell* cell = row < sheet.rows.size() && sheet.rows[row].size() > 1 ? &sheet.rows[row][1] : nullptr;
  const bool number = cell && cell->value && cell->value->number;
  return OfficeNote{formula, number ? Cell::fromNumber(2 * *cell->value->number) : Cell::fromEmptyText()};
}

// The texts of the sheet an office suite shares in an .xlsx: each once, in
// the order they first appear.
inline std::vector<std::string> officeSharedTexts(const OfficeSheet& sheet) {
  std::vector<std::string> texts;
  std::map<std::string, std::size_t, std::less<>> seen;
  const auto add = [&](const Cell& cell) {
    if (!cell.number && !cell.text.empty() && seen.emplace(cell.text, texts.size()).second) texts.push_back(cell.text);
  };
  for (const auto& row : sheet.rows)
    for (const PackageCell& cell : row)
      if (cell.value) add(*cell.value);
  if (const auto note = officeNote(sheet, 0, false)) add(note->value);
  return texts;
}

// The row attributes an office suite writes on every row of an .xlsx sheet.
inline constexpr std::string_view kOfficeXlsxRowAttributes =
    "customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" "
    "collapsed=\"false\"";

// The <sheetData> rows of the sheet as an office suite writes them in an
// .xlsx, one row at a time to `write`: every row with its attributes, every
// cell with its style, texts shared, each note formula written in full
// (none shared) and its empty-text result as t="str" with an empty <v>.
template <class Write>
void writeOfficeXlsxRows(const Write& write, const OfficeSheet& sheet) {
  std::map<std::string, std::size_t, std::less<>> shared;
  for (const std::string& text : officeSharedTexts(sheet)) shared.emplace(text, shared.size());
  const auto valueCell = [&](const std::string& at, const Cell& value, const std::string& formula) {
    const std::string f = formula.empty() ? "" : "<f aca=\"false\">" + formula + "</f>";
    if (value.number)
      return "<c r=\"" + at + "\" s=\"0\"" + (f.empty() ? " t=\"n\">" : ">") + f + "<v>" + value.text + "</v></c>";
    if (value.text.empty()) return "<c r=\"" + at + "\" s=\"0\" t=\"str\">" + f + "<v></v></c>";
    return "<c r=\"" + at + "\" s=\"0\" t=\"s\">" + f + "<v>" + std::to_string(shared.at(value.text)) + "</v></c>";
  };
  const std::size_t last = std::max(sheet.rows.size(), sheet.noteLastRow);
  std::string cells;
  for (std::size_t r = 0; r < last; ++r) {
    cells.clear();
    if (r < sheet.rows.size())
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
        if (const auto& value = sheet.rows[r][c].value; value && !value->isEmpty())
          cells += valueCell(detail::cellAddress(r, c), *value, {});
    if (const auto note = officeNote(sheet, r, false))
      cells += valueCell(detail::cellAddress(r, kNoteColumn), note->value, note->formula);
    if (cells.empty()) continue;  // a row without content is not written
    write("<row r=\"" + std::to_string(r + 1) + "\" " + std::string(kOfficeXlsxRowAttributes) + ">" + cells + "</row>");
  }
}

// The table's rows of the sheet as an office suite writes them in an .ods's
// content, one row at a time to `write`: every row with its style, the empty
// cells before a cell as one repeated cell, each note formula written in full
// with its stored result.
template <class Write>
void writeOfficeOdsRows(const Write& write, const OfficeSheet& sheet) {
  const auto valueCell = [](const Cell& value, const std::string& formula) {
    const std::string f = formula.empty() ? "" : " table:formula=\"" + formula + "\"";
    if (value.number)
      return "<table:table-cell" + f + " office:value-type=\"float\" office:value=\"" + value.text +
             "\" calcext:value-type=\"float\"><text:p>" + value.text + "</text:p></table:table-cell>";
    if (value.text.empty())
      return "<table:table-cell" + f +
             " office:value-type=\"string\" office:string-value=\"\" calcext:value-type=\"string\"><text:p/>"
             "</table:table-cell>";
    return "<table:table-cell" + f + " office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" +
           xmlEscaped(value.text) + "</text:p></table:table-cell>";
  };
  const std::size_t last = std::max(sheet.rows.size(), sheet.noteLastRow);
  std::string row;
  for (std::size_t r = 0; r < last; ++r) {
    row = "<table:table-row table:style-name=\"ro1\">";
    std::size_t column = 0;  // the next column the row writes
    const auto skipTo = [&](std::size_t c) {
      if (c == column + 1) row += "<table:table-cell/>";
      if (c > column + 1)
        row += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(c - column) + "\"/>";
      column = c + 1;
    };
    if (r < sheet.rows.size())
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
        if (const auto& value = sheet.rows[r][c].value; value && !value->isEmpty()) {
          skipTo(c);
          row += valueCell(*value, {});
        }
    if (const auto note = officeNote(sheet, r, true)) {
      skipTo(kNoteColumn);
      row += valueCell(note->value, note->formula);
    }
    if (column == 0) row += "<table:table-cell/>";  // the rows are counted, an empty one written too
    write(row + "</table:table-row>");
  }
}

// The sheet as an office suite saves it, an .xlsx written to `file`,
// deflated at the fastest level: a sheet filled to the last row (230 MB of
// rows) is written in about two seconds.
inline void writeOfficeXlsx(const std::filesystem::path& file, const OfficeSheet& sheet, int level = Z_BEST_SPEED) {
  auto parts = xlsxParts({{sheet.name, {}, "<row/>"}});
  if (const auto texts = officeSharedTexts(sheet); !texts.empty()) withSharedStrings(parts, texts);
  writeDeflatedPackage(
      file, parts, "<row/>", [&](const PieceSink& write) { writeOfficeXlsxRows(write, sheet); }, level);
}

// The same as an .ods.
inline void writeOfficeOds(const std::filesystem::path& file, const OfficeSheet& sheet, int level = Z_BEST_SPEED) {
  std::size_t columns = sheet.noteLastRow > 0 ? kNoteColumn + 1 : 1;
  for (const auto& row : sheet.rows) columns = std::max(columns, row.size());
  const std::string rows = "<table:table-row/>";
  const auto parts =
      odsParts("<table:table table:name=\"" + xmlEscaped(sheet.name) +
               "\" table:style-name=\"ta1\"><table:table-column table:style-name=\"co1\" "
               "table:number-columns-repeated=\"" +
               std::to_string(columns) + "\" table:default-cell-style-name=\"Default\"/>" + rows + "</table:table>");
  writeDeflatedPackage(
      file, parts, rows, [&](const PieceSink& write) { writeOfficeOdsRows(write, sheet); }, level);
}

// The order in which a file writes its rows.
enum class RowOrder { Reading, Reverse, Random };

// The row numbers 1 to `rows` in that order (Random: shuffled with a fixed
// seed, the same every time).
inline std::vector<std::size_t> rowsInOrder(std::size_t rows, RowOrder order) {
  std::vector<std::size_t> numbers(rows);
  for (std::size_t r = 0; r < rows; ++r) numbers[r] = r + 1;
  if (order == RowOrder::Reverse) std::reverse(numbers.begin(), numbers.end());
  if (order == RowOrder::Random) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(75));
  return numbers;
}

// An .xlsx of `sheets` sheets, each of the rows `rowXml(r)` writes for the
// row numbers given, in their order, with the shared strings `texts`: a
// small file of as many cells as the workbook may hold.
inline void writeSheetsOfRows(const std::filesystem::path& file, std::size_t sheets,
                              const std::vector<std::size_t>& rowNumbers,
                              const std::function<std::string(std::size_t)>& rowXml,
                              const std::vector<std::string>& texts = {}, int level = Z_BEST_SPEED) {
  std::vector<PackageSheet> written;
  for (std::size_t k = 1; k <= sheets; ++k)
    written.push_back({sheets == 1 ? "Sheet" : "Sheet" + std::to_string(k), {}, "<row/>"});
  auto parts = xlsxParts(written);
  if (!texts.empty()) withSharedStrings(parts, texts);
  writeDeflatedPackage(
      file, parts, "<row/>",
      [&](const PieceSink& write) {
        for (const std::size_t r : rowNumbers) write(rowXml(r));
      },
      level);
}

// A row `r` of `columns` cells from A, each made by `cellXml(address)`.
inline std::string rowOfCells(std::size_t r, std::size_t columns,
                              const std::function<std::string(const std::string&)>& cellXml) {
  std::string row = "<row r=\"" + std::to_string(r) + "\">";
  for (std::size_t c = 0; c < columns; ++c) row += cellXml(detail::cellAddress(r - 1, c));
  return row + "</row>";
}

// An .xlsx of `rows` rows of `columns` cells, each naming the one shared
// string `text`, its rows written in `order`.
inline void writeSharedTextRows(const std::filesystem::path& file, std::size_t rows, std::size_t columns,
                                RowOrder order, const std::string& text, int level = Z_BEST_SPEED) {
  const auto cell = [](const std::string& at) { return "<c r=\"" + at + "\" t=\"s\"><v>0</v></c>"; };
  writeSheetsOfRows(
      file, 1, rowsInOrder(rows, order), [&](std::size_t r) { return rowOfCells(r, columns, cell); }, {text}, level);
}

// An .xlsx of `sheets` sheets, each of `rows` rows of `columns` numbers (the
// row's number), in reading order.
inline void writeNumberSheets(const std::filesystem::path& file, std::size_t sheets, std::size_t rows,
                              std::size_t columns) {
  writeSheetsOfRows(file, sheets, rowsInOrder(rows, RowOrder::Reading), [&](std::size_t r) {
    const std::string n = std::to_string(r);
    return rowOfCells(r, columns, [&](const std::string& at) { return "<c r=\"" + at + "\"><v>" + n + "</v></c>"; });
  });
}

}  // namespace qelm::platform::workbook::testing
