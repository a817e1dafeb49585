/*
 * Fills the sample with LPtau points 1 to N, one row at a time. Each sampled factor, taken in
 * generation order, gets the next coordinate, and every other factor gets its constant value.
 * appendGeneratedRow stores the row and signals when the target percent is reached, and rowCounter
 * lets a later call continue from there. readPart restores only the executions and the factor
 * count.
 */
#include "toolbox/sampling/LpTauMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/sampling/DesignSupport.h"
#include "toolbox/sampling/LpTau.h"

#include <string>

namespace pelmux {

Text generationFailed(int sampleNumber) {
  return Text("Sample number ") + Text(std::to_string(sampleNumber)) + Text(": generation failed");
}

float LpTauMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount(), D = set.distributionCount(), N = executions;
  // Unlike the Latin hypercube, factorCount holds the number of sampled factors here.
  factorCount = D;
  if (progress >= 50) return progress;
  if (N <= 0) return progress = 50;
  ensureGenerationOrder(set);
  if (!fitSample(sample, N, K)) return -1;
  const FactorRoles roles(set);
  Seq<double> point(static_cast<std::size_t>(D > 0 ? D : 1));
  Seq<double> row(static_cast<std::size_t>(K));
  while (rowCounter < N) {
    int r = rowCounter;
    // The zero point is never used.
    if (!lpTauPoint(r + 1, D, point.data())) {
      setError(generationFailed(r + 1));
      return -1;
    }
    std::fill(row.begin(), row.end(), 0.0);
    // next counts sampled factors only: the third sampled factor in generation order takes
    // coordinate 2.
    for (int s = 0, next = 0; s < K; ++s) {
      int j = roles.order[s];
      row[j] = roles.sampled[j] ? point[next++] : roles.value[j];
    }
    if (appendGeneratedRow(sample, row.data(), N, target)) return progress;
  }
  return progress = 50;
}

void LpTauMethod::writePart(std::ostream &out) const {
  writeHead(out);
  out << executions << "\n" << factorCount << "\n";
}

void LpTauMethod::readPart(std::istream &in) {
  code = kLpTauCode;
  long count = 0;
  int factors = 0;
  if (readHead(in) && (in >> count >> factors) && count >= 0 && count <= INT32_MAX) {
    executions = static_cast<int>(count);
    factorCount = factors;
    progress = 0;
    // skipLine drops whatever remains on the line after the two counts.
    skipLine(in);
    return;
  }
  refusePart(in, "QuasiRandom LpTau");
}

}  // namespace pelmux
