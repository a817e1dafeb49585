#pragma once
// The .xlsx format's own escapes in cell texts: a character XML cannot hold
// is written "_xHHHH_" (four hex digits, either case), and a typed "_x" that
// would read as one has its "_" written "_x005F_". Office suites decode them
// in shared strings, inline strings and the texts formulas store.
#include <cstddef>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// Decodes the escapes in text[from..] in place (decoding only shortens).
// "_x0000_", and a surrogate not written as a pair, name no character a cell
// can hold: they stay as written, as "_x0000_" typed does.
void decodeXlsxEscapes(std::string& text, std::size_t from = 0);

// The UTF-8 text as the writer hands it to the library that writes the
// file: a typed "_xHHHH_" (and "_xHHHH" before a character written as an
// escape) with its "_" escaped, U+FFFE and U+FFFF as escapes. The control
// characters XML cannot hold (all below U+0020 but tab and LF, CR included)
// the library escapes itself, counting the cell's length before it does.
std::string escapedForXlsx(std::string_view text);

}  // namespace qelm::platform::workbook::detail
