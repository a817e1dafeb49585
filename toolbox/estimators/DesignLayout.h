// What the estimators read of the sampling design that made a sample: the
// method code and, per design, the few numbers and tables that say where
// each run sits (Sobol blocks, FAST curves, Morris trajectories, replicated
// Latin hypercube strata).
#pragma once

#include "toolbox/core/Heap.h"

#include <cstdint>

namespace pelmux {

struct SobolLayout {
  int computation = 0;  // 1 first-order and total; 3 every group up to order
  int baseSize = 0;     // B, rows of each base matrix
  int order = 0;        // highest group size (computation 3)
  int executions = 0;   // N, all rows of the design
};

struct FastUnit {
  int omega = 0;        // frequency of the unit's factor(s)
  int resamplings = 0;  // curves of the unit
  int curveLength = 0;  // runs per curve
};

struct FastLayout {
  int variant = 0;  // 0 classic, 1 extended, 2 extended with groups
  Seq<FastUnit> units;
  Seq<Text> groupNames;
  Seq<Text> memberNames;  // factors assigned to a group
};

struct MorrisLayout {
  int trajectories = 0;
  int executions = 0;
  // Per sample row, the sampled-factor position that changed from the
  // previous row: -1 where a trajectory starts, -2 where none changed.
  Seq<std::int32_t> changed;
};

struct ReplicatedLhsLayout {
  int executions = 0;
  int baseSize = 0;      // M, strata
  int replications = 0;  // R
  int frozen = 0;
  int factorCount = 0;  // K of the table
  // table[(i * M + k) * R + q]: the run in which factor i lies in stratum k
  // in replication q; empty when the design holds no table.
  Seq<std::int32_t> stratumRows;
};

struct DesignLayout {
  int methodCode = -1;  // 0 FAST ... 7 Sobol; -1 none installed
  SobolLayout sobol;
  FastLayout fast;
  MorrisLayout morris;
  ReplicatedLhsLayout rlhs;
};

class SamplingMethod;
class FactorSet;
class SampleDesign;

// The layout of an installed design over its factor set and sample; a null
// design gives method code -1. A FAST design must have prepared its
// analysis first.
DesignLayout describeDesign(SamplingMethod *method, const FactorSet &factors, const SampleDesign &sample);

// Whether the tables a design keeps (FAST curves, Morris trajectories,
// replicated strata, Sobol blocks) were made for as many factors, and
// sampled factors, as the set holds now; true for the designs whose sample
// alone says so, and for none installed.
bool designMadeFor(const SamplingMethod *method, const FactorSet &factors);

}  // namespace pelmux
