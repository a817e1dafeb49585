#pragma once

// Streams of a compound document (the container of legacy .xls workbooks):
// a FAT file system in one file, with a mini stream for small streams.

#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// The content of the stream named `name` (compared without regard to case)
// of the compound document held in `file`; nullopt when there is no such
// stream. Throws std::runtime_error when the document's structure is damaged.
std::optional<std::string> compoundStream(std::string_view file, std::string_view name);

}  // namespace qelm::platform::workbook::detail
