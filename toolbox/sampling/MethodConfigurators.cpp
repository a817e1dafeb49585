/*
 * Turns a method keyword and a flat int parameter array into a configured design, after checking
 * the keyword against the factor set's correlation kind. Each configure function validates its
 * parameters and builds the design under an Owned guard. Only on success does it release the
 * design into install, so a refusal leaves the installed design as it was and reports through fail
 * with a code and a message. methodName and methodParameters read the installed design back.
 */
#include "toolbox/sampling/MethodConfigurators.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/core/CallerText.h"
#include "toolbox/core/LastError.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"
#include "toolbox/sampling/LpTauMethod.h"
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/RandomMethod.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"
#include "toolbox/sampling/SobolMethod.h"

#include <string>

namespace pelmux {
namespace {

constexpr const char *kMissing = "Method parameters missing";
constexpr const char *kSteinTooShort =
    "Wrong number of executions, the number of executions must be less or equal "
    "of the cardinality of the Stein correlation set";

// Dependence trees allow lhs and random; Iman-Conover also allows rlhs; Stein allows lhs and rlhs.
// Any other kind allows every method but rlhs, unknown keywords included, which then fail as
// invalid further on.
bool allowedWith(int kind, std::string_view method) {
  switch (kind) {
    case kDependenceTree:
      return method == "lhs" || method == "random";
    case kImanConover:
      return method == "lhs" || method == "random" || method == "rlhs";
    case kStein:
      return method == "lhs" || method == "rlhs";
    default:
      return method != "rlhs";
  }
}

// Refusal carrying the new design's own message.
int refuse(PelmuxErrorCode code, const SamplingMethod &design) { return fail(code, design.errorText); }

int install(SamplingMethod *design, FactorSet &set, Owned<SamplingMethod> &installed) {
  // The factor count is set before the slot takes ownership; resetting the slot deletes the design
  // it held.
  design->setFactorCount(set.factorCount());
  installed.reset(design);
  return 1;
}

// The Latin hypercube and random designs take a seed and executions alone.
template <class Design>
int configureSeeded(PelmuxErrorCode refusalCode, int seed, int executions, FactorSet &set,
                    Owned<SamplingMethod> &installed) {
  Owned<Design> design(new Design);
  // On refusal the guard deletes the new design, and the message comes from that design's own
  // error text.
  if (!design->setSeed(seed) || !design->setExecutions(executions)) return refuse(refusalCode, *design);
  return install(design.release(), set, installed);
}

}  // namespace

int configureMethod(const char *keyword, const int *P, FactorSet &set, Owned<SamplingMethod> &installed) {
  // Matching ignores case: "LHS" selects the Latin hypercube.
  Text method = lowerCased(keyword);
  // The kind check comes first, so a method barred by the correlation kind is reported as not
  // allowed even when its parameters are missing.
  if (!allowedWith(set.correlationKind(), method))
    return fail(PELMUX_E_METHOD_NOT_ALLOWED, "method not allowed with the factor configuration selected");
  // P layouts: lhs and random {seed, executions}; morris {seed, trajectories, levels}; lptau
  // {executions}; sobol {computation, generator, order}; rlhs {seed, base size, replications}.
  if (method == "lhs") return P ? configureLhs(P[0], P[1], set, installed) : fail(PELMUX_E_LHS_SETTINGS, kMissing);
  if (method == "morris")
    return P ? configureMorris(P[0], P[1], P[2], set, installed) : fail(PELMUX_E_MORRIS_SETTINGS, kMissing);
  if (method == "lptau") return P ? configureLpTau(P[0], set, installed) : fail(PELMUX_E_LPTAU_SETTINGS, kMissing);
  if (method == "random")
    return P ? configureRandom(P[0], P[1], set, installed) : fail(PELMUX_E_RANDOM_SETTINGS, kMissing);
  if (method == "sobol")
    return P ? configureSobol(P[0], P[1], P[2], set, installed) : fail(PELMUX_E_SOBOL_COMPUTATION, kMissing);
  // fast takes {variant, seed, executions}, and for variant 2 only, the group list starting at
  // P[3].
  if (method == "fast")
    return P ? configureFast(P[0], P[1], P[2], P[0] == 2 ? P + 3 : nullptr, set, installed)
             : fail(PELMUX_E_FAST_VARIANT, kMissing);
  if (method == "rlhs")
    return P ? configureRlhs(P[0], P[1], P[2], set, installed) : fail(PELMUX_E_RLHS_SETTINGS, kMissing);
  return fail(PELMUX_E_METHOD_INVALID, "invalid method");
}

int configureLhs(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  // Each execution needs a row of the Stein sample: 100 filled rows allow at most 100 executions.
  if (set.correlationKind() == kStein && set.steinSample().filled() < executions)
    return fail(PELMUX_E_LHS_STEIN_SHORT, kSteinTooShort);
  return configureSeeded<LatinHypercubeMethod>(PELMUX_E_LHS_SETTINGS, seed, executions, set, installed);
}

int configureRandom(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  return configureSeeded<RandomMethod>(PELMUX_E_RANDOM_SETTINGS, seed, executions, set, installed);
}

int configureLpTau(int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  // Only powers of two from 16 to 2^20 pass; 48 fails because 48 & 47 = 32.
  bool powerOfTwo = executions >= 16 && executions <= 1048576 && (executions & (executions - 1)) == 0;
  if (!powerOfTwo) return fail(PELMUX_E_LPTAU_EXECUTIONS, "wrong number of executions for lptau method");
  Owned<LpTauMethod> design(new LpTauMethod);
  if (!design->setExecutions(executions)) return refuse(PELMUX_E_LPTAU_SETTINGS, *design);
  return install(design.release(), set, installed);
}

int configureMorris(int seed, int trajectories, int levels, FactorSet &set, Owned<SamplingMethod> &installed) {
  if (levels != 4 && levels != 6 && levels != 8)
    return fail(PELMUX_E_MORRIS_LEVELS, "wrong number of levels for Morris");
  if (trajectories < 4 || trajectories > 10)
    return fail(PELMUX_E_MORRIS_TRAJECTORIES, "wrong number of trajectories for Morris");
  Owned<MorrisMethod> design(new MorrisMethod);
  // One trajectory takes k + 1 runs: 5 sampled factors and 4 trajectories give 24 executions.
  int executions = (set.distributionCount() + 1) * trajectories;
  if (!design->setSeed(seed) || !design->setLevels(static_cast<std::uint32_t>(levels)) ||
      !design->setTrajectories(static_cast<std::uint32_t>(trajectories)) || !design->setExecutions(executions))
    return refuse(PELMUX_E_MORRIS_SETTINGS, *design);
  return install(design.release(), set, installed);
}

int configureFast(int variant, int seed, int executions, const int *groups, FactorSet &set,
                  Owned<SamplingMethod> &installed) {
  Owned<FastMethod> design(new FastMethod);
  if (!design->setVariant(variant)) return fail(PELMUX_E_FAST_VARIANT, "Fast computation not allowed");
  if (!design->setExecutions(executions) || !design->setSeed(seed)) return refuse(PELMUX_E_FAST_SETTINGS, *design);
  const int N = set.factorCount(), k = set.distributionCount();
  if (variant == 2) {
    if (!groups) return fail(PELMUX_E_FAST_GROUP_LIST, "Fast computation, wrong number of groups");
    // Every group holds a factor of its own: more groups than factors could
    // never be sampled, and are refused before any is made.
    const int G = groups[0];
    if (G > N) return fail(PELMUX_E_FAST_GROUP_LIST, "Fast computation, wrong number of groups");
    // Layout: groups[0] = G, then each group's 1-based factor numbers, ended by -1. With G = 2 and
    // N = 3, {2, 1, 3, -1, 2, -1} puts factors 1 and 3 in group1 and factor 2 in group2. end = G +
    // N + 2 bounds the scan.
    const int end = G + N + 2;
    int position = 1;
    for (int g = 1; g <= G; ++g) {
      Text name = Text("group") + Text(std::to_string(g));
      design->addGroup(name);
      for (; position < end; ++position) {
        int v = groups[position];
        if (v == -1) {
          ++position;
          break;
        }
        if (v < 1 || v > N)
          return fail(PELMUX_E_FAST_GROUP_FACTOR, "Fast computation, a factor assigned to a group does not exists");
        // Only sampled factors may join a group.
        if (set.isDistribution(v - 1) != 1)
          return fail(PELMUX_E_FAST_GROUP_NOT_SAMPLED, "Fast computation, wrong element assigned to a group");
        // Every earlier entry is scanned, so a factor repeated within one group or across groups
        // is refused; the -1 ends never equal a factor number.
        for (int earlier = 1; earlier < position; ++earlier)
          if (groups[earlier] == v)
            return fail(PELMUX_E_FAST_GROUP_REPEATED, "Fast computation, factor already assigned to another group");
        if (!design->assignToGroup(name, set.factor(v - 1)->name))
          return fail(PELMUX_E_FAST_GROUP_ASSIGN, "Fast computation, Error assigning factor to a group");
      }
    }
  }
  // The run count is checked against the number of sampled factors once the groups are set.
  if (!design->checkSampleSize(k)) return refuse(PELMUX_E_FAST_SETTINGS, *design);
  design->sampledCount = k;
  return install(design.release(), set, installed);
}

int configureSobol(int computation, int generator, int order, FactorSet &set, Owned<SamplingMethod> &installed) {
  // Only computations 1 and 3 are accepted; order matters only for 3 and is stored as 0 otherwise.
  if (computation != 1 && computation != 3) return fail(PELMUX_E_SOBOL_COMPUTATION, "wrong sobol method");
  if (generator < 0 || generator > 7)
    return fail(PELMUX_E_SOBOL_GENERATOR, "wrong executions number generator for Sobol");
  const int k = set.distributionCount();
  if (computation == 3 && (order < 1 || order > k))
    return fail(PELMUX_E_SOBOL_ORDER, "wrong number of orders for custom Sobol");
  Owned<SobolMethod> design(new SobolMethod);
  design->computation = computation;
  design->order = computation == 3 ? order : 0;
  // Base size is 2^(generator + 4): generator 0 gives 16, generator 7 gives 2048.
  design->baseSize = 1 << (generator + 4);
  long executions = design->expectedExecutions(k);
  // Subsets of many factors would overflow the run count.
  if (executions > INT32_MAX) return fail(PELMUX_E_SOBOL_ORDER, "wrong number of orders for custom Sobol");
  design->setExecutions(static_cast<int>(executions));
  return install(design.release(), set, installed);
}

int configureRlhs(int seed, int baseSize, int replications, FactorSet &set, Owned<SamplingMethod> &installed) {
  // Widened to long so that base size times replications cannot wrap before the comparison.
  if (set.correlationKind() == kStein &&
      static_cast<long>(set.steinSample().filled()) < static_cast<long>(baseSize) * replications)
    return fail(PELMUX_E_RLHS_STEIN_SHORT, kSteinTooShort);
  Owned<ReplicatedLatinHypercubeMethod> design(new ReplicatedLatinHypercubeMethod);
  if (!design->setSeed(seed)) return refuse(PELMUX_E_RLHS_SETTINGS, *design);
  design->setBaseDesign(baseSize);
  // A value the design does not take leaves baseSize different from the request, which is how
  // refusal shows here.
  if (design->baseSize != baseSize)
    return fail(PELMUX_E_RLHS_BASE_SIZE, "wrong number for base design in replicated latin hypercube");
  design->setReplications(replications);
  if (design->replications != replications)
    return fail(PELMUX_E_RLHS_REPLICATIONS, "wrong number of replications in replicated latin hypercube");
  if (static_cast<long>(baseSize) * replications > INT32_MAX)
    return fail(PELMUX_E_RLHS_REPLICATIONS, "wrong number of replications in replicated latin hypercube");
  design->frozen = 0;
  design->setExecutions(baseSize * replications);
  return install(design.release(), set, installed);
}

int methodName(const SamplingMethod *method, char *buffer, int length) {
  if (!method) return fail(PELMUX_E_METHOD_NONE, "no method selected");
  boundedCopy(buffer, length, method->displayName);
  return 1;
}

int methodParameters(const SamplingMethod *method, int *out, int capacity) {
  if (!method) return fail(PELMUX_E_METHOD_INVALID, "no method selected");
  // values[0] carries the count, itself included: a Latin hypercube design yields {3, seed,
  // executions}.
  int values[5] = {0};
  int count = 0;
  switch (method->code) {
    case kFastCode: {
      auto *fast = static_cast<const FastMethod *>(method);
      values[1] = fast->variant;
      values[2] = fast->seed;
      values[3] = fast->executions;
      count = 4;
      break;
    }
    case kLatinHypercubeCode:
    case kRandomCode:
      values[1] = method->seed;
      values[2] = method->executions;
      count = 3;
      break;
    case kLpTauCode:
    case kFixedSamplesCode:
      values[1] = method->executions;
      count = 2;
      break;
    case kReplicatedLatinHypercubeCode: {
      auto *rlhs = static_cast<const ReplicatedLatinHypercubeMethod *>(method);
      values[1] = rlhs->seed;
      values[2] = rlhs->baseSize;
      values[3] = rlhs->replications;
      count = 4;
      break;
    }
    case kMorrisCode: {
      auto *morris = static_cast<const MorrisMethod *>(method);
      values[1] = morris->seed;
      values[2] = static_cast<int>(morris->trajectories);
      values[3] = static_cast<int>(morris->levels);
      count = 4;
      break;
    }
    // Sobol reports its executions, not the generator it was configured with.
    case kSobolCode: {
      auto *sobol = static_cast<const SobolMethod *>(method);
      values[1] = sobol->computation;
      values[2] = sobol->executions;
      values[3] = sobol->order;
      count = 4;
      break;
    }
    default:
      return fail(PELMUX_E_METHOD_INVALID, "no method selected");
  }
  // Nothing is written unless all count values fit.
  if (!out || capacity < count)
    return fail(PELMUX_E_METHOD_PARAMS_CAPACITY, "the number of parameters to store exceeds the space allocated");
  values[0] = count;
  for (int i = 0; i < count; ++i) out[i] = values[i];
  return 1;
}

}  // namespace pelmux
