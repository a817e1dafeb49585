#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/LittleEndian.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr unsigned char kStreamEntry = 2;

thread_local std::uint64_t bytesRead = 0;

[[noreturn]] void damagedDocument(const char* what) {
  throw std::runtime_error(std::string("compound document: ") + what);
}

[[noreturn]] void impossibleDocument(const char* what) {
  throw ImpossibleDocument(std::string("compound document: ") + what);
}

// The sectors after the header, a short last one included.
std::size_t sectorsIn(std::string_view file, std::size_t sectorSize) {
  return file.size() <= sectorSize ? 0 : (file.size() - 1) / sectorSize;
}

std::string_view readSector(std::string_view file, std::size_t sectorSize, std::uint32_t index) {
  const auto at = compoundSector(file, sectorSize, index);
  if (!at) damagedDocument("sector outside the file");
  bytesRead += sectorSize;
  return file.substr(*at, sectorSize);
}

// The slots of the header and the DIFAT sectors, in their order: the first
// `counted` are the FAT's sectors. Those and the sectors freexl reads count
// as listed, each sector of the file at most once.
class FatSlots {
 public:
  FatSlots(std::size_t sectors, std::uint32_t counted) : listed_(sectors), counted_(counted) { fat_.reserve(counted); }

  void add(std::uint32_t index, bool readByFreexl) {
    const bool inFat = fat_.size() < counted_;
    if (inFat) fat_.push_back(index);
    if (index > kLastRegularSector || !(inFat || readByFreexl)) return;
    if (++listings_ > listed_.size()) impossibleDocument("more FAT sectors listed than the file holds");
    if (index >= listed_.size()) return;  // outside the file: a reading of it fails
    if (listed_[index]) impossibleDocument("a FAT sector listed twice");
    listed_[index] = true;
  }

  const std::vector<std::uint32_t>& fat() const { return fat_; }

 private:
  std::vector<bool> listed_;
  std::size_t listings_ = 0;
  std::uint32_t counted_;
  std::vector<std::uint32_t> fat_;
};

class CompoundFile {
 public:
  explicit CompoundFile(std::string_view file) : file_(file) {
    if (file_.size() < kHeaderSize) damagedDocument("shorter than its header");
    const unsigned shift = le16(file_, 0x1E), miniShift = le16(file_, 0x20);
    if (shift != 9 && shift != 12) damagedDocument("unknown sector size");
    if (miniShift != 6) damagedDocument("unknown mini sector size");
    sectorSize_ = std::size_t{1} << shift;
    miniSectorSize_ = std::size_t{1} << miniShift;
    miniCutoff_ = le32(file_, 0x38);
    sectors_ = sectorsIn(file_, sectorSize_);
    fat_ = compoundFat(file_, sectorSize_);
    directory_ = chain(le32(file_, 0x30), std::nullopt);
    const std::string_view root = entry(0);
    miniStream_ = chain(le32(root, 0x74), le32(root, 0x78));
    miniFat_ = toEntries(chain(le32(file_, 0x3C), std::nullopt));
  }

  std::optional<std::string> stream(std::string_view name) const {
    for (std::size_t i = 0; (i + 1) * kDirectoryEntrySize <= directory_.size(); ++i) {
      const std::string_view e = entry(i);
      if (static_cast<unsigned char>(e[0x42]) != kStreamEntry || !sameName(e, name)) continue;
      const std::uint32_t start = le32(e, 0x74);
      const std::uint32_t size = le32(e, 0x78);  // streams of a workbook stay below 4 GB
      return size < miniCutoff_ ? miniChain(start, size) : chain(start, size);
    }
    return std::nullopt;
  }

