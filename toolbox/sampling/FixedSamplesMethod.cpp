/*
 * Keeps a sample matrix read from the configuration and hands it over unchanged as the generated
 * sample. readPart fills the executions, the factor count and the matrix, and refuses the part
 * unless the matrix holds exactly that many rows and columns. generate repeats those checks
 * against the live factor set, rejects non-finite values, then copies the whole matrix in one
 * call.
 */
#include "toolbox/sampling/FixedSamplesMethod.h"

#include "toolbox/configuration/FactorSet.h"

#include <cmath>

namespace pelmux {

FixedSamplesMethod::FixedSamplesMethod()
    : SamplingMethod(kFixedSamplesCode, "Fixed samples"), samples(new SampleDesign) {}

// Each copy gets its own matrix, so a clone's rows can change without touching the original's.
FixedSamplesMethod::FixedSamplesMethod(const FixedSamplesMethod &other)
    : SamplingMethod(other), samples(new SampleDesign(*other.samples)) {}

FixedSamplesMethod &FixedSamplesMethod::operator=(const FixedSamplesMethod &other) {
  SamplingMethod::operator=(other);
  *samples = *other.samples;
  return *this;
}

void FixedSamplesMethod::setFactorCount(int n) {
  factorCount = n;
  // Earlier rows are always dropped: changing the factor count starts again from an empty 100 by n
  // matrix.
  samples->clear();
  samples->setSize(kDefaultRows, n);
}

float FixedSamplesMethod::generate(float, SampleDesign &sample, FactorSet &set) {
  // The given rows must fit the factors and the runs they claim to be.
  if (samples->columns() != set.factorCount() || samples->filled() != executions ||
      samples->filled() != samples->rows()) {
    // Refused, for example, when 8 rows are filled against 10 executions, or when a row was left
    // unfilled.
    setError("The fixed sample does not match the factors and executions");
    return -1;
  }
  for (int r = 0; r < samples->filled(); ++r)
    for (int c = 0; c < samples->columns(); ++c)
      if (!std::isfinite(samples->row(r)[c])) {
        setError("The fixed sample holds a value that is not a number");
        return -1;
      }
  sample = *samples;
  // 50 is the finished mark, reached here in a single call.
  return progress = 50;
}

void FixedSamplesMethod::writePart(std::ostream &out) const {
  writeHead(out);
  out << executions << "\n" << factorCount << "\n";
  samples->print(out);
}

void FixedSamplesMethod::readPart(std::istream &in) {
  code = kFixedSamplesCode;
  long count = 0;
  int factors = 0;
  if (readHead(in) && (in >> count >> factors) && count >= 0 && count <= INT32_MAX && factors >= 0) {
    executions = static_cast<int>(count);
    factorCount = factors;
    progress = 0;
    samples->read(in);
    // The matrix must hold the runs and factors the part announces.
    if (in && samples->filled() == executions && samples->columns() == factorCount &&
        samples->filled() == samples->rows())
      return;
  }
  // After the refusal the matrix is cleared, so no partly read rows remain.
  refusePart(in, "Fixed samples");
  samples->clear();
}

}  // namespace pelmux
