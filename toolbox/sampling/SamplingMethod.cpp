/*
 * Shared machinery of the sampling designs: settings, seed and random state, the text form of a
 * method part, and the progress accounting that generate implementations use when appending rows.
 * createMethod and readMethodPart map a stored code to a concrete design and let it read the rest
 * of its part. Copying takes the settings and restarts the random state from the seed; the row and
 * step counters and the error text are not copied.
 */
#include "toolbox/sampling/SamplingMethod.h"

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/numerics/Random.h"
#include "toolbox/sampling/FastMethod.h"
#include "toolbox/sampling/FixedSamplesMethod.h"
#include "toolbox/sampling/LatinHypercubeMethod.h"
#include "toolbox/sampling/LpTauMethod.h"
#include "toolbox/sampling/MorrisMethod.h"
#include "toolbox/sampling/RandomMethod.h"
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"
#include "toolbox/sampling/SobolMethod.h"

namespace pelmux {

// setSeed checks the seed; a non-positive initial seed keeps kDefaultSeed and sets the error text.
SamplingMethod::SamplingMethod(int methodCode, const char *name, std::int32_t initialSeed, int initialExecutions)
    : code(methodCode), displayName(name), executions(initialExecutions) {
  setSeed(initialSeed);
}

// randomState is not copied: setSeed restarts it from the source's seed, so a copy draws from the
// start of the sequence.
SamplingMethod::SamplingMethod(const SamplingMethod &other)
    : factorCount(other.factorCount),
      code(other.code),
      displayName(other.displayName),
      executions(other.executions),
      progress(other.progress) {
  setSeed(other.seed);
}

SamplingMethod &SamplingMethod::operator=(const SamplingMethod &other) {
  factorCount = other.factorCount;
  code = other.code;
  displayName = other.displayName;
  executions = other.executions;
  progress = other.progress;
  setSeed(other.seed);
  return *this;
}

void SamplingMethod::reset() {
  progress = 0;
  rowCounter = 0;
  stepCounter = 0;
  // The state word is the negated seed, the same value setSeed leaves (seed 7 gives -7).
  randomState = -seed;
}

// Zero executions are accepted; only negative counts are refused, and they leave the count
// unchanged.
int SamplingMethod::setExecutions(int n) {
  if (n < 0) {
    setError("Number of execution must be a positive value");
    return 0;
  }
  executions = n;
  return 1;
}

int SamplingMethod::setSeed(std::int32_t s) {
  if (s <= 0) {
    setError("Seed must be a value greater than 0 and less than 2147483647");
    return 0;
  }
  seed = s;
  randomState = -s;
  return 1;
}

// Each call advances randomState, so the draw order fixes the sample for a given seed.
double SamplingMethod::draw() { return uniformRandom(&randomState); }

void SamplingMethod::writeHead(std::ostream &out) const {
  out << static_cast<unsigned>(code) << "\n" << displayName << "\n";
}

bool SamplingMethod::readHead(std::istream &in) {
  Text line;
  // The first read takes the remainder of the code line, whose number the caller has already
  // consumed; the second read is the display name.
  readLine(in, line, 99);
  readLine(in, line, 99);
  if (in.fail()) return false;
  setDisplayName(line);
  return true;
}

void SamplingMethod::writeSeededPart(std::ostream &out) const {
  writeHead(out);
  out << executions << "\n" << factorCount << "\n" << seed << "\n";
}

bool SamplingMethod::readSeededPart(std::istream &in, const char *defaultName) {
  long count = 0, readSeed = 0;
  int factors = 0;
  // The factor count is not range-checked. The execution count and the seed must fit in 32 bits,
  // and the seed must be positive.
  if (readHead(in) && (in >> count >> factors >> readSeed) && count >= 0 && count <= INT32_MAX && readSeed > 0 &&
      readSeed <= INT32_MAX) {
    executions = static_cast<int>(count);
    factorCount = factors;
    setSeed(static_cast<std::int32_t>(readSeed));
    progress = 0;
    // Consumes the end of the seed's line, so the next read starts on the following line.
    skipLine(in);
    return true;
  }
  refusePart(in, defaultName);
  return false;
}

void SamplingMethod::refusePart(std::istream &in, const char *defaultName) {
  in.setstate(std::ios::failbit);
  setDisplayName(defaultName);
  executions = factorCount = 0;
  progress = 0;
}

bool SamplingMethod::fitSample(SampleDesign &sample, int rows, int columns) {
  // An unsized sample (0 rows) is sized to rows x columns. A sized one must already have `columns`
  // columns; its row count is not checked.
  bool fits = sample.rows() > 0 ? sample.columns() == columns : sample.setSize(rows, columns) == 1;
  if (!fits) setError("The sample does not have one column per factor");
  return fits;
}

bool SamplingMethod::appendGeneratedRow(SampleDesign &sample, const double *row, int rows, float target) {
  sample.appendRow(row);
  ++rowCounter;
  // Example: with 40 rows, after the 10th row progress is 10/40 * 50 = 12.5. The answer is false
  // after the last row, so the caller leaves its loop and sets 50.
  progress = static_cast<float>(static_cast<double>(rowCounter) / rows * 50);
  return progress >= target && rowCounter < rows;
}

Owned<SamplingMethod> createMethod(long code) {
  switch (code) {
    case kFastCode:
      return Owned<SamplingMethod>(new FastMethod);
    case kFixedSamplesCode:
      return Owned<SamplingMethod>(new FixedSamplesMethod);
    case kLatinHypercubeCode:
      return Owned<SamplingMethod>(new LatinHypercubeMethod);
    case kLpTauCode:
      return Owned<SamplingMethod>(new LpTauMethod);
    case kMorrisCode:
      return Owned<SamplingMethod>(new MorrisMethod);
    case kRandomCode:
      return Owned<SamplingMethod>(new RandomMethod);
    case kReplicatedLatinHypercubeCode:
      return Owned<SamplingMethod>(new ReplicatedLatinHypercubeMethod);
    case kSobolCode:
      return Owned<SamplingMethod>(new SobolMethod);
    default:
      return nullptr;
  }
}

Owned<SamplingMethod> readMethodPart(std::istream &in) {
  long code = -1;
  // The code is read as a long, so 4294967298 stays an unknown code instead of becoming 2.
  if (!(in >> code)) return nullptr;
  Owned<SamplingMethod> method = createMethod(code);
  if (!method) {
    in.setstate(std::ios::failbit);
    return nullptr;
  }
  method->readPart(in);
  return method;
}

}  // namespace pelmux
