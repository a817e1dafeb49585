#pragma once
// Text is held as UTF-8 throughout the program. Files in the Windows code
// page (as office suites and editors on Windows save "CSV" unless told
// otherwise) are converted as they are read, and the writers check that
// what they write is UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform {

// The length (1 to 4) of the UTF-8 character that starts at `at`, or 0 when
// the bytes there are none: a stray continuation byte, an overlong form, a
// surrogate, a code past U+10FFFF or a sequence cut short.
std::size_t utf8CharLength(std::string_view text, std::size_t at);

// True when the whole text is UTF-8 (the empty text and plain ASCII are).
bool isUtf8(std::string_view text);

// The code of the UTF-8 character of `length` bytes (utf8CharLength) at `at`.
char32_t utf8CodeAt(std::string_view text, std::size_t at, std::size_t length);

// Appends the character as UTF-8; `code` is below 0x110000. A lone
// surrogate comes out as its three bytes, which isUtf8 refuses.
void appendUtf8(std::string& out, char32_t code);

// Appends UTF-16 code units as UTF-8, taken one at a time as a reader finds
// them (split across records, say): a surrogate pair as its character, a
// surrogate without its other half as U+FFFD, so that what comes out is
// always UTF-8. finish() ends the text.
class Utf16ToUtf8 {
 public:
  explicit Utf16ToUtf8(std::string& out) : out_(out) {}
  void add(char16_t unit) {
    if (high_ != 0 || (unit >= 0xD800 && unit < 0xE000))
      addSurrogate(unit);
    else if (unit < 0x80)
      out_ += static_cast<char>(unit);
    else
      appendUtf8(out_, unit);
  }
  void finish();

 private:
  void addSurrogate(char16_t unit);  // or a unit after a high surrogate

  std::string& out_;
  char16_t high_ = 0;  // a high surrogate waiting for its low one
};

// Text in the Windows code page 1252 as UTF-8: ASCII stays, 0xA0 to 0xFF are
// Latin-1, 0x80 to 0x9F the page's own signs (0x80 the euro sign). The five
// bytes the page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// control characters of the same number, as Windows converts them: no byte
// is lost.
std::string windows1252ToUtf8(std::string_view text);

// Text that is UTF-8 but for some bytes (a file written in UTF-8 with a
// character pasted from one in the Windows code page, or the reverse), as
// UTF-8: each well-formed UTF-8 sequence stays, every other byte is read as
// code page 1252 (windows1252ToUtf8).
std::string utf8WithWindows1252ToUtf8(std::string_view text);

// How the bytes of a text that is not UTF-16 stand for its characters.
enum class ByteEncoding {
  Utf8,                 // UTF-8 throughout
  Windows1252,          // code page 1252 throughout
  Utf8AmongWindows1252  // utf8WithWindows1252ToUtf8
};

// The encoding of a whole file's text (after any UTF-8 byte-order mark;
// `marked` when it had one), decided on all its evidence. UTF-8 throughout
// is UTF-8. Otherwise each UTF-8 sequence that words of the code page hardly
// form counts for UTF-8 (letters of other scripts and of Latin Extended,
// 3-4-byte sequences and pairs led by "Â" or "Ã", which the page forms only
// where UTF-8 was already misread, count twice; a sequence beside another)
// and each byte of no sequence for the page; a last character cut short
// counts for neither. An accented capital or "ß" before a sign that follows
// words ("ß²", "CAFÉ»", "É" and a no-break space), or a small one before
// two ("é…»"), is how the page forms UTF-8, and counts for neither. More
// for UTF-8, a tie, or a UTF-8 mark read sequence by sequence; otherwise
// the page.
ByteEncoding byteEncoding(std::string_view text, bool marked = false);

// The text as UTF-8, read in the given encoding.
std::string toUtf8(std::string_view text, ByteEncoding encoding);

// The order of the bytes of a 16-bit text unit.
enum class Utf16ByteOrder { LittleEndian, BigEndian };

// The byte order of a whole file saved as UTF-16 ("Unicode text"): a
// byte-order mark decides, whatever follows it, unless a NUL character does
// (two NUL bytes in a unit). Without a mark, text in the code page or in
// UTF-8 holds no NUL byte, and a file of even length is UTF-16 in the order
// whose units hold no NUL character and that either begins with an ASCII
// character with such NUL bytes beside at least every other character, or
// ends its lines with CR and LF characters rather than holding those bytes
// elsewhere (a text mostly of CJK or Cyrillic letters). Nothing for any
// other text: "a", NUL, "bc" ...
std::optional<Utf16ByteOrder> utf16TextByteOrder(std::string_view bytes);

// UTF-16 as UTF-8, without its byte-order mark: a surrogate pair is one
// character, and an unpaired surrogate (or an odd last byte) is U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, Utf16ByteOrder order);

}  // namespace qelm::platform
