#include "platform/workbook/XlsxEscapes.h"

#include <optional>

#include "platform/textfile/TextEncoding.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::size_t kEscapeLength = 7;  // "_xHHHH_"

std::optional<char32_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<char32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<char32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<char32_t>(c - 'a' + 10);
  return std::nullopt;
}

// The code of "_xHHHH" at `at` (the closing "_" not looked at).
std::optional<char32_t> escapeCodeAt(std::string_view text, std::size_t at) {
  if (at + kEscapeLength - 1 > text.size() || text[at] != '_' || text[at + 1] != 'x') return std::nullopt;
  char32_t code = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const auto digit = hexDigit(text[at + k]);
    if (!digit) return std::nullopt;
    code = code << 4 | *digit;
  }
  return code;
}

std::optional<char32_t> escapeAt(std::string_view text, std::size_t at) {
  if (at + kEscapeLength > text.size() || text[at + kEscapeLength - 1] != '_') return std::nullopt;
  return escapeCodeAt(text, at);
}

bool highSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool lowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// U+FFFE and U+FFFF in UTF-8: no XML character.
bool noncharacterAt(std::string_view text, std::size_t at) {
  return at + 3 <= text.size() && text[at] == '\xEF' && text[at + 1] == '\xBF' &&
         (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

// A character the file holds as an escape, by the library or by us.
bool writtenAsEscape(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return (byte >= 0x01 && byte < 0x20 && byte != '\t' && byte != '\n') || noncharacterAt(text, at);
}

// A typed "_" that would begin an escape in the file as written.
bool startsEscape(std::string_view text, std::size_t at) {
  if (!escapeCodeAt(text, at)) return false;
  const std::size_t end = at + kEscapeLength - 1;
  return end < text.size() && (text[end] == '_' || writtenAsEscape(text, end));
}

}  // namespace

void decodeXlsxEscapes(std::string& text, std::size_t from) {
  if (text.find("_x", from) == std::string::npos) return;
  std::size_t out = from;
  std::string decoded;
  for (std::size_t at = from; at < text.size();) {
    if (const auto code = escapeAt(text, at)) {
      std::size_t length = kEscapeLength;
      char32_t character = *code;
      if (highSurrogate(character)) {
        const auto low = escapeAt(text, at + kEscapeLength);
        character = low && lowSurrogate(*low) ? 0x10000 + ((character - 0xD800) << 10) + (*low - 0xDC00) : 0;
        length *= 2;
      }
      if (character != 0 && !lowSurrogate(character)) {
        decoded.clear();
        appendUtf8(decoded, character);  // at most 4 bytes for 7 or 14 read: never past `at`
        text.replace(out, decoded.size(), decoded);
        out += decoded.size();
        at += length;
        continue;
      }
    }
    text[out++] = text[at++];
  }
  text.resize(out);
}

std::string escapedForXlsx(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '_' && startsEscape(text, at)) {
      out += "_x005F_";
    } else if (noncharacterAt(text, at)) {
      out += text[at + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
      at += 2;
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace qelm::platform::workbook::detail
