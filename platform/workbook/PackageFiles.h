#pragma once

// The parts of a zip package (.xlsx, .ods) as the cell readers ask for them.
// libzip reads the package: one reading of its directory, checked against
// the end record and against the entries' own headers. A part unpacks in
// pieces handed to the reader as they come, so none is held whole; its size
// is checked before it unpacks and as its bytes arrive, and its bytes
// against their checksum at its end.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/Readers.h"

struct zip;

namespace qelm::platform::workbook::detail {

// The most one part may unpack to: a sheet of the formats' largest size as
// office suites write it, every row with its markup (an office suite writes
// about 230 bytes for a row holding one formula), beside as many cells with
// content as a workbook may hold, each with its markup. A part of that size
// takes expat some 15 s; memory follows the cells, not the markup.
inline constexpr std::uint64_t kRowMarkupBytes = 512, kCellMarkupBytes = 256;
inline constexpr std::uint64_t kMaxPartBytes =
    (kMaxRows * kRowMarkupBytes + kMaxCells * kFuzzingDivisor * kCellMarkupBytes) / kFuzzingDivisor;

// The most all the parts read from one package may unpack to together: the
// work of reading a workbook, however many of its sheets name the same part.
inline constexpr std::uint64_t kMaxPackageBytes = kMaxPartBytes;

// The most deflate can give from one stored byte: a part declared larger
// than that is declared wrongly.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

class Package {
 public:
  // Opens the package over its bytes, which must outlive it. Throws
  // WorkbookError for a package that is no zip archive, whose directory
  // disagrees with its end record or its entries, or whose directories hold
  // more than kMaxPackageEntries entries or ask libzip more than the other
  // bounds of its reading (checkDirectoryEntries, before libzip reads them).
  Package(const std::filesystem::path& file, std::string_view content);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Hands the bytes of the part `name` to `take` in pieces as they unpack;
  // false when the package holds no part of that name. Part names compare
  // without regard to ASCII case, as the package rules have it. Throws
  // WorkbookError for a part declared larger than kMaxPartBytes or than its
  // stored bytes can unpack to, one that would take the parts read from the
  // package past kMaxPackageBytes together, one that unpacks to other bytes
  // than it declares (their size, their checksum) or not at all, and
  // whatever `take` throws; std::bad_alloc when unpacking runs out of memory.
  bool read(std::string_view name, const std::function<void(std::string_view)>& take) const;

  const std::filesystem::path& file() const { return file_; }

  // The name of every part, as the package writes it.
  std::vector<std::string> partNames() const;

  // The entry names compared with a name asked for, by every read so far:
  // for tests, which hold the lookup to a few whatever the entries like it.
  std::uint64_t namesCompared() const { return namesCompared_; }

 private:
  // The entry of the part `name`, or -1 for none.
  std::int64_t locate(std::string_view name) const;

  struct Discard {
    void operator()(zip* archive) const;
  };

  std::filesystem::path file_;
  // A streamed package (streamedHeadersCleared) is read from this copy.
  std::string normalised_;
  std::unique_ptr<zip, Discard> archive_;
  mutable std::uint64_t unpacked_ = 0;  // by all the parts read so far
  mutable std::uint64_t namesCompared_ = 0;
  // Entries by ASCII-lowered name; where several share one, each with its
  // own name, sorted by it and then by directory order.
  struct Entry {
    std::string name;
    std::uint64_t index;
  };
  std::map<std::string, std::vector<Entry>, std::less<>> byFoldedName_;
};

// The part a relationship of `relsPath` ("xl/_rels/workbook.xml.rels")
// points to, from its target written relative to the linking part's folder
// ("worksheets/sheet1.xml") or as an absolute part name
// ("/xl/worksheets/sheet1.xml"): "xl/worksheets/sheet1.xml".
std::string targetPart(std::string_view relsPath, std::string_view target);

// The relationship file of a part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string relationshipsOf(std::string_view partName);

}  // namespace qelm::platform::workbook::detail
