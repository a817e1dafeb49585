// How the toolbox reads its text files line by line, shared with the console
// driver, which reads its parameter files and the head of a sample file the
// same way. Header only: the driver links the library's exports, not its
// insides.
//
// Numbers are read in the classic "C" notation whatever the user's locale; a
// UTF-8 byte-order mark before the first line, as some editors save it, is
// skipped, and a file that begins with the mark of UTF-16 (an editor's
// "Unicode" text) is read as the same text in UTF-8. A line ends at its LF,
// and every CR before the LF belongs to the end: a line ended twice over (CR
// CR LF, as a second conversion to CR LF leaves it) gives the same text, and
// no text read keeps a CR at its end that its next writing would lose. A CR
// inside a line stays, unless the file's first line ends in a CR alone and
// its first block holds no LF (lines as editors of old Macintosh text save
// them): then every CR ends a line, and an LF just after one belongs to it,
// as in every text file the program reads (platform/textfile/LineEnds.h).
#pragma once

#include "platform/textfile/LineEnds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace pelmux {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a text file as its lines are read: its marks of UTF-8 or
// UTF-16 dropped, UTF-16 given as UTF-8 (a surrogate without its pair, or an
// odd last byte, as U+FFFD), and a file of CR line ends given with LF ones.
// The file's first line end decides: a CR, or a run of them, that no LF
// follows, with no LF anywhere in the block read with it, makes every CR a
// line end (an LF just after one belongs to it); every other file is given
// as it stands. It holds a block of the file at a time (the rest of a pipe
// whole, once a count is checked against it).
class TextFileBuffer : public std::streambuf {
 public:
  bool open(const char *fileName) {
    if (!fileName || !file_.open(fileName, std::ios::in | std::ios::binary)) return false;
    source_ = &file_;
    size_ = file_.pubseekoff(0, std::ios::end, std::ios::in);
    if (size_ >= 0 && file_.pubseekoff(0, std::ios::beg, std::ios::in) != 0) size_ = -1;
    consumed_ = 0;
    readMark();
    return true;
  }
  // The most characters the rest of the file can give: its bytes not yet
  // read, as UTF-8 (a UTF-16 unit of two bytes gives at most three, a line
  // end only gets shorter), and those held (a line end waiting for the
  // next block among them). A file that tells no size (a pipe) is read to
  // its end for it, once; UINT64_MAX when its size is still unknown.
  std::uint64_t charactersLeft() {
    if (size_ < 0 && source_ == &file_ && file_.is_open()) spoolRest();
    if (size_ < 0) return UINT64_MAX;
    const std::uint64_t size = static_cast<std::uint64_t>(size_), rest = size > consumed_ ? size - consumed_ : 0;
    const std::uint64_t inBlock = static_cast<std::uint64_t>(egptr() - gptr()) + lineEnds_.held();
    if (encoding_ == Encoding::utf8) return inBlock + (heldCount_ - heldAt_) + rest;
    return inBlock + (pendingUnit_ != kEnd ? 3 : 0) + (rest + 1) / 2 * 3;
  }
  bool is_open() const { return file_.is_open(); }
  void close() {
    file_.close();
    spooled_.str({});
  }
  // Whether the file met so far is UTF-16 text cut after half a unit (an odd
  // last byte): the U+FFFD read in its place is no character of the file.
  bool cut() const { return cut_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::size_t n = 0;
    for (bool more = true; n == 0 && more;) {
      // A line end not yet whole comes first again, whole with what follows.
      const std::size_t again = lineEnds_.held();
      std::memmove(block_.data(), block_.data() + givenEnd_, again);
      std::size_t read = again;
      if (encoding_ == Encoding::utf8) {
        for (; heldAt_ < heldCount_; ++heldAt_) block_[read++] = held_[heldAt_];
        const std::streamsize got = source_->sgetn(block_.data() + read, static_cast<std::streamsize>(kBlock - read));
        consumed_ += static_cast<std::uint64_t>(got);
        read += static_cast<std::size_t>(got);
      } else {
        while (read + 4 <= kBlock && decodeCharacter(block_.data() + read, read)) {
        }
      }
      more = read > again;
      n = givenEnd_ = lineEnds_.translate(block_.data(), read, !more);
    }
    setg(block_.data(), block_.data(), block_.data() + n);
    return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  enum class Encoding { utf8, utf16le, utf16be };
  static constexpr int kEnd = -1;
  static constexpr std::size_t kBlock = 1 << 16;

  // The rest of a file that cannot seek (a pipe), read whole once so that a
  // count it declares is checked against what it holds; lines read before
  // (a parameter file's, an endless pipe's) stream as they come.
  void spoolRest() {
    std::string bytes;
    for (std::streamsize got = 1; got > 0;) {
      const std::size_t at = bytes.size();
      bytes.resize(at + kBlock);
      got = file_.sgetn(bytes.data() + at, static_cast<std::streamsize>(kBlock));
      bytes.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    }
    size_ = static_cast<std::streamoff>(consumed_ + bytes.size());
    spooled_.str(std::move(bytes));
    source_ = &spooled_;
  }

  int fromFile() {
    const int c = source_->sbumpc();
    if (c == traits_type::eof()) return kEnd;
    ++consumed_;
    return c;
  }

  // The marks a file may begin with; any other first bytes are its text.
  void readMark() {
    const int a = fromFile(), b = a == kEnd ? kEnd : fromFile();
    if (a == 0xFF && b == 0xFE) {
      encoding_ = Encoding::utf16le;
    } else if (a == 0xFE && b == 0xFF) {
      encoding_ = Encoding::utf16be;
    } else {
      const int c = b == kEnd ? kEnd : fromFile();
      if (a == 0xEF && b == 0xBB && c == 0xBF) return;
      for (int byte : {a, b, c})
        if (byte != kEnd) held_[heldCount_++] = static_cast<char>(byte);
    }
  }

  // One UTF-16 unit, or kEnd; an odd last byte gives U+FFFD.
  long unit() {
    const int a = fromFile();
    if (a == kEnd) return kEnd;
    const int b = fromFile();
    if (b == kEnd) {
      cut_ = true;
      return 0xFFFD;
    }
    return encoding_ == Encoding::utf16le ? a | (b << 8) : (a << 8) | b;
  }

  // The next character of a UTF-16 file as UTF-8 at `out`, its bytes added
  // to `count`; false at the end of the file.
  bool decodeCharacter(char *out, std::size_t &count) {
    long code = pendingUnit_ != kEnd ? pendingUnit_ : unit();
    pendingUnit_ = kEnd;
    if (code == kEnd) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      const long low = unit();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else {
        pendingUnit_ = low;
        code = 0xFFFD;
      }
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    const auto put = [&](long value) { out[0] = static_cast<char>(value), ++out, ++count; };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
    return true;
  }

  std::filebuf file_;
  std::stringbuf spooled_;           // a pipe's bytes, read whole
  std::streambuf *source_ = &file_;  // where the bytes come from
  std::streamoff size_ = -1;         // the file's bytes, -1 when unknown
  std::uint64_t consumed_ = 0;       // bytes taken from the file so far
  Encoding encoding_ = Encoding::utf8;
  qelm::platform::CrLineEnds lineEnds_;
  char held_[3] = {};  // the first bytes, when they are no mark
  std::size_t heldAt_ = 0, heldCount_ = 0;
  long pendingUnit_ = kEnd;   // a unit read after a lone high surrogate
  std::size_t givenEnd_ = 0;  // where the bytes last given end in block_
  bool cut_ = false;
  std::vector<char> block_ = std::vector<char>(kBlock);  // not on the caller's stack
};

// A text file open for reading as the toolbox reads its files.
class TextFile : public std::istream {
 public:
  TextFile() : std::istream(&buffer_) {}
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;
  bool is_open() const { return buffer_.is_open(); }
  void close() { buffer_.close(); }
  bool cut() const { return buffer_.cut(); }
  // Opens the file (false when it cannot be opened) and reads it in the
  // classic notation.
  bool open(const char *fileName) {
    imbue(std::locale::classic());
    clear();
    if (buffer_.open(fileName)) return true;
    setstate(std::ios::failbit);
    return false;
  }

