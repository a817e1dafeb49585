// Names a file could choose to share one value of libstdc++'s std::hash of a
// string, a murmur-style hash of a fixed, public seed: what a table keyed so
// by what a file names would meet. For tests that show the readers do not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelm::platform::workbook::testing {

// `count` names of 16 bytes of one hash: the first 8 bytes of each counted
// up ("n0000000", "n0000001", ...), the second 8 solved from them by running
// the hash's mixing backwards, kept when `fits` admits each of their bytes.
inline std::vector<std::string> namesOfOneHash(std::size_t count, bool (*fits)(unsigned char)) {
  constexpr std::uint64_t kMul = 0xC6A4A7935BD1E995, kSeed = 0xC70F6907;
  std::uint64_t inverse = kMul;  // of kMul, modulo 2^64, by Newton's steps
  for (int k = 0; k < 5; ++k) inverse *= 2 - kMul * inverse;
  const auto mix = [](std::uint64_t v) { return v ^ v >> 47; };
  const auto step = [&](std::uint64_t state, std::uint64_t word) { return (state ^ mix(word * kMul) * kMul) * kMul; };
  const std::uint64_t start = kSeed ^ 16 * kMul, goal = 0x5EED;
  std::vector<std::string> names;
  for (std::uint64_t tried = 0; names.size() < count; ++tried) {
    char name[16];
    std::snprintf(name, sizeof name, "n%07llu", static_cast<unsigned long long>(tried));
    std::uint64_t first;
    std::memcpy(&first, name, 8);
    const std::uint64_t second = mix(((goal * inverse) ^ step(start, first)) * inverse) * inverse;
    std::memcpy(name + 8, &second, 8);
    bool fit = true;
    for (int k = 8; k < 16; ++k) fit = fit && fits(static_cast<unsigned char>(name[k]));
    if (fit) names.emplace_back(name, 16);
  }
  return names;
}

// `count` names of one value of the hash libzip keeps a package's entry names
// by (each byte added to 33 times the hash before): `prefix` and then a row of
// the two `blocks`, which must add alike, the k-th name the bits of k as those
// blocks. "aa" and "b@" add alike (97 * 33 + 97 = 98 * 33 + 64).
inline std::vector<std::string> namesOfOneZipHash(std::size_t count, const std::string& prefix = "",
                                                  const std::pair<std::string, std::string>& blocks = {"aa", "b@"}) {
  std::size_t bits = 1;
  while (bits < 64 && (std::size_t{1} << bits) < count) ++bits;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < count; ++k) {
    names.emplace_back(prefix);
    for (std::size_t b = 0; b < bits; ++b) names.back() += (k >> b & 1) ? blocks.second : blocks.first;
  }
  return names;
}

// Blocks of one byte that libzip, taking a name holding them as code page
// 437, converts to characters that add alike in UTF-8: 0x8E to U+00C4 (C3
// 84) and 0x9D to U+00A5 (C2 A5), 195 * 33 + 132 = 194 * 33 + 165; as stored
// they differ.
inline const std::pair<std::string, std::string> kBlocksAlikeFromCodePage437{"\x8E", "\x9D"};
// Blocks that add alike as stored (129 * 33 + 95 = 128 * 33 + 128), but not
// once converted from code page 437 (to C3 BC 5F and C3 87 C3 87).
inline const std::pair<std::string, std::string> kBlocksApartFromCodePage437{"\x81_", "\x80\x80"};

// The most names that share one hash in no more than `pairs` pairs of them.
inline std::size_t namesOfOneHashInPairs(std::uint64_t pairs) {
  std::size_t names = 1;
  while ((names + 1) * names / 2 <= pairs) ++names;
  return names;
}

// `count` names that fall in one chain of libzip's table of entry names,
// their hashes otherwise as they come: `prefix`, a number, and three
// characters from '0' to 'z' chosen so that the hash is 0 modulo
// 2^`tableBits` (the table's size; 32,768 for the most entries a package
// may hold).
inline std::vector<std::string> namesOfOneZipChain(std::size_t count, const std::string& prefix, unsigned tableBits) {
  const std::uint32_t mask = (std::uint32_t{1} << tableBits) - 1;
  const auto chained = [&](const std::string& base) -> std::optional<std::string> {
    std::uint32_t hash = 5381;
    for (const char c : base) hash = hash * 33 + static_cast<unsigned char>(c);
    for (char a = '0'; a <= 'z'; ++a)
      for (char b = '0'; b <= 'z'; ++b) {
        const std::uint32_t ab = (hash * 33 + static_cast<unsigned char>(a)) * 33 + static_cast<unsigned char>(b);
        const std::uint32_t c = (0u - ab * 33) & mask;
        if (c >= '0' && c <= 'z') return base + a + b + static_cast<char>(c);
      }
    return std::nullopt;
  };
  std::vector<std::string> names;
  for (std::size_t k = 0; names.size() < count; ++k)
    if (const auto name = chained(prefix + std::to_string(k))) names.push_back(*name);
  return names;
}

}  // namespace qelm::platform::workbook::testing
