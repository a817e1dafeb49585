/*
 * Generates FAST designs and checks a stored sample against its layout. Each sampled factor
 * follows the triangle wave 0.5 + asin(sin(f s + phase)) / pi at its own frequency f. Variant 0
 * draws one curve over all rows with the classic frequencies; variants 1 and 2 split the rows into
 * units (per sampled factor, or per group plus each ungrouped factor), give a unit's factors a
 * high frequency and the others low ones, and repeat curves. unitRecords keeps each layout, which
 * generate, prepareAnalysis, sampleMisfit and the file part store or compare.
 */
#include "toolbox/sampling/FastMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/factors/Factor.h"
#include "toolbox/sampling/DesignSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pelmux {
namespace {

// Omega(D) for D = 1..50: the first frequency of the classic set.
constexpr std::int32_t kOmega[kFastMostFactors] = {0,   0,   1,   5,   11,  1,    17,   23,   19,   25,   41,  31,  23,
                                                   87,  67,  73,  85,  143, 149,  99,   119,  237,  267,  283, 151, 385,
                                                   157, 215, 449, 163, 337, 253,  375,  441,  673,  773,  875, 873, 587,
                                                   849, 623, 637, 891, 943, 1171, 1225, 1335, 1725, 1663, 2019};
// d(0)..d(48): the increments between consecutive classic frequencies.
constexpr std::int32_t kIncrement[kFastMostFactors - 1] = {
    4,   8,   6,   10,  20,  22,  32,  40,  38,  26,  56,  62,  46,  76,  96, 60,  86,
    126, 134, 112, 92,  128, 154, 196, 34,  416, 106, 208, 328, 198, 382, 88, 348, 186,
    140, 170, 284, 568, 302, 438, 410, 248, 448, 388, 596, 216, 100, 488, 166};

constexpr double kPi = 3.14159265358979323846;
constexpr const char *kClassicRange = "The classic FAST design takes from 1 to 50 sampled factors";
constexpr const char *kTooFewUnits = "The extended FAST design needs at least two factors or groups";

}  // namespace

Seq<std::int32_t> fastClassicFrequencies(int D) {
  Seq<std::int32_t> w;
  if (D < 1 || D > kFastMostFactors) return w;
  // Two and three factors use fixed sets; otherwise the set starts at Omega(D) and adds d(D-2)
  // down to d(0), so D = 4 gives 5, 11, 19, 23.
  if (D == 2) return Seq<std::int32_t>{5, 9};
  if (D == 3) return Seq<std::int32_t>{1, 9, 15};
  w.push_back(kOmega[D - 1]);
  for (int i = 1; i < D; ++i) w.push_back(w.back() + kIncrement[D - 1 - i]);
  return w;
}

long fastClassicMinimum(int D) {
  if (D < 1 || D > kFastMostFactors) return -1;
  // For D = 4, s is 5 + 4 + 8 + 6 = 23, the largest frequency, and the minimum is 8 * 23 + 1 =
  // 185.
  long s = kOmega[D - 1];
  if (D == 2)
    s = 9;
  else
    for (int i = 0; i <= D - 2; ++i) s += kIncrement[i];
  return 8 * s + 1;
}

FastMethod::FastMethod() : SamplingMethod(kFastCode, "Fast", 1, 1) {}

// No frequencies or phases are copied, so a copy is laid out again before it draws or checks
// curves.
FastMethod::FastMethod(const FastMethod &other)
    : SamplingMethod(other),
      memberNames(other.memberNames),
      memberGroups(other.memberGroups),
      groupNames(other.groupNames),
      variant(other.variant),
      unitRecords(other.unitRecords),
      sampledCount(other.sampledCount) {}

FastMethod &FastMethod::operator=(const FastMethod &other) {
  SamplingMethod::operator=(other);
  memberNames = other.memberNames;
  memberGroups = other.memberGroups;
  groupNames = other.groupNames;
  variant = other.variant;
  unitRecords = other.unitRecords;
  sampledCount = other.sampledCount;
  frequencies.clear();
  phases.clear();
  return *this;
}

