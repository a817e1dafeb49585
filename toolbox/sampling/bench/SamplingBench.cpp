// Generation speed of the LPtau and Latin hypercube designs on 2^16 rows by
// 11 uniform factors (the crop model's sensitivity set), of a random sample
// whose last column a relation over the eleven computes, and of the
// generation order of a chain of parents as deep as its factors.
#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Uniform.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"
#include "toolbox/sampling/LpTauMethod.h"
#include "toolbox/sampling/RandomMethod.h"
#include "toolbox/sampling/SampleGeneration.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace pelmux;

namespace {

constexpr int kRows = 1 << 16;
constexpr int kFactors = 11;

FactorSet elevenFactors() {
  FactorSet set;
  for (int i = 0; i < kFactors; ++i) {
    Owned<Factor> f(new Uniform);
    std::string name = "par";
    name += std::to_string(i + 1);
    f->setName(name);
    FactorLink link;
    link.name = f->name;
    link.sampled = 1;
    set.add(std::move(f), std::move(link));
  }
  set.buildGenerationOrder();
  return set;
}

template <class Method>
void generateDesign(benchmark::State &state, Method &method) {
  FactorSet set = elevenFactors();
  method.setFactorCount(kFactors);
  method.setExecutions(kRows);
  for (auto _ : state) {
    SampleDesign sample(kRows, kFactors);
    method.reset();
    float done = method.generate(50, sample, set);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(sample.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LpTauSample(benchmark::State &state) {
  LpTauMethod method;
  generateDesign(state, method);
}
BENCHMARK(BM_LpTauSample)->Unit(benchmark::kMillisecond);

void BM_LatinHypercubeSample(benchmark::State &state) {
  LatinHypercubeMethod method;
  method.setSeed(1);
  generateDesign(state, method);
}
BENCHMARK(BM_LatinHypercubeSample)->Unit(benchmark::kMillisecond);

// The whole generation drive: quantiles of the eleven, then the relation row by row.
void BM_RandomSampleWithRelation(benchmark::State &state) {
  FactorSet set = elevenFactors();
  Owned<Factor> relation(new Relation);
  relation->setName("yield");
  static_cast<Relation &>(*relation).setExpression("par1 * par2 + par3 / (1 + par4) - sqrt(par5) + par11");
  FactorLink link;
  link.name = relation->name;
  set.add(std::move(relation), std::move(link));
  RandomMethod method;
  method.setExecutions(kRows / 4);
  for (auto _ : state) {
    SampleDesign sample;
    GenerationState generation;
    Owned<SampleStatistics> statistics;
    startGeneration(set, method, sample, generation);
    benchmark::DoNotOptimize(generationStep(set, method, sample, generation, statistics));
    set.freeGenerationOrder();
  }
  state.SetItemsProcessed(state.iterations() * kRows / 4);
}
BENCHMARK(BM_RandomSampleWithRelation)->Unit(benchmark::kMillisecond);

// Constants each the parent of the next: the order is built and read step by
// step, as a generation does, in time growing with the chain.
void BM_ChainOfParentsOrder(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  FactorSet set;
  for (int i = 0; i < n; ++i) {
    Owned<Factor> f(new Constant);
    f->setName("c" + std::to_string(i));
    FactorLink link;
    link.name = f->name;
    link.parent = i - 1;
    set.add(std::move(f), std::move(link));
  }
  for (auto _ : state) {
    set.buildGenerationOrder();
    long sum = 0;
    for (int s = 0; s < n; ++s) sum += set.generationIndex(s);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChainOfParentsOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
