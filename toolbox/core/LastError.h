// The one last-error text of the process: "PELMUX-nnnn: message", or none.
#pragma once

#include "toolbox/core/Errors.h"

#include <string_view>

namespace pelmux {

// Replaces the text by a copy of the given one.
void setLastError(std::string_view text);
// Replaces the text by "PELMUX-<code>: <message>"; answers 0, the failure
// result of every export, so callers can `return fail(...)`.
int fail(PelmuxErrorCode code, std::string_view message);
// The resetting exports start with an empty text.
void resetLastError();
// Releases the text: none until the next failure or reset.
void clearLastError();
// The stored text itself, or null.
const char *lastError();

}  // namespace pelmux
