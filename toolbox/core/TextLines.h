// How the toolbox reads its text files line by line, shared with the console
// driver, which reads its parameter files and the head of a sample file the
// same way. Header only: the driver links the library's exports, not its
// insides.
//
// Numbers are read in the classic "C" notation whatever the user's locale; a
// UTF-8 byte-order mark before the first line, as some editors save it, is
// skipped; a line ends at its LF, and every CR before the LF belongs to the
// end: a line ended twice over (CR CR LF, as a second conversion to CR LF
// leaves it) gives the same text, and no text read keeps a CR at its end that
// its next writing would lose. A CR inside a line stays.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <locale>
#include <string>
#include <string_view>

namespace pelmux {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Skips a byte-order mark at the start of a file stream; anything else is
// left to be read.
inline void skipByteOrderMark(std::istream &in) {
  char head[kByteOrderMark.size()] = {};
  in.read(head, static_cast<std::streamsize>(kByteOrderMark.size()));
  if (in.gcount() == static_cast<std::streamsize>(kByteOrderMark.size()) &&
      std::string_view(head, kByteOrderMark.size()) == kByteOrderMark)
    return;
  in.clear();
  in.seekg(0);
}

// Opens a file for reading as the toolbox reads its files: the classic
// notation, a byte-order mark skipped. False when it cannot be opened.
inline bool openTextFile(std::ifstream &in, const char *fileName) {
  if (fileName) in.open(fileName);
  if (!in.is_open()) return false;
  in.imbue(std::locale::classic());
  skipByteOrderMark(in);
  return true;
}

// Reads up to the line end (consumed). At most `limit` characters are kept,
// the rest of the line is skipped: memory grows with what the line holds, up
// to the limit. At the end of the stream the eof state is set, and the fail
// state too when nothing was read; the answer is whether the stream has not
// failed.
template <class String>
bool readTextLine(std::istream &in, String &line, std::size_t limit) {
  line.clear();
  typename std::istream::sentry guard(in, true);
  if (!guard) return false;
  std::streambuf *buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(line.empty() ? (std::ios::eofbit | std::ios::failbit) : std::ios::eofbit);
      break;
    }
    if (c == '\n') break;
    if (line.size() < limit) line.push_back(static_cast<char>(c));
  }
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

}  // namespace pelmux
