// The analysis results: output names, selections, the sensitivity estimator
// and the uncertainty statistics. Empty until an analysis runs.
#pragma once

#include "api/Heap.h"

namespace pelmux {

class SpopConfiguration : public HeapObject {
public:
    const Seq<Text> &names() const { return names_; }

private:
    Seq<Text> names_;
};

} // namespace pelmux
