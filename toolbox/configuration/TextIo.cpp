/*
 * Text helpers for the section readers and writers. They write numbers and refuse non-finite ones
 * by failing the stream, read lines under a length limit, and check declared counts against the
 * characters a stream still holds. They also keep refusal marks in per-stream iword and pword
 * slots, so a caller can tell why a stream failed. Each refuse function stores its mark, sets
 * failbit and returns false, so a reader can return its result directly.
 */
#include "toolbox/configuration/TextIo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

namespace pelmux {

void putNumber(std::ostream &out, double value) {
  // NaN or infinity writes nothing and fails the output stream, so a saved file never holds them.
  if (!std::isfinite(value)) {
    out.setstate(std::ios::failbit);
    return;
  }
  out << value;
}

void putSingle(std::ostream &out, float value) {
  // Caps the precision at 6 and then restores it; under SampleDesign::print's precision of 10, a
  // float still prints with 6 significant digits.
  std::streamsize kept = out.precision();
  out.precision(std::min<std::streamsize>(kept, 6));
  putNumber(out, value);
  out.precision(kept);
}

bool readLine(std::istream &in, Text &line, std::size_t limit) { return readTextLine(in, line, limit); }

namespace {

// The stream's slots of the marks, allocated once for the process: the long
// line's two, the refused row's two, the refused value's three, then the
// refused layout's one.
int markSlot(int which) {
  // The static array calls xalloc once per slot, at first use, and every stream shares the same
  // indices.
  static const int slots[] = {std::ios_base::xalloc(), std::ios_base::xalloc(), std::ios_base::xalloc(),
                              std::ios_base::xalloc(), std::ios_base::xalloc(), std::ios_base::xalloc(),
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

bool refuseRow(std::istream &in, long row, long columns) {
  in.iword(markSlot(2)) = row;
  in.iword(markSlot(3)) = columns;
  in.setstate(std::ios::failbit);
  return false;
}

bool refuseLayout(std::istream &in, const char *why) {
  // Only the pointer is kept, so the text must outlive any reading of the mark; pword holds void*,
  // which is why the const is cast away.
  in.pword(markSlot(7)) = const_cast<char *>(why);
  in.setstate(std::ios::failbit);
  return false;
}

LongLine longLineOf(std::istream &in) {
  // Slots never set read back as 0 or null, as iword and pword start out that way.
  return {static_cast<WholeLine>(in.iword(markSlot(0))), static_cast<std::size_t>(in.iword(markSlot(1))),
          in.iword(markSlot(2)), in.iword(markSlot(3)), static_cast<const char *>(in.pword(markSlot(7)))};
}

static_assert(sizeof(long) == sizeof(double), "a value's bits are kept in a stream's long slot");

bool refuseValue(std::istream &in, const RefusedValue &refused) {
  in.iword(markSlot(4)) = refused.row;
  in.iword(markSlot(5)) = refused.column;
  // The double's bits travel unchanged through the long slot and are cast back in refusedValueOf.
  in.iword(markSlot(6)) = std::bit_cast<long>(refused.value);
  in.setstate(std::ios::failbit);
  return false;
}

RefusedValue refusedValueOf(std::istream &in) {
  return {in.iword(markSlot(4)), in.iword(markSlot(5)), std::bit_cast<double>(in.iword(markSlot(6)))};
}

bool readWholeLine(std::istream &in, Text &line, std::size_t limit, WholeLine what) {
  // One character past the limit tells a longer line, at no more memory.
  if (!readLine(in, line, limit + 1)) return false;
  // With a limit of 254, a 255-character line is read as 255 and refused, while a 254-character
  // line passes.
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

std::uint64_t charactersLeft(std::istream &in) {
  std::streambuf *buffer = in.rdbuf();
  // A failed seek (at below 0) or any other buffer gives UINT64_MAX, and with it every count check
  // passes.
  if (auto *file = dynamic_cast<TextFileBuffer *>(buffer)) return file->charactersLeft();
  if (auto *text = dynamic_cast<std::stringbuf *>(buffer)) {
    const std::streamoff at = text->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::size_t size = text->view().size();
    if (at >= 0) return static_cast<std::size_t>(at) < size ? size - static_cast<std::size_t>(at) : 0;
  }
  return UINT64_MAX;
}

bool declaredCountFits(std::istream &in, std::uint64_t count, std::uint64_t bytesEach) {
  if (count == 0) return true;
  const std::uint64_t left = charactersLeft(in);
  // The last item needs no separator: 3 items of 2 characters need at least 5 characters left. The
  // first test keeps count * bytesEach from overflowing, and a bytesEach of 0 always passes.
  if (bytesEach == 0 || (count <= (UINT64_MAX - 1) / bytesEach && count * bytesEach - 1 <= left)) return true;
  in.setstate(std::ios::failbit);
  return false;
}

bool readCount(std::istream &in, int &count) {
  // A negative count fails the stream just like an unreadable one.
  if (!(in >> count) || count < 0) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

// Reads up to and including the next newline, or to the stream's end.
void skipLine(std::istream &in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

}  // namespace pelmux
