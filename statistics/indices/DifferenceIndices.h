#pragma once
// The agreement indices that are formulas of the pair differences of one
// series. The basic indices pass estimate minus measurement, the
// decompositions the systematic or unsystematic part of a regression line,
// the replicate interval terms t times the replicate standard error.
#include <cstddef>
#include <vector>

namespace odrin {

enum class DiffIndex {
  RMSE,
  D,
  E,
  EF,
  EFperc,
  EF1,
  GASD,
  GSD,
  MAE,
  MaxAbsEperc,
  MaxAbsErr,
  MaxE,
  MaxEperc,
  MBE,
  NMSE,
  RMSV,
  Prob_t
};

// Replicate weights of averaged replicates: `difference` multiplies each
// pair's difference term, `estimated` and `measured` the deviations of that
// side in the denominators, `product` the terms of the NMSE denominator.
// All 1 unless replicates are averaged.
struct Weighting {
  double difference = 1;
  double estimated = 1;
  double measured = 1;
  double product = 1;
};

// The estimated and measured values of a series' pairs, in pair order.
struct SeriesPairs {
  std::vector<double> est;
  std::vector<double> meas;
  double estMean() const;
  double measMean() const;
};

struct DiffResult {
  double value = 0;  // 1E+40 when the series is undefined for the index
  // MaxE, MaxEperc: the pair holding the extreme difference; MaxEperc: the
  // largest positive measured value.
  std::size_t extremePair = 0;
  double largestMeasured = 0;
  // Prob_t: the t statistic, or a negative number when none was computed.
  double t = -1;
};

DiffResult differenceIndex(DiffIndex kind, const std::vector<double>& d, const SeriesPairs& s, const Weighting& w);

}  // namespace odrin