 private:
  static std::vector<std::uint32_t> toEntries(std::string_view bytes) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) out.push_back(le32(bytes, at));
    return out;
  }

  // The bytes of a chain of sectors, cut to `size` when known. Each sector
  // is read once: one met again closes a loop.
  std::string chain(std::uint32_t start, std::optional<std::size_t> size) const {
    if (size && *size > file_.size()) impossibleDocument("stream larger than the file");
    std::string out;
    std::vector<bool> read(sectors_);
    for (std::uint32_t s = start; s != kEndOfChain;) {
      if (s >= fat_.size()) damagedDocument("broken sector chain");
      if (s < read.size() && read[s]) impossibleDocument("sector chain in a loop");
      out += readSector(file_, sectorSize_, s);
      read[s] = true;
      s = fat_[s];
    }
    if (size) {
      if (*size > out.size()) damagedDocument("stream shorter than its size");
      out.resize(*size);
    }
    return out;
  }

  std::string miniChain(std::uint32_t start, std::size_t size) const {
    if (size > miniStream_.size()) impossibleDocument("stream larger than the mini stream");
    std::string out;
    std::vector<bool> read(miniStream_.size() / miniSectorSize_);
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < size;) {
      const std::size_t at = static_cast<std::size_t>(s) * miniSectorSize_;
      if (s >= miniFat_.size() || at + miniSectorSize_ > miniStream_.size())
        damagedDocument("broken mini sector chain");
      if (read[s]) impossibleDocument("mini sector chain in a loop");
      read[s] = true;
      out.append(miniStream_, at, miniSectorSize_);
      bytesRead += miniSectorSize_;
      s = miniFat_[s];
    }
    if (size > out.size()) damagedDocument("mini stream shorter than its size");
    out.resize(size);
    return out;
  }

  std::string_view entry(std::size_t index) const {
    if ((index + 1) * kDirectoryEntrySize > directory_.size()) damagedDocument("directory entry missing");
    return std::string_view(directory_).substr(index * kDirectoryEntrySize, kDirectoryEntrySize);
  }

  // Names are UTF-16 with their closing NUL counted in bytes; stream names
  // of workbooks are ASCII.
  static bool sameName(std::string_view e, std::string_view name) {
    const std::size_t bytes = le16(e, 0x40);
    if (bytes != 2 * (name.size() + 1)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const std::uint16_t c = le16(e, 2 * i);
      const auto lower = [](unsigned v) { return v >= 'A' && v <= 'Z' ? v + 32 : v; };
      if (lower(c) != lower(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
  }

  std::string_view file_;
  std::size_t sectorSize_ = 512, miniSectorSize_ = 64, sectors_ = 0;
  std::uint32_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_, miniFat_;
  std::string directory_, miniStream_;
};

}  // namespace

std::optional<std::string> compoundStream(std::string_view file, std::string_view name) {
  return CompoundFile(file).stream(name);
}

std::optional<std::size_t> compoundSector(std::string_view file, std::size_t sectorSize, std::uint32_t index) {
  const std::size_t at = (std::size_t{index} + 1) * sectorSize;
  if (at > file.size() || file.size() - at < sectorSize) return std::nullopt;
  return at;
}

// freexl reads the DIFAT sectors the header counts, each up to a slot that
// ends the chain; the reader follows the chain to its end. A chain longer
// than the file has sectors comes back on itself.
std::vector<std::uint32_t> compoundFat(std::string_view file, std::size_t sectorSize) {
  const std::size_t sectors = sectorsIn(file, sectorSize);
  const std::uint32_t counted = le32(file, 0x2C);
  if (counted > sectors) impossibleDocument("more FAT sectors than the file holds");
  FatSlots slots(sectors, counted);
  for (std::size_t k = 0; k < kHeaderDifatEntries; ++k) slots.add(le32(file, 0x4C + 4 * k), true);
  const std::uint32_t difatSectors = le32(file, 0x48);
  const std::size_t perSector = sectorSize / 4 - 1;
  bool readByFreexl = true;
  std::uint32_t next = le32(file, 0x44);
  for (std::size_t walked = 0; next <= kLastRegularSector; ++walked) {
    const std::string_view s = readSector(file, sectorSize, next);
    if (walked >= sectors) impossibleDocument("DIFAT chain in a loop");
    readByFreexl = readByFreexl && walked < difatSectors;
    for (std::size_t i = 0; i < perSector; ++i) {
      const std::uint32_t index = le32(s, 4 * i);
      readByFreexl = readByFreexl && index != kEndOfChain;
      slots.add(index, readByFreexl);
    }
    next = le32(s, 4 * perSector);
  }
  if (slots.fat().size() < counted) damagedDocument("FAT sectors missing");
  std::vector<std::uint32_t> fat;
  fat.reserve(std::size_t{counted} * (sectorSize / 4));
  for (const std::uint32_t index : slots.fat()) {
    const std::string_view s = readSector(file, sectorSize, index);
    for (std::size_t at = 0; at < s.size(); at += 4) fat.push_back(le32(s, at));
  }
  return fat;
}

std::uint64_t compoundBytesRead() { return bytesRead; }

}  // namespace qelm::platform::workbook::detail
