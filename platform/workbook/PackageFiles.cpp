// Step 2 of 4 of an .xlsx or .ods cell: the package opened by libzip, its parts unpacked in pieces within bounds.
//
// libzip reads the directory once, checked against the end record and the
// entries' headers; each part is unpacked on its own when asked for, its
// pieces counted against the size its entry declares and its bytes checked
// against their CRC-32 at the end. Relationship targets resolve to part
// names.

#include "platform/workbook/PackageFiles.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/PackageDirectory.h"

namespace qelm::platform::workbook::detail {

namespace {

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "a/./b/../c" as {"a", "c"}: the segments of a part name, dots resolved.
std::vector<std::string> normalised(const std::vector<std::string>& segments) {
  std::vector<std::string> out;
  for (const auto& s : segments) {
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(s);
  }
  return out;
}

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool kCheckSums = false;  // a fuzzer's mutations could never pass them
#else
constexpr bool kCheckSums = true;
#endif

std::string asciiLowered(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// libzip's refusal: out of memory as such, anything else a damaged package.
[[noreturn]] void refuse(const std::filesystem::path& file, int zipError) {
  if (zipError == ZIP_ER_MEMORY) throw std::bad_alloc();
  throw damagedWorkbook(file);
}

struct ClosePart {
  void operator()(zip_file_t* part) const { zip_fclose(part); }
};

// The archive over `content` read with `flags`, or null with libzip's error
// code in `code`.
zip* openArchive(std::string_view content, int flags, int& code) {
  zip_error_t error;
  zip_error_init(&error);
  zip* archive = nullptr;
  if (zip_source_t* source = zip_source_buffer_create(content.data(), content.size(), 0, &error)) {
    archive = zip_open_from_source(source, flags, &error);
    if (!archive) zip_source_free(source);
  }
  code = archive ? ZIP_ER_OK : zip_error_code_zip(&error);
  zip_error_fini(&error);
  return archive;
}

// A zip written to a pipe marks its entries with data descriptors (their
// checksum and sizes follow the data) and, as Info-ZIP's zip writes it, may
// leave a true size in the local header where the format has zero. libzip's
// consistency check takes that for a disagreement with the directory. The
// package's bytes with those local fields cleared wherever each is zero or
// the directory's own value, so that the check passes on them and on
// nothing else; empty when there is nothing to clear.
std::string streamedHeadersCleared(std::string_view content) {
  int code = 0;
  const std::unique_ptr<zip, decltype(&zip_discard)> archive(openArchive(content, ZIP_RDONLY, code), &zip_discard);
  if (!archive) return {};
  struct Declared {
    std::uint64_t crc, compressed, size;
  };
  std::map<std::string, Declared, std::less<>> byName;
  for (zip_int64_t k = 0, n = zip_get_num_entries(archive.get(), 0); k < n; ++k) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(k), ZIP_FL_ENC_RAW, &stat) != 0 || !stat.name)
      return {};
    byName[stat.name] = {stat.crc, stat.comp_size, stat.size};
  }
  constexpr std::string_view kLocalHeader = "PK\x03\x04";
  constexpr std::uint16_t kDataDescriptor = 0x0008;
  constexpr std::size_t kFixedBytes = 30, kCrcAt = 14;
  const auto agrees = [](std::uint64_t local, std::uint64_t declared) {
    return local == 0 || local == declared || (local == 0xFFFFFFFF && declared >= 0xFFFFFFFF);  // zip64
  };
  std::string out;
  for (std::size_t at = content.find(kLocalHeader); at != std::string_view::npos && at + kFixedBytes <= content.size();
       at = content.find(kLocalHeader, at + 1)) {
    if (!(le16(content, at + 6) & kDataDescriptor)) continue;
    const std::size_t nameBytes = le16(content, at + 26);
    if (at + kFixedBytes + nameBytes > content.size()) continue;
    const auto it = byName.find(content.substr(at + kFixedBytes, nameBytes));
    if (it == byName.end()) continue;
    const std::uint32_t crc = le32(content, at + kCrcAt), compressed = le32(content, at + 18),
                        size = le32(content, at + 22);
    if ((crc | compressed | size) == 0 || !agrees(crc, it->second.crc) || !agrees(compressed, it->second.compressed) ||
        !agrees(size, it->second.size))
      continue;
    if (out.empty()) out.assign(content);
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at + kCrcAt), 12, '\0');
  }
  return out;
}

}  // namespace

