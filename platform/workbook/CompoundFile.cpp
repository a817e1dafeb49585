#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;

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

// The sectors of a file, the last one cut short by the file's end read as
// if its missing bytes were zeros (writers leave it so when a stream ends
// the file): held padded apart.
class Sectors {
 public:
  Sectors(std::string_view file, std::size_t sectorSize) : file_(file), size_(sectorSize) {
    const std::size_t tail = file.size() % sectorSize;
    if (file.size() > sectorSize && tail != 0) {
      last_ = std::string(file.substr(file.size() - tail));
      last_.resize(sectorSize, '\0');
    }
  }
  // Only a stream's bytes may come from a last sector cut short (`cut`).
  std::string_view read(std::uint32_t index, bool cut = false) const {
    const std::size_t at = (std::size_t{index} + 1) * size_;
    if (at >= file_.size() || (!cut && file_.size() - at < size_)) damagedDocument("sector outside the file");
    bytesRead += size_;
    return file_.size() - at < size_ ? std::string_view(last_) : file_.substr(at, size_);
  }
  // The bytes of the sector the file holds.
  std::size_t held(std::uint32_t index) const {
    return std::min(size_, file_.size() - (std::size_t{index} + 1) * size_);
  }

 private:
  std::string_view file_;
  std::size_t size_;
  std::string last_;
};

