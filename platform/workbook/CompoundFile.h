#pragma once

// Streams of a compound document (the container of legacy .xls workbooks):
// a FAT file system in one file, with a mini stream for small streams.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// The fixed figures of the format: the sector index that ends a chain and
// the one of a sector not in use, the header's size and the FAT or DIFAT
// sectors it lists itself, a directory entry's size.
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kUnusedSector = 0xFFFFFFFF;
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::size_t kDirectoryEntrySize = 128;

// The content of the stream named `name` (compared without regard to case)
// of the compound document held in `file`; nullopt when there is no such
// stream. Throws std::runtime_error when the document's structure is damaged.
std::optional<std::string> compoundStream(std::string_view file, std::string_view name);

}  // namespace qelm::platform::workbook::detail
