// Exports of the method and sample families: the sampling design, sample
// generation and the sample configuration file.
#include "toolbox/api/ExportSupport.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/core/ReplacingFile.h"
#include "toolbox/estimators/SaEstimator.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/sampling/MethodConfigurators.h"

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace pelmux;

namespace {

PrepConfiguration &prep() { return toolboxState().prep(); }

// A value that is not finite (a relation's logarithm of a negative value, a
// distribution whose truncation window overflows) must not pass as a sample:
// the generation is dropped and the first factor holding one is named.
int checkFiniteSample(PrepConfiguration &p) {
  const SampleDesign &s = p.sample();
  for (int c = 0; c < s.columns(); ++c)
    for (int r = 0; r < s.filled(); ++r)
      if (!std::isfinite(s.row(r)[c])) {
        const Factor *factor = p.factorSet().factor(c);
        Text message = "Factor " + (factor ? factor->name : Text()) + ": a generated value is not a finite number";
        p.endGeneration();
        return fail(PELMUX_E_SAMPLE_NOT_FINITE, message);
      }
  return 1;
}

int createSample(double *sample, int capacity) {
  PrepConfiguration &p = prep();
  SamplingMethod *method = p.method();
  if (!method) return fail(PELMUX_E_SAMPLE_NO_METHOD, "no method selected");
  const long E = method->executions, N = p.factorSet().factorCount();
  if (E == 0) return fail(PELMUX_E_SAMPLE_EMPTY, "No sample to generate");
  // Checked on a copy: a refused call leaves the design's counts as they
  // were; once every check has passed, the copy counts the design on the
  // factors at hand.
  auto *fast = dynamic_cast<FastMethod *>(method);
  Owned<FastMethod> probe(fast ? new FastMethod(*fast) : nullptr);
  if (probe && !probe->checkSampleSize(p.factorSet().distributionCount()))
    return fail(PELMUX_E_SAMPLE_FAST_SIZE, probe->errorText);
  if (N * E > capacity || (!sample && N * E > 0))
    return fail(PELMUX_E_SAMPLE_CAPACITY, "The sample generated is too big for the space allocated in the matrix");
  // The extended FAST designs generate fewer rows than their executions.
  long rows = E;
  if (fast) {
    *fast = *probe;
    rows = fast->sampleSize();
  }
  // A preparation read as already generated keeps its sample while that
  // sample still fits the factors and the design's rows; else it is
  // generated anew.
  if (p.generatedFlag() == 1 && (p.sample().filled() != rows || !p.sampleMadeForFactors())) p.clearGeneratedFlag();
  if (p.generatedFlag() != 1) {
    p.startGeneration();
    if (p.generationStep() < 0) {
      int result = fail(PELMUX_E_SAMPLE_GENERATION, method->errorText);
      p.endGeneration();
      return result;
    }
  }
  if (!checkFiniteSample(p)) return 0;
  const SampleDesign &s = p.sample();
  // A sample read as generated need not have the executions' row count.
  if (static_cast<long>(s.filled()) * s.columns() > capacity)
    return fail(PELMUX_E_SAMPLE_CAPACITY, "The sample generated is too big for the space allocated in the matrix");
  std::copy_n(s.data(), static_cast<std::size_t>(s.filled()) * s.columns(), sample);
  return 1;
}

}  // namespace

extern "C" {

int pelmux_setMethod(const char *method, const int *methodParameters) {
  return guardExport([&] {
    int result = configureMethod(method, methodParameters, prep().factorSet(), prep().methodSlot());
    if (result == 1) prep().clearGeneratedFlag();
    return result;
  });
}

int pelmux_getMethod(char *buffer, int length) {
  return guardExport([&] { return methodName(prep().method(), buffer, length); });
}

int pelmux_getMethodParams(int *params, int capacity) {
  return guardExport([&] { return methodParameters(prep().method(), params, capacity); });
}

int pelmux_prep(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                const double *correlationParams, const char *method, const int *methodParameters, double *sample,
                int capacity) {
  return guardExport([&] {
    if (!installFactorsCorrelationAndMethod(
            {PELMUX_E_PREP_CLEAR, PELMUX_E_PREP_FACTOR_COUNT, "Wrong number of factors"}, factorCount, factors,
            correlation, correlationCount, correlationParams, method, methodParameters))
      return 0;
    return createSample(sample, capacity);
  });
}

int pelmux_createSample(double *sample, int capacity) {
  return guardExport([&] { return createSample(sample, capacity); });
}

int pelmux_saveSampleCfg(const char *fileName) {
  return guardExport([&] {
    if (!fileName) return fail(PELMUX_E_SAMPLE_FILE_NAME, "Wrong sample configuration file name");
    // The file could not tell this sample from one made for the set.
    if (prep().sampleRenamed()) return fail(PELMUX_E_SAMPLE_FILE_WRITE, kMadeForOtherFactors);
    ReplacingFile file(fileName);
    if (!file.isOpen()) return fail(PELMUX_E_SAMPLE_FILE_LOCKED, "output file locked");
    prep().writeSection(file.stream());
    if (!file.commit()) return fail(PELMUX_E_SAMPLE_FILE_WRITE, "Error saving sample configuration file");
    return 1;
  });
}

int pelmux_loadSampleCfg(const char *fileName) {
  return guardExport([&] {
    TextFile in;
    if (!openTextFile(in, fileName)) return fail(PELMUX_E_SAMPLE_FILE_OPEN, "Error reading sample configuration file");
    // Read aside: a refused file leaves the current preparation as it was.
    Owned<PrepConfiguration> fresh(new PrepConfiguration);
    fresh->readSection(in);
    if (in.fail())
      return refuseFileRead(longLineOf(in), PELMUX_E_SAMPLE_FILE_READ, "Error reading sample configuration file",
                            refusedValueOf(in));
    toolboxState().replacePrep(*fresh);
    return 1;
  });
}

}  // extern "C"
