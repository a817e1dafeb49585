// Zip archives written for tests and benchmarks: whole, of stored entries,
// for small hand-written packages; or deflated to a file, an entry's content
// coming in pieces, so a part of hundreds of megabytes is never held.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::testing {

// The fields a stored entry's local header and its directory entry share,
// from the version needed to the extra field's length.
inline void storedEntryFields(std::string& s, std::string_view name, std::string_view data, std::size_t extraBytes) {
  using detail::put16;
  using detail::put32;
  put16(s, 20);    // version needed
  put16(s, 0);     // flags
  put16(s, 0);     // stored
  put16(s, 0);     // time
  put16(s, 0x21);  // date: 1980-01-01
  put32(s, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                              static_cast<uInt>(data.size()))));
  put32(s, static_cast<std::uint32_t>(data.size()));
  put32(s, static_cast<std::uint32_t>(data.size()));
  put16(s, static_cast<std::uint16_t>(name.size()));
  put16(s, static_cast<std::uint16_t>(extraBytes));
}

// A stored entry's local header with its name, extra field and data.
inline std::string localHeader(std::string_view name, std::string_view data, std::string_view extra = "") {
  std::string out;
  detail::put32(out, 0x04034b50);
  storedEntryFields(out, name, data, extra.size());
  return out.append(name).append(extra).append(data);
}

// A stored entry's directory entry, its local header at `offset`.
inline std::string directoryEntry(std::string_view name, std::string_view data, std::uint32_t offset,
                                  std::string_view extra = "") {
  using detail::put16;
  using detail::put32;
  std::string out;
  put32(out, 0x02014b50);
  put16(out, 20);  // made by
  storedEntryFields(out, name, data, extra.size());
  put16(out, 0);  // comment length
  put16(out, 0);  // disk number
  put16(out, 0);  // internal attributes
  put32(out, 0);  // external attributes
  put32(out, offset);
  return out.append(name).append(extra);
}

// An end record declaring `entries`, its directory of `size` bytes at
// `offset`, a comment of `commentBytes` to follow.
inline std::string endRecord(std::uint16_t entries, std::uint32_t size, std::uint32_t offset,
                             std::uint16_t commentBytes = 0) {
  using detail::put16;
  using detail::put32;
  std::string out;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, entries);
  put16(out, entries);
  put32(out, size);
  put32(out, offset);
  put16(out, commentBytes);
  return out;
}

// End records one after another, each the comment of the one before (its
// comment's length the bytes after it), as a file can repeat a package's
// end; of each of `records`, the first 20 bytes.
inline std::string endRecordsNested(const std::vector<std::string>& records) {
  std::string out;
  for (std::size_t k = 0; k < records.size(); ++k) {
    out += records[k].substr(0, 20);
    detail::put16(out, static_cast<std::uint16_t>((records.size() - 1 - k) * 22));
  }
  return out;
}

// An extra field of `count` empty records, their ids counted up from `first`.
inline std::string emptyExtraFields(std::size_t count, std::uint16_t first) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) {
    detail::put16(out, static_cast<std::uint16_t>(first + k));
    detail::put16(out, 0);
  }
  return out;
}

// A zip archive of the given entries (name, content), stored uncompressed.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, directory;
  for (const auto& [name, data] : entries) {
    directory += directoryEntry(name, data, static_cast<std::uint32_t>(out.size()));
    out += localHeader(name, data);
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  return out + directory +
         endRecord(static_cast<std::uint16_t>(entries.size()), static_cast<std::uint32_t>(directory.size()),
                   directoryOffset);
}

// Where a part's content goes, piece by piece.
using PieceSink = std::function<void(std::string_view)>;
// What writes a part's content, in pieces, to the sink it is given.
using PieceWriter = std::function<void(const PieceSink&)>;

// A zip archive whose entries are deflated as spreadsheet programs write
// them; an entry's content comes in pieces from `write`, so a part of
// gigabytes is never held. The archive is complete when the writer goes.
// An .ods's "mimetype" entry may be deflated too: the reader takes it as any
// other entry.
class DeflatedZip {
 public:
  // `level`: zlib's, from Z_BEST_SPEED to Z_BEST_COMPRESSION. The fastest
  // saves a third of the time on a sheet filled to the last row, for a file
  // a few percent larger.
  explicit DeflatedZip(const std::filesystem::path& file, int level = Z_BEST_COMPRESSION)
      : out_(file, std::ios::binary), level_(level) {}
  DeflatedZip(const DeflatedZip&) = delete;
  DeflatedZip& operator=(const DeflatedZip&) = delete;

  void add(const std::string& name, const PieceWriter& write) {
    using detail::put16;
    using detail::put32;
    z_stream z{};
    deflateInit2(&z, level_, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string compressed, pending, out(1 << 16, '\0');
    std::uint32_t crc = ::crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    const auto pump = [&](std::string_view piece, int flush) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      z.avail_in = static_cast<uInt>(piece.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        compressed.append(out.data(), out.size() - z.avail_out);
      } while (z.avail_out == 0);
    };
    // Rows come a few hundred bytes at a time: deflated a megabyte at a time.
    constexpr std::size_t kBatch = 1 << 20;
    write([&](std::string_view piece) {
      crc = ::crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
      size += piece.size();
      pending += piece;
      if (pending.size() < kBatch) return;
      pump(pending, Z_NO_FLUSH);
      pending.clear();
    });
    pump(pending, Z_FINISH);
    deflateEnd(&z);
    const auto offset = static_cast<std::uint32_t>(written_);
    std::string local;
    put32(local, 0x04034b50);
    header(local, name, crc, compressed.size(), size);
    emit(local + name + compressed);
    put32(directory_, 0x02014b50);
    put16(directory_, 20);
    header(directory_, name, crc, compressed.size(), size);
    for (int k = 0; k < 3; ++k) put16(directory_, 0);  // comment, disk, internal attributes
    put32(directory_, 0);                              // external attributes
    put32(directory_, offset);
    directory_ += name;
    ++count_;
  }

  void add(const std::string& name, const std::string& content) {
    add(name, [&](const PieceSink& write) { write(content); });
  }

  ~DeflatedZip() {
    using detail::put16;
    using detail::put32;
    const auto at = static_cast<std::uint32_t>(written_);
    std::string end;
    put32(end, 0x06054b50);
    put32(end, 0);
    put16(end, static_cast<std::uint16_t>(count_));
    put16(end, static_cast<std::uint16_t>(count_));
    put32(end, static_cast<std::uint32_t>(directory_.size()));
    put32(end, at);
    put16(end, 0);
    emit(directory_ + end);
  }

 private:
  static void header(std::string& s, const std::string& name, std::uint32_t crc, std::uint64_t stored,
                     std::uint64_t size) {
    using detail::put16;
    using detail::put32;
    put16(s, 20);
    put16(s, 0);
    put16(s, 8);  // deflated
    put16(s, 0);
    put16(s, 0x21);
    put32(s, crc);
    put32(s, static_cast<std::uint32_t>(stored));
    put32(s, static_cast<std::uint32_t>(size));
    put16(s, static_cast<std::uint16_t>(name.size()));
    put16(s, 0);
  }
  void emit(const std::string& bytes) {
    out_ << bytes;
    written_ += bytes.size();
  }

  std::ofstream out_;
  int level_;
  std::string directory_;
  std::size_t written_ = 0, count_ = 0;
};

}  // namespace qelm::platform::workbook::testing
