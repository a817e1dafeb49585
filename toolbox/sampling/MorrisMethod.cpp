/*
 * Generates a Morris design one row per step. At the first row of each trajectory, buildTrajectory
 * fills a (D + 1) x D matrix of level indices for the sampled factors, converts them to level
 * centres and records in changedFactor which factor moved at each row. generate then copies the
 * matrix rows into the sample and gives unsampled factors their fixed values. changedFactor is
 * written and read with the design, while changedFactors works the same information out from a
 * sample's values.
 */
#include "toolbox/sampling/MorrisMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/sampling/DesignSupport.h"

namespace pelmux {

MorrisMethod::MorrisMethod() : SamplingMethod(kMorrisCode, "Morris", 1) {}

MorrisMethod::MorrisMethod(const MorrisMethod &other)
    : SamplingMethod(other),
      levels(other.levels),
      trajectories(other.trajectories),
      changedFactor(other.changedFactor) {}

MorrisMethod &MorrisMethod::operator=(const MorrisMethod &other) {
  SamplingMethod::operator=(other);
  levels = other.levels;
  trajectories = other.trajectories;
  changedFactor = other.changedFactor;
  Seq<double>().swap(trajectoryMatrix);
  return *this;
}

void MorrisMethod::reset() {
  SamplingMethod::reset();
  Seq<double>().swap(trajectoryMatrix);
  Seq<std::int32_t>().swap(changedFactor);
}

// Zero is refused and the previous count is kept; a value of 1 passes here, but generate refuses
// it.
int MorrisMethod::setLevels(std::uint32_t L) {
  if (L == 0) {
    setError("Num level must be a positive value");
    return 0;
  }
  levels = L;
  return 1;
}

int MorrisMethod::setTrajectories(std::uint32_t r) {
  if (r == 0) {
    setError("Num trajectories must be a positive value");
    return 0;
  }
  trajectories = r;
  return 1;
}

void MorrisMethod::buildTrajectory(int t) {
  // Level indices run from 0 to L - 1 and a move is half = L / 2 levels; e.g. L = 4 gives half 2,
  // so a factor goes between levels b and b + 2.
  const int D = sampledCount, L = static_cast<int>(levels), half = L / 2;
  auto T = [&](int i, int j) -> double & { return trajectoryMatrix[static_cast<std::size_t>(i) * D + j]; };
  // Column j holds s x half in rows 0..j and (1 - s) x half below them, so it changes only between
  // row j and row j + 1, upward or downward by the rounded bit s.
  for (int j = 0; j < D; ++j) {
    int s = static_cast<int>(draw() + 0.5);
    for (int i = 0; i <= D; ++i) T(i, j) = (i > j ? 1 - s : s) * half;
  }
  for (int j = 0; j < D; ++j) {
    // When b equals half it is pulled down, so for draws from 0 to 1, b + half never exceeds L -
    // 1; e.g. L = 5 gives half 2, b in 0..1 and top level 3. With L = 1, half is 0 and b becomes
    // -1, which generate excludes.
    int b = static_cast<int>(L * draw() * 0.5);
    if (b == half) --b;
    for (int i = 0; i <= D; ++i) T(i, j) += b;
  }
  auto pick = [&] { return pickIndex(draw(), D); };
  // Random column swaps change which factor moves at which step; swapping whole columns keeps
  // exactly one differing column between consecutive rows.
  for (int n = 0; n < D; ++n) {
    int a = pick();
    int b = pick();
    for (int i = 0; i <= D; ++i) std::swap(T(i, a), T(i, b));
  }
  const std::size_t base = static_cast<std::size_t>(D + 1) * t;
  changedFactor[base] = kTrajectoryStart;
  // The level values, worked out as used: no table of the L levels a file
  // may declare.
  auto lev = [L](int k) { return (100.0 / L * k + 100.0 / (2.0 * L)) * 0.01; };
  // lev(k) is (k + 0.5) / L, the centre of level k; e.g. 0.125 and 0.875 for k = 0 and 3 with L =
  // 4. Row i - 1 is compared while it still holds indices and is converted only afterwards, and
  // row i stays raw for the next comparison; the last row is converted when i reaches D.
  for (int i = 1; i <= D; ++i)
    for (int j = 0; j < D; ++j) {
      if (T(i - 1, j) != T(i, j)) changedFactor[base + i] = j;
      T(i - 1, j) = lev(static_cast<int>(T(i - 1, j)));
      if (i == D) T(i, j) = lev(static_cast<int>(T(i, j)));
    }
}

float MorrisMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount(), D = set.distributionCount(), N = executions;
  factorCount = K;
  sampledCount = D;
  if (progress >= 50) return progress;
  // Executions were fixed as (D + 1) r when the method was set. One level
  // would put the base point at level -1; the levels are counted in ints.
  if (levels < 2 || levels > INT32_MAX || trajectories < 1 || static_cast<long>(D + 1) * trajectories != N) {
    setError("Number of executions does not match the factors: set the Morris method again");
    return -1;
  }
  if (!fitSample(sample, N, K)) return -1;
  const FactorRoles roles(set);
  Seq<double> row(static_cast<std::size_t>(K));
  // rowCounter carries on across calls; e.g. with D = 3, row 9 is point 1 of trajectory 2.
  while (rowCounter < N) {
    // Each trajectory is D + 1 consecutive rows.
    const int point = rowCounter % (D + 1), trajectory = rowCounter / (D + 1);
    if (point == 0) {
      // Both buffers are allocated only at the very first row, so the changedFactor entries of
      // earlier trajectories survive a pause.
      if (trajectory == 0) {
        trajectoryMatrix.assign(static_cast<std::size_t>(D + 1) * D, 0.0);
        changedFactor.assign(static_cast<std::size_t>(N), 0);
      }
      buildTrajectory(trajectory);
    }
    for (int i = 0, next = 0; i < K; ++i)
      row[i] = roles.sampled[i] ? trajectoryMatrix[static_cast<std::size_t>(point) * D + next++] : roles.value[i];
    // On a true result the progress reached is returned, and the matrix is kept for the rest of
    // the trajectory.
    if (appendGeneratedRow(sample, row.data(), N, target)) return progress;
  }
  Seq<double>().swap(trajectoryMatrix);
  return progress = 50;
}

