#include "toolbox/core/Library.h"

#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Heap.h"
#include "toolbox/core/LastError.h"
#include "toolbox/factors/Relation.h"

#include <cstdio>

namespace pelmux {
namespace {

// Load and unload of the library: one object whose constructor runs when the
// process loads it and whose destructor runs when the process unloads it.
class Library {
 public:
  Library() {
    clearLastError();
    heap();
    // Built now so that it outlives nothing taken from the arena.
    expressionEvaluator();
    state = new ToolboxState;
    // Fresh empty sections installed by copy: all three present.
    Owned<PrepConfiguration> prep(new PrepConfiguration);
    Owned<ModelConfiguration> model(new ModelConfiguration);
    Owned<SpopConfiguration> spop(new SpopConfiguration);
    state->replacePrep(*prep);
    state->replaceModel(*model);
    state->replaceSpop(*spop);
  }
  ~Library() {
    delete state;
    state = nullptr;
    clearLastError();
    std::fputs("fine\n", stdout);
    std::fflush(stdout);
  }
  ToolboxState *state = nullptr;
};

Library library;

}  // namespace

ToolboxState &toolboxState() { return *library.state; }
FactorSet &currentFactorSet() { return library.state->prep().factorSet(); }

}  // namespace pelmux
