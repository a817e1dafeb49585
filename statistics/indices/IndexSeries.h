#pragma once
// The series an agreement index compares, laid out by the computation mode:
// one series per column pair (Paired_Columns), per row (Paired_rows), per
// column of the replicated side (Unpaired_One_to_One), or a single series of
// the unreplicated side against the replicates' row means (Unpaired_Average).
#include <cstdint>
#include <vector>

#include "statistics/core/ODRINobj_DataObject.h"
#include "statistics/indices/DifferenceIndices.h"

namespace odrin {

struct IndexSeries {
  std::int32_t mode = 0;
  bool estReplicated = false;   // unpaired modes: the estimated side has more columns
  std::int32_t replicates = 1;  // Unpaired_Average: the replicated side's column count
  std::int32_t nPairs = 0;      // usable rows of the pairing
  std::vector<SeriesPairs> series;
  // Unpaired_Average: the standard error of each row's replicates.
  std::vector<double> replicateSE;

  std::int32_t nSeries() const { return static_cast<std::int32_t>(series.size()); }
  // Pairs per series.
  std::int32_t nItems() const { return series.empty() ? 0 : static_cast<std::int32_t>(series.front().est.size()); }
  // The replicate weights of the mode.
  Weighting weighting() const;
  // Estimated minus measured, pair by pair.
  static std::vector<double> differences(const SeriesPairs& s);
};

// Pairs the data set (its errors pass on) and lays the series out.
IndexSeries prepareIndexSeries(const ODRINobj_DataObject& Sel, std::int32_t Mode, std::int32_t ShiftN);

}  // namespace odrin
