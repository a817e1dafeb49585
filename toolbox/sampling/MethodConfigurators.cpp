#include "toolbox/sampling/MethodConfigurators.h"

#include "toolbox/core/CallerText.h"
#include "toolbox/core/LastError.h"
#include "toolbox/configuration/FactorSet.h"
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
int refuse(int code, const SamplingMethod &design) { return fail(code, design.errorText); }

int install(SamplingMethod *design, FactorSet &set, Owned<SamplingMethod> &installed) {
  design->setFactorCount(set.factorCount());
  installed.reset(design);
  return 1;
}

// The Latin hypercube and random designs take a seed and executions alone.
template <class Design>
int configureSeeded(int refusalCode, int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  Owned<Design> design(new Design);
  if (!design->setSeed(seed) || !design->setExecutions(executions)) return refuse(refusalCode, *design);
  return install(design.release(), set, installed);
}

}  // namespace

int configureMethod(const char *keyword, const int *P, FactorSet &set, Owned<SamplingMethod> &installed) {
  Text method = lowerCased(keyword);
  if (!allowedWith(set.correlationKind(), method))
    return fail(2001, "method not allowed with the factor configuration selected");
  if (method == "lhs") return P ? configureLhs(P[0], P[1], set, installed) : fail(2013, kMissing);
  if (method == "morris") return P ? configureMorris(P[0], P[1], P[2], set, installed) : fail(2018, kMissing);
  if (method == "lptau") return P ? configureLpTau(P[0], set, installed) : fail(2015, kMissing);
  if (method == "random") return P ? configureRandom(P[0], P[1], set, installed) : fail(2019, kMissing);
  if (method == "sobol") return P ? configureSobol(P[0], P[1], P[2], set, installed) : fail(2024, kMissing);
  if (method == "fast")
    return P ? configureFast(P[0], P[1], P[2], P[0] == 2 ? P + 3 : nullptr, set, installed) : fail(2005, kMissing);
  if (method == "rlhs") return P ? configureRlhs(P[0], P[1], P[2], set, installed) : fail(2021, kMissing);
  return fail(2002, "invalid method");
}

int configureLhs(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  if (set.correlationKind() == kStein && set.steinSample().filled() < executions) return fail(2012, kSteinTooShort);
  return configureSeeded<LatinHypercubeMethod>(2013, seed, executions, set, installed);
}

int configureRandom(int seed, int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  return configureSeeded<RandomMethod>(2019, seed, executions, set, installed);
}

int configureLpTau(int executions, FactorSet &set, Owned<SamplingMethod> &installed) {
  bool powerOfTwo = executions >= 16 && executions <= 1048576 && (executions & (executions - 1)) == 0;
  if (!powerOfTwo) return fail(2014, "wrong number of executions for lptau method");
  Owned<LpTauMethod> design(new LpTauMethod);
  if (!design->setExecutions(executions)) return refuse(2015, *design);
  return install(design.release(), set, installed);
}

int configureMorris(int seed, int trajectories, int levels, FactorSet &set, Owned<SamplingMethod> &installed) {
  if (levels != 4 && levels != 6 && levels != 8) return fail(2016, "wrong number of levels for Morris");
  if (trajectories < 4 || trajectories > 10) return fail(2017, "wrong number of trajectories for Morris");
  Owned<MorrisMethod> design(new MorrisMethod);
  int executions = (set.distributionCount() + 1) * trajectories;
  if (!design->setSeed(seed) || !design->setLevels(static_cast<std::uint32_t>(levels)) ||
      !design->setTrajectories(static_cast<std::uint32_t>(trajectories)) || !design->setExecutions(executions))
    return refuse(2018, *design);
  return install(design.release(), set, installed);
}

