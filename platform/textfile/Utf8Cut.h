#pragma once
// Where a UTF-8 text may be cut to at most a number of bytes without cutting
// a character in two. Header only: the writer of whole files, which the
// toolbox shares, cuts names with it.
#include <cstddef>
#include <string_view>

namespace qelm::platform {

// The length of the longest start of `text` of at most `most` bytes that
// ends at a whole character.
inline std::size_t wholeCharactersWithin(std::string_view text, std::size_t most) {
  if (most >= text.size()) return text.size();
  std::size_t keep = most;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return keep;
}

}  // namespace qelm::platform
