#pragma once
// Text saved as UTF-16, as editors save "Unicode" text, read as the same
// text in UTF-8. Whether a file is UTF-16 is decided on the whole file
// (utf16TextByteOrder), alike for every reader of the program's text files.
#include <optional>
#include <string>
#include <string_view>

#include "platform/textfile/TextEncoding.h"

namespace qelm::platform {

// True when the text begins with the mark of UTF-16 (either byte order).
inline bool startsAsUtf16(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The text of a UTF-16 file after its mark, as UTF-8 (utf16ToUtf8 in the
// byte order of the mark): a surrogate without its pair, or an odd last
// byte, reads as U+FFFD.
inline std::string utf16ToUtf8(std::string_view bytes) {
  return utf16ToUtf8(bytes, bytes.starts_with("\xFF\xFE") ? Utf16ByteOrder::LittleEndian : Utf16ByteOrder::BigEndian);
}

// The byte order of a file of the program's own lines (numbers, names and
// line ends, all of them ASCII) saved as UTF-16: such a file holds NUL bytes,
// so "ÿþ" before text in the code page is no mark.
inline std::optional<Utf16ByteOrder> utf16LinesByteOrder(std::string_view bytes) {
  if (bytes.find('\0') == std::string_view::npos) return std::nullopt;
  return utf16TextByteOrder(bytes);
}

// A whole file's bytes as UTF-8 where they are UTF-16 lines; any other file's
// as they are.
inline std::string withUtf16AsUtf8(std::string bytes) {
  if (const auto order = utf16LinesByteOrder(bytes)) return utf16ToUtf8(bytes, *order);
  return bytes;
}

}  // namespace qelm::platform
