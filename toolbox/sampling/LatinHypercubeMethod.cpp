/*
 * Builds a Latin hypercube sample in phases. phase, stepCounter, rowCounter and progress survive
 * between calls, so generate can stop at the target percent and resume later. Phase 0 writes
 * constants and one stratum value per row in the root sampled columns (0 to 25). Phase 1 pairs the
 * columns at random by swapping cells (25 to 45). The last pass either hands over to rank
 * re-ordering for Iman-Conover and Stein, or derives the tree children (45 to 50).
 */
#include "toolbox/sampling/LatinHypercubeMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/sampling/DesignSupport.h"

namespace pelmux {

LatinHypercubeMethod::LatinHypercubeMethod() : SamplingMethod(kLatinHypercubeCode, "Latin Hypercube", 1, 1) {}

LatinHypercubeMethod &LatinHypercubeMethod::operator=(const LatinHypercubeMethod &other) {
  SamplingMethod::operator=(other);
  return *this;
}

void LatinHypercubeMethod::reset() {
  SamplingMethod::reset();
  phase = 0;
  reordering_.finish();
}

float LatinHypercubeMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount();
  factorCount = K;
  // Once finished, further calls return at once and leave the sample alone.
  if (progress >= 50) return progress;
  const int N = executions, D = set.distributionCount(), kind = set.correlationKind();
  // No rows: done at once. No factor is refused below, as every design
  // refuses it: its sample could not be saved and read back.
  if (N <= 0) return progress = 50;
  ensureGenerationOrder(set);
  if (!fitSample(sample, N, K)) return -1;
  const bool ranked = kind == kImanConover || kind == kStein;
  const FactorRoles roles(set);
  // With N = 10, r = 3 and a draw of 0.4, the value is 0.04 + 0.3 = 0.34, inside stratum [0.3,
  // 0.4).
  auto stratum = [&](int r) { return draw() / N + static_cast<double>(r) / N; };

  if (phase == 0) {
    const int steps = ranked ? K : D;
    // Progress climbs from 0 to 25 across the cells: with steps = 4, N = 10, s = 1 and 5 rows
    // done, it is (10 + 5) / 40 * 25 = 9.375.
    CellRun run = runCells(
        stepCounter, rowCounter, steps, N, target, progress,
        [&](int s, int r) {
          int j = roles.order[s];
          double *row = sampleRow(sample, r);
          // Constants take their value and sampled roots get a stratum value; tree children are
          // left for the last pass, which derives them from their parent.
          if (roles.constant[j])
            row[j] = roles.value[j];
          else if (roles.sampled[j] && (kind != kDependenceTree || roles.parent[j] < 0))
            row[j] = stratum(r);
          return true;
        },
        [&](int s, int done) { return (static_cast<double>(N) * s + done) / (static_cast<double>(steps) * N) * 25; });
    if (run == CellRun::Paused) return progress;
    progress = 25;
    stepCounter = rowCounter = 0;
    // Ranked kinds skip the random shuffle, because the re-ordering sets the pairing itself.
    phase = ranked ? 2 : 1;
    if (progress >= target) return progress;
  }

  if (phase == 1) {
    auto pick = [&] { return pickIndex(draw(), N); };
    // Each column gets 2N cells, and each cell swaps one random pair of rows; tree children stay
    // untouched until the last pass.
    CellRun run = runCells(
        stepCounter, rowCounter, D, 2 * N, target, progress,
        [&](int s, int) {
          int j = roles.order[s];
          if (kind == kNoCorrelation || roles.parent[j] < 0) {
            int a = pick();
            int b = pick();
            std::swap(sample.row(a)[j], sample.row(b)[j]);
          }
          return true;
        },
        [&](int s, int done) { return (done + 2.0 * N * s) / (2.0 * D * N) * 20 + 25; });
    if (run == CellRun::Paused) return progress;
    progress = 45;
    stepCounter = rowCounter = 0;
    phase = 2;
    if (progress >= target) return progress;
  }

  if (ranked) {
    Text error;
    float reached = reordering_.run(sample, set, roles, stepCounter, rowCounter, N, target, progress, error);
    // A negative result means the re-ordering failed, and its message becomes the design's error.
    if (reached < 0) setError(error);
    return reached;
  }

  DependenceTree tree;
  CellRun run = runCells(
      stepCounter, rowCounter, K, N, target, progress,
      [&](int s, int r) {
        int j = roles.order[s];
        double *row = sampleRow(sample, r);
        int parent = roles.parent[j];
        // A child reads its parent's cell in the same row, so that cell must already hold its
        // final value when the child's step comes.
        if (kind == kDependenceTree && roles.sampled[j] && parent >= 0) {
          tree.setCorrelation(set.link(j)->value);
          row[j] = tree.sampleConditional(row[parent]);
        } else if (roles.constant[j]) {
          row[j] = roles.value[j];
        }
        return true;
      },
      [&](int s, int done) { return (static_cast<double>(N) * s + done) / (static_cast<double>(K) * N) * 5 + 45; });
  if (run == CellRun::Paused) return progress;
  return progress = 50;
}

void LatinHypercubeMethod::writePart(std::ostream &out) const { writeSeededPart(out); }

void LatinHypercubeMethod::readPart(std::istream &in) {
  code = kLatinHypercubeCode;
  // A refused part leaves the seed at 1.
  if (!readSeededPart(in, "Latin Hypercube")) setSeed(1);
}

}  // namespace pelmux
