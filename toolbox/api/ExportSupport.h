// Helpers shared by the exported functions.
#pragma once

#include "toolbox/configuration/TextIo.h"
#include "toolbox/core/CallerText.h"
#include "toolbox/core/LastError.h"

#include <new>
#include <string_view>

namespace pelmux {

// Runs an export's body; nothing thrown may cross the C interface.
template <class F>
int guardExport(F &&body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return fail(PELMUX_E_INTERNAL, "Allocation memory error");
  } catch (...) {
    return fail(PELMUX_E_INTERNAL, "Unexpected internal error");
  }
}

// Error codes of the steps a one-call export takes before the exports it calls.
struct OneCallCodes {
  PelmuxErrorCode clear;     // the old factors could not be deleted
  PelmuxErrorCode count;     // no factors given
  const char *countMessage;  // the text of that refusal
};

// What both one-call exports start with: every factor added afresh, then the
// correlation and the method set. 0 with the refusing step's text on failure.
int installFactorsCorrelationAndMethod(const OneCallCodes &codes, int factorCount, const FactorRecord *factors,
                                       const char *correlation, int correlationCount, const double *correlationParams,
                                       const char *method, const int *methodParameters);

// A file whose name, note or other text runs past the line its reader keeps
// is refused by the code of the export that takes such a text from a caller
// (PELMUX_E_FACTOR_TEXT, PELMUX_E_OUTPUT_TEXT), as its caller would be: true
// when the read stream carried that mark and the refusal is set.
bool refusedForLongLine(const LongLine &mark);

// A reader's failure text, followed by the place of the sample value that
// failed its stream and why, when one did.
Text withRefusedValue(const char *text, const RefusedValue &mark);

// A file refused by its reader: a matrix row of another length is named with
// the file's code and text, an over-long line as above, else the code and
// text, with the refused sample value where there is one. Always 0.
int refuseFileRead(const LongLine &mark, PelmuxErrorCode code, const char *text, const RefusedValue &refused = {});

}  // namespace pelmux
