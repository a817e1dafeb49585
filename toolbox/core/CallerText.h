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

}  // namespace pelmux
