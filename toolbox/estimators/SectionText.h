// Small pieces of the estimator and statistics sections of the UA/SA file.
#pragma once

#include "api/Heap.h"

#include <istream>
#include <ostream>

namespace pelmux {

// Longest text line the section readers keep.
inline constexpr std::size_t kSectionLineLimit = 4094;

// The separator written after every index value.
inline constexpr const char *kValueSeparator = "\t \t";

// A single-precision value with at most 6 significant digits, whatever the
// stream's precision for doubles.
void putSingle(std::ostream &out, float value);

// Reads a name line; an empty one fails the stream.
bool readNameLine(std::istream &in, Text &name);

} // namespace pelmux