int FastMethod::unitCount() const {
  // Variant 2 counts each group once and each ungrouped sampled factor once: 2 groups holding 5 of
  // 8 sampled factors give 2 - 5 + 8 = 5 units. The count holds only when every member names a
  // distinct sampled factor.
  if (variant == 2) return static_cast<int>(groupNames.size()) - static_cast<int>(memberNames.size()) + sampledCount;
  return sampledCount;
}

int FastMethod::sampleSize() const {
  if (variant == 0) return executions;
  long rows = 0;
  for (const auto &r : unitRecords) rows += r.unitRows;
  return static_cast<int>(rows);
}

bool FastMethod::hasLayout() const {
  // A nonzero omega marks a record written by a layout or read from a file.
  return std::any_of(unitRecords.begin(), unitRecords.end(), [](const FastUnitRecord &r) { return r.omega != 0; });
}

void FastMethod::reset() {
  SamplingMethod::reset();
  blockStart = blockEnd = 0;
  int count = variant == 2 ? unitCount() : sampledCount;
  unitRecords.assign(static_cast<std::size_t>(count > 0 ? count : 0), FastUnitRecord{});
}

int FastMethod::setVariant(int v) {
  if (v < 0 || v > 2) return 0;
  variant = v;
  return 1;
}

void FastMethod::addGroup(std::string_view name) {
  groupNames.emplace_back(name);
  // Changing groups or members changes the units, so the recorded layout is dropped.
  unitRecords.clear();
}

int FastMethod::groupIndex(std::string_view group) const {
  auto it = std::find(groupNames.begin(), groupNames.end(), group);
  return it == groupNames.end() ? -1 : static_cast<int>(it - groupNames.begin());
}

int FastMethod::assignToGroup(std::string_view group, std::string_view factor) {
  int g = groupIndex(group);
  if (g < 0) return 0;
  memberNames.emplace_back(factor);
  memberGroups.push_back(static_cast<std::uint32_t>(g));
  unitRecords.clear();
  return 1;
}

int FastMethod::containsFactor(std::string_view factor) const {
  return std::find(memberNames.begin(), memberNames.end(), factor) != memberNames.end() ? 1 : 0;
}

const Text *FastMethod::groupMember(std::string_view group, std::size_t k) const {
  int g = groupIndex(group);
  if (g < 0) return nullptr;
  for (std::size_t m = 0; m < memberNames.size(); ++m)
    if (memberGroups[m] == static_cast<std::uint32_t>(g) && k-- == 0) return &memberNames[m];
  return nullptr;
}

int FastMethod::removeMember(std::string_view factor) {
  auto it = std::find(memberNames.begin(), memberNames.end(), factor);
  if (it == memberNames.end()) return 0;
  auto m = it - memberNames.begin();
  memberNames.erase(it);
  memberGroups.erase(memberGroups.begin() + m);
  unitRecords.clear();
  return 1;
}

int FastMethod::removeGroup(std::string_view group) {
  int index = groupIndex(group);
  if (index < 0) return 0;
  auto g = static_cast<std::uint32_t>(index);
  groupNames.erase(groupNames.begin() + index);
  // Walking backward keeps the unvisited indices valid after each erase; members of later groups
  // move down one to follow the erased group.
  for (std::size_t m = memberNames.size(); m-- > 0;) {
    if (memberGroups[m] == g) {
      memberNames.erase(memberNames.begin() + static_cast<std::ptrdiff_t>(m));
      memberGroups.erase(memberGroups.begin() + static_cast<std::ptrdiff_t>(m));
    } else if (memberGroups[m] > g) {
      --memberGroups[m];
    }
  }
  unitRecords.clear();
  return 1;
}

int FastMethod::membersOf(int group) const {
  return static_cast<int>(std::count(memberGroups.begin(), memberGroups.end(), static_cast<std::uint32_t>(group)));
}

bool FastMethod::inGroup(int group, std::string_view factor) const {
  for (std::size_t m = 0; m < memberNames.size(); ++m)
    if (memberGroups[m] == static_cast<std::uint32_t>(group) && memberNames[m] == factor) return true;
  return false;
}

