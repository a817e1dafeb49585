// The error-text exports.
#include "toolbox/api/ExportSupport.h"
#include "toolbox/api/pelmux.h"

using namespace pelmux;

extern "C" {

const char *pelmux_getError(void) { return lastError(); }

int pelmux_cleanError(void) {
  clearLastError();
  return 1;
}

}  // extern "C"
