// Number and line helpers shared by the toolbox's text files.
#pragma once

#include "api/Heap.h"

#include <istream>
#include <ostream>

namespace pelmux {

// Writes a double with the stream's current precision. A value that is not
// finite would make the file unreadable, so it fails the stream instead.
void putNumber(std::ostream &out, double value);

// Reads up to the line end (consumed), accepting LF and CR LF; at most
// `limit` characters are kept, the rest of the line is skipped.
bool readLine(std::istream &in, Text &line, std::size_t limit = 1023);

// Discards the rest of the current line.
void skipLine(std::istream &in);

} // namespace pelmux
