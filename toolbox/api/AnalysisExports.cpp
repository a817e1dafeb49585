// Exports of the model-output and analysis family: model outputs from memory
// or from a model-output file, uncertainty statistics, sensitivity indices,
// the whole chain in one call, and the UA/SA configuration file.
#include "toolbox/api/ExportSupport.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/FastEstimator.h"
#include "toolbox/estimators/MorrisEstimator.h"
#include "toolbox/estimators/RegressionEstimator.h"
#include "toolbox/estimators/ReplicatedLhsEstimator.h"
#include "toolbox/estimators/SobolEstimator.h"
#include "toolbox/sampling/FastMethod.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using namespace pelmux;

namespace {

ToolboxState &state() { return toolboxState(); }

int fail5004() {
  return fail(PELMUX_E_ANALYSIS_RUNS, "The cardinality of the sample set differs from the number of runs of the model");
}

// Runs of the installed design's sample, or -1 without a design. An extended
// FAST sample is shorter than the executions asked for: its units' rows,
// laid out on a copy so that the installed design stays as it is.
long designRuns(PrepConfiguration &prep) {
  SamplingMethod *method = prep.method();
  if (!method) return -1;
  if (auto *fast = dynamic_cast<FastMethod *>(method)) {
    if (fast->variant == 0 || fast->hasLayout()) return fast->sampleSize();
    FastMethod scratch(*fast);
    return scratch.prepareAnalysis(prep.factorSet()) ? scratch.sampleSize() : -1;
  }
  return method->executions;
}

// The model outputs must be one per run of the sample the design made.
int checkRuns(PrepConfiguration &prep, const ModelConfiguration &model) {
  long runs = designRuns(prep);
  if (runs < 0) return fail(PELMUX_E_ANALYSIS_RUNS, "No sampling design is installed: prepare or load a sample first");
  if (model.runs() != runs || prep.sample().filled() != runs) return fail5004();
  return 1;
}

// Refuses the first value that is not a finite number, by its run (counted
// from 1) and output name: no statistic or index could be computed from it.
int checkFiniteOutputs(const ModelConfiguration &model, const double *values) {
  const long count = static_cast<long>(model.runs()) * model.outputs();
  const double *bad = std::find_if(values, values + count, [](double v) { return !std::isfinite(v); });
  if (bad == values + count) return 1;
  const long at = bad - values;
  const char *name = model.outputName(static_cast<int>(at % model.outputs()));
  return fail(PELMUX_E_OUTPUT_NOT_FINITE, Text("Model output ") + (name ? name : "") + " of run " +
                                              Text(std::to_string(at / model.outputs() + 1)) +
                                              " is not a finite number");
}

// A UA/SA configuration file keeps each output name, and the name of the
// model-output file, on a line its reader takes up to this.
static_assert(kSectionLineLimit == PELMUX_OUTPUT_NAME_MAX);

// Refuses the first output name a UA/SA configuration file could not give
// back whole, by its position (counted from 1).
int checkOutputNames(int outputs, const char *const *names) {
  for (int i = 0; i < outputs; ++i) {
    const Text misfit = lineMisfit(names[i], PELMUX_OUTPUT_NAME_MAX);
    if (!misfit.empty())
      return fail(PELMUX_E_OUTPUT_TEXT, "Wrong model output name " + Text(std::to_string(i + 1)) + ": " + misfit);
  }
  return 1;
}

int loadModelOutputs(int runs, int outputs, const char *const *names, const double *values) {
  Owned<ModelConfiguration> loaded(new ModelConfiguration);
  if (!loaded->setRuns(runs)) return fail(PELMUX_E_OUTPUT_RUNS, "Wrong number of model's runs");
  if (!names || !loaded->setNames(outputs, names)) return fail(PELMUX_E_OUTPUT_NAMES, "Wrong model outputs names");
  if (!checkOutputNames(outputs, names)) return 0;
  if (values && !checkFiniteOutputs(*loaded, values)) return 0;
  if (!loaded->writeValues(outputs, runs, values))
    return fail(PELMUX_E_OUTPUT_VALUES,
                loaded->storeFailure().empty() ? Text("Wrong model outputs") : loaded->storeFailure());
  state().takeModel(loaded);
  return 1;
}

int loadModelOutputFile(const char *fileName) {
  if (!fileName) return fail(PELMUX_E_OUTPUT_FILE, "Wrong model outputs file");
  Owned<ModelConfiguration> loaded(new ModelConfiguration);
  loaded->setSource(fileName);
  LongLine longName;
  if (!loaded->readModelOutputFile(&longName)) {
    if (refusedForLongLine(longName)) return 0;
    // The toolbox's own file failed, not the file it was given.
    if (!loaded->storeFailure().empty()) return fail(PELMUX_E_OUTPUT_FILE, loaded->storeFailure());
    return fail(PELMUX_E_OUTPUT_FILE, "Wrong model outputs file");
  }
  // The file's name goes into the UA/SA configuration file with its outputs.
  const Text misfit = lineMisfit(fileName, PELMUX_OUTPUT_NAME_MAX);
  if (!misfit.empty()) return fail(PELMUX_E_OUTPUT_TEXT, "Wrong model outputs file name: " + misfit);
  state().takeModel(loaded);
  return 1;
}

int getModelOutputs(int *runs, int *outputs, char **names, int length, double *values, int capacity) {
  const ModelConfiguration &model = state().model();
  if (runs) *runs = model.runs();
  if (!runs || model.runs() < 1) return fail(PELMUX_E_OUTPUT_NO_RUNS, "Wrong model configuration");
  if (outputs) *outputs = model.outputs();
  if (!outputs || model.outputs() < 1) return fail(PELMUX_E_OUTPUT_NONE, "Wrong model configuration");
  if (capacity < model.outputs() || !names || !values)
    return fail(PELMUX_E_OUTPUT_CAPACITY, "Too many model outputs variable for the stored matrix");
  for (int i = 0; i < model.outputs(); ++i)
    if (!names[i] && length > 0)
      return fail(PELMUX_E_OUTPUT_CAPACITY, "Too many model outputs variable for the stored matrix");
  // The values are read before a name is copied: a refusal writes nothing.
  SampleDesign matrix;
  if (!model.readValues(matrix)) return fail(PELMUX_E_OUTPUT_NONE, "Wrong model configuration");
  for (int i = 0; i < model.outputs(); ++i) {
    const char *name = model.outputName(i);
    boundedCopy(names[i], length, name ? name : "");
  }
  std::copy_n(matrix.data(), static_cast<std::size_t>(matrix.filled()) * matrix.columns(), values);
  return 1;
}

int uncertaintyValues(double **stats, double ***curve1, double ***curve2, int capacity) {
  PrepConfiguration &prep = state().prep();
  ModelConfiguration &model = state().model();
  if (!checkRuns(prep, model)) return 0;
  const int m = model.outputs();
  const char *noSpace = "Error not enough space for saving the UA indices";
  // The capacity first: a table is read no further than the caller says.
  if (capacity < m) return fail(PELMUX_E_ANALYSIS_CAPACITY, noSpace);
  auto curveTable = [m](double ***curve) {
    if (!curve) return false;
    for (int o = 0; o < m; ++o)
      if (!curve[o] || !curve[o][0] || !curve[o][1]) return false;
    return true;
  };
  bool tables = stats && curveTable(curve1) && curveTable(curve2) &&
                std::all_of(stats, stats + std::max(m, 0), [](double *s) { return s != nullptr; });
  if (!tables) return fail(PELMUX_E_ANALYSIS_CAPACITY, noSpace);
  // Fresh results take the state's place once the values are read.
  Owned<SpopConfiguration> results(new SpopConfiguration);
  for (int o = 0; o < m; ++o) results->addName(model.outputName(o) ? model.outputName(o) : "");
  SampleDesign values;
  if (!model.readValues(values)) return fail(PELMUX_E_ANALYSIS_READ, "Error reading the model output");
  state().replaceSpop(*results);
  SpopConfiguration &spop = state().spop();
  UaStatistics &ua = spop.uaStatistics();
  ua.compute(spop.names(), values);
  for (int o = 0; o < m; ++o) {
    double *s = stats[o];
    s[0] = ua.mean(o);
    s[1] = ua.stdDev(o) * ua.stdDev(o);
    s[2] = ua.stdDev(o);
    s[3] = ua.skewness(o);
    s[4] = ua.kurtosis(o);
    s[5] = ua.chebyshevHalfWidth(o);
    s[6] = ua.tableHalfWidth(o);
    for (int j = 0; j <= 100; ++j) {
      curve1[o][0][j] = (*ua.linearCurve(o))[j].x;
      curve1[o][1][j] = (*ua.linearCurve(o))[j].count;
      curve2[o][0][j] = (*ua.logCurve(o))[j].x;
      curve2[o][1][j] = (*ua.logCurve(o))[j].count;
    }
  }
  return 1;
}

// Kinds each table needs for the installed estimator.
struct KindCounts {
  int a = 0, b = 0;
};

KindCounts kindsOf(const SaEstimator &e, const SamplingMethod &method) {
  switch (e.type()) {
    case kRegressionEstimator:
      return {7, 7};
    case kFastEstimator:
      return {dynamic_cast<const FastMethod &>(method).variant == 0 ? 1 : 2, 0};
    case kReplicatedLhsEstimator:
      return {1, 0};
    default:
      return {2, 0};
  }
}

bool tableHolds(double ***table, int outputs, int kinds) {
  if (kinds == 0) return true;
  if (!table) return false;
  for (int o = 0; o < outputs; ++o) {
    if (!table[o]) return false;
    for (int k = 0; k < kinds; ++k)
      if (!table[o][k]) return false;
  }
  return true;
}

// One output's indices into the tables, kind by kind, in record order.
bool copyIndices(const SaEstimator &e, int o, double ***a, double ***b, int factors, KindCounts kinds) {
  switch (e.type()) {
    case kRegressionEstimator: {
      auto &r = static_cast<const RegressionEstimator &>(e);
      for (int k = 0; k < RegressionEstimator::kIndexCount; ++k)
        if (!r.getValue(o, k, a[o][k]) || !r.getRank(o, k, b[o][k])) return false;
      return true;
    }
    case kFastEstimator: {
      auto &f = static_cast<const FastEstimator &>(e);
      return f.getFirstOrder(o, a[o][0]) && (kinds.a < 2 || f.getTotal(o, a[o][1]));
    }
    case kMorrisEstimator: {
      auto &m = static_cast<const MorrisEstimator &>(e);
      return m.meanAbsoluteEffects(o, a[o][0]) && m.effectSpread(o, a[o][1]);
    }
    case kReplicatedLhsEstimator:
      return static_cast<const ReplicatedLhsEstimator &>(e).getFirstOrder(o, a[o][0]);
    case kSobolEstimator: {
      auto &s = static_cast<const SobolEstimator &>(e);
      if (s.computation() == 1) return s.getFirstOrder(o, a[o][0]) && s.getTotal(o, a[o][1]);
      return s.getTermIndices(o, a[o][0]) && s.getTotal(o, a[o][0] + s.totalsPosition(factors)) &&
             s.getClosedIndices(o, a[o][1]);
    }
    default:
      return false;
  }
}

// The sample and the design's tables must have been made for the factors
// the set holds now, in their order.
int checkMadeForFactors(const PrepConfiguration &prep) {
  if (!prep.sampleMadeForFactors() || !designMadeFor(prep.method(), prep.factorSet()))
    return fail(PELMUX_E_ANALYSIS_ESTIMATOR, kMadeForOtherFactors);
  return 1;
}

// The indices into the caller's tables and into `results`; the design (a
// copy of the installed one) may prepare its analysis on the way.
int computeIndices(SamplingMethod &method, SpopConfiguration &results, double ***tableA, double ***tableB,
                   int factorCapacity) {
  PrepConfiguration &prep = state().prep();
  ModelConfiguration &model = state().model();
  const int m = model.outputs(), n = prep.factorSet().factorCount();
  const char *noSpace = "Error not enough space for saving the SA indices";
  if (auto *fast = dynamic_cast<FastMethod *>(&method))
    if (!fast->prepareAnalysis(prep.factorSet())) return fail(PELMUX_E_ANALYSIS_ESTIMATOR, fast->errorText);

  Seq<const char *> names;
  for (int o = 0; o < m; ++o) names.push_back(model.outputName(o) ? model.outputName(o) : "");
  results.setSelections(m, names.data());
  results.createEstimator(method.code);
  SaEstimator &estimator = *results.estimator();
  estimator.setFactorCount(n);
  estimator.setOutputCount(m);
  const KindCounts kinds = kindsOf(estimator, method);
  if (!tableHolds(tableA, m, kinds.a) || !tableHolds(tableB, m, kinds.b))
    return fail(PELMUX_E_ANALYSIS_CAPACITY, noSpace);

  SampleDesign values;
  if (!model.readValues(values)) return fail(PELMUX_E_ANALYSIS_READ, "Error reading the model output");
  DesignLayout layout = describeDesign(&method, prep.factorSet(), prep.sample());
  if (!estimator.compute({prep.factorSet(), prep.sample(), layout}, values))
    return fail(PELMUX_E_ANALYSIS_ESTIMATOR, estimator.errorText());
  // Sobol groups may need more room than one value per factor.
  if (auto *sobol = dynamic_cast<SobolEstimator *>(&estimator))
    if (sobol->requiredCapacity(n) > factorCapacity) return fail(PELMUX_E_ANALYSIS_CAPACITY, noSpace);
  for (int o = 0; o < m; ++o)
    if (!copyIndices(estimator, o, tableA, tableB, n, kinds))
      return fail(PELMUX_E_ANALYSIS_ESTIMATOR, estimator.errorText());
  return 1;
}

// Worked out in fresh results (and a copy of a FAST design), which take the
// state's place only when the analysis succeeds: a refused one changes
// nothing.
int sensitivityValues(double ***tableA, double ***tableB, int outputCapacity, int factorCapacity) {
  PrepConfiguration &prep = state().prep();
  ModelConfiguration &model = state().model();
  if (!checkRuns(prep, model)) return 0;
  // A sample made for other factors is refused as such, whatever room the
  // caller gave for the factors the set holds now.
  if (!checkMadeForFactors(prep)) return 0;
  const int m = model.outputs(), n = prep.factorSet().factorCount();
  if (outputCapacity < m || factorCapacity < n)
    return fail(PELMUX_E_ANALYSIS_CAPACITY, "Error not enough space for saving the SA indices");
  // Only a FAST design changes on the way (it prepares its analysis); any
  // other is used as it stands, its random numbers where they were.
  const bool fast = dynamic_cast<FastMethod *>(prep.method()) != nullptr;
  Owned<SamplingMethod> copy(fast ? prep.method()->clone() : nullptr);
  Owned<SpopConfiguration> results(new SpopConfiguration);
  if (!computeIndices(fast ? *copy : *prep.method(), *results, tableA, tableB, factorCapacity)) return 0;
  if (fast) prep.methodSlot() = std::move(copy);
  state().replaceSpop(*results);
  return 1;
}

// The caller's sample takes the place of a generated one, as it stands: E
// runs of N factors, E the installed design's. A sample no capacity of the
// interface could count is refused before any memory is taken for it.
int takeCallerSample(const double *sample, int factorCount, const char *wrongCount) {
  PrepConfiguration &prep = state().prep();
  const long e = designRuns(prep);
  if (e < 1 || !sample) return fail(PELMUX_E_SPOP_FACTOR_COUNT, wrongCount);
  if (e * factorCount > INT_MAX)
    return fail(PELMUX_E_INTERNAL, "Allocation memory error: a sample of " + Text(std::to_string(e)) + " runs of " +
                                       Text(std::to_string(factorCount)) + " factors holds more than " +
                                       Text(std::to_string(INT_MAX)) + " values");
  SampleDesign &s = prep.sample();
  s.clear();
  s.setSize(static_cast<int>(e), factorCount);
  for (long r = 0; r < e; ++r) s.appendRow(sample + r * factorCount);
  prep.noteSampleFactors();
  return 1;
}

int oneCallAnalysis(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                    const double *correlationParams, const char *method, const int *methodParameters,
                    const double *sample, int runs, int outputs, const char *const *names, const double *values,
                    double **stats, double ***curve1, double ***curve2, double ***tableA, double ***tableB) {
  const char *wrongCount = "Wrong number of factors for sample configuration";
  if (!installFactorsCorrelationAndMethod({PELMUX_E_SPOP_CLEAR, PELMUX_E_SPOP_FACTOR_COUNT, wrongCount}, factorCount,
                                          factors, correlation, correlationCount, correlationParams, method,
                                          methodParameters))
    return 0;
  if (!takeCallerSample(sample, factorCount, wrongCount)) return 0;
  if (!pelmux_loadMdlOut(runs, outputs, names, values)) return 0;
  if (!pelmux_getUAValues(stats, curve1, curve2, outputs)) return 0;
  return pelmux_getSAValues(tableA, tableB, outputs, factorCount);
}

// The state as it was, kept aside and put back when the call that kept it
// does not end done (a refusal or an exception): such a call leaves the
// state as it was. The model outputs are kept themselves, not copied: the
// call replaces them as a whole.
struct StateKeptUnlessDone {
  Owned<ToolboxState> before{new ToolboxState};
  bool done = false;
  StateKeptUnlessDone() { before->keepAside(state()); }
  StateKeptUnlessDone(const StateKeptUnlessDone &) = delete;
  StateKeptUnlessDone &operator=(const StateKeptUnlessDone &) = delete;
  ~StateKeptUnlessDone() {
    if (!done) state().swapSections(*before);
  }
};

}  // namespace

