#pragma once
// The .xlsx format's own escapes in cell texts, "_xH_" to "_xHHHH_" (one to
// four hex digits, either case). Writers use them for the characters XML
// cannot hold (the control characters, U+FFFE and U+FFFF; a character past
// U+FFFF as its surrogate pair) and for a typed "_" that would begin one
// ("_x005F_"). Office suites decode those and no others: "_x0041_" stands for
// itself, as writers that escape nothing store a typed "_x0041_", and whole:
// in "_x0041_x000D_" its closing "_" begins nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// Decodes the escapes writers make in text[from..], in place (decoding only
// shortens). "_x0000_", and a surrogate not written as a pair, name no
// character a cell can hold: they stay as written, as any other escape does.
void decodeXlsxEscapes(std::string& text, std::size_t from = 0);

// Decodes the escapes in the string constants of a formula's text: office
// suites escape a typed "_" there as in the result the formula stores.
void decodeXlsxFormulaEscapes(std::string& formula);

// The UTF-8 text as the writer hands it to the library that writes the
// file: a typed "_" that "x", one to four hex digits and a "_" (or a
// character written as an escape) follow is written "_x005F_", U+FFFE and
// U+FFFF as escapes. The control characters XML cannot hold (all below
// U+0020 but tab and LF, CR included) the library escapes itself.
std::string escapedForXlsx(std::string_view text);

}  // namespace qelm::platform::workbook::detail
