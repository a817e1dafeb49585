#pragma once

// The entries of a zip package's directory, counted before libzip reads it.
// libzip keeps their names in a table of its own, hashed by a fixed function:
// a file can choose names that all fall in one chain, each of which libzip
// then compares with every one before it; and it reads a directory again for
// each end record that places it. Held to a count, that work stays within
// seconds however the names are chosen and the end records repeated.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

// The most entries a package's directory may hold: room for a workbook of
// 10,000 sheets (an office suite's most), each with its relationship part,
// beside thousands of other parts. libzip reads this many names of one chain
// in about 2 s, where twice as many take four times as long.
inline constexpr std::uint64_t kMaxPackageEntries = 24'576 / kFuzzingDivisor;
// The most bytes the names of those entries may take together. Names of one
// chain are compared byte by byte, so libzip's work grows with the entries
// times their names' bytes: at 2 MB, about a second more at the most entries.
// A workbook of 10,000 sheets names its parts in under 700 KB.
inline constexpr std::uint64_t kMaxPackageNameBytes = 2'097'152 / kFuzzingDivisor;

// A package's entries as counted, and the entries walked to count them: for
// tests, which hold the walk to twice the count asked for, however many end
// records place directories.
struct DirectoryCount {
  std::uint64_t entries = 0;
  std::uint64_t walked = 0;
  std::uint64_t nameBytes = 0;  // of the entries counted
};

// The entries libzip could read from the directories of the package
// `content`, counted up to one past `most`: for every end record libzip could
// try (the package's last 64 KB hold them), the directory that it or its
// zip64 record places, walked entry by entry as libzip reads it, whatever
// count the records declare (some writers keep it modulo 65,536). libzip
// reads a directory once for each end record it tries, so its entries count
// once for each.
DirectoryCount countDirectoryEntries(std::string_view content, std::uint64_t most);

// Throws WorkbookError for a package whose directories hold more than
// kMaxPackageEntries entries so counted, or names of more than
// kMaxPackageNameBytes.
void checkDirectoryEntries(const std::filesystem::path& file, std::string_view content);

}  // namespace qelm::platform::workbook::detail
