#include "toolbox/configuration/TextIo.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  if (!line.empty() && line.back() == '\r') line.pop_back();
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

bool readCount(std::istream &in, int &count) {
  if (!(in >> count) || count < 0) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

void skipLine(std::istream &in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

}  // namespace pelmux
