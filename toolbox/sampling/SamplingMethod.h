// Base of the sampling designs. A design fills the sample with values in
// [0, 1) for the sampled factors and the constants' own values; the generation
// drive then maps each sampled column through its factor's quantile.
#pragma once

#include "toolbox/core/Heap.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

namespace pelmux {

class FactorSet;
class SampleDesign;

// Method codes, as stored in the sample configuration file.
enum MethodCode : int {
  kFastCode = 0,
  kFixedSamplesCode = 1,
  kLatinHypercubeCode = 2,
  kLpTauCode = 3,
  kMorrisCode = 4,
  kRandomCode = 5,
  kReplicatedLatinHypercubeCode = 6,
  kSobolCode = 7,
};

class SamplingMethod : public HeapObject {
 public:
  static constexpr std::int32_t kDefaultSeed = 5648423;

  virtual ~SamplingMethod() = default;

  // Advances the generation until progress reaches targetPercent (a design's
  // share ends at 50) and answers the progress; -1 when the design fails,
  // with the message in errorText. A call after completion does nothing.
  virtual float generate(float targetPercent, SampleDesign &sample, FactorSet &set) = 0;
  virtual void setFactorCount(int n) { factorCount = n; }
  // Progress and counters to 0, the random state restarted from the seed.
  virtual void reset();
  // A copy made through the design's own class (settings, not work buffers).
  virtual SamplingMethod *clone() const = 0;
  // The method part of the sample configuration file, code line first.
  virtual void writePart(std::ostream &out) const = 0;
  // Reads the part after the code (already read as a number); a malformed
  // part fails the stream and returns the design to its defaults.
  virtual void readPart(std::istream &in) = 0;
  // Why the sample read with this design cannot be the one it drew for the
  // set (its tables place runs elsewhere than the sample holds them), or
  // null. Only a sample and design both made for the set are judged.
  virtual const char *sampleMisfit(const FactorSet &, const SampleDesign &) const { return nullptr; }

  int setExecutions(int n);
  int setSeed(std::int32_t s);
  void setError(std::string_view text) { errorText = Text(text); }
  void setDisplayName(std::string_view text) { displayName = Text(text); }

  int factorCount = 0;
  int code = 0;
  Text displayName;
  Text errorText{"No errors"};
  int executions = 0;
  std::int32_t seed = kDefaultSeed;
  std::int32_t randomState = -kDefaultSeed;
  float progress = 0;
  int rowCounter = 0;
  int stepCounter = 0;

 protected:
  // A design's defaults: most seeded designs start at seed 1 and one run.
  SamplingMethod(int methodCode, const char *name, std::int32_t initialSeed = kDefaultSeed, int initialExecutions = 0);
  SamplingMethod(const SamplingMethod &other);
  SamplingMethod &operator=(const SamplingMethod &other);

  // One draw on the design's own state word.
  double draw();
  // Code line and display name, as every method part starts.
  void writeHead(std::ostream &out) const;
  // The rest of the code line and the display name line.
  bool readHead(std::istream &in);
  // The part of the seeded designs: head, executions, factor count, seed.
  void writeSeededPart(std::ostream &out) const;
  // Reads that part. On a failure the stream fails, the display name goes
  // back to `defaultName`, executions, factors and progress to 0, and the
  // answer is false (the caller resets its seed).
  bool readSeededPart(std::istream &in, const char *defaultName);
  // A malformed part: the stream fails, the display name goes back to
  // `defaultName`, executions, factors and progress to 0.
  void refusePart(std::istream &in, const char *defaultName);
  // Sizes an unsized sample to rows x columns (the drive usually has); false
  // with the message set when the sample has not one column per factor.
  bool fitSample(SampleDesign &sample, int rows, int columns);
  // Appends a finished row and moves the progress to the share of `rows`
  // done (50 at the last); true when the target is reached with rows to go.
  bool appendGeneratedRow(SampleDesign &sample, const double *row, int rows, float target);
};

// An empty design of that code, or null for an unknown code.
Owned<SamplingMethod> createMethod(long code);
// The method part of a sample configuration file: code, then the design's
// part. An unknown code fails the stream and gives null.
Owned<SamplingMethod> readMethodPart(std::istream &in);

}  // namespace pelmux
