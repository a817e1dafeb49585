#pragma once

// The copy of a legacy .xls file that the reading child hands freexl in
// place of the file: its bytes, but for the XF indices of the number cells
// whose values the reader puts in place itself (biffNumberFormatPlaces),
// which then name no format. freexl turns a number formatted as a date into
// text as it opens the file, counting its days one at a time, so that a
// value of two billion takes it seconds; the reader sets that text aside.

#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// The copy of the compound document `content` whose workbook stream the
// reader reads as `stream`; nullopt when no number cell needs it, or when
// freexl would read the stream from other bytes (the file is then handed
// over as it is).
std::optional<std::string> xlsCopyForFreexl(std::string_view content, std::string_view stream);

}  // namespace qelm::platform::workbook::detail
