// Helpers shared by the exported functions.
#pragma once

#include "api/Heap.h"
#include "api/LastError.h"

#include <new>
#include <string_view>

namespace pelmux {

// Runs an export's body; nothing thrown may cross the C interface.
template <class F> int guardExport(F &&body) {
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return fail(1023, "Allocation memory error");
    } catch (...) {
        return fail(1023, "Unexpected internal error");
    }
}

// A lower-cased copy of a keyword (null gives "").
Text lowerCased(const char *text);

// Bounded copy into a caller's buffer: NUL-padded when shorter than the
// length, cut without a terminating NUL when not.
void boundedCopy(char *buffer, int length, std::string_view text);

} // namespace pelmux
