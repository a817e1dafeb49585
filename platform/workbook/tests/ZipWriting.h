#pragma once

// Zip archives written for tests.

#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/workbook/LittleEndian.h"

namespace qelm::platform::workbook::testing {

// A zip archive of the given entries (name, content), stored uncompressed.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  using detail::put16;
  using detail::put32;
  std::string out, directory;
  const auto header = [](std::string& s, const std::string& name, const std::string& data, std::uint32_t crc) {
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
  };
  for (const auto& [name, data] : entries) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034b50);
    header(out, name, data, crc);
    out += name;
    out += data;
    put32(directory, 0x02014b50);
    put16(directory, 20);  // made by
    header(directory, name, data, crc);
    for (int k = 0; k < 3; ++k) put16(directory, 0);  // comment length, disk number, internal attributes
    put32(directory, 0);                              // external attributes
    put32(directory, offset);
    directory += name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put32(out, 0);
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

}  // namespace qelm::platform::workbook::testing
