// Step 2 of 4 of an .xlsx or .ods cell, first: the package's directory counted before libzip opens it.
//
// libzip tries each end record in the package's last bytes, reads the
// directory each places entry by entry until the directory's bytes end,
// keeps the one that agrees best with the entries, and only then builds its
// table of their names. The entries are counted here the same way, for every
// end record it could try, so that the count holds whichever it keeps.

#include "platform/workbook/PackageDirectory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06", kLocatorSignature = "PK\x06\x07",
                           kZip64EndSignature = "PK\x06\x06", kEntrySignature = "PK\x01\x02";
constexpr std::size_t kEndBytes = 22, kLocatorBytes = 20, kZip64EndBytes = 56, kEntryBytes = 46;
// Where libzip looks for the end record: the longest comment after it, and
// a zip64 locator before it.
constexpr std::size_t kEndSearched = 0xFFFF + kEndBytes + kLocatorBytes;

bool signedAt(std::string_view content, std::uint64_t at, std::string_view signature) {
  return at <= content.size() && content.substr(at).starts_with(signature);
}

// The entries of the directory of `size` bytes at `offset`, one after
// another as their lengths place them, up to one past `most`.
std::uint64_t walkDirectory(std::string_view content, std::uint64_t offset, std::uint64_t size, std::uint64_t most,
                            DirectoryCount& count) {
  if (offset > content.size()) return 0;
  const std::uint64_t end = offset + std::min<std::uint64_t>(size, content.size() - offset);
  std::uint64_t entries = 0;
  for (std::uint64_t at = offset;
       entries <= most && at < end && end - at >= kEntryBytes && signedAt(content, at, kEntrySignature);
       ++entries, ++count.walked) {
    count.nameBytes += le16(content, at + 28);
    at += kEntryBytes + le16(content, at + 28) + le16(content, at + 30) + le16(content, at + 32);
  }
  return entries;
}

}  // namespace

DirectoryCount countDirectoryEntries(std::string_view content, std::uint64_t most) {
  DirectoryCount count;
  const auto walk = [&](std::uint64_t offset, std::uint64_t size) {
    return walkDirectory(content, offset, size, most - count.entries, count);
  };
  const std::size_t from = content.size() - std::min(content.size(), kEndSearched);
  for (std::size_t at = content.find(kEndSignature, from);
       at != std::string_view::npos && content.size() - at >= kEndBytes && count.entries <= most;
       at = content.find(kEndSignature, at + 1)) {
    const std::uint64_t offset = le32(content, at + 16), size = le32(content, at + 12);
    std::uint64_t entries = walk(offset, size);
    // Where a zip64 locator stands before it, libzip reads the directory its record places.
    if (at >= kLocatorBytes && signedAt(content, at - kLocatorBytes, kLocatorSignature)) {
      const std::uint64_t record = le64(content, at - kLocatorBytes + 8);
      if (signedAt(content, record, kZip64EndSignature) && content.size() - record >= kZip64EndBytes &&
          std::pair(le64(content, record + 48), le64(content, record + 40)) != std::pair(offset, size))
        entries = std::max(entries, walk(le64(content, record + 48), le64(content, record + 40)));
    }
    count.entries += entries;
  }
  return count;
}

void checkDirectoryEntries(const std::filesystem::path& file, std::string_view content) {
  const DirectoryCount count = countDirectoryEntries(content, kMaxPackageEntries);
  if (count.entries > kMaxPackageEntries)
    throw WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(kMaxPackageEntries) +
                        " parts, more than a workbook of these data.");
  if (count.nameBytes > kMaxPackageNameBytes)
    throw WorkbookError("The file " + quoted(file) + " holds parts whose names take more than " +
                        std::to_string(kMaxPackageNameBytes) + " bytes, more than a workbook of these data.");
}

}  // namespace qelm::platform::workbook::detail
