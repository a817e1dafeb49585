/*
 * Draws one Latin hypercube of M rows for the sampled factors. Then, for each of R replications,
 * it re-orders a block of M rows by target ranks, records in table which run holds each stratum,
 * and appends the block's rows as the start of the next replication. Generation pauses and resumes
 * through phase, replication and the base counters. The table, tags and counts are written and
 * read with the design, and sampleMisfit checks a read table against a sample.
 */
#include "toolbox/sampling/ReplicatedLatinHypercubeMethod.h"

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/TextIo.h"
#include "toolbox/sampling/DesignSupport.h"
#include "toolbox/sampling/RankReordering.h"

#include <algorithm>

namespace pelmux {

ReplicatedLatinHypercubeMethod::ReplicatedLatinHypercubeMethod()
    : SamplingMethod(kReplicatedLatinHypercubeCode, "Replicated Latin Hypercube", 1, 1) {}

ReplicatedLatinHypercubeMethod::ReplicatedLatinHypercubeMethod(const ReplicatedLatinHypercubeMethod &other)
    : SamplingMethod(other) {
  *this = other;
}

ReplicatedLatinHypercubeMethod &ReplicatedLatinHypercubeMethod::operator=(const ReplicatedLatinHypercubeMethod &other) {
  SamplingMethod::operator=(other);
  replications = other.replications;
  baseSize = other.baseSize;
  frozen = other.frozen;
  table = other.table;
  // Tags are fitted to this design's factorCount: missing ones become default tags and extra ones
  // are dropped.
  factorTags.clear();
  for (int i = 0; i < factorCount; ++i)
    factorTags.push_back(i < static_cast<int>(other.factorTags.size()) ? other.factorTags[i] : FactorTag{});
  // progress, replication and phase restart at zero; the ranks, Stein sample and sort buffer are
  // not copied.
  progress = 0;
  replication = 0;
  phase = 0;
  return *this;
}

void ReplicatedLatinHypercubeMethod::setFactorCount(int n) {
  if (n > 0) factorCount = n;
}

// The tags and sorted_ are left as they are.
void ReplicatedLatinHypercubeMethod::reset() {
  Seq<std::int32_t>().swap(table);
  progress = 0;
  rowCounter = stepCounter = 0;
  replication = 0;
  phase = 0;
  imanConover_.reset();
  stein_.reset();
}

void ReplicatedLatinHypercubeMethod::setBaseDesign(int M) {
  // Non-positive sizes are ignored; any other value discards the table and counters, even when the
  // size is unchanged.
  if (M <= 0) return;
  reset();
  baseSize = M;
}

void ReplicatedLatinHypercubeMethod::setReplications(int R) {
  if (R <= 0) return;
  reset();
  replications = R;
}

const std::int32_t *ReplicatedLatinHypercubeMethod::stratumRows(int factor, int stratum) const {
  if (table.empty() || factor < 0 || factor >= factorCount || stratum < 0 || stratum >= baseSize) return nullptr;
  // The R entries of one stratum are adjacent; e.g. with K = 2, M = 3, R = 2, factor 1, stratum 2
  // starts at (1 x 3 + 2) x 2 = 10.
  return &table[(static_cast<std::size_t>(factor) * baseSize + stratum) * replications];
}

bool ReplicatedLatinHypercubeMethod::startReplication(const FactorSet &set) {
  if (set.correlationKind() != kImanConover) return true;
  // Each replication pairs its columns with an Iman-Conover of its own seed.
  auto replicationSeed = static_cast<std::int32_t>(draw() * 30000);
  imanConover_.reset(new ImanConover(set, baseSize, -replicationSeed));
  if (!imanConover_->isPositiveDefinite()) {
    setError(kNotPositiveDefinite);
    return false;
  }
  return true;
}

float ReplicatedLatinHypercubeMethod::generate(float target, SampleDesign &sample, FactorSet &set) {
  const int K = set.factorCount(), M = baseSize, R = replications, N = executions;
  factorCount = K;
  // A frozen design returns its progress without drawing or touching the sample.
  if (frozen) return progress;
  if (progress >= 50) return progress;
  // The table and the blocks rely on executions = M x R.
  if (M < 1 || R < 1 || static_cast<long>(M) * R != N) {
    setError("Number of executions does not match the base design and replications");
    return -1;
  }
  ensureGenerationOrder(set);
  if (!fitSample(sample, N, K)) return -1;
  const bool ranked = set.correlationKind() == kImanConover;
  const FactorRoles roles(set);

  if (phase == 0) {
    // Phase 0 draws only the first M rows, the base design, and takes progress to 10.
    CellRun run = runCells(
        stepCounter, rowCounter, K, M, target, progress,
        [&](int s, int r) {
          // The Stein sample covers all N rows as R blocks of M. It is built at the first cell,
          // and an unusable one fails the generation.
          if (s == 0 && r == 0 && !ranked && set.distributionCount() > 0) {
            stein_.reset(new SteinSample(set, N, M, R));
            if (!stein_->usable()) {
              setError("The Stein sample does not hold enough rows for the sample to generate");
              return false;
            }
          }
          int j = roles.order[s];
          double *row = sampleRow(sample, r);
          if (roles.constant[j])
            row[j] = roles.value[j];
          else if (roles.sampled[j])
            row[j] = draw() / M + static_cast<double>(r) / M;
          return true;
        },
        [&](int s, int done) { return (static_cast<double>(M) * s + done) / (static_cast<double>(M) * K) * 10; });
    if (run == CellRun::Failed) return -1;
    if (run == CellRun::Paused) return progress;
    progress = 10;
    phase = 1;
    stepCounter = rowCounter = replication = 0;
    if (progress >= target) return progress;
  }

  // Column by column within each replication.
  while (replication < R) {
    const int q = replication;
    const bool first = stepCounter == 0 && rowCounter == 0;
    // Ranks are built at a replication's first cell; a resumed replication keeps the ranks it
    // started with.
    if (first && !imanConover_ && ranked && !startReplication(set)) return -1;
    // The table is allocated once, at the first cell of replication 0, and holds zeros until each
    // stratum is recorded.
    if (q == 0 && first && table.empty()) table.assign(static_cast<std::size_t>(K) * M * R, 0);
    CellRun run = runCells(
        stepCounter, rowCounter, K, M, target, progress,
        [&](int c, int r) {
          const int i = roles.position[c];
          if (i < 0) return true;
          // Iman-Conover ranks index rows within the block, while Stein ranks index rows of the
          // whole sample.
          auto rankAt = [&](int row) { return ranked ? imanConover_->rankAt(i, row) : stein_->rankAt(i, q * M + row); };
          // The rank is the position in the sorted block, i.e. the stratum.
          int k = rankAt(r);
          // This sets table[c][k][q] to run q M + r; ranks outside 0..M - 1 are not recorded.
          if (k >= 0 && k < M) table[(static_cast<std::size_t>(c) * M + k) * R + q] = q * M + r;
          reorderCell(sample, c, q * M, M, r, sorted_, rankAt);
          return true;
        },
        [&](int c, int done) {
          // E.g. M = 10, R = 2, K = 3, q = 1, c = 0, done = 0 gives 30 / 60 x 40 + 10 = 30.
          return ((static_cast<double>(K) * q + c) * M + done) / (static_cast<double>(N) * K) * 40 + 10;
        });
    if (run == CellRun::Paused) return progress;
    // The ranks are released so the next replication builds its own.
    imanConover_.reset();
    if (q < R - 1) {
      // The next replication starts from this one's rows.
      for (int r = 0; r < M; ++r) {
        Seq<double> copy(sample.row(q * M + r), sample.row(q * M + r) + K);
        sample.appendRow(copy.data());
      }
    }
    stepCounter = rowCounter = 0;
    ++replication;
    // This returns at the target only while replications remain; after the last one the loop ends
    // and the generation finishes.
    if (progress >= target && replication < R) return progress;
  }
  stein_.reset();
  Seq<double>().swap(sorted_);
  return progress = 50;
}

// Returns -2 for a factor with no tag, the same value a default tag holds.
std::int32_t ReplicatedLatinHypercubeMethod::tagValue(int i) const { return hasTag(i) ? factorTags[i].value : -2; }

const Text *ReplicatedLatinHypercubeMethod::tagText(int i) const {
  return hasTag(i) && factorTags[i].hasText ? &factorTags[i].text : nullptr;
}

bool ReplicatedLatinHypercubeMethod::checkTag(int i) {
  if (!hasTag(i)) setError("index out of range");
  return hasTag(i);
}

int ReplicatedLatinHypercubeMethod::setTagValue(int i, std::int32_t value) {
  if (!checkTag(i)) return 0;
  factorTags[i].value = value;
  return 1;
}

int ReplicatedLatinHypercubeMethod::setTagText(int i, std::string_view text) {
  if (!checkTag(i)) return 0;
  factorTags[i].text = Text(text);
  factorTags[i].hasText = true;
  return 1;
}

void ReplicatedLatinHypercubeMethod::insertTag(int position, FactorTag tag) {
  // Out-of-range positions are clamped, so inserting never fails.
  if (position < 0) position = 0;
  if (position > static_cast<int>(factorTags.size())) position = static_cast<int>(factorTags.size());
  factorTags.insert(factorTags.begin() + position, std::move(tag));
}

int ReplicatedLatinHypercubeMethod::removeTag(int i) {
  if (!checkTag(i)) return 0;
  factorTags.erase(factorTags.begin() + i);
  return 1;
}

void ReplicatedLatinHypercubeMethod::writePart(std::ostream &out) const {
  writeHead(out);
  out << seed << "\n"
      << executions << "\n"
      << factorCount << "\n"
      << frozen << "\n"
      << baseSize << "\n"
      << replications << "\n";
  // Writes one line per factor: the tag value, a TAB, then the tag's text if it has any.
  for (int i = 0; i < factorCount; ++i) {
    out << tagValue(i) << "\t";
    if (const Text *text = tagText(i)) out << *text;
    out << "\n";
  }
  // Writes K x M lines of R runs each; without a table every entry is written as 0.
  for (int i = 0; i < factorCount; ++i)
    for (int k = 0; k < baseSize; ++k) {
      const std::int32_t *rows = stratumRows(i, k);
      for (int q = 0; q < replications; ++q) out << (rows ? rows[q] : 0) << "\t";
      out << "\n";
    }
}

bool strataRiseInSample(const SampleDesign &sample, const std::int32_t *table, int factor, int M, int R) {
  // taken marks runs across all replications, so every run must be below M R and be used at most
  // once.
  Seq<char> taken(static_cast<std::size_t>(M) * R, 0);
  for (int q = 0; q < R; ++q) {
    double previous = 0;
    for (int k = 0; k < M; ++k) {
      // Here table is one factor's block, as stratumRows(factor, 0) returns it.
      const std::int32_t run = table[static_cast<std::size_t>(k) * R + q];
      if (taken[run]) return false;
      taken[run] = 1;
      const double value = sample.row(run)[factor];
      if (k > 0 && value < previous) return false;
      previous = value;
    }
  }
  return true;
}

bool strataFitSample(const SampleDesign &sample, const std::int32_t *table, int factor, int M, int R) {
  for (int q = 0; q < R; ++q)
    for (int k = 0; k < M; ++k) {
      const std::int32_t run = table[static_cast<std::size_t>(k) * R + q];
      // Each run must lie in its own replication's block before the value checks read it.
      if (run < static_cast<long>(q) * M || run >= static_cast<long>(q + 1) * M) return false;
      // table[k R] is the run that holds stratum k in replication 0.
      if (sample.row(run)[factor] != sample.row(table[static_cast<std::size_t>(k) * R])[factor]) return false;
    }
  return strataRiseInSample(sample, table, factor, M, R);
}

// A table read with other counts than it was drawn with (base size and
// replications swapped) places the strata elsewhere than the sample holds
// them.
const char *ReplicatedLatinHypercubeMethod::sampleMisfit(const FactorSet &set, const SampleDesign &sample) const {
  const int K = set.factorCount(), M = baseSize, R = replications;
  // A frozen design's sample is analysed without its table; a table of
  // zeros was written by a design that drew no sample.
  const bool drawn = std::any_of(table.begin(), table.end(), [](std::int32_t row) { return row != 0; });
  // nullptr means no objection: frozen, undrawn or mismatched designs are not checked.
  if (frozen != 0 || !drawn || sample.filled() == 0 || sample.columns() != K || factorCount != K ||
      sample.filled() != executions || static_cast<long>(M) * R != executions)
    return nullptr;
  // Only factors whose isDistribution is 1 have strata to check.
  for (int i = 0; i < K; ++i)
    if (set.isDistribution(i) == 1 && !strataFitSample(sample, stratumRows(i, 0), i, M, R))
      return "the replicated Latin hypercube strata do not match the sample";
  return nullptr;
}

void ReplicatedLatinHypercubeMethod::readPart(std::istream &in) {
  reset();
  code = kReplicatedLatinHypercubeCode;
  auto refuse = [&] { in.setstate(std::ios::failbit); };
  long readSeed = 0, count = 0;
  int factors = 0, isFrozen = 0, M = 0, R = 0;
  // A refusal here comes before any field is set, so the design stays as reset left it.
  if (!readHead(in) || !(in >> readSeed >> count >> factors >> isFrozen >> M >> R)) return refuse();
  // The table must match the factors and executions it claims to cover. A
  // design set before any factor was added covers none, and is read back so.
  if (readSeed <= 0 || readSeed > INT32_MAX || factors < 0 || M < 1 || R < 1 || count != static_cast<long>(M) * R ||
      static_cast<long>(factors) * M * R > 100000000L)
    return refuse();
  // A tag line per factor, then the table's numbers, must follow.
  const auto tableSize = static_cast<std::uint64_t>(factors) * M * R;
  if (!declaredCountFits(in, static_cast<std::uint64_t>(factors) + tableSize)) return refuse();
  // Fields are assigned only after every count has passed its check.
  setSeed(static_cast<std::int32_t>(readSeed));
  executions = static_cast<int>(count);
  factorCount = factors;
  frozen = isFrozen;
  baseSize = M;
  replications = R;
  skipLine(in);
  factorTags.clear();
  Text line;
  for (int i = 0; i < factors; ++i) {
    FactorTag tag;
    if (!(in >> tag.value)) return refuse();
    readLine(in, line, 99);
    // The TAB after the number separates; a tag without text has none.
    if (!line.empty() && line.front() == '\t') line.erase(0, 1);
    tag.hasText = !line.empty();
    tag.text = line;
    factorTags.push_back(std::move(tag));
  }
  table.assign(static_cast<std::size_t>(factors) * M * R, 0);
  for (auto &row : table)
    if (!(in >> row) || row < 0 || row >= executions) {
      Seq<std::int32_t>().swap(table);
      return refuse();
    }
  // The rest of the table's last line; without a table the line is read.
  if (!table.empty()) skipLine(in);
}

}  // namespace pelmux
