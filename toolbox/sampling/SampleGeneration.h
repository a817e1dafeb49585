// The generation drive of a sample preparation. The design writes probabilities (and the constants'
// values); the drive maps each sampled column through its factor's quantile
// and computes the relations last, column by column in generation order.
#pragma once

#include "toolbox/configuration/SampleStatistics.h"
#include "toolbox/core/Heap.h"

#include <istream>
#include <ostream>

namespace pelmux {

class FactorSet;
class SampleDesign;
class SamplingMethod;

// Where a generation stands: the factor step and row being converted, and the
// factor names the relations are evaluated over.
struct GenerationState {
  int step = -1;
  int row = -1;
  Seq<Text> names;
};

// Builds the generation order, resets the design, sizes the sample E x N and
// copies the factor names.
void startGeneration(FactorSet &set, SamplingMethod &method, SampleDesign &sample, GenerationState &state);
// Runs the whole generation; 100 when complete, -1 on failure (the message in
// the design's error text). Replaces the statistics of a converted sample.
int generationStep(FactorSet &set, SamplingMethod &method, SampleDesign &sample, GenerationState &state,
                   Owned<SampleStatistics> &statistics);
// After a failure: no sample, no statistics, no generation state.
void endGeneration(FactorSet &set, SampleDesign &sample, GenerationState &state, Owned<SampleStatistics> &statistics);

}  // namespace pelmux
