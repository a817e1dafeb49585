/*
 * Copies from an installed sampling method the numbers and tables that estimators read, and picks
 * the part of DesignLayout to fill by the method's dynamic type. It also checks whether a method's
 * stored factor counts still match a factor set. Each function tests the four design classes in
 * turn and acts only on the first one that matches.
 */
#include "toolbox/estimators/DesignLayout.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"
#include "toolbox/sampling/SobolMethod.h"

namespace pelmux {

DesignLayout describeDesign(SamplingMethod *method, const FactorSet &factors, const SampleDesign &sample) {
  DesignLayout layout;
  if (!method) return layout;
  // The code is copied before any cast, so a design of another class still reports its code, with
  // every per-design part left at its defaults.
  layout.methodCode = method->code;
  if (auto *sobol = dynamic_cast<SobolMethod *>(method)) {
    layout.sobol = {sobol->computation, sobol->baseSize, sobol->order, sobol->executions};
  } else if (auto *fast = dynamic_cast<FastMethod *>(method)) {
    layout.fast.variant = fast->variant;
    for (const FastUnitRecord &r : fast->unitRecords)
      layout.fast.units.push_back({r.omega, r.resamplings, r.curveLength});
    layout.fast.groupNames = fast->groupNames;
    layout.fast.memberNames = fast->memberNames;
  } else if (auto *morris = dynamic_cast<MorrisMethod *>(method)) {
    layout.morris.trajectories = static_cast<int>(morris->trajectories);
    layout.morris.executions = morris->executions;
    // The list comes from the sample itself, so a sample read from a file
    // is analysed as it stands; the design's own counts are kept.
    MorrisMethod scratch(*morris);
    layout.morris.changed = scratch.changedFactors(factors, sample);
  } else if (auto *rlhs = dynamic_cast<ReplicatedLatinHypercubeMethod *>(method)) {
    layout.rlhs = {rlhs->executions, rlhs->baseSize, rlhs->replications, rlhs->frozen, rlhs->factorCount, rlhs->table};
  }
  return layout;
}

bool designMadeFor(const SamplingMethod *method, const FactorSet &factors) {
  // K counts every factor, D only the sampled ones.
  const int K = factors.factorCount(), D = factors.distributionCount();
  if (auto *fast = dynamic_cast<const FastMethod *>(method)) return fast->factorCount == K && fast->sampledCount == D;
  if (auto *morris = dynamic_cast<const MorrisMethod *>(method))
    return morris->factorCount == K && morris->executions == (D + 1) * static_cast<long>(morris->trajectories);
  if (auto *rlhs = dynamic_cast<const ReplicatedLatinHypercubeMethod *>(method))
    return rlhs->table.empty() || rlhs->factorCount == K;
  // A Sobol design's blocks are laid out for its sampled factors.
  if (auto *sobol = dynamic_cast<const SobolMethod *>(method)) return sobol->factorCount == D;
  return true;
}

}  // namespace pelmux
