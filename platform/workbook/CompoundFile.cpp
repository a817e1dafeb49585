#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/LittleEndian.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr unsigned char kStreamEntry = 2;

[[noreturn]] void damagedDocument(const char* what) {
  throw std::runtime_error(std::string("compound document: ") + what);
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
    readFat();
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
  std::string_view sector(std::uint32_t index) const {
    if (index > kLastRegularSector) damagedDocument("sector outside the file");
    const std::size_t at = (static_cast<std::size_t>(index) + 1) * sectorSize_;
    if (at + sectorSize_ > file_.size()) damagedDocument("sector outside the file");
    return file_.substr(at, sectorSize_);
  }

  static std::vector<std::uint32_t> toEntries(std::string_view bytes) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) out.push_back(le32(bytes, at));
    return out;
  }

  void readFat() {
    const std::uint32_t fatSectors = le32(file_, 0x2C);
    std::vector<std::uint32_t> difat;
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) difat.push_back(le32(file_, 0x4C + 4 * i));
    std::uint32_t next = le32(file_, 0x44);
    const std::size_t perSector = sectorSize_ / 4 - 1;
    for (std::size_t guard = 0; next <= kLastRegularSector; ++guard) {
      if (guard > file_.size() / sectorSize_) damagedDocument("endless DIFAT chain");
      const std::string_view s = sector(next);
      for (std::size_t i = 0; i < perSector; ++i) difat.push_back(le32(s, 4 * i));
      next = le32(s, 4 * perSector);
    }
    if (fatSectors > difat.size()) damagedDocument("FAT sectors missing");
    for (std::uint32_t i = 0; i < fatSectors; ++i) {
      const std::string_view s = sector(difat[i]);
      for (std::size_t at = 0; at + 4 <= s.size(); at += 4) fat_.push_back(le32(s, at));
    }
  }

  // The bytes of a chain of sectors, cut to `size` when known.
  std::string chain(std::uint32_t start, std::optional<std::size_t> size) const {
    std::string out;
    for (std::uint32_t s = start; s != kEndOfChain;) {
      if (s >= fat_.size() || out.size() > file_.size()) damagedDocument("broken sector chain");
      out += sector(s);
      s = fat_[s];
    }
    if (size) {
      if (*size > out.size()) damagedDocument("stream shorter than its size");
      out.resize(*size);
    }
    return out;
  }

  std::string miniChain(std::uint32_t start, std::size_t size) const {
    std::string out;
    for (std::uint32_t s = start; s != kEndOfChain && out.size() < size;) {
      const std::size_t at = static_cast<std::size_t>(s) * miniSectorSize_;
      if (s >= miniFat_.size() || at + miniSectorSize_ > miniStream_.size())
        damagedDocument("broken mini sector chain");
      out.append(miniStream_, at, miniSectorSize_);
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
  std::size_t sectorSize_ = 512, miniSectorSize_ = 64;
  std::uint32_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_, miniFat_;
  std::string directory_, miniStream_;
};

}  // namespace

std::optional<std::string> compoundStream(std::string_view file, std::string_view name) {
  return CompoundFile(file).stream(name);
}

}  // namespace qelm::platform::workbook::detail
