// Step 2 of 4 of an .xlsx or .ods cell, first: the package's directory counted before libzip opens it.
//
// libzip tries each end record in the package's last bytes, reads the
// directory each places entry by entry until the directory's bytes end (on
// past them, where it reads them from the file), checks the entries against
// their local headers, keeps the directory that agrees best with them, and
// only then builds its table of their names. The entries are counted here
// the same way, for every end record it could try, so that the count holds
// whichever it keeps; so are the room it takes for them, the headers it
// checks, their extra fields and the names it compares.

#include "platform/workbook/PackageDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06", kLocatorSignature = "PK\x06\x07",
                           kZip64EndSignature = "PK\x06\x06", kEntrySignature = "PK\x01\x02",
                           kLocalSignature = "PK\x03\x04";
constexpr std::size_t kEndBytes = 22, kLocatorBytes = 20, kZip64EndBytes = 56, kEntryBytes = 46, kLocalBytes = 30;
// Where libzip looks for the end record: the longest comment after it, and
// a zip64 locator before it. It reads a directory within these bytes from
// them, one further back from the file.
constexpr std::size_t kEndSearched = 0xFFFF + kEndBytes + kLocatorBytes;
// The room libzip adds to its table each time it reads an entry past the
// count the end record declares.
constexpr std::uint64_t kEntriesGrown = 0x10000;
constexpr std::uint16_t kZip64Field = 0x0001, kUnicodeNameField = 0x7075;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;

bool signedAt(std::string_view content, std::uint64_t at, std::string_view signature) {
  return at <= content.size() && content.substr(at).starts_with(signature);
}

// The `length` bytes at `at`, or as many of them as there are.
std::string_view bytesAt(std::string_view content, std::uint64_t at, std::uint64_t length) {
  return at > content.size() ? std::string_view() : content.substr(at, length);
}

std::uint64_t entryBytes(std::string_view content, std::uint64_t at) {
  return kEntryBytes + le16(content, at + 28) + le16(content, at + 30) + le16(content, at + 32);
}

// Calls `visit` with the id and data of each record of an extra field, as
// libzip takes them apart, until it returns false or a record runs past the
// field (where libzip gives up on it); the number of records visited.
template <class Visit>
std::uint64_t forEachExtraField(std::string_view field, Visit visit) {
  std::uint64_t records = 0;
  for (std::size_t at = 0; field.size() - at >= 4;) {
    const std::size_t next = at + 4 + le16(field, at + 2);
    if (next > field.size()) break;
    ++records;
    if (!visit(le16(field, at), field.substr(at + 4, next - at - 4))) break;
    at = next;
  }
  return records;
}

std::string_view extraFieldOf(std::string_view field, std::uint16_t id) {
  std::string_view found;
  forEachExtraField(field, [&](std::uint16_t record, std::string_view data) {
    if (record == id) found = data;
    return record != id;
  });
  return found;
}

// Whether libzip takes a name as it is stored (ASCII or UTF-8, by its own
// loose test) rather than converting it from code page 437.
bool takenAsUtf8(std::string_view name) {
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto byte = static_cast<unsigned char>(name[k]);
    if ((byte > 31 && byte < 128) || byte == '\r' || byte == '\n' || byte == '\t') continue;
    const std::size_t following = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 0;
    if (following == 0 || k + following >= name.size()) return false;
    for (std::size_t f = 1; f <= following; ++f)
      if ((static_cast<unsigned char>(name[k + f]) & 0xC0) != 0x80) return false;
    k += following;
  }
  return true;
}

