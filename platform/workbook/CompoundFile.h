#pragma once

// Streams of a compound document (the container of legacy .xls workbooks):
// a FAT file system in one file, with a mini stream for small streams.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qelm::platform::workbook::detail {

// The fixed figures of the format: the sector index that ends a chain and
// the one of a sector not in use, the header's size and the FAT or DIFAT
// sectors it lists itself, a directory entry's size.
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kUnusedSector = 0xFFFFFFFF;
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::size_t kDirectoryEntrySize = 128;

// A document whose tables or chains cannot be those of a file of its size:
// more FAT sectors counted or listed than the file holds, one listed twice,
// a DIFAT, sector or mini sector chain that comes back on itself, a stream
// declared larger than the file or than the mini stream. No writer makes
// one, and a reader that follows such tables does work and takes memory
// that the file multiplies, so it is refused before anything reads it.
class ImpossibleDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The content of the stream named `name` (compared without regard to case)
// of the compound document held in `file`; nullopt when there is no such
// stream. Throws ImpossibleDocument as above, std::runtime_error when the
// document's structure is damaged otherwise.
std::optional<std::string> compoundStream(std::string_view file, std::string_view name);

// The file offset of sector `index` of `sectorSize` bytes, when the sector
// is whole in `file`.
std::optional<std::size_t> compoundSector(std::string_view file, std::size_t sectorSize, std::uint32_t index);

// The FAT of the compound document `file` whose sectors are of `sectorSize`
// bytes: the sectors its header counts as the FAT, as the header and then
// the DIFAT list them. Besides those, every sector listed in the DIFAT
// sectors the header counts, up to an end of chain, counts as listed, as
// freexl reads them all. Throws ImpossibleDocument, or std::runtime_error
// when a FAT sector is missing or outside the file.
std::vector<std::uint32_t> compoundFat(std::string_view file, std::size_t sectorSize);

// The bytes this thread has read from compound documents' sectors and mini
// sectors so far: for tests, which hold the work of reading a document to
// its size.
std::uint64_t compoundBytesRead();

}  // namespace qelm::platform::workbook::detail