int FastMethod::checkSampleSize(int D) {
  const long N = executions;
  // The records the next reset makes are counted on the factors at hand,
  // not on the count a file gave.
  sampledCount = D;
  if (variant != 0) {
    if (D < 1 || unitCount() < 2) {
      setError(kTooFewUnits);
      return 0;
    }
    // Each unit needs at least 65 rows, one grouped curve of 8 * 8 + 1; four units need 260
    // executions.
    if (static_cast<long>(unitCount()) * 65 > N) {
      setError("Sample size too small\nThe sample size must be >= 65 per factor/group");
      return 0;
    }
    return 1;
  }
  if (D < 1 || D > kFastMostFactors) {
    setError(kClassicRange);
    return 0;
  }
  long minimum = fastClassicMinimum(D);
  if (minimum > N) {
    setError(Text("Sample size too small\nChoose sample size greater than or equal to ") +
             Text(std::to_string(minimum)));
    return 0;
  }
  return 1;
}

void FastMethod::newPhases(int K) {
  phases.resize(static_cast<std::size_t>(K));
  for (int i = 0; i < K; ++i) phases[i] = 2 * kPi * draw();
}

void FastMethod::classicLayout(const FactorSet &set, int N, bool drawPhases) {
  const int K = set.factorCount();
  Seq<std::int32_t> w = fastClassicFrequencies(sampledCount);
  frequencies.assign(static_cast<std::size_t>(K), 0);
  unitRecords.clear();
  // Sampled factors take the classic frequencies in factor order, each with a record of one curve
  // over all N rows.
  for (int i = 0, next = 0; i < K; ++i)
    if (set.isDistribution(i) == 1) {
      frequencies[i] = w[next++];
      unitRecords.push_back(FastUnitRecord{frequencies[i], 1, N, N});
    }
  curveLength = N;
  rows_ = N;
  if (drawPhases) newPhases(K);
}

void FastMethod::extendedFrequencies(const FactorSet &set, int u, int w, int members) {
  const int K = set.factorCount(), G = static_cast<int>(groupNames.size());
  // The unit's own factors get w; the others cycle through m low frequencies 1, 1 + step, ...,
  // with m at most w / 8 and at most the other sampled factors. w = 24 with 4 others gives m = 3,
  // step 1 and frequencies 1, 2, 3, 1; a group's w = 8 gives m = 1 and frequency 1 for all others.
  int m = std::min(w / 8, sampledCount - members);
  if (m < 0) m = 0;
  // One complementary frequency (m = 1) would divide by m - 1: step 0.
  int step = (w / 8 > 1 && m > 1) ? static_cast<int>((w / 8 - 1) / static_cast<double>(m - 1)) : 0;
  frequencies.assign(static_cast<std::size_t>(K), 0);
  Seq<char> assigned(static_cast<std::size_t>(K), 0);
  for (int i = 0, sampled = 0, loose = 0; i < K; ++i) {
    if (set.isDistribution(i) != 1) continue;
    bool member = containsFactor(set.factor(i)->name) == 1;
    bool mine = false;
    // Variant 1 owns the u-th sampled factor; in variant 2 units below G are groups and unit G + n
    // owns the n-th ungrouped sampled factor.
    if (variant == 1)
      mine = sampled == u;
    else if (u < G)
      mine = inGroup(u, set.factor(i)->name);
    else
      mine = !member && loose == u - G;
    if (mine) {
      frequencies[i] = w;
      assigned[i] = 1;
    }
    ++sampled;
    if (!member) ++loose;
  }
  for (int i = 0, t = 0; i < K; ++i) {
    if (set.isDistribution(i) != 1 || assigned[i]) continue;
    frequencies[i] = m > 0 ? 1 + (t % m) * step : 1;
    ++t;
  }
}

bool FastMethod::startUnit(const FactorSet &set, int row) {
  ++unit;
  // Only variant-2 units below the group count count members; a group of one is laid out like a
  // single factor.
  int members = (variant == 2 && unit < static_cast<int>(groupNames.size())) ? membersOf(unit) : 1;
  if (members == 0) {
    setError("Group's cardinality equal to 0");
    return false;
  }
  // With unitSize 200 a group runs 3 curves of 65, 195 rows; a single factor gets omega 24 and one
  // curve of 193 rows.
  if (members >= 2) {
    omega = 8;
    resamplings = unitSize / 65;
  } else {
    omega = (unitSize - 1) / 8;
    resamplings = 1;
  }
  if (resamplings < 1 || omega < 1) {
    setError("Sample set to generate too small");
    return false;
  }
  curveLength = 8 * omega + 1;
  unitRows = resamplings * curveLength;
  // rows_ started as units times unitSize and loses what each unit leaves unused, 5 rows for the
  // group above.
  rows_ += unitRows - unitSize;
  extendedFrequencies(set, unit, omega, members);
  blockStart = row;
  blockEnd = row + unitRows;
  if (static_cast<int>(unitRecords.size()) <= unit) unitRecords.resize(static_cast<std::size_t>(unit) + 1);
  unitRecords[unit] = FastUnitRecord{omega, resamplings, curveLength, unitRows};
  return true;
}

