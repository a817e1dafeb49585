#pragma once

// The parts of a zip package (.xlsx, .ods) as the cell readers ask for them:
// unpacked one at a time, each refused before it is unpacked when the
// package declares it larger than a sheet of this program's data can be.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orcus {
class zip_archive;
class zip_archive_stream_blob;
}  // namespace orcus

namespace qelm::platform::workbook::detail {

// The most one part may unpack to. A weather sheet of a season unpacks to
// tens of kilobytes and a column of 200,000 numbers to a few megabytes.
inline constexpr std::uint64_t kMaxPartBytes = std::uint64_t{128} << 20;

class Package {
 public:
  // Reads the package's table of contents. Throws WorkbookError for a
  // package that declares impossible sizes or is no zip archive.
  Package(const std::filesystem::path& file, std::string_view content);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // A part as the table of contents declares it.
  struct Entry {
    std::uint64_t unpacked = 0;  // size unpacked, in bytes
    std::uint32_t crc = 0;       // CRC-32 of the unpacked bytes
  };

  // The part's bytes unpacked, or nullopt when the package holds none of
  // that name.
  // Throws WorkbookError when the part is declared larger than
  // kMaxPartBytes, cannot be unpacked, or unpacks to bytes whose size or
  // CRC-32 differ from those the table of contents declares.
  std::optional<std::vector<unsigned char>> part(std::string_view name) const;
  // A part the workbook names (its sheets, its shared strings, its content),
  // which a damaged copy may have lost: read without it, a sheet would show
  // no cells. Throws as part() does, and for a part the package lacks.
  std::vector<unsigned char> namedPart(std::string_view name) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, Entry, std::less<>> declared_;  // by part name
  std::unique_ptr<orcus::zip_archive_stream_blob> stream_;
  std::unique_ptr<orcus::zip_archive> archive_;
};

// The part a relationship of `relsPath` ("xl/_rels/workbook.xml.rels")
// points to, from its target written relative to the linking part's folder
// ("worksheets/sheet1.xml") or as an absolute part name
// ("/xl/worksheets/sheet1.xml"): "xl/worksheets/sheet1.xml".
std::string targetPart(std::string_view relsPath, std::string_view target);

// The relationship file of a part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string relationshipsOf(std::string_view partName);

// A zip archive of the given entries (name, content), stored uncompressed.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace qelm::platform::workbook::detail