Package::Package(const std::filesystem::path& file, std::string_view content) : file_(file) {
  checkDirectoryEntries(file, content);  // before libzip hashes their names
  constexpr int kFlags = ZIP_RDONLY | ZIP_CHECKCONS;
  int code = 0;
  archive_.reset(openArchive(content, kFlags, code));
  if (!archive_ && code == ZIP_ER_INCONS) {
    normalised_ = streamedHeadersCleared(content);
    if (!normalised_.empty()) archive_.reset(openArchive(normalised_, kFlags, code));
  }
  if (!archive_) refuse(file, code);
  const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t k = 0; k < entries; ++k) {
    const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(k), ZIP_FL_ENC_RAW);
    if (!name) throw damagedWorkbook(file);
    byFoldedName_[asciiLowered(name)].push_back({name, static_cast<std::uint64_t>(k)});
  }
  // Stable: of entries of one name, the first in the directory stays first.
  for (auto& [folded, like] : byFoldedName_)
    if (like.size() > 1)
      std::stable_sort(like.begin(), like.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

Package::~Package() = default;

std::vector<std::string> Package::partNames() const {
  std::vector<std::string> names;
  for (const auto& [folded, like] : byFoldedName_)
    for (const Entry& entry : like) names.push_back(entry.name);
  return names;
}

void Package::Discard::operator()(zip* archive) const { zip_discard(archive); }

// The one entry of that name whatever its case; where several differ in
// case only, the one written exactly so (the first in the directory), found
// by halving so that a file cannot make each lookup walk them all. Any
// other choice would be a guess: the package is refused.
std::int64_t Package::locate(std::string_view name) const {
  const auto it = byFoldedName_.find(asciiLowered(name));
  if (it == byFoldedName_.end()) return -1;
  const std::vector<Entry>& like = it->second;
  if (like.size() == 1) return static_cast<std::int64_t>(like.front().index);
  const auto exact = std::lower_bound(like.begin(), like.end(), name, [this](const Entry& e, std::string_view n) {
    ++namesCompared_;
    return e.name < n;
  });
  ++namesCompared_;
  if (exact == like.end() || exact->name != name) throw damagedWorkbook(file_);
  return static_cast<std::int64_t>(exact->index);
}

bool Package::read(std::string_view name, const std::function<void(std::string_view)>& take) const {
  const std::int64_t index = locate(name);
  if (index < 0) return false;
  zip_stat_t stat;
  if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
    throw damagedWorkbook(file_);
  const std::string partName = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
  if (stat.size > kMaxPartBytes)
    throw WorkbookError("The file " + quoted(file_) + " holds a part (" + partName + ") that unpacks to " +
                        std::to_string(stat.size >> 20) + " MB, more than the " + std::to_string(kMaxPartBytes >> 20) +
                        " MB this program reads from one part of a workbook.");
  if (stat.size > std::max<std::uint64_t>(stat.comp_size, 1) * kMaxDeflateRatio)
    throw WorkbookError("The file " + quoted(file_) + " is damaged: its table of contents declares impossible sizes.");
  // Counted as declared: the bytes are held to it as they arrive.
  if (stat.size > kMaxPackageBytes - unpacked_)
    throw WorkbookError("The file " + quoted(file_) + " holds parts that unpack to more than " +
                        std::to_string(kMaxPackageBytes >> 20) +
                        " MB together, more than this program reads from one workbook.");
  unpacked_ += stat.size;
  const std::unique_ptr<zip_file_t, ClosePart> part(
      zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
  if (!part) refuse(file_, zip_error_code_zip(zip_get_error(archive_.get())));
  std::array<char, 64 * 1024> buffer;
  std::uint64_t unpacked = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(part.get(), buffer.data(), buffer.size());
    if (n < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(part.get()));
      if (code == ZIP_ER_CRC && !kCheckSums) break;  // every byte has come: only the checksum is left
      refuse(file_, code);
    }
    if (n == 0) break;
    // More than the part declares is another part than was written: refused
    // as it arrives, before a byte past the bounds is read.
    unpacked += static_cast<std::uint64_t>(n);
    if (unpacked > stat.size) throw damagedWorkbook(file_);
    take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  if (unpacked != stat.size) throw damagedWorkbook(file_);
  return true;
}

std::string targetPart(std::string_view relsPath, std::string_view target) {
  // The folder of the part a relationship file describes: "xl/_rels/a.xml.rels"
  // describes "xl/a.xml" in "xl"; "_rels/.rels" the package root.
  auto segments = normalised(splitPath(relsPath));
  if (segments.size() >= 2)
    segments.resize(segments.size() - 2);
  else
    segments.clear();
  if (!target.empty() && target.front() == '/') segments.clear();
  for (auto& s : splitPath(target)) segments.push_back(std::move(s));
  std::string out;
  for (const auto& s : normalised(segments)) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string relationshipsOf(std::string_view partName) {
  const auto slash = partName.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : partName.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

}  // namespace qelm::platform::workbook::detail
