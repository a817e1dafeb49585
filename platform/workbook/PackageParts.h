#pragma once

// The parts of a zip package (.xlsx) link each other through relationship
// files whose targets may be written relative to the linking part
// ("worksheets/sheet1.xml") or as absolute part names
// ("/xl/worksheets/sheet1.xml"). orcus 0.17 finds only the relative form and
// reads an empty workbook otherwise. It also reads text cells only from the
// shared string table, and leaves empty the cells that hold their text
// inline (t="inlineStr", as many generators write them). So packages are
// handed to it with every target written relative to its part's folder and
// every inline text moved into the shared string table.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelm::platform::workbook::detail {

// The package with every internal relationship target written as the plain
// relative path from the linking part's folder ("worksheets/sheet1.xml",
// "../media/image1.png") and every inline text cell of a worksheet turned
// into a cell of the shared string table (the table, its relationship and
// its content type added when the package has none); nullopt when nothing
// needs a change (or the content is no zip archive, which the importer then
// reports).
std::optional<std::string> preparedPackage(std::string_view package);

// A worksheet's XML with each inline text cell (t="inlineStr") written as a
// shared string cell (t="s") numbered from `firstIndex`; the content of each
// cell's <is> element is appended to `items`, in order. nullopt when the
// worksheet holds no inline text cell.
std::optional<std::string> sharedStringCells(std::string_view xml, std::size_t firstIndex,
                                             std::vector<std::string>& items);

// The target of a relationship in `relsPath` ("xl/_rels/workbook.xml.rels"),
// absolute or relative, as the plain relative path from the folder of the
// part the relationship file belongs to ("xl/").
std::string relativeTarget(std::string_view relsPath, std::string_view target);

// orcus passes on the stored result of a formula cell when it is a number or
// a text, and drops it when it is a logical value (t="b") or an error
// (t="e"). Such results are written as texts that start with
// kStoredResultMark followed by 'B' (the value "1" or "0") or 'E' (the error's
// name), which the reader turns back (the mark is a private-use character, no
// text of a real file's formula results). nullopt when the worksheet holds no
// such cell.
inline constexpr std::string_view kStoredResultMark = "\xEE\x80\x80";  // U+E000
std::optional<std::string> markedFormulaResults(std::string_view xml);

// orcus reads no logical cell of an .ods file (office:value-type="boolean"),
// and of a formula cell it passes on only a number result (an error's
// placeholder 0 included). So a formula whose stored result is a text, a
// logical value or an error is written as that result alone (a text cell;
// an error as the text it shows), and each logical cell as the formula
// TRUE() or FALSE(), which the reader computes. nullopt when the content
// holds no such cell.
std::optional<std::string> odsCellsForTheImporter(std::string_view contentXml);

// orcus reads some numbers written with 17 significant digits, as spreadsheet
// programs write them ("7.5999999999999996"), one unit in the last place
// off; the shortest form of the same value ("7.6") it reads exactly. Each
// number of a worksheet (<v> of a number cell) or of an .ods content
// (office:value) is written in its shortest form. nullopt when none changes.
std::optional<std::string> shortestNumbers(std::string_view xml);

// True when the package's workbook asks to be calculated anew when opened
// (calcPr fullCalcOnLoad), as the files scripts write do: the results they
// store are placeholders (0, or none).
bool asksToRecalculate(std::string_view package);

// A zip archive of the given entries (name, content), stored uncompressed.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace qelm::platform::workbook::detail
