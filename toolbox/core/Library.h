// The library's one process state, created when the library is loaded and
// destroyed when it is unloaded.
#pragma once

namespace pelmux {

class FactorSet;
class ToolboxState;

ToolboxState &toolboxState();
// The factor set of the state's sample preparation.
FactorSet &currentFactorSet();

}  // namespace pelmux