// The characters libzip gives the bytes of a name it takes as code page 437:
// those from 0x20 to 0x7E stand for themselves, 0x7F for U+2302.
constexpr std::uint16_t kCodePage437Controls[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr std::uint16_t kCodePage437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::uint16_t codePage437(unsigned char byte) {
  if (byte < 0x20) return kCodePage437Controls[byte];
  if (byte < 0x7F) return byte;
  return byte == 0x7F ? 0x2302 : kCodePage437Upper[byte - 0x80];
}

// libzip's hash of a name: each byte added to 33 times the hash before.
class ZipHash {
 public:
  void add(unsigned char byte) { value_ = value_ * 33 + byte; }
  void add(std::string_view bytes) {
    for (const char byte : bytes) add(static_cast<unsigned char>(byte));
  }
  // The character's bytes in UTF-8 (none of code page 437 needs four).
  void addUtf8(std::uint16_t c) {
    if (c < 0x80) return add(static_cast<unsigned char>(c));
    if (c < 0x800) {
      add(static_cast<unsigned char>(0xC0 | c >> 6));
    } else {
      add(static_cast<unsigned char>(0xE0 | c >> 12));
      add(static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)));
    }
    add(static_cast<unsigned char>(0x80 | (c & 0x3F)));
  }
  std::uint32_t value() const { return value_; }

 private:
  std::uint32_t value_ = 5381;
};

// The hash libzip keys an entry by: of the UTF-8 name an extra field gives
// for the stored one (where its checksum matches); of the stored name; or,
// where it takes that as code page 437, of the name it converts it to, in
// UTF-8, up to the first NUL (it keeps byte 0 as U+0000, and hashes the
// converted name as a C string).
std::uint32_t libzipHash(std::string_view name, std::string_view extra) {
  ZipHash hash;
  const std::string_view unicode = extraFieldOf(extra, kUnicodeNameField);
  if (unicode.size() > 5 && unicode[0] == 1 && takenAsUtf8(unicode.substr(5)) &&
      le32(unicode, 1) ==
          ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())))
    hash.add(unicode.substr(5));
  else if (takenAsUtf8(name))
    hash.add(name);
  else
    for (const char byte : name) {
      const std::uint16_t c = codePage437(static_cast<unsigned char>(byte));
      if (c == 0) break;
      hash.addUtf8(c);
    }
  return hash.value();
}

// Where the local header of the entry at `at` stands: the directory's
// offset, or the one its zip64 field gives in its place; past the content
// where neither is there.
std::uint64_t localHeaderOf(std::string_view content, std::uint64_t at, std::string_view extra) {
  const std::uint64_t offset = le32(content, at + 42);
  if (offset != kZip64Marker) return offset;
  const std::string_view wide = extraFieldOf(extra, kZip64Field);
  const std::size_t skipped =
      (le32(content, at + 24) == kZip64Marker ? 8 : 0) + (le32(content, at + 20) == kZip64Marker ? 8 : 0);
  return wide.size() >= skipped + 8 ? le64(wide, skipped) : content.size() + 1;
}

std::uint64_t localExtraFields(std::string_view content, std::uint64_t header) {
  if (!signedAt(content, header, kLocalSignature) || content.size() - header < kLocalBytes) return 0;
  const std::uint64_t name = le16(content, header + 26), extra = le16(content, header + 28);
  if (content.size() - header - kLocalBytes < name + extra) return 0;
  return forEachExtraField(content.substr(header + kLocalBytes + name, extra), [](auto, auto) { return true; });
}

// A directory as an end record places it, and what libzip makes of it.
struct Directory {
  std::uint64_t offset = 0, size = 0, declared = 0;
  bool zip64 = false;
  bool read = false;  // libzip reads it, taking room for `declared` entries first
};

// What reading one directory asks of libzip's checking of the local headers.
struct HeadersChecked {
  std::uint64_t entries = 0, extraFields = 0, compared = 0;
  void atLeast(const HeadersChecked& other) {
    entries = std::max(entries, other.entries);
    extraFields = std::max(extraFields, other.extraFields);
    compared = std::max(compared, other.compared);
  }
};

class Counter {
 public:
  Counter(std::string_view content, std::uint64_t most)
      : content_(content), most_(most), searchedFrom_(content.size() - std::min(content.size(), kEndSearched)) {}

