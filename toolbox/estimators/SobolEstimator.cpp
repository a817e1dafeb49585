#include "toolbox/estimators/SobolEstimator.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/numerics/Tables.h"
#include "toolbox/sampling/LpTau.h"
#include "toolbox/sampling/SobolMethod.h"

#include <algorithm>
#include <cstdio>

namespace pelmux {
namespace {

// Most sampled factors the groups of computation 3 are formed over (a
// group is a bit mask of them), and the longest name of such a group: every
// factor's name, comma-separated.
constexpr int kMostGroupedFactors = 31;
constexpr std::size_t kLongestGroupName = kMostGroupedFactors * (kLongestLine + 1) - 1;

}  // namespace

void SobolEstimator::clear() {
  SaEstimator::clear();
  factorCount_ = 0;
  sampledCount_ = 0;
  errorText_ = "No errors";
}

int SobolEstimator::checkLayout(const AnalysisInput &input, const SampleDesign &outputs, int blocks) {
  const SobolLayout &layout = input.design.sobol;
  const long expected = static_cast<long>(blocks + 2) * layout.baseSize;
  if (layout.baseSize < 1 || layout.executions != expected || outputs.filled() != expected)
    return fail("The Sobol design's runs do not fit its blocks");
  return 1;
}

void SobolEstimator::buildTerms(const FactorSet &factors, const Seq<int> &sampled, Seq<std::uint32_t> &masks) {
  const int k = static_cast<int>(sampled.size());
  // A single sampled factor keeps its own block, as the design gives it.
  const int largest = order_ < k ? order_ : (k > 1 ? k - 1 : 1);
  auto addTerm = [&](const Seq<int> &positions) {
    SaIndexRecord record;
    record.status = kStatusSampled;
    record.termSize = static_cast<int>(positions.size());
    std::uint32_t mask = 0;
    for (int p : positions) {
      const Text &name = factors.factor(sampled[p])->name;
      if (!record.name.empty()) record.name += ',';
      record.name += name;
      record.termFactors.push_back(name);
      mask |= 1u << p;
    }
    record.values.assign(static_cast<std::size_t>(record.termSize == 1 ? 3 : 2) * outputCount_, 0.0);
    records_.push_back(std::move(record));
    masks.push_back(mask);
  };
  // Groups by size, each size in lexicographic order of the positions.
  Seq<int> positions(k);
  for (int p = 0; p < k; ++p) positions[p] = p;
  for (int s = 1; s <= largest; ++s)
    for (const Seq<int> &group : enumerateSubsets(k, s, positions.data())) addTerm(group);
  if (order_ == k && k > 1) {
    Seq<int> all(k);
    for (int p = 0; p < k; ++p) all[p] = p;
    addTerm(all);
  }
}

namespace {

// (1/B) sums of output o's centred A and B runs against block c.
void blockProducts(const SampleDesign &outputs, int o, int b, double f0, int c, double &withA, double &withB) {
  auto y = [&](int run) { return outputs.row(run)[o]; };
  withA = withB = 0;
  for (int r = 0; r < b; ++r) {
    double yc = y(c * b + r) - f0;
    withA += (y(r) - f0) * yc;
    withB += (y(b + r) - f0) * yc;
  }
  withA /= b;
  withB /= b;
}

}  // namespace

int SobolEstimator::validate(const AnalysisInput &input, const SampleDesign &outputs) {
  if (outputs.filled() < 1) return fail("The model outputs hold no runs");
  if (input.design.methodCode != 7) return fail("The sample was not made by the Sobol design");
  const SobolLayout &layout = input.design.sobol;
  // Blocks are read by position: the runs must be the design's, all of them.
  if (outputs.filled() != layout.executions) {
    char text[160];
    std::snprintf(text, sizeof text, "The model outputs hold %d runs where the Sobol design has %d", outputs.filled(),
                  layout.executions);
    return fail(text);
  }
  return checkShapes(input.factors, input.sample, outputs);
}

int SobolEstimator::layOutRecords(const AnalysisInput &input, const SampleDesign &outputs, const Seq<int> &sampled,
                                  Seq<std::uint32_t> &masks, int &blocks) {
  const FactorSet &factors = input.factors;
  const SobolLayout &layout = input.design.sobol;
  const int k = static_cast<int>(sampled.size());
  computation_ = layout.computation;
  if (computation_ == 1) {
    order_ = 0;
  } else if (computation_ == 3) {
    order_ = layout.order;
    if (k < 1 || k > kMostGroupedFactors || order_ < 1 || order_ > k) {
      clear();
      return fail("The Sobol design's order does not fit its sampled factors");
    }
  } else {
    return fail("The Sobol design has no computation");
  }
  // The runs are checked before a record is made: a high order the runs
  // cannot hold would otherwise take a record of every group (2^k of them)
  // only to be refused.
  blocks = sobolTerms(computation_, order_, k);
  if (!checkLayout(input, outputs, blocks)) return 0;
  if (computation_ == 3) {
    buildTerms(factors, sampled, masks);
    return 1;
  }
  appendFactorRecords(factors, 2);
  for (int i = 0; i < factorCount_; ++i) {
    records_[i].termSize = 1;
    records_[i].termFactors.push_back(records_[i].name);
  }
  return 1;
}

SobolEstimator::Moments SobolEstimator::outputMoments(const SampleDesign &outputs, int o, int b, int n) {
  auto y = [&](int run) { return outputs.row(run)[o]; };
  Moments m;
  for (int r = 0; r < n; ++r) m.f0 += y(r);
  m.f0 /= n;
  for (int r = 0; r < b; ++r) {
    m.mA += y(r) - m.f0;
    m.mB += y(b + r) - m.f0;
  }
  m.mA /= b;
  m.mB /= b;
  for (int r = 0; r < b; ++r) {
    m.dA += (y(r) - m.f0 - m.mA) * (y(r) - m.f0 - m.mA);
    m.dB += (y(b + r) - m.f0 - m.mB) * (y(b + r) - m.f0 - m.mB);
    m.u0 += (y(r) - m.f0) * (y(b + r) - m.f0);
  }
  m.dA /= b;
  m.dB /= b;
  m.u0 /= b;
  return m;
}

void SobolEstimator::firstAndTotalOrder(const SampleDesign &outputs, int o, int b, const Moments &m, int k) {
  int j = 0;
  for (SaIndexRecord &record : records_) {
    if (record.status != kStatusSampled) continue;
    double uA, wB, wA, uB;
    blockProducts(outputs, o, b, m.f0, 2 + j, uA, wB);
    blockProducts(outputs, o, b, m.f0, 2 + k + j, wA, uB);
    ++j;
    double first = m.dA == 0 ? 0 : (uA - m.u0) / m.dA;
    double total = m.dB == 0 ? 0 : 1 - (wB - m.mB * m.mB) / m.dB;
    if (m.dB != 0) first = (first + (uB - m.u0) / m.dB) * 0.5;
    if (m.dA != 0) total = (total + 1 - (wA - m.mA * m.mA) / m.dA) * 0.5;
    value(record, o, 0) = first;
    value(record, o, 1) = total;
  }
}

void SobolEstimator::higherOrders(const SampleDesign &outputs, int o, int b, const Moments &m, int blocks,
                                  const Seq<std::uint32_t> &masks, int k) {
  // Each group's value: its block's product with A, less what its subgroups
  // (earlier records) explain, by inclusion and exclusion.
  for (int u = 0; u < blocks; ++u) {
    SaIndexRecord &record = records_[u];
    double uu, wu;
    blockProducts(outputs, o, b, m.f0, 2 + u, uu, wu);
    const int s = record.termSize;
    if (s == 1) {
      value(record, o, 2) = uu;
      value(record, o, 1) = m.dB == 0 ? 0 : 1 - (wu - m.mB * m.mB) / m.dB;
      value(record, o, 0) = m.dA == 0 ? 0 : (uu - m.u0) / m.dA;
      continue;
    }
    value(record, o, 1) = uu;
    double v = uu + (s % 2 == 0 ? m.u0 : -m.u0);
    for (int w = 0; w < u; ++w) {
      const int size = records_[w].termSize;
      if (size >= s || (masks[w] & ~masks[u]) != 0) continue;
      double stored = valueOf(records_[w], o, size == 1 ? 2 : 1);
      v += (s - size) % 2 == 0 ? stored : -stored;
    }
    value(record, o, 0) = m.dA == 0 ? 0 : v / m.dA;
  }
  // The stored products become closed indices.
  for (int u = 0; u < blocks; ++u) {
    SaIndexRecord &record = records_[u];
    double &stored = value(record, o, record.termSize == 1 ? 2 : 1);
    stored = m.dA == 0 ? 0 : (stored - m.u0) / m.dA;
  }
  // The group of all factors takes what the others leave.
  if (order_ == k && k > 1) {
    double sum = 0;
    for (int u = 0; u < blocks; ++u) sum += value(records_[u], o, 0);
    value(records_.back(), o, 0) = 1 - sum;
    value(records_.back(), o, 1) = 1;
  }
}

int SobolEstimator::compute(const AnalysisInput &input, const SampleDesign &outputs) {
  clear();
  const FactorSet &factors = input.factors;
  // Every factor of the set has its record (clear forgot the count).
  factorCount_ = factors.factorCount();
  if (!validate(input, outputs)) return 0;
  Seq<int> sampled;
  for (int i = 0; i < factors.factorCount(); ++i)
    if (factors.isDistribution(i) == 1) sampled.push_back(i);
  const int k = static_cast<int>(sampled.size());
  Seq<std::uint32_t> masks;
  int blocks = 0;
  if (!layOutRecords(input, outputs, sampled, masks, blocks)) return 0;

  const int b = input.design.sobol.baseSize, n = input.design.sobol.executions;
  for (int o = 0; o < outputCount_; ++o) {
    const Moments m = outputMoments(outputs, o, b, n);
    if (computation_ == 1)
      firstAndTotalOrder(outputs, o, b, m, k);
    else
      higherOrders(outputs, o, b, m, blocks, masks, k);
  }
  termCount_ = static_cast<int>(records_.size());
  factorCount_ = factors.factorCount();
  sampledCount_ = k;
  computed_ = 1;
  return 1;
}

int SobolEstimator::singleValues(int o, int slot, double *out) const {
  if (!ready(o) || !out) return 0;
  for (std::size_t v = 0; v < records_.size(); ++v)
    if (computation_ == 1 || records_[v].termSize == 1) out[v] = valueOf(records_[v], o, slot);
  return 1;
}

int SobolEstimator::getTermIndices(int o, double *out) const {
  if (!ready(o) || !out || computation_ == 1) return 0;
  for (std::size_t v = 0; v < records_.size(); ++v) out[v] = valueOf(records_[v], o, 0);
  return 1;
}

int SobolEstimator::getClosedIndices(int o, double *out) const {
  if (!ready(o) || !out || computation_ == 1) return 0;
  for (std::size_t v = 0; v < records_.size(); ++v) out[v] = valueOf(records_[v], o, records_[v].termSize == 1 ? 2 : 1);
  return 1;
}

int SobolEstimator::orderValues(int o, int s, bool closed, double *out) const {
  if (!ready(o) || !out || computation_ == 1 || s > order_) return 0;
  for (std::size_t v = 0; v < records_.size(); ++v) {
    const SaIndexRecord &r = records_[v];
    if (r.termSize == s) out[v] = valueOf(r, o, closed ? (s == 1 ? 2 : 1) : 0);
  }
  return 1;
}

int SobolEstimator::getOrderIndices(int o, int s, double *out) const { return orderValues(o, s, false, out); }

int SobolEstimator::getOrderClosedIndices(int o, int s, double *out) const { return orderValues(o, s, true, out); }

int SobolEstimator::getSingletonClosed(int o, double *out) const {
  if (!ready(o) || !out || computation_ == 1) return 0;
  for (std::size_t v = 0; v < records_.size(); ++v)
    if (records_[v].termSize == 1) out[v] = valueOf(records_[v], o, 2);
  return 1;
}

int SobolEstimator::smallest(int o, int slot, double *values, int *positions) const {
  if (!ready(o) || !values || !positions) return 0;
  Seq<double> found;
  Seq<std::int32_t> where;
  for (std::size_t v = 0; v < records_.size(); ++v)
    if (computation_ == 1 || records_[v].termSize == 1) {
      found.push_back(valueOf(records_[v], o, slot));
      where.push_back(static_cast<std::int32_t>(v));
    }
  const int count = static_cast<int>(found.size());
  long counter = 0;
  if (count > 0) quickSortWithIndex(found.data(), 0, count - 1, where.data(), &counter);
  const int written = std::min(count, 10);
  for (int i = 0; i < written; ++i) {
    values[i] = found[i];
    positions[i] = where[i];
  }
  return written;
}

int SobolEstimator::termCountOfSize(int s) const {
  if (!computed_) return -1;
  if (computation_ == 1) return s == 1 ? factorCount_ : -1;
  if (s < 1 || s > factorCount_) return -1;
  return static_cast<int>(binomialCoefficient(sampledCount_, s));
}

int SobolEstimator::recordTermSize(int v) const {
  if (!computed_ || v < 0 || static_cast<std::size_t>(v) >= records_.size()) return -1;
  return records_[v].termSize;
}

long SobolEstimator::totalsPosition(int factors) const {
  long t = 0;
  for (int s = 1; s <= order_; ++s) t += static_cast<long>(binomialCoefficient(factors, s));
  return t;
}

long SobolEstimator::requiredCapacity(int factors) const {
  if (computation_ != 3) return factors;
  long totals = totalsPosition(factors) + sampledCount_;
  return std::max<long>(totals, termCount_);
}

void SobolEstimator::writeSection(std::ostream &out) const {
  out << kSobolEstimator << '\n'
      << factorCount_ << '\n'
      << sampledCount_ << '\n'
      << outputCount_ << '\n'
      << order_ << '\n'
      << termCount_ << '\n'
      << computation_ << '\n';
  writeIndexes(out);
}

void SobolEstimator::writeRecordHead(std::ostream &out, const SaIndexRecord &record) const {
  out << record.termSize << '\n';
  for (const Text &name : record.termFactors) out << name << '\n';
  SaEstimator::writeRecordHead(out, record);
}

void SobolEstimator::readSection(std::istream &in) {
  clear();
  int f = 0, k = 0, o = 0, order = 0, terms = 0, computation = 0;
  in >> f >> k >> o >> order >> terms >> computation;
  setOutputCount(o);
  setFactorCount(f);
  sampledCount_ = k;
  order_ = order;
  termCount_ = terms;
  computation_ = computation;
  if (!in || !readIndexesHeading(in) || (terms > 0 && !declaredCountFits(in, static_cast<std::uint64_t>(terms), 4)))
    return;
  for (int v = 0; v < terms; ++v) {
    SaIndexRecord record;
    // A group's name joins its factors' names, each of which is read whole.
    if (!readNameLine(in, record.name, kLongestGroupName, WholeLine::kGroupName)) return;
    in >> record.termSize;
    skipLine(in);
    if (!in || record.termSize < 0 || !declaredCountFits(in, static_cast<std::uint64_t>(record.termSize))) {
      in.setstate(std::ios::failbit);
      return;
    }
    for (int t = 0; t < record.termSize; ++t) {
      Text name;
      if (!readNameLine(in, name, kLongestLine, WholeLine::kFactorName)) return;
      record.termFactors.push_back(std::move(name));
    }
    if (!readRecordValues(in, record, perOutput(record))) return;
  }
  computed_ = 1;
}

}  // namespace pelmux
