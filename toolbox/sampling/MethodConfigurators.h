// The configurators behind the method export: each checks its settings,
// builds the design and installs it in place of the current one. A refusal
// leaves "PELMUX-<code>: ..." in the last-error text and the installed design
// as it was.
#pragma once

#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux {

class FactorSet;

// Keyword (any case) and its MethodParameters; checks the combination with
// the set's correlation kind first.
int configureMethod(const char *keyword, const int *parameters, FactorSet &set, Owned<SamplingMethod> &installed);

int configureLhs(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed);
int configureRandom(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed);
int configureLpTau(int executions, FactorSet &set, Owned<SamplingMethod> &installed);
int configureMorris(int seed, int trajectories, int levels, FactorSet &set, Owned<SamplingMethod> &installed);
// groups: the list G, indices..., -1, ... of variant 2 (null when missing).
int configureFast(int variant, int seed, int executions, const int *groups, FactorSet &set,
                  Owned<SamplingMethod> &installed);
int configureSobol(int computation, int generator, int order, FactorSet &set, Owned<SamplingMethod> &installed);
int configureRlhs(int seed, int baseSize, int replications, FactorSet &set, Owned<SamplingMethod> &installed);

// The installed design's display name into a caller's buffer (bounded copy).
int methodName(const SamplingMethod *method, char *buffer, int length);
// Its settings: count (itself included) first, then by design.
int methodParameters(const SamplingMethod *method, int *out, int capacity);

}  // namespace pelmux
