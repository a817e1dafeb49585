#pragma once

// Streams of a compound document (the container of legacy .xls workbooks):
// a FAT file system in one file, with a mini stream for small streams.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// The fixed figures of the format: the sector index that ends a chain and
// the one of a sector not in use, the header's size and the FAT sectors it
// lists itself, a directory entry's size and kinds.
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kUnusedSector = 0xFFFFFFFF;
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::size_t kDirectoryEntrySize = 128;
// The kinds of directory entry: a stream, and the root storage.
inline constexpr unsigned char kStreamEntry = 2;
inline constexpr unsigned char kStorageRoot = 5;

// A document whose tables or chains cannot be those of a file of its size:
// more FAT sectors counted than the file holds, one listed twice, a DIFAT,
// sector or mini sector chain that comes back on itself, a stream declared
// larger than the file or than the mini stream. No writer makes one.
class ImpossibleDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stream as the reader read it: the name of its directory entry, its bytes.
struct CompoundStream {
  std::string name;
  std::string bytes;
};

// The workbook stream of the compound document held in `file`: "Workbook"
// (BIFF8), else "Book" (BIFF5), among the entries the root's tree of
// entries reaches, else among all entries in the directory's order; nullopt
// when there is none. Throws ImpossibleDocument as above, std::runtime_error
// when the document's structure is damaged otherwise. Each sector is read at
// most once for the FAT and once for each chain.
std::optional<CompoundStream> compoundWorkbook(std::string_view file);

// The bytes this thread has read from compound documents' sectors and mini
// sectors so far: for tests, which hold the work of reading a document to
// its size.
std::uint64_t compoundBytesRead();

}  // namespace qelm::platform::workbook::detail
