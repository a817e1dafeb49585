// Small helpers every design shares.
#pragma once

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"

namespace pelmux {

// The designs walk the factors in generation order; build it when the caller
// has not (a design used on its own).
void ensureGenerationOrder(FactorSet &set);
// Row r of the sample, appending zero-filled rows up to it when needed;
// null when the sample cannot hold it.
double *sampleRow(SampleDesign &sample, int r);
// Indices of the sampled factors, in factor order.
Seq<int> sampledFactorIndices(const FactorSet &set);
// Position 0..n-1 picked by a draw u in (0, 1) for the designs' exchanges;
// rounding that reaches n stays at the last position.
inline int pickIndex(double u, int n) {
  int a = static_cast<int>(u * n);
  return a == n ? n - 1 : a;
}

}  // namespace pelmux

namespace pelmux {

enum class CellRun { Done, Paused, Failed };

// Runs body(step, row) over the cells step < steps, row < rows, resuming from
// the counters, and stores progress(step, rowsDoneInStep) after each cell;
// pauses as soon as the progress reaches the target. The counters keep where
// the next call starts.
template <class Body, class Progress>
CellRun runCells(int &step, int &row, int steps, int rows, float target, float &progress, Body body,
                 Progress progressAt) {
  while (step < steps) {
    if (rows <= 0) {
      ++step;
      continue;
    }
    if (!body(step, row)) return CellRun::Failed;
    progress = static_cast<float>(progressAt(step, row + 1));
    if (++row == rows) {
      row = 0;
      ++step;
    }
    if (progress >= target && step < steps) return CellRun::Paused;
  }
  return CellRun::Done;
}

}  // namespace pelmux

namespace pelmux {

// What a design asks of the factor set on every cell, looked up once per
// generation call: the generation order and each factor's role.
struct FactorRoles {
  explicit FactorRoles(const FactorSet &set);
  Seq<int> order;     // factor at each generation step
  Seq<char> sampled;  // by factor
  Seq<char> constant;
  Seq<int> parent;
  Seq<double> value;  // a constant's value, 0 for every other factor
  Seq<int> position;  // among the sampled factors, -1 for the others
};

}  // namespace pelmux
