/*
 * Fills the sample in up to two phases. Phase 0 draws each cell column by column in generation
 * order, either independently or conditioned on a parent factor along a dependence tree. For
 * Iman-Conover ranks, phase 1 then hands the columns to RankReordering. phase_ and the base
 * counters let either phase pause and resume.
 */
#include "toolbox/sampling/RandomMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/sampling/DesignSupport.h"

namespace pelmux {

RandomMethod::RandomMethod() : SamplingMethod(kRandomCode, "Random", 1, 1) {}

RandomMethod &RandomMethod::operator=(const RandomMethod &other) {
  SamplingMethod::operator=(other);
  return *this;
}

void RandomMethod::reset() {
  SamplingMethod::reset();
  tree_.reset();
  reordering_.finish();
  phase_ = 0;
}

float RandomMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount();
  factorCount = K;
  if (progress >= 50) return progress;
  const int N = executions, kind = set.correlationKind();
  // No factor is refused below, as every design refuses it.
  if (N <= 0) return progress = 50;
  ensureGenerationOrder(set);
  if (!fitSample(sample, N, K)) return -1;
  // Ranked designs spend 0 to 25 on drawing and 25 to 50 on re-ordering; other designs reach 50
  // with drawing alone.
  const bool ranked = kind == kImanConover;
  const double share = ranked ? 25 : 50;
  const FactorRoles roles(set);

  if (phase_ == 0) {
    CellRun run = runCells(
        stepCounter, rowCounter, K, N, target, progress,
        [&](int s, int r) {
          int j = roles.order[s];
          double *row = sampleRow(sample, r);
          if (!ranked && s == 0 && r == 0) tree_.reset(new DependenceTree);
          int parent = roles.parent[j];
          if (roles.sampled[j]) {
            // A conditional draw reads the parent's value in the same row, so the parent must come
            // earlier in roles.order.
            if (ranked || kind != kDependenceTree || parent < 0) {
              row[j] = draw();
            } else {
              tree_->setCorrelation(set.link(j)->value);
              row[j] = tree_->sampleConditional(row[parent]);
            }
          } else if (roles.constant[j]) {
            row[j] = roles.value[j];
          }
          return true;
        },
        [&](int s, int done) { return (static_cast<double>(N) * s + done) / (static_cast<double>(N) * K) * share; });
    if (run == CellRun::Paused) return progress;
    progress = static_cast<float>(share);
    stepCounter = rowCounter = 0;
    phase_ = 1;
    if (!ranked) return progress;
    if (progress >= target) return progress;
  }

  Text error;
  float reached = reordering_.run(sample, set, roles, stepCounter, rowCounter, N, target, progress, error);
  if (reached < 0) setError(error);
  return reached;
}

void RandomMethod::writePart(std::ostream &out) const { writeSeededPart(out); }

void RandomMethod::readPart(std::istream &in) {
  code = kRandomCode;
  if (!readSeededPart(in, "Random")) seed = 1;
}

}  // namespace pelmux
