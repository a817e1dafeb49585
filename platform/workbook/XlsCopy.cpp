#include "platform/workbook/XlsCopy.h"

#include <cstdint>
#include <vector>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::detail {

namespace {

// The sectors of a stream in the file, in its order.
struct StreamSectors {
  std::size_t sectorSize = 512;
  std::vector<std::size_t> starts;  // file offsets
  std::size_t size = 0;
  std::size_t place(std::size_t at) const { return starts[at / sectorSize] + at % sectorSize; }
};

// Where freexl reads the workbook stream of a compound document: its FAT
// as the reader reads it (compoundFat: freexl reads every FAT sector the
// DIFAT lists, which for a document the reader admits begin with those the
// header counts, so that the chains the reader follows are freexl's), the
// first entry named "Workbook" or "Book" in the first sector of the
// directory, then the stream's chain of sectors, or for a stream within the
// mini stream's cut-off, the root entry's chain from its start. Only the
// ways freexl reads a file are followed: where it fails, the copy does not
// matter.
class FreexlSectors {
 public:
  explicit FreexlSectors(std::string_view file) : file_(file) {}

  // The sectors of the stream as freexl reads it; nullopt where the
  // document is read otherwise.
  std::optional<StreamSectors> workbook() {
    const unsigned shift = le16(file_, 0x1E);
    if (shift != 9 && shift != 12) return std::nullopt;
    sectorSize_ = std::size_t{1} << shift;
    try {
      fat_ = compoundFat(file_, sectorSize_);
    } catch (const std::runtime_error&) {
      return std::nullopt;
    }
    const std::uint32_t miniCutoff = le32(file_, 0x40) > 0 ? le32(file_, 0x38) : 0;
    const auto directory = compoundSector(file_, sectorSize_, le32(file_, 0x30));
    if (!directory) return std::nullopt;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> root;  // its first sector, its size
    for (std::size_t at = *directory; at < *directory + sectorSize_; at += kDirectoryEntrySize) {
      const auto name = entryName(at);
      if (!name) return std::nullopt;
      const std::uint32_t start = le32(file_, at + 0x74), size = le32(file_, at + 0x78);
      if (*name == "Root Entry") root.emplace(start, size);
      if (*name != "Workbook" && *name != "Book") continue;
      if (size > miniCutoff) return chain(start, size);
      if (!root || size > root->second) return std::nullopt;
      return chain(root->first, size);
    }
    return std::nullopt;
  }

 private:
  // An entry's name up to its first NUL, when it is plain ASCII.
  std::optional<std::string> entryName(std::size_t at) const {
    const std::size_t bytes = le16(file_, at + 0x40);
    if (bytes % 2 != 0 || bytes > 64) return std::nullopt;
    std::string name;
    for (std::size_t k = 0; k < bytes; k += 2) {
      const std::uint16_t unit = le16(file_, at + k);
      if (unit == 0) break;
      if (unit >= 0x80) return std::nullopt;
      name += static_cast<char>(unit);
    }
    return name;
  }

  // A stream larger than the file is none the reader reads.
  std::optional<StreamSectors> chain(std::uint32_t start, std::size_t size) const {
    if (size > file_.size()) return std::nullopt;
    StreamSectors stream{sectorSize_, {}, size};
    for (std::uint32_t s = start; stream.starts.size() * sectorSize_ < size; s = fat_[s]) {
      const auto at = compoundSector(file_, sectorSize_, s);
      if (!at || s >= fat_.size()) return std::nullopt;
      stream.starts.push_back(*at);
    }
    return stream;
  }

  std::string_view file_;
  std::size_t sectorSize_ = 512;
  std::vector<std::uint32_t> fat_;
};

}  // namespace

// The bytes freexl reads must be the reader's stream, or the places found
// in the one would name other bytes of the other.
std::optional<std::string> xlsCopyForFreexl(std::string_view content, std::string_view stream) {
  if (content.size() < kHeaderSize) return std::nullopt;
  const auto places = biffNumberFormatPlaces(stream);
  if (places.empty()) return std::nullopt;
  const auto sectors = FreexlSectors(content).workbook();
  if (!sectors || sectors->size != stream.size()) return std::nullopt;
  for (std::size_t k = 0; k < stream.size(); ++k)
    if (content[sectors->place(k)] != stream[k]) return std::nullopt;
  std::string copy(content);
  for (const std::size_t place : places) {
    copy[sectors->place(place)] = static_cast<char>(kNoFormat & 0xFF);
    copy[sectors->place(place + 1)] = static_cast<char>(kNoFormat >> 8);
  }
  return copy;
}

}  // namespace qelm::platform::workbook::detail
