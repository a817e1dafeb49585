// Hand-written .xlsx and .ods packages for tests: each sheet's cells as the
// file holds them, formulas with or without the result a spreadsheet program
// stores. What a library would write differently (its own placeholders, its
// request to recalculate) stays out of the way.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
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

// An .ods package whose content holds the tables as written.
inline std::string odsOfTables(const std::string& tables) {
  const std::string content =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
      "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\">"
      "<office:body><office:spreadsheet>" +
      tables + "</office:spreadsheet></office:body></office:document-content>";
  return storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"META-INF/manifest.xml",
                     "<?xml version=\"1.0\"?><manifest:manifest "
                     "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
                     "<manifest:file-entry manifest:full-path=\"/\" "
                     "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                     "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                     "</manifest:manifest>"},
                    {"content.xml", content}});
}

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

}  // namespace qelm::platform::workbook::testing
