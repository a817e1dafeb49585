#pragma once

// The cells of a package's sheets written so that the importer (orcus 0.17)
// reads what they hold. It reads text cells only from the shared string
// table, and leaves empty the cells that hold their text inline
// (t="inlineStr", as many generators write them). Of a formula cell it
// passes on a number or text result, and drops a logical value or an error
// (.xlsx t="b", t="e"; .ods passes on numbers only, an error's placeholder 0
// included). It reads no logical cell of an .ods file. And it reads some
// numbers written with 17 significant digits, as spreadsheet programs write
// them ("7.5999999999999996"), one unit in the last place off, where the
// shortest form of the same value ("7.6") reads exactly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelm::platform::workbook::detail {

// Marks a logical or error result of an .xlsx formula passed on as a text:
// followed by 'B' and the value ("1" or "0") or by 'E' and the error's name.
// A private-use character, in no text of a real file's formula results.
inline constexpr std::string_view kStoredResultMark = "\xEE\x80\x80";  // U+E000

// A worksheet's XML, one pass over its cells:
// - each inline text cell written as a shared string cell (t="s")
//   numbered from `firstIndex`, the content of its <is> element appended to
//   `items`, in order;
// - each logical or error result of a formula written as a text result
//   (t="str") after kStoredResultMark;
// - each number (<v> of a number cell) in its shortest form.
// nullopt when nothing changes. Throws std::runtime_error for an inline text
// cell without its end.
std::optional<std::string> worksheetForTheImporter(std::string_view xml, std::size_t firstIndex,
                                                   std::vector<std::string>& items);

// An .ods content's XML, one pass over its cells: a formula whose stored
// result is a text, a logical value or an error written as that result
// alone (a text cell; an error as the text it shows); each logical cell as
// the formula TRUE() or FALSE(), which the reader computes; each number
// (office:value) in its shortest form. nullopt when nothing changes.
std::optional<std::string> odsContentForTheImporter(std::string_view xml);

// Where the start tag `tag` sets the attribute `name` (after a blank): the
// value's first character and its length.
std::optional<std::pair<std::size_t, std::size_t>> attributeValue(std::string_view tag, std::string_view name);

}  // namespace qelm::platform::workbook::detail
