#pragma once
// Text saved as UTF-16 with its mark, as editors save "Unicode" text, read
// as the same text in UTF-8. Without a mark a file is not taken for UTF-16.
#include <string>
#include <string_view>

namespace qelm::platform {

// True when the text begins with the mark of UTF-16 (either byte order).
inline bool startsAsUtf16(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The text of a UTF-16 file after its mark, as UTF-8: a surrogate without
// its pair, or an odd last byte, reads as U+FFFD.
inline std::string utf16ToUtf8(std::string_view bytes) {
  const bool little = bytes.starts_with("\xFF\xFE");
  std::string out;
  out.reserve(bytes.size());
  const auto unitAt = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return little ? a | (b << 8) : (a << 8) | b;
  };
  const auto put = [&](char32_t code) {
    const auto add = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
      add(code);
    } else if (code < 0x800) {
      add(0xC0 | (code >> 6));
      add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      add(0xE0 | (code >> 12));
      add(0x80 | ((code >> 6) & 0x3F));
      add(0x80 | (code & 0x3F));
    } else {
      add(0xF0 | (code >> 18));
      add(0x80 | ((code >> 12) & 0x3F));
      add(0x80 | ((code >> 6) & 0x3F));
      add(0x80 | (code & 0x3F));
    }
  };
  std::size_t at = 2;
  for (; at + 1 < bytes.size(); at += 2) {
    char32_t code = unitAt(at);
    if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() && unitAt(at + 2) >= 0xDC00 &&
        unitAt(at + 2) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00);
      at += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    put(code);
  }
  if (at < bytes.size()) put(0xFFFD);
  return out;
}

}  // namespace qelm::platform
