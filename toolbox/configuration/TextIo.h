// Number and line helpers shared by the toolbox's text files.
#pragma once

#include "toolbox/core/Heap.h"
#include "toolbox/core/TextLines.h"

#include <istream>
#include <ostream>

namespace pelmux {

// Longest text line the UA/SA section readers keep.
inline constexpr std::size_t kSectionLineLimit = 4094;

// Writes a double with the stream's current precision. A value that is not
// finite would make the file unreadable, so it fails the stream instead.
void putNumber(std::ostream &out, double value);

// A single-precision value with at most 6 significant digits, whatever the
// stream's precision for doubles.
void putSingle(std::ostream &out, float value);

// Reads up to the line end (consumed) as readTextLine does; at most `limit`
// characters are kept, the rest of the line is skipped.
bool readLine(std::istream &in, Text &line, std::size_t limit = 1023);

// What a line that its writer writes whole holds: a reader that kept only
// part of a longer one would give back another text, which the next save
// would write (the callers' exports refuse a longer text by these names).
enum class WholeLine { kNone, kFactorName, kFactorNote, kGroupName, kExpression, kOutputName, kOutputFile };

// The mark a stream failed by an over-long line carries: what the line held
// and the most its reader keeps (kNone when no line was too long).
struct LongLine {
  WholeLine what = WholeLine::kNone;
  std::size_t limit = 0;
};

// Fails the stream, marked with what the over-long line held; false.
bool refuseLongLine(std::istream &in, WholeLine what, std::size_t limit);

// The mark refuseLongLine left on the stream.
LongLine longLineOf(std::istream &in);

// The mark a stream failed by a sample value the program could not read
// carries: its row and column (from 1; 0 when no value was refused) and the
// value.
struct RefusedValue {
  long row = 0, column = 0;
  double value = 0;
};

// Fails the stream, marked with the refused value; false.
bool refuseValue(std::istream &in, const RefusedValue &refused);

// The mark refuseValue left on the stream.
RefusedValue refusedValueOf(std::istream &in);

// Reads a line as readLine does, keeping at most `limit` characters; a longer
// line fails the stream, marked with `what`, rather than come back cut.
bool readWholeLine(std::istream &in, Text &line, std::size_t limit, WholeLine what);

// Reads a name line whole (readWholeLine); an empty one fails the stream.
bool readNameLine(std::istream &in, Text &name, std::size_t limit, WholeLine what);

// Appends up to `count` numbers read from the stream to `values`, which grows
// as they come; a missing number fails the stream and ends the reading.
void readValues(std::istream &in, std::size_t count, Seq<double> &values);

// Reads a count; a missing or negative one fails the stream.
bool readCount(std::istream &in, int &count);

// Discards the rest of the current line.
void skipLine(std::istream &in);

}  // namespace pelmux
