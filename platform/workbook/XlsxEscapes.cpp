#include "platform/workbook/XlsxEscapes.h"

#include <optional>

#include "platform/textfile/TextEncoding.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::size_t kMaxEscapeDigits = 4;

std::optional<char32_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<char32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<char32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<char32_t>(c - 'a' + 10);
  return std::nullopt;
}

struct Escape {
  char32_t code;
  std::size_t end;  // just past the digits, or past the closing "_"
};

// "_x" and one to four hex digits at `at` (what follows not looked at).
std::optional<Escape> escapeDigitsAt(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || text[at] != '_' || text[at + 1] != 'x') return std::nullopt;
  char32_t code = 0;
  std::size_t end = at + 2;
  for (; end < text.size() && end < at + 2 + kMaxEscapeDigits; ++end) {
    const auto digit = hexDigit(text[end]);
    if (!digit) break;
    code = code << 4 | *digit;
  }
  if (end == at + 2) return std::nullopt;
  return Escape{code, end};
}

std::optional<Escape> escapeAt(std::string_view text, std::size_t at) {
  const auto digits = escapeDigitsAt(text, at);
  if (!digits || digits->end >= text.size() || text[digits->end] != '_') return std::nullopt;
  return Escape{digits->code, digits->end + 1};
}

bool highSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool lowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters writers escape, and so the only escapes office suites
// decode; a pair of surrogates is decoded whole, past U+FFFF.
bool writersEscape(char32_t c) { return (c >= 0x01 && c < 0x20) || c == 0x5F || c == 0xFFFE || c >= 0xFFFF; }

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

// A typed "_" that begins an escape in the file as written, whether readers
// decode it or not (office suites escape it alike).
bool startsEscape(std::string_view text, std::size_t at) {
  const auto digits = escapeDigitsAt(text, at);
  return digits && digits->end < text.size() && (text[digits->end] == '_' || writtenAsEscape(text, digits->end));
}

}  // namespace

void decodeXlsxEscapes(std::string& text, std::size_t from) {
  if (text.find("_x", from) == std::string::npos) return;
  std::size_t out = from;
  std::string decoded;
  for (std::size_t at = from; at < text.size();) {
    if (const auto escape = escapeAt(text, at)) {
      char32_t character = escape->code;
      std::size_t end = escape->end;
      if (highSurrogate(character)) {
        const auto low = escapeAt(text, end);
        const bool paired = low && lowSurrogate(low->code);
        character = paired ? 0x10000 + ((character - 0xD800) << 10) + (low->code - 0xDC00) : 0;
        if (paired) end = low->end;
      }
      if (writersEscape(character)) {
        decoded.clear();
        appendUtf8(decoded, character);  // at most 4 bytes for 4 or more read: never past `at`
        text.replace(out, decoded.size(), decoded);
        out += decoded.size();
        at = end;
        continue;
      }
      // Kept as typed, and whole: its closing "_" opens no escape.
      while (at < escape->end) text[out++] = text[at++];
      continue;
    }
    text[out++] = text[at++];
  }
  text.resize(out);
}

void decodeXlsxFormulaEscapes(std::string& formula) {
  if (formula.find("_x") == std::string::npos) return;
  std::string out;
  out.reserve(formula.size());
  for (std::size_t at = 0; at < formula.size();) {
    if (formula[at] != '"') {
      out += formula[at++];
      continue;
    }
    // A string constant, a doubled quote standing for one within it.
    std::size_t end = at + 1;
    while (end < formula.size() && (formula[end] != '"' || (end + 1 < formula.size() && formula[end + 1] == '"')))
      end += formula[end] == '"' ? 2 : 1;
    const std::size_t constant = out.size() + 1;
    out.append(formula, at, end - at);
    decodeXlsxEscapes(out, constant);
    if (end < formula.size()) out += '"';
    at = end + 1;
  }
  formula = std::move(out);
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
