#include "platform/textfile/TextEncoding.h"

#include <array>

namespace qelm::platform {

namespace {

unsigned byteAt(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

bool continuation(unsigned byte) { return (byte & 0xC0) == 0x80; }

// Unicode's table of well-formed sequences: the second byte's range depends
// on the first, which rules out overlong forms, surrogates and codes past
// U+10FFFF.
std::size_t sequenceLength(unsigned first, unsigned& low, unsigned& high) {
  low = 0x80, high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) {
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
    return 3;
  }
  if (first >= 0xF0 && first <= 0xF4) {
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

// Code page 1252 from 0x80 to 0x9F; the unassigned bytes keep their number.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte of code page 1252 as UTF-8.
void appendWindows1252(std::string& out, unsigned byte) {
  if (byte < 0x80)
    out += static_cast<char>(byte);
  else
    appendUtf8(out, byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
}

}  // namespace

std::size_t utf8CharLength(std::string_view text, std::size_t at) {
  const unsigned first = byteAt(text, at);
  if (first < 0x80) return 1;
  if (at + 1 >= text.size()) return 0;
  unsigned low = 0, high = 0;
  const std::size_t length = sequenceLength(first, low, high);
  if (length == 0 || at + length > text.size()) return 0;
  const unsigned second = byteAt(text, at + 1);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!continuation(byteAt(text, at + k))) return 0;
  return length;
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // A run of ASCII, the common case, a byte at a time without the table.
    if (byteAt(text, at) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8CharLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

char32_t utf8CodeAt(std::string_view text, std::size_t at, std::size_t length) {
  static constexpr unsigned kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = byteAt(text, at) & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) code = code << 6 | (byteAt(text, at + k) & 0x3F);
  return code;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void Utf16ToUtf8::addSurrogate(char16_t unit) {
  const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
  if (low && high_) {
    appendUtf8(out_, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00));
    high_ = 0;
    return;
  }
  finish();
  if (high)
    high_ = unit;
  else
    appendUtf8(out_, low ? 0xFFFD : unit);
}

void Utf16ToUtf8::finish() {
  if (high_) appendUtf8(out_, 0xFFFD);
  high_ = 0;
}

std::string windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) appendWindows1252(out, byteAt(text, at));
  return out;
}

std::string utf8WithWindows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8CharLength(text, at);
    if (length != 0) {
      out.append(text, at, length);
      at += length;
    } else {
      appendWindows1252(out, byteAt(text, at++));
    }
  }
  return out;
}

ByteEncoding byteEncoding(std::string_view text, bool marked) {
  std::size_t foreign = 0, stray = 0;  // sequences no page-1252 word forms; bytes of no sequence
  for (std::size_t at = 0; at < text.size();) {
    const unsigned first = byteAt(text, at);
    const std::size_t length = first < 0x80 ? 1 : utf8CharLength(text, at);
    if (length == 0) ++stray;
    if (length > 2 || (length == 2 && first <= 0xC3)) ++foreign;
    at += length == 0 ? 1 : length;
  }
  if (stray == 0) return ByteEncoding::Utf8;
  return marked || foreign > stray ? ByteEncoding::Utf8AmongWindows1252 : ByteEncoding::Windows1252;
}

std::string toUtf8(std::string_view text, ByteEncoding encoding) {
  switch (encoding) {
    case ByteEncoding::Windows1252:
      return windows1252ToUtf8(text);
    case ByteEncoding::Utf8AmongWindows1252:
      return utf8WithWindows1252ToUtf8(text);
    case ByteEncoding::Utf8:
      break;
  }
  return std::string(text);
}

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

char16_t unitAt(std::string_view bytes, std::size_t at, Utf16ByteOrder order) {
  const unsigned first = byteAt(bytes, at), second = byteAt(bytes, at + 1);
  return static_cast<char16_t>(order == Utf16ByteOrder::LittleEndian ? second << 8 | first : first << 8 | second);
}

std::string_view utf16Mark(Utf16ByteOrder order) {
  return order == Utf16ByteOrder::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
}

// How the units of a UTF-16 text in the given order hold NUL bytes.
struct NulBytes {
  std::size_t units = 0, narrow = 0;  // narrow: a NUL high byte beside a character below U+0100
  bool nulUnit = false;               // both bytes NUL
};

NulBytes nulBytes(std::string_view bytes, Utf16ByteOrder order) {
  NulBytes counts;
  const std::size_t high = order == Utf16ByteOrder::LittleEndian ? 1 : 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const bool highNul = bytes[at + high] == '\0', lowNul = bytes[at + 1 - high] == '\0';
    ++counts.units;
    counts.nulUnit = counts.nulUnit || (highNul && lowNul);
    counts.narrow += highNul && !lowNul;
  }
  return counts;
}

// After a mark, a NUL byte of a character below U+0100 tells UTF-16 from
// text in the code page, which holds none.
bool readsAsMarkedUtf16(std::string_view afterMark, Utf16ByteOrder order) {
  const NulBytes counts = nulBytes(afterMark, order);
  return !counts.nulUnit && (counts.units == 0 || counts.narrow > 0);
}

// Without one, such characters are at least every other one.
bool readsAsUnmarkedUtf16(std::string_view bytes, Utf16ByteOrder order) {
  const NulBytes counts = nulBytes(bytes, order);
  return !counts.nulUnit && counts.narrow * 2 >= counts.units;
}

}  // namespace

std::optional<Utf16ByteOrder> utf16TextByteOrder(std::string_view bytes) {
  using enum Utf16ByteOrder;
  if (bytes.size() % 2 != 0 || bytes.empty()) return std::nullopt;
  for (const Utf16ByteOrder order : {LittleEndian, BigEndian})
    if (bytes.starts_with(utf16Mark(order)))
      return readsAsMarkedUtf16(bytes.substr(2), order) ? std::optional(order) : std::nullopt;
  // Without a mark, the first character is ASCII: its NUL byte says the order.
  const Utf16ByteOrder order = bytes[0] == '\0' ? BigEndian : LittleEndian;
  const std::size_t low = order == LittleEndian ? 0 : 1;
  const unsigned first = byteAt(bytes, low), high = byteAt(bytes, 1 - low);
  if (high != 0 || first == 0 || first >= 0x80 || !readsAsUnmarkedUtf16(bytes, order)) return std::nullopt;
  return order;
}

std::string utf16ToUtf8(std::string_view bytes, Utf16ByteOrder order) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  Utf16ToUtf8 text(out);
  std::size_t at = bytes.starts_with(utf16Mark(order)) ? 2 : 0;
  for (; at + 1 < bytes.size(); at += 2) text.add(unitAt(bytes, at, order));
  text.finish();
  if (at < bytes.size()) appendUtf8(out, kReplacementCharacter);
  return out;
}

}  // namespace qelm::platform
