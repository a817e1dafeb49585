// Step 2 of 4 of an .xlsx or .ods cell: the package prepared, its parts unpacked within bounds.
//
// The table of contents is checked, each part unpacked on its own when asked
// for and checked against the size and CRC-32 the table declares, and
// relationship targets resolved to part names.

#include "platform/workbook/PackageFiles.h"

#include <zlib.h>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <exception>

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Readers.h"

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

// A zip entry's sizes are 32-bit, so one call of zlib's covers any part.
std::uint32_t crc32Of(const unsigned char* data, std::size_t size) {
  return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// A zip archive of stored (uncompressed) entries, enough for the reader.
class StoredZip {
 public:
  void add(const std::string& name, const std::string& data) {
    const std::uint32_t crc = crc32Of(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    const auto offset = static_cast<std::uint32_t>(out_.size());
    put32(out_, 0x04034b50);
    header(out_, name, data, crc);
    out_ += name;
    out_ += data;
    put32(directory_, 0x02014b50);
    put16(directory_, 20);  // made by
    header(directory_, name, data, crc);
    put16(directory_, 0);  // comment length
    put16(directory_, 0);  // disk number
    put16(directory_, 0);  // internal attributes
    put32(directory_, 0);  // external attributes
    put32(directory_, offset);
    directory_ += name;
    ++count_;
  }

  std::string finish() {
    const auto directoryOffset = static_cast<std::uint32_t>(out_.size());
    out_ += directory_;
    put32(out_, 0x06054b50);
    put16(out_, 0);
    put16(out_, 0);
    put16(out_, static_cast<std::uint16_t>(count_));
    put16(out_, static_cast<std::uint16_t>(count_));
    put32(out_, static_cast<std::uint32_t>(directory_.size()));
    put32(out_, directoryOffset);
    put16(out_, 0);
    return std::move(out_);
  }

 private:
  // The fields a local header and a directory entry share.
  static void header(std::string& s, const std::string& name, const std::string& data, std::uint32_t crc) {
    put16(s, 20);    // version needed
    put16(s, 0);     // flags
    put16(s, 0);     // stored
    put16(s, 0);     // time
    put16(s, 0x21);  // date: 1980-01-01
    put32(s, crc);
    put32(s, static_cast<std::uint32_t>(data.size()));
    put32(s, static_cast<std::uint32_t>(data.size()));
    put16(s, static_cast<std::uint16_t>(name.size()));
    put16(s, 0);  // extra field length
  }

  std::string out_, directory_;
  std::size_t count_ = 0;
};

// orcus reserves for each member of the package the size its central
// directory declares, before reading a byte of it; a damaged directory entry
// makes it ask for gigabytes. So the package is refused when an entry unpacks
// to more than deflate can give from what it stores, or the entries together
// store more than the package holds or unpack to more than deflate can give
// from that.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::size_t kEndRecordSize = 22, kZip64LocatorSize = 20, kZip64EndSize = 56, kEntrySize = 46;

// Where the central directory lies, as the end record declares it (or the
// zip64 end record, when a locator of one precedes the end record).
struct DirectoryExtent {
  std::uint64_t entries = 0, offset = 0, size = 0;
  std::uint64_t followedBy = 0;  // where the record after the directory starts
};

DirectoryExtent directoryExtent(const std::filesystem::path& file, std::string_view content) {
  const std::size_t end = content.rfind("PK\x05\x06");
  if (end == std::string_view::npos || end + kEndRecordSize > content.size()) throw damagedWorkbook(file);
  if (end >= kZip64LocatorSize && content.substr(end - kZip64LocatorSize, 4) == "PK\x06\x07") {
    const std::uint64_t record = le64(content, end - kZip64LocatorSize + 8);
    if (record > end - kZip64LocatorSize || end - kZip64LocatorSize - record < kZip64EndSize ||
        content.substr(record, 4) != "PK\x06\x06")
      throw damagedWorkbook(file);
    return {le64(content, record + 32), le64(content, record + 48), le64(content, record + 40), record};
  }
  return {le16(content, end + 10), le32(content, end + 16), le32(content, end + 12), end};
}

// Reads the table of contents as the end record declares it: exactly the
// entries it counts, filling exactly the bytes it gives the directory. A
// package whose directory is damaged (an entry's signature or lengths that do
// not hold) is refused, rather than read without the parts after the damage.
// Gives each entry's declared unpacked size and checksum by name.
std::map<std::string, Package::Entry, std::less<>> declaredEntries(const std::filesystem::path& file,
                                                                   std::string_view content) {
  const DirectoryExtent directory = directoryExtent(file, content);
  if (directory.offset > directory.followedBy || directory.size > directory.followedBy - directory.offset)
    throw damagedWorkbook(file);
  const std::size_t stop = directory.offset + directory.size;
  std::map<std::string, Package::Entry, std::less<>> entries;
  const std::uint64_t holds = content.size();
  std::uint64_t stored = 0, unpacked = 0;
  std::size_t at = directory.offset;
  for (std::uint64_t k = 0; k < directory.entries; ++k) {
    if (stop - at < kEntrySize || content.substr(at, 4) != "PK\x01\x02") throw damagedWorkbook(file);
    const std::size_t nameLength = le16(content, at + 28);
    const std::size_t length = kEntrySize + nameLength + le16(content, at + 30) + le16(content, at + 32);
    if (stop - at < length) throw damagedWorkbook(file);
    const std::uint64_t entryStored = le32(content, at + 20), entryUnpacked = le32(content, at + 24);
    stored += entryStored;
    unpacked += std::max(entryUnpacked, entryStored);
    if (stored > holds || entryUnpacked > std::max<std::uint64_t>(entryStored, 1) * kMaxDeflateRatio ||
        unpacked > std::max<std::uint64_t>(holds, 1) * kMaxDeflateRatio)
      throw WorkbookError("The file " + quoted(file) + " is damaged: its table of contents declares impossible sizes.");
    entries[std::string(content.substr(at + kEntrySize, nameLength))] = {entryUnpacked, le32(content, at + 16)};
    at += length;
  }
  if (at != stop) throw damagedWorkbook(file);
  return entries;
}

}  // namespace

Package::Package(const std::filesystem::path& file, std::string_view content)
    : file_(file), declared_(declaredEntries(file, content)) {
  try {
    stream_ = std::make_unique<orcus::zip_archive_stream_blob>(reinterpret_cast<const std::uint8_t*>(content.data()),
                                                               content.size());
    archive_ = std::make_unique<orcus::zip_archive>(stream_.get());
    archive_->load();
  } catch (const std::exception&) {
    throw damagedWorkbook(file);
  }
}

Package::~Package() = default;

std::optional<std::vector<unsigned char>> Package::part(std::string_view name) const {
  const auto it = declared_.find(name);
  if (it == declared_.end()) return std::nullopt;
  const Entry& declared = it->second;
  if (declared.unpacked > kMaxPartBytes)
    throw WorkbookError("The file " + quoted(file_) + " holds a part (" + it->first + ") that unpacks to " +
                        std::to_string(declared.unpacked >> 20) + " MB, more than the " +
                        std::to_string(kMaxPartBytes >> 20) + " MB this program reads from one part of a workbook.");
  std::vector<unsigned char> bytes;
  try {
    if (!archive_->read_file_entry(name, bytes)) throw damagedWorkbook(file_);
  } catch (const WorkbookError&) {
    throw;
  } catch (const std::exception&) {
    throw damagedWorkbook(file_);
  }
  // A part whose bytes are not those the package was written with (a
  // damaged copy, a flipped bit) would read as other values. orcus ends
  // what it unpacks with a NUL of its own.
  const bool terminated = bytes.size() == declared.unpacked + 1 && bytes.back() == 0;
  if ((bytes.size() != declared.unpacked && !terminated) ||
      (kCheckSums && crc32Of(bytes.data(), declared.unpacked) != declared.crc))
    throw damagedWorkbook(file_);
  bytes.resize(declared.unpacked);
  return bytes;
}

std::vector<unsigned char> Package::namedPart(std::string_view name) const {
  auto bytes = part(name);
  if (!bytes) throw damagedWorkbook(file_);
  return std::move(*bytes);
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

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  StoredZip zip;
  for (const auto& [name, data] : entries) zip.add(name, data);
  return zip.finish();
}

}  // namespace qelm::platform::workbook::detail
