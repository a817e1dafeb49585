// The library's one process state, created when the library is loaded.
#pragma once

#include "toolbox/configuration/ToolboxState.h"

namespace pelmux {

ToolboxState &toolboxState();
FactorSet &currentFactorSet();

}  // namespace pelmux