bool FastMethod::checkUnits() {
  if (sampledCount < 1 || unitCount() < 2) {
    setError(kTooFewUnits);
    return false;
  }
  // 1000 executions over 3 units give 333 each and rows_ 999 before the units trim it; unit -1
  // makes the first startUnit lay out unit 0.
  unitSize = executions / unitCount();
  rows_ = unitCount() * unitSize;
  unit = -1;
  return true;
}

float FastMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount(), N = executions;
  factorCount = K;
  sampledCount = set.distributionCount();
  if (progress >= 50) return progress;
  if (variant == 0 && (sampledCount < 1 || sampledCount > kFastMostFactors)) {
    setError(kClassicRange);
    return -1;
  }
  if (N <= 0) return progress = 50;
  if (!fitSample(sample, N, K)) return -1;
  // Only a fresh start lays out; a call resuming after a pause reuses the unit, frequencies and
  // phases the last call left.
  if (rowCounter == 0) {
    if (variant == 0) {
      classicLayout(set, N);
    } else {
      if (!checkUnits()) return -1;
      blockStart = blockEnd = 0;
      // No row per unit: the first unit says why before the loop would
      // end at once.
      if (rows_ == 0 && !startUnit(set, 0)) return -1;
      sample.setRows(rows_);
    }
  }
  const FactorRoles roles(set);
  Seq<double> row(static_cast<std::size_t>(K));
  // The loop itself never changes rowCounter; a true return from appendGeneratedRow pauses with
  // the current progress.
  while (rowCounter < rows_) {
    int r = rowCounter;
    if (variant != 0) {
      if (r == blockEnd) {
        if (!startUnit(set, r)) return -1;
        sample.setRows(rows_);
      }
      // Each curve of a unit starts with fresh phases, so a group's repeated curves differ.
      if ((r - blockStart) % curveLength == 0) newPhases(K);
    }
    int j = r - blockStart;
    // s runs through (-pi, pi) at the midpoints of curveLength equal cells: for 65, j = 0 gives
    // -64 pi / 65 and j = 64 gives 64 pi / 65. asin(sin(.)) lies in [-pi/2, pi/2], so every
    // sampled value lies in [0, 1].
    double s = kPi * (2.0 * j + 1 - curveLength) / curveLength;
    for (int i = 0; i < K; ++i)
      row[i] = roles.sampled[i] ? 0.5 + std::asin(std::sin(frequencies[i] * s + phases[i])) / kPi : roles.value[i];
    if (appendGeneratedRow(sample, row.data(), rows_, target)) return progress;
  }
  return progress = 50;
}

int FastMethod::prepareAnalysis(FactorSet &set) {
  // The records of the generation (or of the file) fix the layout the
  // sample was made with; a rebuild must give the same one.
  const bool generated = hasLayout();
  Seq<FastUnitRecord> before = unitRecords;
  // The records reset makes are counted on the factors at hand, not on the
  // count a file gave.
  factorCount = set.factorCount();
  sampledCount = set.distributionCount();
  // reset replaces the records with blank ones sized to the current units, so before holds the
  // only copy of the old layout.
  reset();
  if (variant == 0) {
    if (sampledCount < 1 || sampledCount > kFastMostFactors) {
      setError(kClassicRange);
      return 0;
    }
    classicLayout(set, executions);
  } else {
    if (!checkUnits()) return 0;
    int row = 0;
    for (int u = 0; u < unitCount(); ++u) {
      if (!startUnit(set, row)) return 0;
      row += unitRows;
      newPhases(set.factorCount());
    }
  }
  // Without an earlier layout the rebuilt one is kept; a different one puts the old records back
  // before reporting.
  if (generated && before != unitRecords) {
    unitRecords = before;
    setError("The FAST curve layout does not match the generated sample");
    return 0;
  }
  return 1;
}

