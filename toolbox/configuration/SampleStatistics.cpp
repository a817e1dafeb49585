/*
 * Computes per-column moments and the Pearson correlations between the columns of a sample's
 * filled rows, and writes and reads them as text. compute fills the column block first, because
 * the correlation loop reads mean and standard deviation back through the accessors. print writes
 * n, then the n x n correlation block, then the n x 4 column block, which is the order read
 * expects. read gathers both blocks into local vectors and swaps them in only while the stream is
 * good, so a failed read leaves the statistics empty.
 */
#include "toolbox/configuration/SampleStatistics.h"

#include "toolbox/configuration/TextIo.h"

#include <cmath>

namespace pelmux {

void SampleStatistics::release() {
  n_ = 0;
  Seq<double>().swap(correlation_);
  Seq<double>().swap(columns_);
}

// Skewness and kurtosis divide the third and fourth deviation sums by (rows - 1) times sd cubed or
// to the fourth. For the column {1, 2, 3}: mean 2, m2 2, sd 1, skewness 0, and kurtosis 2 / 2 - 3
// = -2.
void SampleStatistics::compute(const SampleDesign &sample) {
  release();
  int rows = sample.filled(), n = sample.columns();
  if (rows == 0 || n == 0) return;
  n_ = n;
  correlation_.assign(static_cast<std::size_t>(n) * n, 0.0);
  columns_.assign(static_cast<std::size_t>(n) * 4, 0.0);
  auto x = [&sample](int r, int c) { return sample.row(r)[c]; };
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int r = 0; r < rows; ++r) sum += x(r, j);
    double mean = sum / rows, m2 = 0, m3 = 0, m4 = 0;
    for (int r = 0; r < rows; ++r) {
      double d = x(r, j) - mean;
      m2 += d * d;
      m3 += std::pow(d, 3);
      m4 += std::pow(d, 4);
    }
    // A single row gives sd 0, so its skewness, kurtosis and correlations all come out 0.
    double sd = rows > 1 ? std::sqrt(m2 / (rows - 1)) : 0.0;
    double *s = &columns_[static_cast<std::size_t>(j) * 4];
    s[0] = mean;
    s[1] = sd;
    // A column without spread has no shape: 0, not 0 / 0.
    s[2] = sd > 0 ? m3 / (std::pow(sd, 3) * (rows - 1)) : 0.0;
    s[3] = sd > 0 ? m4 / (std::pow(sd, 4) * (rows - 1)) - 3 : 0.0;
  }
  for (int i = 0; i < n; ++i) {
    correlation_[static_cast<std::size_t>(i) * n + i] = 1.0;
    for (int j = i + 1; j < n; ++j) {
      // The matrix is filled symmetrically with 1 on the diagonal, and a pair involving a column
      // without spread stays 0.
      double sdI = stdDev(i), sdJ = stdDev(j), value = 0;
      if (sdI > 0 && sdJ > 0) {
        double sum = 0;
        for (int r = 0; r < rows; ++r) sum += (x(r, j) - mean(j)) * (x(r, i) - mean(i));
        value = sum / ((rows - 1) * sdJ * sdI);
      }
      correlation_[static_cast<std::size_t>(i) * n + j] = value;
      correlation_[static_cast<std::size_t>(j) * n + i] = value;
    }
  }
}

double SampleStatistics::correlation(int i, int j) const {
  // An empty block, after release or after computing on an empty sample, also answers kMissing.
  if (i < 0 || j < 0 || i >= n_ || j >= n_ || correlation_.empty()) return kMissing;
  return correlation_[static_cast<std::size_t>(i) * n_ + j];
}

double SampleStatistics::statistic(int i, int k) const {
  // k is used as given; the named accessors pass 0 to 3.
  if (i < 0 || i >= n_ || columns_.empty()) return kMissing;
  return columns_[static_cast<std::size_t>(i) * 4 + k];
}

void SampleStatistics::print(std::ostream &out) const {
  out << n_ << "\n";
  for (const Seq<double> *block : {&correlation_, &columns_}) {
    int width = block == &correlation_ ? n_ : 4;
    for (int i = 0; i < n_; ++i) {
      for (int k = 0; k < width; ++k) {
        putNumber(out, (*block)[static_cast<std::size_t>(i) * width + k]);
        out << '\t';
      }
      out << "\n";
    }
  }
}

std::istream &SampleStatistics::read(std::istream &in) {
  release();
  int n = 0;
  if (!(in >> n)) return in;
  if (n <= 0) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // Gathered as read: the declared n is not trusted with an n x n reservation.
  const auto size = static_cast<std::uint64_t>(n);
  // Refuses an n whose value count the characters left could not hold, before anything is
  // allocated.
  if (!declaredCountFits(in, size * size + size * 4)) return in;
  Seq<double> correlation, columns;
  readValues(in, static_cast<std::size_t>(n) * static_cast<std::size_t>(n), correlation);
  readValues(in, static_cast<std::size_t>(n) * 4, columns);
  // readValues stops at the first number it cannot read, so a short block fails here and nothing
  // is kept.
  if (!in) return in;
  n_ = n;
  correlation_.swap(correlation);
  columns_.swap(columns);
  return in;
}

}  // namespace pelmux
