#include "toolbox/configuration/TextIo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace pelmux {

void putNumber(std::ostream &out, double value) {
  if (!std::isfinite(value)) {
    out.setstate(std::ios::failbit);
    return;
  }
  out << value;
}

void putSingle(std::ostream &out, float value) {
  std::streamsize kept = out.precision();
  out.precision(std::min<std::streamsize>(kept, 6));
  putNumber(out, value);
  out.precision(kept);
}

bool readLine(std::istream &in, Text &line, std::size_t limit) {
  line.clear();
  std::istream::sentry guard(in, true);
  if (!guard) return false;
  std::streambuf *buffer = in.rdbuf();
  for (;;) {
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(line.empty() ? (std::ios::eofbit | std::ios::failbit) : std::ios::eofbit);
      break;
    }
    if (c == '\n') break;
    if (line.size() < limit) line.push_back(static_cast<char>(c));
  }
  // Every CR before the LF belongs to the line end: a line ended twice over
  // (CR CR LF, as a second conversion to CR LF leaves it) gives the same text,
  // and no text read keeps a CR at its end that its next writing would lose.
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return !in.fail();
}

bool readNameLine(std::istream &in, Text &name, std::size_t limit) {
  if (!readLine(in, name, limit)) return false;
  if (name.empty()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

void readValues(std::istream &in, std::size_t count, Seq<double> &values) {
  for (double v; count > 0 && in >> v; --count) values.push_back(v);
}

bool readCount(std::istream &in, int &count) {
  if (!(in >> count) || count < 0) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

void skipByteOrderMark(std::istream &in) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  char head[kMark.size()] = {};
  in.read(head, static_cast<std::streamsize>(kMark.size()));
  if (in.gcount() == static_cast<std::streamsize>(kMark.size()) && std::string_view(head, kMark.size()) == kMark)
    return;
  in.clear();
  in.seekg(0);
}

void skipLine(std::istream &in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

}  // namespace pelmux