 private:
  TextFileBuffer buffer_;
};

// Opens a file for reading as the toolbox reads its files. False when it
// cannot be opened.
inline bool openTextFile(TextFile &in, const char *fileName) { return in.open(fileName); }

// Reads up to the line end (consumed). At most `limit` characters are kept,
// the rest of the line is skipped: memory grows with what the line holds, up
// to the limit. The CRs of the line end do not count against it. At the end
// of the stream the eof state is set, and the fail state too when nothing was
// read; the answer is whether the stream has not failed. Given `tooLong`, a
// line longer than the limit is not read to its end (it may never end): the
// reading stops after its first `limit` characters, kept, and the first
// character after them that is no CR of its end, and sets it.
template <class String>
bool readTextLine(std::istream &in, String &line, std::size_t limit, bool *tooLong = nullptr) {
  line.clear();
  if (tooLong) *tooLong = false;
  typename std::istream::sentry guard(in, true);
  if (!guard) return false;
  std::streambuf *buffer = in.rdbuf();
  // CRs met at the limit: the line's end when only an LF or the end follows.
  bool crsAtLimit = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(line.empty() && !crsAtLimit ? (std::ios::eofbit | std::ios::failbit) : std::ios::eofbit);
      break;
    }
    if (c == '\n') break;
    if (line.size() < limit) {
      line.push_back(static_cast<char>(c));
    } else if (c == '\r') {
      crsAtLimit = true;
    } else if (tooLong) {
      *tooLong = true;
      return true;
    }
  }
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

}  // namespace pelmux