Seq<std::int32_t> MorrisMethod::changedFactors(const FactorSet &set, const SampleDesign &sample) {
  const int K = set.factorCount(), D = set.distributionCount();
  factorCount = K;
  sampledCount = D;
  const FactorRoles roles(set);
  // Rows where no sampled column differs keep kNoChange; if several differ, the last one in factor
  // order is recorded.
  Seq<std::int32_t> changed(static_cast<std::size_t>(sample.filled()), kNoChange);
  for (int i = 0; i < sample.filled(); ++i) {
    if (i % (D + 1) == 0) {
      changed[i] = kTrajectoryStart;
      continue;
    }
    const double *now = sample.row(i), *before = sample.row(i - 1);
    for (int c = 0; c < K && c < sample.columns(); ++c)
      if (roles.position[c] >= 0 && now[c] != before[c]) changed[i] = roles.position[c];
  }
  return changed;
}

void MorrisMethod::writePart(std::ostream &out) const {
  writeHead(out);
  out << levels << "\n" << trajectories << "\n" << executions << "\n" << factorCount << "\n" << seed << "\n";
  if (changedFactor.empty()) {
    out << "No elementary effects\n";
    return;
  }
  out << "Elementary effects\n";
  for (std::int32_t c : changedFactor) out << c << "\n";
}

void MorrisMethod::readPart(std::istream &in) {
  code = kMorrisCode;
  Seq<std::int32_t>().swap(changedFactor);
  Seq<double>().swap(trajectoryMatrix);
  progress = 0;
  sampledCount = 0;
  unsigned long L = 0, r = 0;
  long count = 0, readSeed = 0;
  int factors = 0;
  // Each trajectory takes at least one run of the executions.
  if (!readHead(in) || !(in >> L >> r >> count >> factors >> readSeed) || count < 0 || count > INT32_MAX ||
      factors < 0 || readSeed <= 0 || readSeed > INT32_MAX || L > 0xffffffffUL ||
      r > static_cast<unsigned long>(count)) {
    refusePart(in, "Morris");
    seed = kDefaultSeed;
    levels = trajectories = 0;
    return;
  }
  levels = static_cast<std::uint32_t>(L);
  trajectories = static_cast<std::uint32_t>(r);
  executions = static_cast<int>(count);
  factorCount = factors;
  setSeed(static_cast<std::int32_t>(readSeed));
  Text line;
  // The first read finishes the seed line and the second reads the marker. Any other marker, such
  // as "No elementary effects", leaves changedFactor empty without failing the stream.
  readLine(in, line, 98);
  readLine(in, line, 98);
  if (in.fail() || line != "Elementary effects") return;
  if (executions <= 0 || !declaredCountFits(in, static_cast<std::uint64_t>(executions))) {
    in.setstate(std::ios::failbit);
    return;
  }
  changedFactor.assign(static_cast<std::size_t>(executions), 0);
  // Each entry must be -1 or a factor index below factorCount; kNoChange is not accepted. A bad
  // entry empties the list and fails the stream.
  for (auto &c : changedFactor)
    if (!(in >> c) || c < kTrajectoryStart || c >= factorCount) {
      Seq<std::int32_t>().swap(changedFactor);
      in.setstate(std::ios::failbit);
      return;
    }
  skipLine(in);
}

}  // namespace pelmux
