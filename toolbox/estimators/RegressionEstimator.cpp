/*
 * Computes regression-based sensitivity measures. compute copies sample and outputs into columns,
 * builds a correlation matrix and marks near-duplicate factors collinear. It then runs regress on
 * values, regress on ranks and the Smirnov test in that order; when a stage meets a singular
 * matrix, setSingular fills that output and the later stages are skipped. significanceTests then
 * writes 0/1 flags at index 14 + k, and importanceRanks writes ranks at 7 + k. fit_ holds per
 * output the R² of values and of ranks, then the adjusted R² of each; done_ records which stages
 * reached each output.
 */
#include "toolbox/estimators/RegressionEstimator.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/numerics/Matrix.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/numerics/Tables.h"

#include <cmath>

namespace pelmux {
namespace {

// A quotient that exists, or 0 where the division has no finite value.
double ratio(double numerator, double denominator) {
  if (denominator == 0) return 0;
  double q = numerator / denominator;
  return std::isfinite(q) ? q : 0;
}

// One-sided test of a correlation coefficient with n runs.
int correlationFlag(double c, int n, double critical) {
  // A perfect positive correlation is flagged outright; otherwise t = c·sqrt((n − 2) / (1 − c²)),
  // so c = 0.5 and n = 14 give t = 2, and a negative c never passes.
  if (c == 1.0) return 1;
  double rest = 1 - c * c;
  if (rest <= 0) return 0;
  return c * std::sqrt((n - 2) / rest) > critical ? 1 : 0;
}

// One-sided test of a regression coefficient b with standard error se.
int coefficientFlag(double b, double se, double critical) {
  if (!(se > 0)) return b > 0 ? 1 : 0;  // a perfect fit: only the sign decides
  return b / se > critical ? 1 : 0;
}

// Ranks 1..n of a column in the order the sort leaves equal values.
void rankColumn(const double *column, int n, double *ranks) {
  Seq<double> sorted(column, column + n);
  Seq<std::int32_t> index(n);
  for (int r = 0; r < n; ++r) index[r] = r;
  long counter = 0;
  if (n > 0) quickSortWithIndex(sorted.data(), 0, n - 1, index.data(), &counter);
  // Ties get consecutive distinct ranks, not shared ones; the column (5, 2, 9) gives ranks (2, 1,
  // 3).
  for (int p = 0; p < n; ++p) ranks[index[p]] = p + 1;
}

}  // namespace

int RegressionEstimator::compute(const AnalysisInput &input, const SampleDesign &outputs) {
  return compute(input.factors, input.sample, outputs);
}

void RegressionEstimator::clear() {
  SaEstimator::clear();
  fit_.clear();
  moments_.clear();
  rankMoments_.clear();
  rankMomentsExist_ = false;
  done_.clear();
  retained_ = 0;
  errorText_ = "No errors";
}

Seq<double> RegressionEstimator::correlationMatrix(const Seq<double> &columns, int n, Seq<double> &moments) const {
  const int size = factorCount_ + outputCount_;
  // Each column gets its mean and sample standard deviation, two numbers per column, factors
  // first.
  moments.assign(2 * static_cast<std::size_t>(size), 0.0);
  Seq<double> centred(columns.size());
  for (int a = 0; a < size; ++a) {
    const double *c = columns.data() + static_cast<std::size_t>(a) * n;
    double sum = 0;
    for (int r = 0; r < n; ++r) sum += c[r];
    double mean = n > 0 ? sum / n : 0;
    double squares = 0;
    double *d = centred.data() + static_cast<std::size_t>(a) * n;
    for (int r = 0; r < n; ++r) {
      d[r] = c[r] - mean;
      squares += d[r] * d[r];
    }
    moments[2 * a] = mean;
    moments[2 * a + 1] = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
  }
  Seq<double> r(static_cast<std::size_t>(size) * size, 0.0);
  for (int a = 0; a < size; ++a) {
    // The diagonal is 1 even for a constant column; any pair with a zero deviation correlates as
    // 0.
    r[a * size + a] = 1;
    const double *da = centred.data() + static_cast<std::size_t>(a) * n;
    for (int b = a + 1; b < size; ++b) {
      const double *db = centred.data() + static_cast<std::size_t>(b) * n;
      double sa = moments[2 * a + 1], sb = moments[2 * b + 1];
      double v = 0;
      if (sa != 0 && sb != 0) {
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += da[k] * db[k];
        v = ratio(sum, (n - 1) * sa * sb);
      }
      r[a * size + b] = r[b * size + a] = v;
    }
  }
  return r;
}

int RegressionEstimator::regress(const Seq<double> &r, int n, bool ranks) {
  const int f = factorCount_, size = f + outputCount_, m = retained_;
  Seq<int> kept;
  for (int i = 0; i < f; ++i)
    if (records_[i].status == kStatusSampled) kept.push_back(i);
  // The kept factors' correlations are bordered by a last row and column for the output, which are
  // refilled for each output.
  Matrix c = matrixCreate(m + 1, m + 1, kMatrixZero);
  if (!c) throw std::bad_alloc();
  for (int a = 0; a < m; ++a)
    for (int b = 0; b < m; ++b) c[a][b] = r[kept[a] * size + kept[b]];
  for (int o = 0; o < outputCount_; ++o) {
    const int y = f + o;
    for (int a = 0; a < m; ++a) c[a][m] = c[m][a] = r[kept[a] * size + y];
    c[m][m] = 1;
    Matrix q = matrixInverse(c);
    if (!q) {
      matrixFree(c);
      // Stops at the first output whose matrix has no inverse and returns its index; -1 means
      // every output was fitted.
      return o;
    }
    // Adding shift to each index addresses the rank form of the measure.
    const int shift = ranks ? 1 : 0;
    for (int a = 0; a < m; ++a) {
      const int i = kept[a];
      value(i, o, kCc + shift) = r[i * size + y];
      value(i, o, kPcc + shift) = ratio(-q[a][m], std::sqrt(std::fmax(q[a][a] * q[m][m], 0.0)));
      value(i, o, kSrc + shift) = ratio(-q[a][m], q[m][m]);
    }
    // R² is 1 − 1 / q[m][m], so q[m][m] = 5 gives 0.8.
    double r2 = q[m][m] == 0 ? 0 : 1 - ratio(1, q[m][m]);
    fit_[4 * o + shift] = r2;
    // Adjusted R²: n = 21, m = 4 and R² = 0.8 give 1 − 0.2·20/17 ≈ 0.765; it is 0 when n equals m
    // or n < 2.
    fit_[4 * o + 2 + shift] = n == m || n < 2 ? 0 : 1 - ratio((1 - r2) * (n - 1), n - m);
    (ranks ? done_[o].ranks : done_[o].values) = true;
    matrixFree(q);
  }
  matrixFree(c);
  return -1;
}

void RegressionEstimator::setSingular(int o, bool ranks) {
  static constexpr int valueIndices[] = {kCc, kRcc, kPcc, kPrcc, kSrc, kSrrc, kSmirnov};
  static constexpr int rankIndices[] = {kRcc, kPrcc, kSrrc, kSmirnov};
  for (int i = 0; i < factorCount_; ++i) {
    // Every measure of the failed stage becomes 1 for sampled factors and 0 for the others.
    double v = records_[i].status == kStatusSampled ? 1 : 0;
    if (ranks)
      for (int k : rankIndices) value(i, o, k) = v;
    else
      for (int k : valueIndices) value(i, o, k) = v;
  }
  // A failed value stage sets all four fit columns to 1, a failed rank stage only columns 1 and 3;
  // ranks and Smirnov count as done either way, since no later stage runs.
  for (int column = ranks ? 1 : 0; column < 4; column += ranks ? 2 : 1) fit_[4 * o + column] = 1;
  if (!ranks) done_[o].values = true;
  done_[o].ranks = done_[o].smirnov = true;
}

void RegressionEstimator::smirnov(const Seq<double> &columns, const Seq<double> &rankColumns, int n) {
  // Runs whose output rank exceeds 90 % of n form the top group: n = 50 gives a threshold of 45
  // and top runs of ranks 46 to 50.
  const int threshold = static_cast<int>(0.9 * n);
  Seq<double> top, rest;
  for (int o = 0; o < outputCount_; ++o) {
    const double *outputRanks = rankColumns.data() + static_cast<std::size_t>(factorCount_ + o) * n;
    for (int i = 0; i < factorCount_; ++i) {
      if (records_[i].status != kStatusSampled) continue;
      const double *x = columns.data() + static_cast<std::size_t>(i) * n;
      top.clear();
      rest.clear();
      for (int r = 0; r < n; ++r) (outputRanks[r] > threshold ? top : rest).push_back(x[r]);
      if (top.empty() || rest.empty()) {
        // -1 marks a test with an empty group, as for any n of 1.
        value(i, o, kSmirnov) = -1;
        continue;
      }
      long counter = 0;
      const int n1 = static_cast<int>(top.size()), n2 = static_cast<int>(rest.size());
      quickSort(top.data(), 0, n1 - 1, &counter);
      quickSort(rest.data(), 0, n2 - 1, &counter);
      int i1 = 1, i2 = 1;
      double d = 0;
      // Merges the two sorted groups and keeps the largest gap between their empirical
      // distribution functions, the two-sample Kolmogorov–Smirnov statistic; on equal values the
      // rest group steps first.
      for (int step = 0; step < n1 + n2; ++step) {
        double gap;
        if (i1 <= n1 && (i2 > n2 || top[i1 - 1] < rest[i2 - 1])) {
          gap = std::fabs(static_cast<double>(i1) / n1 - static_cast<double>(i2 - 1) / n2);
          ++i1;
        } else {
          gap = std::fabs(static_cast<double>(i1 - 1) / n1 - static_cast<double>(i2) / n2);
          ++i2;
        }
        d = std::fmax(d, gap);
      }
      value(i, o, kSmirnov) = d;
    }
    done_[o].smirnov = true;
  }
}

void RegressionEstimator::significanceTests(const Seq<double> &columns, int n) {
  if (n < 2) return;
  const int f = factorCount_, m = retained_;
  Seq<double> b(f);
  // Standard error of the fit of output o with coefficients b, no constant.
  auto residualScale = [&](int o) {
    const double *y = columns.data() + static_cast<std::size_t>(f + o) * n;
    double sse = 0;
    for (int r = 0; r < n; ++r) {
      double fitted = 0;
      for (int i = 0; i < f; ++i)
        if (b[i] != 0) fitted += b[i] * columns[static_cast<std::size_t>(i) * n + r];
      sse += (fitted - y[r]) * (fitted - y[r]);
    }
    // With n ≤ m + 2 the residual divisor falls back to n.
    return n > m + 2 ? std::sqrt(sse / (n - m - 2)) : std::sqrt(sse / n);
  };
  // Flags of a coefficient index from the given column moments.
  auto regressionFlags = [&](int o, int index, const Seq<double> &moments, int df) {
    const double sy = moments[2 * (f + o) + 1];
    for (int i = 0; i < f; ++i)
      b[i] = records_[i].status == kStatusSampled ? ratio(sy * value(i, o, index), moments[2 * i + 1]) : 0;
    const double s = residualScale(o), critical = coefficientTable(df, alpha_);
    for (int i = 0; i < f; ++i) {
      if (records_[i].status != kStatusSampled) continue;
      const double sx = moments[2 * i + 1];
      double se = sx > 0 ? s / (std::sqrt(n - 1.0) * sx) : 0;
      value(i, o, 14 + index) = sx > 0 ? coefficientFlag(b[i], se, critical) : 0;
    }
  };
  for (int o = 0; o < outputCount_; ++o) {
    const OutputState &state = done_[o];
    // Correlation flags look up the table at n, coefficient flags at n − m for values and n − f
    // for ranks.
    const double critical = coefficientTable(n, alpha_);
    for (int i = 0; i < f; ++i) {
      if (records_[i].status != kStatusSampled) continue;
      if (state.values) value(i, o, 14 + kCc) = correlationFlag(value(i, o, kCc), n, critical);
      if (state.ranks) value(i, o, 14 + kRcc) = correlationFlag(value(i, o, kRcc), n, critical);
    }
    if (state.values) regressionFlags(o, kSrc, moments_, n - m);
    // Rank coefficient flags need rank moments, which exist only after a rank stage has run or a
    // section has been read.
    if (state.ranks && rankMomentsExist_) regressionFlags(o, kSrrc, rankMoments_, n - f);
    for (int i = 0; i < f; ++i) {
      // Partial correlation flags carry no test: they are 1 for every factor whenever the stage
      // reached the output.
      value(i, o, 14 + kPcc) = state.values ? 1 : 0;
      value(i, o, 14 + kPrcc) = state.ranks ? 1 : 0;
      // Smirnov is flagged when done_ marks it and the statistic is not the -1 of an empty group.
      value(i, o, 14 + kSmirnov) = state.smirnov && value(i, o, kSmirnov) != -1 ? 1 : 0;
    }
  }
}

void RegressionEstimator::importanceRanks() {
  const int f = factorCount_;
  if (f < 1) return;
  Seq<double> magnitude(f);
  Seq<std::int32_t> index(f);
  for (int o = 0; o < outputCount_; ++o)
    for (int k = 0; k < kIndexCount; ++k) {
      for (int i = 0; i < f; ++i) {
        magnitude[i] = std::fabs(value(i, o, k));
        index[i] = i;
      }
      long counter = 0;
      quickSortWithIndex(magnitude.data(), 0, f - 1, index.data(), &counter);
      // The sort is ascending, so the largest magnitude gets rank 1: magnitudes (0.2, 0.9, 0.5)
      // give ranks (3, 1, 2).
      for (int p = 0; p < f; ++p) value(index[p], o, 7 + k) = f - p;
    }
}

int RegressionEstimator::compute(const FactorSet &factors, const SampleDesign &sample, const SampleDesign &outputs) {
  clear();
  if (!checkShapes(factors, sample, outputs)) return 0;
  const int f = factorCount_, o = outputCount_, size = f + o, n = sample.filled();
  appendFactorRecords(factors, kValuesPerOutput);
  done_.assign(o, OutputState{});
  fit_.assign(4 * static_cast<std::size_t>(o), 0.0);
  // Rank moments start at zero, so a section written after a failed value stage still holds a full
  // set.
  rankMoments_.assign(2 * static_cast<std::size_t>(size), 0.0);

  // Column-major copies: factors first, then outputs.
  Seq<double> columns(static_cast<std::size_t>(size) * n);
  for (int r = 0; r < n; ++r) {
    const double *x = sample.row(r);
    const double *y = outputs.row(r);
    for (int i = 0; i < f; ++i) columns[static_cast<std::size_t>(i) * n + r] = x[i];
    for (int k = 0; k < o; ++k) columns[static_cast<std::size_t>(f + k) * n + r] = y[k];
  }
  Seq<double> r = correlationMatrix(columns, n, moments_);
  // A factor almost identical to an earlier one leaves the regression.
  for (int i = 0; i < f; ++i)
    for (int j = i + 1; j < f; ++j)
      if (r[i * size + j] > 0.99) records_[j].status = kStatusCollinear;
  // retained_ counts the sampled, non-collinear factors, which regress uses as m.
  for (const SaIndexRecord &record : records_) retained_ += record.status == kStatusSampled ? 1 : 0;
  // With no outputs, a sample of constant factors still completes, giving records and no measures.
  if (o > 0 && (f < 1 || retained_ == 0)) {
    clear();
    return fail("All input factors are constant");
  }

  int singular = regress(r, n, false);
  if (singular >= 0) {
    setSingular(singular, false);
  } else {
    Seq<double> rankColumns(columns.size());
    for (int a = 0; a < size; ++a)
      rankColumn(columns.data() + static_cast<std::size_t>(a) * n, n,
                 rankColumns.data() + static_cast<std::size_t>(a) * n);
    Seq<double> rr = correlationMatrix(rankColumns, n, rankMoments_);
    rankMomentsExist_ = true;
    singular = regress(rr, n, true);
    if (singular >= 0)
      setSingular(singular, true);
    else
      smirnov(columns, rankColumns, n);
  }
  // Flags and importance ranks are computed even after a singular stage, from whatever done_
  // marks.
  significanceTests(columns, n);
  importanceRanks();
  computed_ = 1;
  return 1;
}

int RegressionEstimator::getR2(int o, double &values, double &ranks) const {
  // Out of range or before any fit, it answers 0 and leaves both outputs unchanged.
  if (fit_.empty() || o < 0 || o >= outputCount_) return 0;
  values = fit_[4 * o];
  ranks = fit_[4 * o + 1];
  return 1;
}

int RegressionEstimator::getAdjustedR2(int o, double &values, double &ranks) const {
  if (fit_.empty() || o < 0 || o >= outputCount_) return 0;
  values = fit_[4 * o + 2];
  ranks = fit_[4 * o + 3];
  return 1;
}

void RegressionEstimator::writeSection(std::ostream &out) const {
  out << kRegressionEstimator << '\n' << factorCount_ << '\n' << outputCount_ << '\n';
  putSingle(out, alpha_);
  out << '\n';
  writeIndexes(out);
  // Without records, only the header and indexes are written.
  if (records_.empty()) return;
  out << retained_ << '\n';
  const std::size_t pairs = static_cast<std::size_t>(factorCount_ + outputCount_);
  // Moments are written as mean and deviation pairs per column, values then ranks; entries missing
  // from a short vector are written as 0.
  for (const Seq<double> *moments : {&moments_, &rankMoments_})
    for (std::size_t a = 0; a < pairs; ++a) {
      putNumber(out, a * 2 < moments->size() ? (*moments)[2 * a] : 0.0);
      out << kValueSeparator;
      putNumber(out, a * 2 + 1 < moments->size() ? (*moments)[2 * a + 1] : 0.0);
      out << '\n';
    }
  for (int o = 0; o < outputCount_; ++o) {
    out << '\n';
    for (int c = 0; c < 4; ++c) {
      putNumber(out, static_cast<std::size_t>(4 * o + c) < fit_.size() ? fit_[4 * o + c] : 0.0);
      out << kValueSeparator;
    }
  }
}

void RegressionEstimator::writeRecordHead(std::ostream &out, const SaIndexRecord &record) const {
  out << record.status << "\t\t";
}

void RegressionEstimator::readSection(std::istream &in) {
  clear();
  int f = 0, o = 0;
  in >> f >> o >> alpha_;
  setFactorCount(f);
  setOutputCount(o);
  if (!readIndexes(in, f, kValuesPerOutput)) return;
  in >> retained_;
  const int size = f + o;
  if (size < 1) in.setstate(std::ios::failbit);
  // Two pairs of moments per factor and output, four fit values per output.
  if (in) declaredCountFits(in, static_cast<std::uint64_t>(size) * 4 + static_cast<std::uint64_t>(o) * 4);
  if (!in) {
    clear();
    return;
  }
  moments_.assign(2 * static_cast<std::size_t>(size), 0.0);
  rankMoments_.assign(2 * static_cast<std::size_t>(size), 0.0);
  fit_.assign(4 * static_cast<std::size_t>(o), 0.0);
  for (double &v : moments_) in >> v;
  for (double &v : rankMoments_) in >> v;
  for (double &v : fit_) in >> v;
  if (!in) {
    clear();
    return;
  }
  // Moments read from a file count as present, as if both stages had run.
  rankMomentsExist_ = true;
  computed_ = 1;
}

}  // namespace pelmux
