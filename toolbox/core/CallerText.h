// Texts as they cross the C interface: keywords compared in lower case and
// copies into buffers the caller sized.
#pragma once

#include "toolbox/core/Heap.h"

#include <string_view>

namespace pelmux {

// A lower-cased copy of a keyword (null gives "").
Text lowerCased(const char *text);

// Bounded copy into a caller's buffer: NUL-padded when shorter than the
// length, cut without a terminating NUL when not.
void boundedCopy(char *buffer, int length, std::string_view text);

// Why a caller's text could not come back whole from a line of a text file
// whose reader keeps at most `limit` bytes: a CR or LF would end the line
// early (or vanish at its end), a longer text would be cut. Empty when it
// fits; else "it holds a line break" or "it has <n> bytes, at most <limit>".
Text lineMisfit(std::string_view text, std::size_t limit);

}  // namespace pelmux
