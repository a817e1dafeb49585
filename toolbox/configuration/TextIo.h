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

// Reads a name line; an empty one fails the stream.
bool readNameLine(std::istream &in, Text &name, std::size_t limit = kSectionLineLimit);

// Appends up to `count` numbers read from the stream to `values`, which grows
// as they come; a missing number fails the stream and ends the reading.
void readValues(std::istream &in, std::size_t count, Seq<double> &values);

// Reads a count; a missing or negative one fails the stream.
bool readCount(std::istream &in, int &count);

// Discards the rest of the current line.
void skipLine(std::istream &in);

}  // namespace pelmux
