#pragma once

// What the child process reading a legacy .xls workbook hands back to the
// reader: the sheets freexl gave, or its refusal and when it came. Framed as
// records of a tag byte, a 32-bit length and that many bytes, ending with an
// end record, so a reply cut short by a crash is told from a whole one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

struct XlsReply {
  std::vector<Sheet> sheets;
  std::optional<std::string> openingError;  // before any sheet: the file, its password, its sheet count
  std::optional<std::string> sheetError;    // while reading the sheets
};

std::string encodeXlsReply(const XlsReply& reply);

// Throws std::runtime_error for a reply that is cut short or malformed, and
// WorkbookError for a sheet too large to import (the reply is not trusted:
// the child runs foreign code on a damaged file).
XlsReply decodeXlsReply(std::string_view bytes);

}  // namespace qelm::platform::workbook::detail
