#include "platform/textfile/TextEncoding.h"

#include <array>
#include <cstdint>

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

namespace {

// The signs of code page 1252 that a text puts straight after a word:
// closing quotes and guillemets, the ellipsis, dashes, daggers, the per
// mille, copyright and registered marks, the no-break space, the soft
// hyphen, the acute, degree, micro and ordinal signs and the superscripts.
// A bit for each of 0x80 to 0xBF.
constexpr std::uint64_t kSignsAfterAWord = [] {
  std::uint64_t bits = 0;
  for (const unsigned byte : {0x85u, 0x86u, 0x87u, 0x89u, 0x8Bu, 0x91u, 0x92u, 0x93u, 0x94u, 0x96u, 0x97u, 0xA0u, 0xA9u,
                              0xAAu, 0xABu, 0xADu, 0xAEu, 0xB0u, 0xB2u, 0xB3u, 0xB4u, 0xB5u, 0xB9u, 0xBAu, 0xBBu})
    bits |= std::uint64_t{1} << (byte - 0x80);
  return bits;
}();

// True when the page's words form this UTF-8 sequence: an accented capital
// or "ß" (0xC4 to 0xDF) before such a sign ("ß²", "CAFÉ»"), an accented
// small letter (0xE0 to 0xEF, 0xF0 to 0xF4) before two or three of them
// ("perché…»"). "Â" and "Ã" before a sign, the start of UTF-8's own
// Latin-1 letters and signs, are none.
bool formsInThePage(std::string_view text, std::size_t at, std::size_t length) {
  if (byteAt(text, at) < 0xC4) return false;
  for (std::size_t k = 1; k < length; ++k)
    if ((kSignsAfterAWord >> (byteAt(text, at + k) - 0x80) & 1) == 0) return false;
  return true;
}

// The bytes from `at` to the end are the start of a UTF-8 sequence: the
// last character of a text cut at a byte count.
bool cutAtTheEnd(std::string_view text, std::size_t at) {
  unsigned low = 0, high = 0;
  const std::size_t length = sequenceLength(byteAt(text, at), low, high);
  if (length == 0 || at + length <= text.size()) return false;
  if (at + 1 < text.size() && (byteAt(text, at + 1) < low || byteAt(text, at + 1) > high)) return false;
  for (std::size_t k = at + 2; k < text.size(); ++k)
    if (!continuation(byteAt(text, k))) return false;
  return true;
}

// Pairs led by "Â" or "Ã" (UTF-8's own Latin-1 letters and signs) and
// sequences of three or four bytes form in the page only where UTF-8 was
// already misread: they count twice.
std::size_t weight(std::string_view text, std::size_t at, std::size_t length) {
  return length > 2 || byteAt(text, at) < 0xC4 ? 2 : 1;
}

}  // namespace

// Every UTF-8 sequence that words of the page hardly form counts for UTF-8:
// letters of other scripts and of Latin Extended, 3-4-byte sequences, pairs
// led by "Â" or "Ã", and any sequence beside another (a run of non-ASCII
// characters, which the page forms only as letter, sign, letter, sign).
// Every byte of no sequence counts for the page, but for a last character
// cut short. A tie reads sequence by sequence.
ByteEncoding byteEncoding(std::string_view text, bool marked) {
  std::size_t utf8 = 0, stray = 0;
  bool cut = false, afterSequence = false, uncounted = false;  // the sequence before, formed in the page
  for (std::size_t at = 0; at < text.size();) {
    if (byteAt(text, at) < 0x80) {
      afterSequence = uncounted = false;
      ++at;
      continue;
    }
    const std::size_t length = utf8CharLength(text, at);
    if (length == 0) {
      cut = cutAtTheEnd(text, at);
      if (cut) break;
      ++stray;
      afterSequence = uncounted = false;
      ++at;
      continue;
    }
    const bool page = formsInThePage(text, at, length);
    if (afterSequence)
      utf8 += weight(text, at, length) + (uncounted ? 1 : 0), uncounted = false;
    else if (page)
      uncounted = true;
    else
      utf8 += weight(text, at, length);
    afterSequence = true;
    at += length;
  }
  if (stray == 0 && !cut) return ByteEncoding::Utf8;
  return marked || (utf8 > 0 && utf8 >= stray) ? ByteEncoding::Utf8AmongWindows1252 : ByteEncoding::Windows1252;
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
  std::size_t lineEnds = 0;           // narrow units that are CR or LF
  std::size_t otherLineEndBytes = 0;  // CR or LF bytes in other units
  bool nulUnit = false;               // both bytes NUL
  bool asciiFirst = false;            // the first unit an ASCII character
};

bool lineEndByte(char byte) { return byte == '\r' || byte == '\n'; }

NulBytes nulBytes(std::string_view bytes, Utf16ByteOrder order) {
  NulBytes counts;
  const std::size_t high = order == Utf16ByteOrder::LittleEndian ? 1 : 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const char highByte = bytes[at + high], lowByte = bytes[at + 1 - high];
    const bool narrow = highByte == '\0' && lowByte != '\0';
    ++counts.units;
    counts.nulUnit = counts.nulUnit || (highByte == '\0' && lowByte == '\0');
    counts.narrow += narrow;
    counts.lineEnds += narrow && lineEndByte(lowByte);
    counts.otherLineEndBytes += narrow ? 0 : lineEndByte(highByte) + lineEndByte(lowByte);
  }
  counts.asciiFirst = bytes.size() >= 2 && bytes[high] == '\0' && byteAt(bytes, 1 - high) - 1 < 0x7F;
  return counts;
}

// Without a mark, text in the code page or in UTF-8 holds no NUL byte,
// while UTF-16 holds one in each character below U+0100. A file reads as
// UTF-16 in an order whose units hold no NUL character and either begin
// with an ASCII character, such characters being at least every other one,
// or end their lines as UTF-16 does: more CRs and LFs as characters than
// as bytes of other units (a text mostly of CJK or Cyrillic letters).
bool readsAsUnmarkedUtf16(std::string_view bytes, Utf16ByteOrder order) {
  const NulBytes counts = nulBytes(bytes, order);
  if (counts.nulUnit || counts.narrow == 0) return false;
  return (counts.asciiFirst && counts.narrow * 2 >= counts.units) || counts.lineEnds > counts.otherLineEndBytes;
}

}  // namespace

std::optional<Utf16ByteOrder> utf16TextByteOrder(std::string_view bytes) {
  using enum Utf16ByteOrder;
  // A mark decides, whatever characters follow, but for a NUL character,
  // which no text holds.
  for (const Utf16ByteOrder order : {LittleEndian, BigEndian})
    if (bytes.starts_with(utf16Mark(order)))
      return nulBytes(bytes.substr(2), order).nulUnit ? std::nullopt : std::optional(order);
  // Without one, only NUL bytes tell UTF-16: most texts are judged by a
  // search for one.
  if (bytes.size() % 2 != 0 || bytes.find('\0') == std::string_view::npos) return std::nullopt;
  const bool little = readsAsUnmarkedUtf16(bytes, LittleEndian), big = readsAsUnmarkedUtf16(bytes, BigEndian);
  if (little == big) return std::nullopt;
  return little ? LittleEndian : BigEndian;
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
