#pragma once
// Lines ended by CR alone, as editors of old Macintosh text save them, read
// as lines ended by LF. A file's first line end decides, wherever a block of
// the file ends: a CR, or a run of them, that no LF follows, with no LF
// anywhere in the bytes read with it, makes every CR of the file a line end
// (an LF just after one belongs to it); every other file is left as it is,
// so a file of LF or CR LF line ends, and a CR inside one of its values, read
// as before. Header only: the toolbox and its console driver read their text
// files' line ends with it too.
#include <cstddef>
#include <cstring>
#include <string>

namespace qelm::platform {

class CrLineEnds {
 public:
  // Translates the next `count` bytes of a file in place, the first ones
  // first; their count afterwards (an LF after a CR is dropped). The first
  // line end decides only once it is whole: a run of CRs that reaches the end
  // of bytes that are not the `last` of the file is left as it is, after
  // the bytes given back, for the caller to give again first with the next
  // bytes (held() of them). Where the file ends, it ends an LF line.
  std::size_t translate(char* bytes, std::size_t count, bool last) {
    std::size_t at = 0;
    held_ = 0;
    if (ends_ == Ends::unknown) {
      while (at < count && bytes[at] != '\r' && bytes[at] != '\n') ++at;
      if (at == count) return count;
      std::size_t after = at;
      while (after < count && bytes[after] == '\r') ++after;
      if (after == count && !last) {
        held_ = count - at;
        return at;
      }
      const bool crAlone = after < count && std::memchr(bytes + after, '\n', count - after) == nullptr;
      ends_ = crAlone ? Ends::cr : Ends::lf;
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
  Ends ends_ = Ends::unknown;
  bool lastWasCr_ = false;
  std::size_t held_ = 0;
};

// A whole file's text with its CR line ends as LF ones (CrLineEnds).
inline std::string withLineFeedEnds(std::string text) {
  text.resize(CrLineEnds().translate(text.data(), text.size(), true));
  return text;
}

}  // namespace qelm::platform