// The FAT: the sectors the header counts, as the header's slots and then
// the DIFAT sectors list them. The slots past those counted list no FAT
// sector whatever they hold (writers leave 0 there as well as the mark of a
// sector not in use), so the DIFAT chain is followed only as far as it lists
// counted sectors, and may end with either mark. The FAT may describe more
// sectors than the file holds: a chain that reaches one is damaged.
std::vector<std::uint32_t> readFat(std::string_view file, const Sectors& read, std::size_t sectorSize) {
  const std::size_t sectors = sectorsIn(file, sectorSize);
  const std::uint32_t counted = le32(file, 0x2C);
  if (counted > sectors) impossibleDocument("more FAT sectors than the file holds");
  std::vector<std::uint32_t> fatSectors;
  fatSectors.reserve(counted);
  for (std::size_t k = 0; k < kHeaderDifatEntries && fatSectors.size() < counted; ++k)
    fatSectors.push_back(le32(file, 0x4C + 4 * k));
  const std::size_t perSector = sectorSize / 4 - 1;
  std::vector<bool> walked(sectors);
  for (std::uint32_t next = le32(file, 0x44); fatSectors.size() < counted;) {
    if (next > kLastRegularSector) damagedDocument("FAT sectors missing");
    const std::string_view s = read.read(next);
    if (walked[next]) impossibleDocument("DIFAT chain in a loop");
    walked[next] = true;
    for (std::size_t i = 0; i < perSector && fatSectors.size() < counted; ++i) fatSectors.push_back(le32(s, 4 * i));
    next = le32(s, 4 * perSector);
  }
  std::vector<bool> listed(sectors);
  std::vector<std::uint32_t> fat;
  fat.reserve(std::size_t{counted} * (sectorSize / 4));
  for (const std::uint32_t index : fatSectors) {
    const std::string_view s = read.read(index);
    if (listed[index]) impossibleDocument("a FAT sector listed twice");
    listed[index] = true;
    for (std::size_t at = 0; at < s.size(); at += 4) fat.push_back(le32(s, at));
  }
  return fat;
}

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
    read_.emplace(file_, sectorSize_);
    fat_ = readFat(file_, *read_, sectorSize_);
    directory_ = chain(le32(file_, 0x30), std::nullopt);
    entries_ = directory_.size() / kDirectoryEntrySize;
    if (entries_ == 0) damagedDocument("directory entry missing");
  }

  // A file may hold both a BIFF8 "Workbook" and a BIFF5 "Book" stream (one
  // saved for older programs beside the other, or one left behind, unlinked
  // from the tree): the one the tree reaches is read, "Workbook" first, as
  // an office suite opens it. The cells and the formula results both come
  // from that stream alone.
  std::optional<CompoundStream> workbook() const {
    for (const bool inTree : {true, false})
      for (const char* name : {"Workbook", "Book"})
        if (const auto index = inTree ? reached(name) : first(name)) return CompoundStream{name, content(*index)};
    return std::nullopt;
  }

 private:
  std::string_view entry(std::size_t index) const {
    return std::string_view(directory_).substr(index * kDirectoryEntrySize, kDirectoryEntrySize);
  }

  bool isStream(std::size_t index, std::string_view name) const {
    const std::string_view e = entry(index);
    return static_cast<unsigned char>(e[0x42]) == kStreamEntry && sameName(e, name);
  }

  // Among the entries the root's child and their siblings reach, each
  // looked at once.
  std::optional<std::size_t> reached(std::string_view name) const {
    std::vector<bool> seen(entries_);
    std::vector<std::uint32_t> waiting{le32(entry(0), 0x4C)};
    while (!waiting.empty()) {
      const std::uint32_t k = waiting.back();
      waiting.pop_back();
      if (k >= entries_ || seen[k]) continue;
      seen[k] = true;
      if (isStream(k, name)) return k;
      waiting.push_back(le32(entry(k), 0x44));
      waiting.push_back(le32(entry(k), 0x48));
    }
    return std::nullopt;
  }

  std::optional<std::size_t> first(std::string_view name) const {
    for (std::size_t k = 1; k < entries_; ++k)
      if (isStream(k, name)) return k;
    return std::nullopt;
  }

  std::string content(std::size_t index) const {
    const std::string_view e = entry(index);
    const std::uint32_t start = le32(e, 0x74);
    const std::uint32_t size = le32(e, 0x78);  // streams of a workbook stay below 4 GB
    return size < miniCutoff_ ? miniChain(start, size) : chain(start, size);
  }

  // The bytes of a chain of sectors, cut to `size` when known. Each sector
  // is read once: one met again closes a loop. Sectors past the size are
  // followed to the chain's end, not kept. A stream's size ends within the
  // file: the zeros of a last sector cut short are none of its bytes, and
  // that sector holds nothing else read (tables, sectors past the size).
  std::string chain(std::uint32_t start, std::optional<std::size_t> size) const {
    if (size && *size > file_.size()) impossibleDocument("stream larger than the file");
    std::string out;
    if (size) out.reserve(*size);
    std::vector<bool> read(sectors_);
    for (std::uint32_t s = start; s != kEndOfChain;) {
      if (s >= fat_.size()) damagedDocument("broken sector chain");
      const bool kept = size && out.size() < *size;
      const std::string_view sector = read_->read(s, kept);
      if (read[s]) impossibleDocument("sector chain in a loop");
      read[s] = true;
      if (kept && std::min(*size - out.size(), sectorSize_) > read_->held(s))
        damagedDocument("stream past the end of the file");
      if (!size || out.size() < *size) out += sector;
      s = fat_[s];
    }
    if (size) {
      if (*size > out.size()) damagedDocument("stream shorter than its size");
      out.resize(*size);
    }
    return out;
  }

  // The mini stream and its FAT are read for the first stream within the
  // cut-off: a document of a larger workbook stream is read without them.
  std::string miniChain(std::uint32_t start, std::size_t size) const {
    if (!miniStream_) {
      const std::string_view root = entry(0);
      miniStream_ = chain(le32(root, 0x74), le32(root, 0x78));
      miniFat_ = toEntries(chain(le32(file_, 0x3C), std::nullopt));
    }
    const std::string& mini = *miniStream_;
    if (size > mini.size()) impossibleDocument("stream larger than the mini stream");
    std::string out;
    out.reserve(size);
    std::vector<bool> read(mini.size() / miniSectorSize_);
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < size;) {
      const std::size_t at = static_cast<std::size_t>(s) * miniSectorSize_;
      if (s >= miniFat_.size() || at + miniSectorSize_ > mini.size()) damagedDocument("broken mini sector chain");
      if (read[s]) impossibleDocument("mini sector chain in a loop");
      read[s] = true;
      out.append(mini, at, miniSectorSize_);
      bytesRead += miniSectorSize_;
      s = miniFat_[s];
    }
    if (size > out.size()) damagedDocument("mini stream shorter than its size");
    out.resize(size);
    return out;
  }

  static std::vector<std::uint32_t> toEntries(std::string_view bytes) {
    std::vector<std::uint32_t> out;
    out.reserve(bytes.size() / 4);
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) out.push_back(le32(bytes, at));
    return out;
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
  std::size_t sectorSize_ = 512, miniSectorSize_ = 64, sectors_ = 0, entries_ = 0;
  std::uint32_t miniCutoff_ = 4096;
  std::optional<Sectors> read_;
  std::vector<std::uint32_t> fat_;
  std::string directory_;
  mutable std::optional<std::string> miniStream_;
  mutable std::vector<std::uint32_t> miniFat_;
};

}  // namespace

std::optional<CompoundStream> compoundWorkbook(std::string_view file) { return CompoundFile(file).workbook(); }

std::uint64_t compoundBytesRead() { return bytesRead; }

}  // namespace qelm::platform::workbook::detail