  DirectoryCount count() {
    HeadersChecked before;
    bool checkedBefore = false;
    for (std::size_t at = content_.find(kEndSignature, searchedFrom_);
         at != std::string_view::npos && content_.size() - at >= kEndBytes && count_.entries <= most_ &&
         count_.allocated <= kMaxPackageEntriesAllocated;
         at = content_.find(kEndSignature, at + 1)) {
      bool read = false;
      const HeadersChecked checked = record(at, read);
      count_.entries += checked.entries;
      if (!read) continue;
      count_.headersChecked += checked.entries;
      // libzip checks the headers of the best directory so far again for
      // each further directory it reads, while none has passed.
      if (checkedBefore) {
        count_.headersChecked += before.entries;
        count_.extraFields += before.extraFields;
        count_.extraFieldsCompared += before.compared;
      }
      before.atLeast(checked);
      checkedBefore = true;
    }
    return count_;
  }

 private:
  // The directories the end record at `at` places walked; `read` where
  // libzip reads one of them whole.
  HeadersChecked record(std::uint64_t at, bool& read) {
    // A comment running past the file stops libzip before it reads the
    // directory; one that ends short of it too, once it checks.
    const bool commentFits = le16(content_, at + 20) <= content_.size() - at - kEndBytes;
    Directory plain{le32(content_, at + 16), le32(content_, at + 12), le16(content_, at + 10)};
    const bool located = at >= kLocatorBytes && signedAt(content_, at - kLocatorBytes, kLocatorSignature);
    const std::uint64_t record = located ? le64(content_, at - kLocatorBytes + 8) : 0;
    if (!located) {
      // One disk, its count the whole count, the directory before the record.
      plain.read =
          le32(content_, at + 4) == 0 && le16(content_, at + 8) == plain.declared && plain.offset + plain.size <= at;
      if (plain.read) count_.allocated += plain.declared;
      plain.read = plain.read && commentFits;
      read = plain.read;
      return walk(plain);
    }
    // Where a zip64 locator stands before it, libzip reads the directory its record places.
    if (!signedAt(content_, record, kZip64EndSignature) || content_.size() - record < kZip64EndBytes)
      return walk(plain);
    Directory wide{le64(content_, record + 48), le64(content_, record + 40), le64(content_, record + 32), true};
    wide.read = le64(content_, record + 24) == wide.declared && wide.declared <= wide.size / kEntryBytes;
    if (wide.read) count_.allocated += wide.declared;
    wide.read = wide.read && commentFits;
    read = wide.read;
    HeadersChecked checked;
    if (std::pair(wide.offset, wide.size) != std::pair(plain.offset, plain.size)) checked = walk(plain);
    checked.atLeast(walk(wide));
    return checked;
  }

  // The entries of `directory`, one after another as their lengths place
  // them, up to one past the count asked for.
  HeadersChecked walk(const Directory& directory) {
    HeadersChecked walked;
    const std::uint64_t offset = directory.offset;
    if (offset > content_.size()) return walked;
    const std::uint64_t most = most_ - count_.entries;
    const std::uint64_t end = offset + std::min(directory.size, content_.size() - offset);
    std::vector<std::uint32_t> hashes;
    std::uint64_t at = offset, room = directory.declared;
    // libzip grows its table for a plain directory read to its count, before
    // it looks at the next entry, where one could follow.
    const auto grow = [&] {
      if (!directory.read || directory.zip64 || walked.entries != room) return;
      room += kEntriesGrown;
      count_.allocated += kEntriesGrown;
    };
    const auto take = [&] {
      entry(at, walked, hashes);
      at += entryBytes(content_, at);
      ++walked.entries;
      ++count_.walked;
    };
    while (walked.entries <= most && at < end && end - at >= kEntryBytes) {
      grow();
      if (!signedAt(content_, at, kEntrySignature)) break;
      take();
    }
    // libzip reads a directory before the bytes it searched from the file,
    // where its count of the bytes left wraps once an entry runs past the
    // size: a plain directory then goes on as long as entries follow, a zip64
    // one up to its count. Short of the size by less than an entry, it reads
    // one more where the count declares one.
    const std::uint64_t limit = offset + directory.size;
    if (directory.read && offset < searchedFrom_ && limit >= offset && limit <= content_.size()) {
      while (walked.entries <= most && at != limit &&
             ((at < limit || directory.zip64) ? walked.entries < room : true)) {
        grow();
        if (!wholeEntryAt(at)) break;
        take();
      }
    }
    // Each name is compared with every name of its hash before it.
    std::sort(hashes.begin(), hashes.end());
    for (auto run = hashes.begin(); run != hashes.end();) {
      const auto next = std::upper_bound(run, hashes.end(), *run);
      const auto names = static_cast<std::uint64_t>(next - run);
      count_.namePairs += names * (names - 1) / 2;
      run = next;
    }
    return walked;
  }

