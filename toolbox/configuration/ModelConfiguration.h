// The model outputs of the runs: names and values. Filled by the model-output
// loaders; empty until then.
#pragma once

#include "api/Heap.h"

namespace pelmux {

class ModelConfiguration : public HeapObject {
public:
    int runs() const { return runs_; }
    int outputs() const { return outputs_; }

private:
    int runs_ = 0;
    int outputs_ = 0;
};

} // namespace pelmux
