#pragma once

// What a child process reading a workbook (freexl for legacy .xls, libzip
// and expat for .xlsx and .ods) hands back to the reader: the sheets it read
// with their formulas, or its refusal and when it came. Framed as records of a tag byte, a 32-bit length and that many
// bytes, ending with an end record, so a reply cut short by a crash is told from a whole one.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/Formulas.h"
#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

struct XlsReply {
  std::vector<Sheet> sheets;
  std::optional<std::string> openingError;  // before any sheet: the file, its password, its sheet count
  std::optional<std::string> sheetError;    // while reading the sheets
  FormulaSet formulas;                      // of the sheets above, to compute
};

std::string encodeXlsReply(const XlsReply& reply);
// The same written to fd a piece at a time as it is made; false when the
// reader is gone or a write fails.
bool writeXlsReply(int fd, const XlsReply& reply);

// Throws std::runtime_error for a reply that is cut short or malformed, and
// WorkbookError for a sheet of `file` too large to import (the reply is not
// trusted: the child runs foreign code on a damaged file).
XlsReply decodeXlsReply(const std::filesystem::path& file, std::string_view bytes);

// Runs `read` in a child process (ChildProcess.h) and gives back its reply.
// A child that crashes or answers malformed throws `damaged`; one that runs
// out of the memory allowed throws outOfMemory, and one that takes longer
// than the time allowed, answers too much, or no child at all, a
// WorkbookError of its own. The time allowed grows with the file's size, and
// the child's memory has a ceiling; `limits` replaces both.
XlsReply readInChild(const std::filesystem::path& file, const std::function<XlsReply()>& read,
                     const WorkbookError& damaged, const std::optional<ChildLimits>& limits = std::nullopt);

}  // namespace qelm::platform::workbook::detail
