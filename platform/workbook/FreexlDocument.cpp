/*
 * Builds a compound document around a single stream. DocumentLayout sizes the FAT and DIFAT so
 * they cover themselves, the one directory sector and the stream, and `header` writes the header
 * that names them. compoundDocument then writes the FAT, the DIFAT, the directory and the stream,
 * in that order, as consecutive sectors with every chain running straight to the next sector.
 * freexlDocument first patches a copy of the stream with the BIFF helpers.
 */
#include "platform/workbook/FreexlDocument.h"

#include <cstdint>
#include <vector>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kPerFatSector = kSectorSize / 4;
// The last slot of each DIFAT sector links to the next DIFAT sector, so it lists one FAT sector
// fewer.
constexpr std::size_t kPerDifatSector = kPerFatSector - 1;
constexpr std::uint32_t kFatSectorMark = 0xFFFFFFFD, kDifatSectorMark = 0xFFFFFFFC;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr unsigned char kBlack = 1;

// Rounds up; 0 bytes gives 0 sectors, hence the stream's floor of one sector.
std::size_t sectorsFor(std::size_t bytes, std::size_t per) { return (bytes + per - 1) / per; }

// The sectors in their order: the FAT, the DIFAT (for more FAT sectors than
// the header lists), the directory, the stream.
struct DocumentLayout {
  // A larger FAT may need DIFAT sectors, which need FAT entries of their own, so the counts are
  // recomputed until neither changes. For a one-sector stream, when the header's entries suffice:
  // the first pass gives fat 1, and the second gives 1 again, which stops the loop.
  explicit DocumentLayout(std::size_t streamBytes)
      : stream(std::max<std::size_t>(1, sectorsFor(streamBytes, kSectorSize))) {
    for (;;) {
      const std::size_t fatFor = sectorsFor(fat + difat + 1 + stream, kPerFatSector);
      const std::size_t difatFor =
          fatFor > kHeaderDifatEntries ? sectorsFor(fatFor - kHeaderDifatEntries, kPerDifatSector) : 0;
      if (fatFor == fat && difatFor == difat) break;
      fat = fatFor;
      difat = difatFor;
    }
  }
  std::size_t fat = 0, difat = 0, stream;
  std::uint32_t firstDifat() const { return static_cast<std::uint32_t>(fat); }
  std::uint32_t directory() const { return static_cast<std::uint32_t>(fat + difat); }
  std::uint32_t firstStream() const { return directory() + 1; }
};

// Writes a 128-byte entry; the name is widened by putting a zero byte after each character.
std::string directoryEntry(std::string_view name, unsigned char kind, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size) {
  std::string e;
  for (const char c : name) e += {c, '\0'};
  e.resize(64, '\0');
  // Byte length including the terminator: "Root Entry" gives 22; an unnamed entry gives 0.
  put16(e, static_cast<std::uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
  e += static_cast<char>(kind);
  // Entries of kind 0 are unused and get colour 0.
  e += static_cast<char>(kind == 0 ? 0 : kBlack);
  put32(e, kNoEntry);  // left sibling
  put32(e, kNoEntry);  // right sibling
  put32(e, child);
  e.append(16 + 4 + 16, '\0');  // class, state bits, times
  put32(e, start);
  put32(e, size);
  put32(e, 0);
  return e;
}

std::string header(const DocumentLayout& layout) {
  std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  out.append(16, '\0');
  for (const unsigned v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u}) put16(out, static_cast<std::uint16_t>(v));
  out.append(6, '\0');
  // No mini stream, and a cut-off of 0, so that a stream of any size is
  // read from the FAT.
  for (const std::uint32_t v :
       {0u, static_cast<std::uint32_t>(layout.fat), layout.directory(), 0u, 0u, kEndOfChain, 0u,
        layout.difat ? layout.firstDifat() : kEndOfChain, static_cast<std::uint32_t>(layout.difat)})
    put32(out, v);
  // The FAT sectors are sectors 0 to fat-1, so the header lists their indices directly.
  for (std::size_t k = 0; k < kHeaderDifatEntries; ++k)
    put32(out, k < layout.fat ? static_cast<std::uint32_t>(k) : kUnusedSector);
  return out;
}

}  // namespace

std::string compoundDocument(std::string_view stream, std::string_view name) {
  const DocumentLayout layout(stream.size());
  const std::size_t sectors = layout.fat + layout.difat + 1 + layout.stream;
  std::string out = header(layout);
  out.reserve(kHeaderSize + sectors * kSectorSize);
  std::vector<std::uint32_t> fat(layout.fat * kPerFatSector, kUnusedSector);
  // Each FAT and DIFAT sector is marked in the FAT as such rather than chained.
  for (std::size_t k = 0; k < layout.fat; ++k) fat[k] = kFatSectorMark;
  for (std::size_t k = 0; k < layout.difat; ++k) fat[layout.fat + k] = kDifatSectorMark;
  fat[layout.directory()] = kEndOfChain;
  for (std::size_t k = 0; k < layout.stream; ++k)
    fat[layout.firstStream() + k] =
        k + 1 < layout.stream ? layout.firstStream() + static_cast<std::uint32_t>(k) + 1 : kEndOfChain;
  for (const std::uint32_t v : fat) put32(out, v);
  for (std::size_t d = 0; d < layout.difat; ++d) {
    for (std::size_t i = 0; i < kPerDifatSector; ++i) {
      // Carries on the FAT sector numbering past the entries the header holds.
      const std::size_t k = kHeaderDifatEntries + d * kPerDifatSector + i;
      put32(out, k < layout.fat ? static_cast<std::uint32_t>(k) : kUnusedSector);
    }
    put32(out, d + 1 < layout.difat ? layout.firstDifat() + static_cast<std::uint32_t>(d) + 1 : kEndOfChain);
  }
  // The root holds no stream of its own; its child, entry 1, is the stream entry written next.
  out += directoryEntry("Root Entry", kStorageRoot, 1, kEndOfChain, 0);
  out += directoryEntry(name, kStreamEntry, kNoEntry, layout.firstStream(), static_cast<std::uint32_t>(stream.size()));
  // Two unused entries fill the directory sector to four entries.
  for (int k = 0; k < 2; ++k) out += directoryEntry("", 0, kNoEntry, 0, 0);
  out += stream;
  // Zero-pads the last stream sector so the file ends on a sector boundary.
  out.resize(kHeaderSize + sectors * kSectorSize, '\0');
  return out;
}

std::string freexlDocument(std::string_view stream, std::string_view name) {
  std::string changed(stream);
  // Writes the two-byte format index little-endian at each place.
  for (const std::size_t place : biffNumberFormatPlaces(stream)) {
    changed[place] = static_cast<char>(kNoFormat & 0xFF);
    changed[place + 1] = static_cast<char>(kNoFormat >> 8);
  }
  // The check reads the unchanged `stream`, while the changes go to `changed`.
  if (biffSharedTextsLeftToTheReader(stream)) biffHideSharedTexts(changed);
  biffReplaceUnpairedSurrogates(changed);
  return compoundDocument(changed, name);
}

}  // namespace qelm::platform::workbook::detail
