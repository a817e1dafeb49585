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

bool readLine(std::istream &in, Text &line, std::size_t limit) { return readTextLine(in, line, limit); }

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

void skipLine(std::istream &in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

}  // namespace pelmux