namespace {

// Direction changes of column c over rows [first, first + length): a move
// back counts once it exceeds a ten-millionth of the column's range there,
// so that no rounding of a value reverses a direction.
long directionChanges(const SampleDesign &sample, int c, int first, int length) {
  double lo = sample.row(first)[c], hi = lo;
  for (int r = first; r < first + length; ++r) {
    lo = std::min(lo, sample.row(r)[c]);
    hi = std::max(hi, sample.row(r)[c]);
  }
  // A constant column has zero slack but never moves, so it counts no changes.
  const double slack = (hi - lo) * 1e-7;
  long changes = 0;
  int direction = 0;
  double low = sample.row(first)[c], high = low, extreme = low;
  for (int r = first + 1; r < first + length; ++r) {
    const double v = sample.row(r)[c];
    // Until the first move beyond slack the direction stays undecided: a rise of more than slack
    // above low sets 1, a fall below high sets -1.
    if (direction == 0) {
      low = std::min(low, v);
      high = std::max(high, v);
      if (v - low > slack || high - v > slack) {
        direction = v - low > slack ? 1 : -1;
        extreme = v;
      }
    } else if ((v - extreme) * direction >= 0) {
      extreme = v;
    } else if ((extreme - v) * direction > slack) {
      ++changes;
      direction = -direction;
      extreme = v;
    }
  }
  return changes;
}

constexpr const char *kCurvesMisfit =
    "the FAST design's curves do not match its sample: a factor oscillates at another factor's or group's frequency";

}  // namespace

// Along a curve of frequency f (f periods of the phase, less one step), a
// sampled value turns at most 2 f times, whatever the factor's distribution
// makes of it: its quantile keeps the order of the values.
bool FastMethod::curveFollowsFrequencies(const FactorSet &set, const SampleDesign &sample, int first,
                                         int length) const {
  for (int i = 0; i < set.factorCount(); ++i)
    if (set.isDistribution(i) == 1 && directionChanges(sample, i, first, length) > 2L * frequencies[i]) return false;
  return true;
}

// The groups hold the factors their curves were drawn for: each unit's block
// is laid out again from the groups and factors read, and every curve's
// columns must oscillate no faster than the frequencies that layout gives.
// A member line naming another factor than was drawn leaves the factor that
// was drawn at the group's frequency where the layout expects a low one.
const char *FastMethod::sampleMisfit(const FactorSet &set, const SampleDesign &sample) const {
  const int K = set.factorCount(), D = set.distributionCount();
  // Made for other factors, or laid out otherwise: the analysis refuses it.
  if (sample.filled() == 0 || sample.columns() != K || factorCount != K || sampledCount != D || !hasLayout() ||
      sample.filled() != sampleSize())
    return nullptr;
  // The layout is rebuilt on a copy so this object's frequencies, phases and unit state stay as
  // they are.
  FastMethod layout(*this);
  layout.reset();
  if (variant == 0) {
    if (D < 1 || D > kFastMostFactors) return nullptr;
    layout.classicLayout(set, executions, false);
    // The whole classic sample is one curve, tested only when the rebuilt records equal the stored
    // ones.
    return layout.unitRecords == unitRecords && !layout.curveFollowsFrequencies(set, sample, 0, executions)
               ? kCurvesMisfit
               : nullptr;
  }
  if (static_cast<int>(unitRecords.size()) != unitCount() || !layout.checkUnits()) return nullptr;
  for (int u = 0, row = 0; u < unitCount(); ++u, row += layout.unitRows) {
    // A unit whose rebuilt record differs gives no verdict; each of its curves is tested from its
    // own first row.
    if (!layout.startUnit(set, row) || !(layout.unitRecords[u] == unitRecords[u])) return nullptr;
    for (int curve = 0; curve < layout.resamplings; ++curve)
      if (!layout.curveFollowsFrequencies(set, sample, row + curve * layout.curveLength, layout.curveLength))
        return kCurvesMisfit;
  }
  return nullptr;
}

