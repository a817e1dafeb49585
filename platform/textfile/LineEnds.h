#pragma once
// Lines ended by CR alone, as editors of old Macintosh text save them, read
// as lines ended by LF. A file's first line end decides, once it is whole: a
// CR, or a run of them, that no LF follows, with no LF anywhere else in the
// first 64 KiB of the text, makes every CR of the file a line end (an LF just
// after one belongs to it); every other file is left as it is, so a file of
// LF or CR LF line ends, and a CR inside one of its values, read as before.
// The decision rests on the text alone, never on where a reader's blocks
// end. Header only: the toolbox and its console driver read their text
// files' line ends with it too.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace qelm::platform {

class CrLineEnds {
 public:
  // How much of the text an LF may stand in and still tell a file of LF
  // line ends after a first line end of CRs alone.
  static constexpr std::size_t kWindow = std::size_t{1} << 16;

  // Translates the next `count` bytes of a file in place, the first ones
  // first; their count afterwards (an LF after a CR is dropped). Until the
  // first line end is whole and the window after it seen, bytes from the
  // first CR on that are not the `last` of the file are left as they are,
  // after the bytes given back, for the caller to give again first with the
  // next bytes (held() of them). Where the file ends, it ends an LF line.
  std::size_t translate(char* bytes, std::size_t count, bool last) {
    std::size_t at = 0;
    held_ = 0;
    if (ends_ == Ends::unknown) {
      const std::size_t start = given_;  // where these bytes stand in the text
      while (at < count && bytes[at] != '\r' && bytes[at] != '\n') ++at;
      given_ = start + at;
      if (at == count) return count;
      std::size_t after = at;
      while (after < count && bytes[after] == '\r') ++after;
      if (after == count && !last) return hold(at, count);
      ends_ = Ends::lf;
      if (after < count && bytes[after] != '\n') {
        // The window's end among these bytes, not before the CRs.
        const std::size_t windowEnd = start < kWindow ? kWindow - start : 0;
        const std::size_t end = std::clamp(windowEnd, after, count);
        if (std::memchr(bytes + after, '\n', end - after) == nullptr) {
          if (end < windowEnd && !last) {
            ends_ = Ends::unknown;
            return hold(at, count);
          }
          ends_ = Ends::cr;
        }
      }
    }
    if (ends_ == Ends::lf) return count;
    std::size_t kept = at;
    for (; at < count; ++at) {
      const char c = bytes[at];
      if (c == '\n' && lastWasCr_) {
        lastWasCr_ = false;
        continue;
      }
      lastWasCr_ = c == '\r';
      bytes[kept++] = lastWasCr_ ? '\n' : c;
    }
    return kept;
  }

  // Bytes the last translate left untranslated at the end of those it gave back.
  std::size_t held() const { return held_; }

 private:
  enum class Ends { unknown, lf, cr };

  // Gives back the bytes before `at` and holds the rest.
  std::size_t hold(std::size_t at, std::size_t count) {
    held_ = count - at;
    return at;
  }

  Ends ends_ = Ends::unknown;
  bool lastWasCr_ = false;
  std::size_t held_ = 0;
  std::size_t given_ = 0;  // bytes of the text given back while undecided
};

// A whole file's text with its CR line ends as LF ones (CrLineEnds).
inline std::string withLineFeedEnds(std::string text) {
  text.resize(CrLineEnds().translate(text.data(), text.size(), true));
  return text;
}

}  // namespace qelm::platform