  bool wholeEntryAt(std::uint64_t at) const {
    return signedAt(content_, at, kEntrySignature) && content_.size() - at >= kEntryBytes &&
           content_.size() - at >= entryBytes(content_, at);
  }

  // The entry at `at` counted: its name's bytes, its name's hash, its extra
  // fields, and those of the local header it refers to, merged into its own.
  void entry(std::uint64_t at, HeadersChecked& walked, std::vector<std::uint32_t>& hashes) {
    const std::uint64_t nameBytes = le16(content_, at + 28);
    count_.nameBytes += nameBytes;
    const std::string_view name = bytesAt(content_, at + kEntryBytes, nameBytes);
    const std::string_view extra = bytesAt(content_, at + kEntryBytes + nameBytes, le16(content_, at + 30));
    // Past these bounds the package is damaged whatever else its entries hold.
    if (count_.extraFields > kMaxExtraFields || count_.extraFieldsCompared > kMaxExtraFieldsCompared) return;
    const std::uint64_t own = forEachExtraField(extra, [](auto, auto) { return true; });
    count_.extraFields += own;
    if (count_.nameBytes <= kMaxPackageNameBytes) hashes.push_back(libzipHash(name, extra));
    const std::uint64_t local = localExtraFields(content_, localHeaderOf(content_, at, extra));
    // Each local field is looked up among the entry's and the local ones
    // merged before it.
    const std::uint64_t compared = local * own + local * (local + 1) / 2;
    count_.extraFields += local;
    count_.extraFieldsCompared += compared;
    walked.extraFields += local;
    walked.compared += compared;
  }

  std::string_view content_;
  std::uint64_t most_;
  std::uint64_t searchedFrom_;
  DirectoryCount count_;
};

}  // namespace

DirectoryCount countDirectoryEntries(std::string_view content, std::uint64_t most) {
  return Counter(content, most).count();
}

void checkDirectoryEntries(const std::filesystem::path& file, std::string_view content) {
  const DirectoryCount count = countDirectoryEntries(content, kMaxPackageEntries);
  if (count.entries > kMaxPackageEntries || count.allocated > kMaxPackageEntriesAllocated ||
      count.headersChecked > kMaxPackageHeadersChecked)
    throw WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(kMaxPackageEntries) +
                        " parts, more than a workbook of these data.");
  if (count.nameBytes > kMaxPackageNameBytes)
    throw WorkbookError("The file " + quoted(file) + " holds parts whose names take more than " +
                        std::to_string(kMaxPackageNameBytes) + " bytes, more than a workbook of these data.");
  if (count.namePairs > kMaxNamePairsOfOneHash || count.extraFields > kMaxExtraFields ||
      count.extraFieldsCompared > kMaxExtraFieldsCompared)
    throw damagedWorkbook(file);
}

}  // namespace qelm::platform::workbook::detail
