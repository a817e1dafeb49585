/*
 * Drives one sample generation in three calls. startGeneration prepares the generation order,
 * resets the method, sizes the sample and copies the factor names. generationStep lets the method
 * fill the whole design, then converts each column in generation order, rebuilding the statistics
 * only when that conversion completes. endGeneration undoes it all after a failure.
 * GenerationState carries the step and row of the conversion and the names that relations bind to;
 * -1 in step and row means no conversion has started.
 */
#include "toolbox/sampling/SampleGeneration.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/sampling/SamplingMethod.h"

#include <optional>
#include <string>

namespace pelmux {

// Generation drive --------------------------------------------------------------

namespace {

// Puts the relation's own message, prefixed with its name, on the method, where callers read
// errors; -1 is generationStep's failure answer.
int relationFailed(SamplingMethod &method, const Relation &relation) {
  method.setError(Text("Relation ") + relation.name + Text(": ") + relation.errorText);
  return -1;
}

}  // namespace

void startGeneration(FactorSet &set, SamplingMethod &method, SampleDesign &sample, GenerationState &state) {
  set.buildGenerationOrder();
  method.reset();
  sample.clear();
  // The sample is sized here only when both counts are positive; otherwise a method sizes it
  // itself through fitSample.
  if (method.executions > 0 && set.factorCount() > 0) sample.setSize(method.executions, set.factorCount());
  state.step = -1;
  state.row = -1;
  state.names.clear();
  for (int i = 0; i < set.factorCount(); ++i) state.names.push_back(set.factor(i)->name);
}

int generationStep(FactorSet &set, SamplingMethod &method, SampleDesign &sample, GenerationState &state,
                   Owned<SampleStatistics> &statistics) {
  // Cleared first, so any failure below leaves no statistics.
  statistics.reset();
  // The method's whole share, 0 to 50; a paused design answers less than 50 and is refused just
  // below.
  float done = method.generate(50.0f, sample, set);
  if (done < 0) return -1;
  // A design that stops short (a frozen replicated hypercube) has left no
  // sample to convert: that is no success.
  if (done < 50) {
    method.setError("The sampling method did not generate its sample");
    return -1;
  }
  // Fixed samples are already final values: no conversion and no statistics.
  if (method.code == kFixedSamplesCode) return 100;
  // Only a fresh state is moved to step 0, row 0; a state already in progress resumes where it
  // stood.
  if (state.step < 0) state.step = state.row = 0;
  const int N = set.factorCount();
  // The design's rows: FAST may have fewer than its executions.
  const int E = sample.filled();
  Seq<const char *> names;
  for (const Text &name : state.names) names.push_back(name.c_str());
  // Relations find their variables' columns once, not in every row, in an
  // index made for the first of them.
  std::optional<FactorNameIndex> factorNames;
  // With no filled rows the loop is skipped and statistics are still built from the empty sample.
  while (state.step < N && E > 0) {
    const int f = set.generationIndex(state.step);
    Factor *factor = set.factor(f);
    // The factor's kind decides the conversion of its whole column.
    const bool sampled = set.isDistribution(f) == 1;
    auto *discrete = sampled ? dynamic_cast<Discrete *>(factor) : nullptr;
    auto *distribution = sampled && !discrete ? dynamic_cast<Distribution *>(factor) : nullptr;
    auto *relation = sampled ? nullptr : dynamic_cast<Relation *>(factor);
    // Binding needs the name index, which is built once at the first relation and reused by the
    // later ones.
    if (relation && state.row < E) {
      if (!factorNames) factorNames.emplace(static_cast<int>(names.size()), names.data());
      if (!relation->bindVariables(*factorNames)) return relationFailed(method, *relation);
    }
    for (; state.row < E; ++state.row) {
      double *row = sample.row(state.row);
      if (discrete) {
        row[f] = discrete->discreteQuantile(row[f]);
      } else if (distribution) {
        // The percentile table is built at row 0 and used for every row of the column.
        if (state.row == 0 && !distribution->buildPercentileTable()) {
          method.setError(Text("I cannot calculate the inverse cumulative of factor ") +
                          Text(std::to_string(state.step + 1)) + Text(" : generation aborted"));
          return -1;
        }
        row[f] = distribution->quantile(row[f]);
      } else if (relation) {
        double value = 0;
        if (!relation->evaluateBound(row, value)) return relationFailed(method, *relation);
        row[f] = value;
      }
    }
    // The table is freed once its column is done, so at most one table is alive at a time.
    if (auto *built = dynamic_cast<Distribution *>(factor)) built->clearPercentileTable();
    ++state.step;
    state.row = 0;
  }
  statistics.reset(new SampleStatistics(sample));
  return 100;
}

// Frees the percentile table of the factor at the current step, in case a failure left it built in
// the middle of a column.
void endGeneration(FactorSet &set, SampleDesign &sample, GenerationState &state, Owned<SampleStatistics> &statistics) {
  sample.clear();
  if (state.step >= 0)
    if (auto *distribution = dynamic_cast<Distribution *>(set.factor(set.generationIndex(state.step))))
      distribution->clearPercentileTable();
  state.names.clear();
  state.step = state.row = -1;
  set.freeGenerationOrder();
  statistics.reset();
}

}  // namespace pelmux
