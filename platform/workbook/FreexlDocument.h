#pragma once

// The compound document that the reading child hands freexl: written anew
// around the workbook stream the reader read (compoundWorkbook), so that
// freexl reads those bytes and never the file's own tables, which may cost
// it work and memory that the file multiplies. The stream is changed where
// the reader puts in place what freexl would read wrongly or slowly:
// - the XF indices of the number cells whose values the reader puts in
//   place itself (biffNumberFormatPlaces) name no format: freexl turns a
//   number formatted as a date into text by counting its days one at a time;
// - the shared texts and the cells naming them, where freexl cannot read
//   one of those texts (biffSharedTextsLeftToTheReader), are hidden from
//   it: the reader gives every such cell;
// - each surrogate without its other half in the texts freexl reads is a
//   U+FFFD (biffReplaceUnpairedSurrogates), as the reader reads it.

#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// A compound document of 512-byte sectors holding the root and one stream
// named `name` ("Workbook" or "Book"), `stream` as changed above, in
// consecutive sectors past the mini stream's cut-off whatever its size.
std::string freexlDocument(std::string_view stream, std::string_view name);

// The same document around `stream` as it is.
std::string compoundDocument(std::string_view stream, std::string_view name);

}  // namespace qelm::platform::workbook::detail
