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
// `marked` when it had one). UTF-8 throughout is UTF-8. Any other text is
// code page 1252, as office suites save "CSV" on Windows, unless its UTF-8
// sequences plainly outweigh its other bytes above ASCII: a file marked as
// UTF-8, or one holding more sequences that words in the code page never
// form than stray bytes. Two bytes of the page do form a sequence where a
// capital accented letter or "ß" comes before a sign of 0x80 to 0xBF ("ß“",
// "É:" with a no-break space, "ß²"), so only sequences of three or four bytes,
// and those of two that begin with "Â" or "Ã", count: no text of words puts a
// sign after those.
ByteEncoding byteEncoding(std::string_view text, bool marked = false);

// The text as UTF-8, read in the given encoding.
std::string toUtf8(std::string_view text, ByteEncoding encoding);

// The order of the bytes of a 16-bit text unit.
enum class Utf16ByteOrder { LittleEndian, BigEndian };

// The byte order of a whole file saved as UTF-16 ("Unicode text"), decided
// so that no text of the Windows code page or of UTF-8 is taken for it: a
// file of even length whose 16-bit units hold no NUL character and which
// either begins with a byte-order mark and holds a NUL byte after it (the
// high byte of a character below U+0100: a line end, a separator, a digit),
// or without a mark begins with an ASCII character and has such a NUL byte
// beside at least every other character through the file. Nothing for any
// other text: "ÿþ" opening a page-1252 file, "a", NUL, "bc" ...
std::optional<Utf16ByteOrder> utf16TextByteOrder(std::string_view bytes);

// UTF-16 as UTF-8, without its byte-order mark: a surrogate pair is one
// character, and an unpaired surrogate (or an odd last byte) is U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, Utf16ByteOrder order);

}  // namespace qelm::platform