int configureFast(int variant, int seed, int executions, const int *groups, FactorSet &set,
                  Owned<SamplingMethod> &installed) {
  Owned<FastMethod> design(new FastMethod);
  if (!design->setVariant(variant)) return fail(2005, "Fast computation not allowed");
  if (!design->setExecutions(executions) || !design->setSeed(seed)) return refuse(2006, *design);
  const int N = set.factorCount(), k = set.distributionCount();
  if (variant == 2) {
    if (!groups) return fail(2007, "Fast computation, wrong number of groups");
    const int G = groups[0], end = G + N + 2;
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
        if (v < 1 || v > N) return fail(2008, "Fast computation, a factor assigned to a group does not exists");
        if (set.isDistribution(v - 1) != 1) return fail(2009, "Fast computation, wrong element assigned to a group");
        for (int earlier = 1; earlier < position; ++earlier)
          if (groups[earlier] == v) return fail(2010, "Fast computation, factor already assigned to another group");
        if (!design->assignToGroup(name, set.factor(v - 1)->name))
          return fail(2011, "Fast computation, Error assigning factor to a group");
      }
    }
  }
  if (!design->checkSampleSize(k)) return refuse(2006, *design);
  design->sampledCount = k;
  return install(design.release(), set, installed);
}

int configureSobol(int computation, int generator, int order, FactorSet &set, Owned<SamplingMethod> &installed) {
  if (computation != 1 && computation != 3) return fail(2024, "wrong sobol method");
  if (generator < 0 || generator > 7) return fail(2025, "wrong executions number generator for Sobol");
  const int k = set.distributionCount();
  if (computation == 3 && (order < 1 || order > k)) return fail(2026, "wrong number of orders for custom Sobol");
  Owned<SobolMethod> design(new SobolMethod);
  design->computation = computation;
  design->order = computation == 3 ? order : 0;
  design->baseSize = 1 << (generator + 4);
  long executions = design->expectedExecutions(k);
  // Subsets of many factors would overflow the run count.
  if (executions > INT32_MAX) return fail(2026, "wrong number of orders for custom Sobol");
  design->setExecutions(static_cast<int>(executions));
  return install(design.release(), set, installed);
}

int configureRlhs(int seed, int baseSize, int replications, FactorSet &set, Owned<SamplingMethod> &installed) {
  if (set.correlationKind() == kStein &&
      static_cast<long>(set.steinSample().filled()) < static_cast<long>(baseSize) * replications)
    return fail(2020, kSteinTooShort);
  Owned<ReplicatedLatinHypercubeMethod> design(new ReplicatedLatinHypercubeMethod);
  if (!design->setSeed(seed)) return refuse(2021, *design);
  design->setBaseDesign(baseSize);
  if (design->baseSize != baseSize) return fail(2022, "wrong number for base design in replicated latin hypercube");
  design->setReplications(replications);
  if (design->replications != replications)
    return fail(2023, "wrong number of replications in replicated latin hypercube");
  if (static_cast<long>(baseSize) * replications > INT32_MAX)
    return fail(2023, "wrong number of replications in replicated latin hypercube");
  design->frozen = 0;
  design->setExecutions(baseSize * replications);
  return install(design.release(), set, installed);
}

int methodName(const SamplingMethod *method, char *buffer, int length) {
  if (!method) return fail(2003, "no method selected");
  boundedCopy(buffer, length, method->displayName);
  return 1;
}

int methodParameters(const SamplingMethod *method, int *out, int capacity) {
  if (!method) return fail(2002, "no method selected");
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
    case kSobolCode: {
      auto *sobol = static_cast<const SobolMethod *>(method);
      values[1] = sobol->computation;
      values[2] = sobol->executions;
      values[3] = sobol->order;
      count = 4;
      break;
    }
    default:
      return fail(2002, "no method selected");
  }
  if (!out || capacity < count) return fail(2004, "the number of parameters to store exceeds the space allocated");
  values[0] = count;
  for (int i = 0; i < count; ++i) out[i] = values[i];
  return 1;
}

}  // namespace pelmux