void FastMethod::writePart(std::ostream &out) const {
  writeHead(out);
  out << seed << "\n" << executions << "\n" << factorCount << "\n" << sampledCount << "\n" << variant << "\n";
  out << static_cast<unsigned>(groupNames.size()) << " groups:\n";
  for (const auto &g : groupNames) out << g << "\n";
  out << static_cast<unsigned>(memberNames.size()) << " elements in groups\n";
  // Group index, tab, name: readPart reads the index with >>, skips the tab with get() and takes
  // the name as the rest of the line.
  for (std::size_t m = 0; m < memberNames.size(); ++m) out << memberGroups[m] << "\t" << memberNames[m] << "\n";
  // The reader takes as many records as the counts above give; records
  // that are not that many (the units changed since) are left out.
  const long expected = variant == 2 ? unitCount() : sampledCount;
  if (unitRecords.empty() || static_cast<long>(unitRecords.size()) != expected) {
    out << "no group information\n";
    return;
  }
  out << "group information\n";
  for (const auto &r : unitRecords)
    out << r.omega << "\t" << r.resamplings << "\t" << r.curveLength << "\t" << r.unitRows << "\n";
}

void FastMethod::readPart(std::istream &in) {
  code = kFastCode;
  frequencies.clear();
  phases.clear();
  memberNames.clear();
  memberGroups.clear();
  groupNames.clear();
  unitRecords.clear();
  auto refuse = [&] { in.setstate(std::ios::failbit); };
  long readSeed = 0, count = 0;
  // The seed must lie in 1..INT32_MAX; every failure sets failbit through refuse, leaving the
  // state cleared above.
  if (!readHead(in) || !(in >> readSeed >> count) || readSeed <= 0 || readSeed > INT32_MAX || count < 0 ||
      count > INT32_MAX)
    return refuse();
  setSeed(static_cast<std::int32_t>(readSeed));
  executions = static_cast<int>(count);
  long groups = 0, members = 0;
  Text line;
  // A design samples some of its factors; each group name and member takes a
  // line of its own.
  if (!(in >> factorCount >> sampledCount >> variant >> groups) || variant < 0 || variant > 2 || factorCount < 0 ||
      sampledCount < 0 || sampledCount > factorCount || groups < 0 || groups > 100000 ||
      !declaredCountFits(in, static_cast<std::uint64_t>(groups)))
    return refuse();
  // Discards the rest of the count line, the " groups:" text.
  readLine(in, line, 79);
  // Group and member names are read whole, as the part writes them: a member
  // is found among the factors by its name, which may have any length a
  // factor name has.
  for (long g = 0; g < groups; ++g) {
    if (!readNameLine(in, line, kLongestLine, WholeLine::kGroupName)) return refuse();
    groupNames.push_back(line);
  }
  if (!(in >> members) || members < 0 || members > 100000 ||
      !declaredCountFits(in, static_cast<std::uint64_t>(members), 4))
    return refuse();
  readLine(in, line, 79);
  for (long m = 0; m < members; ++m) {
    unsigned long group = 0;
    if (!(in >> group) || group >= static_cast<unsigned long>(groups)) return refuse();
    in.get();
    if (!readNameLine(in, line, kLongestLine, WholeLine::kFactorName)) return refuse();
    memberNames.push_back(line);
    memberGroups.push_back(static_cast<std::uint32_t>(group));
  }
  if (!readLine(in, line, 99)) return refuse();
  // Any other line, such as "no group information", ends the part with no records, so hasLayout
  // stays false.
  if (line != "group information") return;
  // The same count as unitCount gives for variant 2, the sampled count otherwise.
  long records = variant == 2 ? groups - members + sampledCount : sampledCount;
  // Four numbers a record.
  if ((variant == 2 && records <= 0) || records < 0 || !declaredCountFits(in, static_cast<std::uint64_t>(records), 8))
    return refuse();
  for (long r = 0; r < records; ++r) {
    FastUnitRecord rec;
    if (!(in >> rec.omega >> rec.resamplings >> rec.curveLength >> rec.unitRows)) return refuse();
    unitRecords.push_back(rec);
  }
  skipLine(in);
  progress = 0;
}

}  // namespace pelmux