extern "C" {

int pelmux_loadMdlOut(int runs, int outputs, const char *const *names, const double *values) {
  return guardExport([&] { return loadModelOutputs(runs, outputs, names, values); });
}

int pelmux_loadMdlOutFile(const char *fileName) {
  return guardExport([&] { return loadModelOutputFile(fileName); });
}

int pelmux_getMdlOut(int *runs, int *outputs, char **names, int, int nameLength, double *values, int capacity) {
  return guardExport([&] { return getModelOutputs(runs, outputs, names, nameLength, values, capacity); });
}

int pelmux_getUAValues(double **stats, double ***curve1, double ***curve2, int capacity) {
  return guardExport([&] { return uncertaintyValues(stats, curve1, curve2, capacity); });
}

int pelmux_getSAValues(double ***tableA, double ***tableB, int outputCapacity, int factorCapacity) {
  return guardExport([&] { return sensitivityValues(tableA, tableB, outputCapacity, factorCapacity); });
}

int pelmux_spop(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                const double *correlationParams, const char *method, const int *methodParameters, const double *sample,
                int runs, int outputs, const char *const *names, const double *values, double **stats, double ***curve1,
                double ***curve2, double ***tableA, double ***tableB) {
  return guardExport([&] {
    StateKeptUnlessDone kept;
    const int result =
        oneCallAnalysis(factorCount, factors, correlation, correlationCount, correlationParams, method,
                        methodParameters, sample, runs, outputs, names, values, stats, curve1, curve2, tableA, tableB);
    kept.done = result == 1;
    return result;
  });
}

int pelmux_saveUASAConf(const char *fileName) {
  return guardExport([&] {
    // The file could not tell this sample from one made for the set.
    if (state().prep().sampleRenamed()) return fail(PELMUX_E_UASA_FILE_WRITE, kMadeForOtherFactors);
    if (!state().writeUaSaFile(fileName))
      return fail(PELMUX_E_UASA_FILE_WRITE, "Error saving the UA/SA configuration file");
    return 1;
  });
}

int pelmux_loadUASAConf(const char *fileName) {
  return guardExport([&] {
    LongLine longLine;
    RefusedValue refused;
    if (!state().readUaSaFile(fileName, &longLine, &refused))
      return refuseFileRead(longLine, PELMUX_E_UASA_FILE_READ, "Error reading the UA/SA configuration file", refused);
    return 1;
  });
}

}  // extern "C"
