// The error-text exports.
#include "api/ExportSupport.h"
#include "api/pelmux.h"

using namespace pelmux;

extern "C" {

const char *pelmux_getError(void) { return lastError(); }

int pelmux_cleanError(void) {
    clearLastError();
    return 1;
}

} // extern "C"
