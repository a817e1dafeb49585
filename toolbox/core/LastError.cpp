#include "toolbox/core/LastError.h"

#include "toolbox/core/Heap.h"

#include <cstdio>

namespace pelmux {
namespace {
// A plain pointer, constant-initialised, so it exists before the library
// state is built and is released before the arena goes.
Text *stored = nullptr;
}  // namespace

void clearLastError() {
  if (!stored) return;
  Text *old = stored;
  stored = nullptr;
  old->~Text();
  heap().deallocate(old, sizeof(Text), alignof(Text));
}

void setLastError(std::string_view text) {
  clearLastError();
  void *place = heap().allocate(sizeof(Text), alignof(Text));
  stored = new (place) Text(text);
}

int fail(PelmuxErrorCode code, std::string_view message) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "PELMUX-%04d: ", static_cast<int>(code));
  Text text(prefix);
  text.append(message);
  setLastError(text);
  return 0;
}

void resetLastError() { setLastError(""); }

const char *lastError() { return stored ? stored->c_str() : nullptr; }

}  // namespace pelmux
