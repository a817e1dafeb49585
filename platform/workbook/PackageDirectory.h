#pragma once

// The entries of a zip package's directory, counted before libzip reads it,
// as libzip reads them. It reads a directory again for each end record that
// places it, and on past its size where its count of the bytes left wraps;
// sets aside room for the entries each end record declares before it checks
// them; checks each entry against its local header, merging the header's
// extra fields into the entry's one by one; and keeps the names in a table
// of its own, hashed by a fixed function, comparing each name with every one
// before it of its hash. Each is counted as libzip does it and held to a
// bound a workbook never nears, so that libzip's work stays within a second
// however a file chooses its end records, extra fields and names.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

// The most entries a package's directory may hold: room for a workbook of
// 10,000 sheets (an office suite's most), each with its relationship part,
// beside thousands of other parts. libzip reads this many in under a tenth
// of a second; named to fall in one chain of its table, each passed over by
// all after it, in half a second.
inline constexpr std::uint64_t kMaxPackageEntries = 24'576 / kFuzzingDivisor;
// The most bytes the names of those entries may take together: libzip holds
// each, and compares names of one hash byte by byte. A workbook of 10,000
// sheets names its parts in under 700 KB.
inline constexpr std::uint64_t kMaxPackageNameBytes = 2'097'152 / kFuzzingDivisor;
// The most entries libzip may set aside room for (32 bytes each), over every
// end record it tries: each record's declared count, which it takes before it
// checks it (65,535 at most, a zip64 record's as many as its directory's
// bytes could hold), and 65,536 more each time it reads an entry past that
// count. A workbook's one end record declares its own entries; this is room
// for four records declaring the most, 8 MB.
inline constexpr std::uint64_t kMaxPackageEntriesAllocated = 262'144 / kFuzzingDivisor;
// The most local headers libzip may read to check a directory's entries
// against: each entry's, for each directory it reads whole, and while none
// passes, those of the best one so far again for each further one. A
// workbook's one directory has its headers read once; this is room for
// twice.
inline constexpr std::uint64_t kMaxPackageHeadersChecked = 2 * kMaxPackageEntries;
// The most pairs of names that share one value of libzip's hash (in one
// directory, summed over the directories read): libzip compares each such
// name with every one before it. A workbook's names seldom share one, a few
// at a time; this is some 2,900 names of one hash, a tenth of a second of
// comparing at the most bytes of names, where the most entries of one hash
// took seconds.
inline constexpr std::uint64_t kMaxNamePairsOfOneHash = 4'194'304 / kFuzzingDivisor;
// The most extra fields libzip may take apart, each one allocated: those of
// each entry every time a directory is read, and those of the local header
// each entry refers to (an entry's header may be another's). Office suites
// and zip tools write up to a few for each entry.
inline constexpr std::uint64_t kMaxExtraFields = 2'097'152 / kFuzzingDivisor;
// The most comparisons libzip may make merging the local headers' extra
// fields into their entries': it looks each one up among those merged
// before it, so a header's fields cost the square of their count. A
// workbook's entries ask a few dozen at most; this is some 40 ms of merging.
inline constexpr std::uint64_t kMaxExtraFieldsCompared = 33'554'432 / kFuzzingDivisor;

// A package's entries as counted, and the entries walked to count them: for
// tests, which hold the walk to twice the count asked for, however many end
// records place directories; and the rest of libzip's work on them. Names
// are hashed while their bytes are within their bound, extra fields taken
// apart while theirs are: past it the package is refused whatever more
// they would find.
struct DirectoryCount {
  std::uint64_t entries = 0;
  std::uint64_t walked = 0;
  std::uint64_t nameBytes = 0;       // of the entries counted
  std::uint64_t allocated = 0;       // entries libzip sets aside room for
  std::uint64_t headersChecked = 0;  // local headers libzip reads to check the entries against
  std::uint64_t namePairs = 0;       // of names of one libzip hash, in each directory
  std::uint64_t extraFields = 0;
  std::uint64_t extraFieldsCompared = 0;
};

// The entries libzip could read from the directories of the package
// `content`, counted up to one past `most`: for every end record libzip could
// try (the package's last 64 KB hold them), the directory that it or its
// zip64 record places, walked entry by entry as libzip reads it, whatever
// count the records declare (some writers keep it modulo 65,536). libzip
// reads a directory once for each end record it tries, so its entries count
// once for each; where a directory lies before the package's last 64 KB,
// libzip reads on past its size as long as entries follow, and so does the
// count. Of the directories libzip can read whole, each after the first may
// make it check the headers of the best one before again: the most headers
// of any before count again for each.
DirectoryCount countDirectoryEntries(std::string_view content, std::uint64_t most);

// Throws WorkbookError for a package whose directories hold more than
// kMaxPackageEntries entries so counted, or ask room for more than
// kMaxPackageEntriesAllocated, or whose names take more than
// kMaxPackageNameBytes; a package past any other bound above is damaged.
void checkDirectoryEntries(const std::filesystem::path& file, std::string_view content);

}  // namespace qelm::platform::workbook::detail
