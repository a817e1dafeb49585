#include "toolbox/configuration/TextIo.h"

#include <algorithm>
#include <bit>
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

namespace {

// The stream's slots of the marks, allocated once for the process: the long
// line's two, then the refused value's three.
int markSlot(int which) {
  static const int slots[] = {std::ios_base::xalloc(), std::ios_base::xalloc(), std::ios_base::xalloc(),
                              std::ios_base::xalloc(), std::ios_base::xalloc()};
  return slots[which];
}

}  // namespace

bool refuseLongLine(std::istream &in, WholeLine what, std::size_t limit) {
  in.iword(markSlot(0)) = static_cast<long>(what);
  in.iword(markSlot(1)) = static_cast<long>(limit);
  in.setstate(std::ios::failbit);
  return false;
}

LongLine longLineOf(std::istream &in) {
  return {static_cast<WholeLine>(in.iword(markSlot(0))), static_cast<std::size_t>(in.iword(markSlot(1)))};
}

static_assert(sizeof(long) == sizeof(double), "a value's bits are kept in a stream's long slot");

bool refuseValue(std::istream &in, const RefusedValue &refused) {
  in.iword(markSlot(2)) = refused.row;
  in.iword(markSlot(3)) = refused.column;
  in.iword(markSlot(4)) = std::bit_cast<long>(refused.value);
  in.setstate(std::ios::failbit);
  return false;
}

RefusedValue refusedValueOf(std::istream &in) {
  return {in.iword(markSlot(2)), in.iword(markSlot(3)), std::bit_cast<double>(in.iword(markSlot(4)))};
}

bool readWholeLine(std::istream &in, Text &line, std::size_t limit, WholeLine what) {
  // One character past the limit tells a longer line, at no more memory.
  if (!readLine(in, line, limit + 1)) return false;
  return line.size() <= limit || refuseLongLine(in, what, limit);
}

bool readNameLine(std::istream &in, Text &name, std::size_t limit, WholeLine what) {
  if (!readWholeLine(in, name, limit, what)) return false;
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
