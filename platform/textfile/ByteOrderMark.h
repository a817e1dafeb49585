#pragma once
// The mark of UTF-8 that some editors put at the start of a text file. The
// program's readers skip it there, so a file saved by such an editor reads
// as the program wrote it; anywhere else the bytes are a value's own.
#include <string_view>

namespace qelm::platform {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without the mark it begins with, if it begins with one.
constexpr std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

}  // namespace qelm::platform
