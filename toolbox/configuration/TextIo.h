// Number and line helpers shared by the toolbox's text files.
#pragma once

#include "toolbox/core/Heap.h"
#include "toolbox/core/TextLines.h"

#include <cstdint>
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
// and the most its reader keeps (kNone when no line was too long); or, for a
// matrix row of another length than the matrix's columns, that row (counted
// from 1, 0 when none) and the columns.
struct LongLine {
  WholeLine what = WholeLine::kNone;
  std::size_t limit = 0;
  long row = 0;
  long columns = 0;
  // Or why the design the text holds did not draw its sample so (null when
  // that is not what failed the stream).
  const char *layout = nullptr;
};

// Fails the stream, marked with the matrix row (from 1) that does not hold
// `columns` values; false.
bool refuseRow(std::istream &in, long row, long columns);

// Fails the stream, marked with what the over-long line held; false.
bool refuseLongLine(std::istream &in, WholeLine what, std::size_t limit);

// Fails the stream, marked with why a design read did not draw the sample
// read with it (a text that lives as long as the program); false.
bool refuseLayout(std::istream &in, const char *why);

// The mark refuseLongLine (or refuseRow, refuseLayout) left on the stream.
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

// The most characters the stream can still give: the rest of a file the
// toolbox opened or of a text in memory; UINT64_MAX when its end cannot be
// told (a pipe, another kind of stream).
std::uint64_t charactersLeft(std::istream &in);

// Whether `count` items that take at least `bytesEach` characters each (a
// number and the blank after it take two; the last item may end the text
// without one) can still follow in the stream. A count they cannot fails the
// stream, so that nothing is taken for what a file only declares.
bool declaredCountFits(std::istream &in, std::uint64_t count, std::uint64_t bytesEach = 2);

// Reads a count; a missing or negative one fails the stream.
bool readCount(std::istream &in, int &count);

// Discards the rest of the current line.
void skipLine(std::istream &in);

}  // namespace pelmux
