#include "statistics/core/ODRINobj_DataObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <type_traits>

#include "statistics/core/Declarations.h"
#include "statistics/core/Errors.h"
#include "statistics/core/SharedRoutines.h"

namespace odrin {

namespace {
// The statistics absorb every failure inside them. A result out of the
// Double range (a sum or a median of values near its ends, an infinity stored
// as a value) is such a failure: it cannot be computed. This is the one guard
// of their results.
template <class F>
auto absorbing(F compute, decltype(compute()) onFailure) noexcept {
  try {
    const auto result = compute();
    if constexpr (std::is_floating_point_v<decltype(result)>)
      if (!std::isfinite(result)) return onFailure;
    return result;
  } catch (const std::exception&) {
    return onFailure;
  }
}

Array1 toArray(const std::vector<double>& v) {
  Array1 a(static_cast<std::int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a.values().begin());
  return a;
}
}  // namespace

// --- Series --------------------------------------------------------------

double ODRINobj_DataObject::Series::cell(std::int32_t row, std::int32_t col) const {
  auto it = cells.find({col, row});
  return it == cells.end() ? kMissing : it->second;
}

void ODRINobj_DataObject::Series::store(std::int32_t row, std::int32_t col, double value) {
  if (col > kMaxColumn) raiseSubscriptOutOfRange();
  if (!cells.emplace(std::make_pair(col, row), value).second) raiseDuplicateKey();
  rows = std::max(rows, row);
  cols = std::max(cols, col);
}

std::string ODRINobj_DataObject::Series::heading(std::int32_t index) const {
  auto it = headings.find(index);
  return it == headings.end() ? "#####" : it->second;
}

void ODRINobj_DataObject::Series::storeHeading(std::int32_t index, const std::string& text) {
  if (!headings.emplace(index, text).second) raiseDuplicateKey();
}

std::vector<double> ODRINobj_DataObject::Series::usable(std::int32_t col) const {
  std::vector<double> out;
  forEachCell(col, [&](std::int32_t, double v) {
    if (isUsable(v)) out.push_back(v);
  });
  return out;
}

std::vector<std::int32_t> ODRINobj_DataObject::Series::usableRows(std::int32_t col) const {
  std::vector<std::int32_t> out;
  forEachCell(col, [&](std::int32_t row, double v) {
    if (isUsable(v)) out.push_back(row);
  });
  return out;
}

std::int32_t ODRINobj_DataObject::Last_UsableEstimatedRow() const {
  std::int32_t last = 0;
  for (std::int32_t c = 1; c <= est_.cols; ++c)
    est_.forEachCell(c, [&](std::int32_t row, double v) {
      if (isUsable(v) && row > last) last = row;
    });
  return last;
}

// --- Storage -------------------------------------------------------------

void ODRINobj_DataObject::Name(const std::string& name) {
  if (!name.empty()) name_ = name;
}

double ODRINobj_DataObject::Estimated(std::int32_t row, std::int32_t col) const { return est_.cell(row, col); }
void ODRINobj_DataObject::Estimated(std::int32_t row, std::int32_t col, double value) { est_.store(row, col, value); }
double ODRINobj_DataObject::Measured(std::int32_t row, std::int32_t col) const { return meas_.cell(row, col); }
void ODRINobj_DataObject::Measured(std::int32_t row, std::int32_t col, double value) { meas_.store(row, col, value); }

double ODRINobj_DataObject::Independent(std::int32_t row) const { return ind_.cell(row, 1); }
void ODRINobj_DataObject::Independent(std::int32_t row, double value) { ind_.store(row, 1, value); }

void ODRINobj_DataObject::RemoveAll() {
  est_.clear();
  meas_.clear();
  RemoveIndependent();
}
void ODRINobj_DataObject::RemoveEstimated() { est_.clear(); }
void ODRINobj_DataObject::RemoveMeasured() { meas_.clear(); }
void ODRINobj_DataObject::RemoveIndependent() {
  ind_.clear();
  ind_.cols = 1;
}

std::string ODRINobj_DataObject::Estimated_Heading(std::int32_t i) const { return est_.heading(i); }
void ODRINobj_DataObject::Estimated_Heading(std::int32_t i, const std::string& t) { est_.storeHeading(i, t); }
std::string ODRINobj_DataObject::Measured_Heading(std::int32_t i) const { return meas_.heading(i); }
void ODRINobj_DataObject::Measured_Heading(std::int32_t i, const std::string& t) { meas_.storeHeading(i, t); }
std::string ODRINobj_DataObject::Independent_Heading(std::int32_t i) const { return ind_.heading(i); }
void ODRINobj_DataObject::Independent_Heading(std::int32_t i, const std::string& t) { ind_.storeHeading(i, t); }

// --- Statistics ----------------------------------------------------------

// Sums, averages, maxima and counts: a series with nothing stored answers
// 1E+40 (0 for a count), a column outside the stored ones 0.
double ODRINobj_DataObject::columnStat(const Series& s, std::int32_t col, Stat stat) {
  if (s.cols == 0) return stat == Stat::Count ? 0.0 : kMissing;
  if (col < 1 || col > s.cols) return 0.0;
  const std::vector<double> v = s.usable(col);
  if (stat == Stat::Count) return static_cast<double>(v.size());
  if (v.empty()) return 0.0;
  switch (stat) {
    case Stat::Maximum:
      return *std::max_element(v.begin(), v.end());
    case Stat::Sum:
    case Stat::Average: {
      double sum = 0;
      for (double x : v) sum += x;
      return stat == Stat::Sum ? sum : sum / static_cast<double>(v.size());
    }
    default:
      return 0.0;
  }
}

// Minima compare every cell, unset ones reading 1E+40, with a start value.
double ODRINobj_DataObject::minimum(const Series& s, std::int32_t col, double start) {
  if (s.cols == 0) return kMissing;
  if (col < 1 || col > s.cols) return 0.0;
  double m = start;
  std::int32_t stored = 0;
  s.forEachCell(col, [&](std::int32_t, double v) {
    m = std::min(m, v);
    ++stored;
  });
  if (stored < s.rows) m = std::min(m, kMissing);  // unset cells read 1E+40
  return m;
}

double ODRINobj_DataObject::moment(const Series& s, std::int32_t col, Moment which) {
  const std::vector<double> v = s.usable(col);
  if (v.empty()) return kMissing;
  const Series_Moments m = Moments(toArray(v));
  switch (which) {
    case Moment::StDev:
      return m.StDev;
    case Moment::Variance:
      return m.Variance;
    case Moment::Skewness:
      return m.Skewness;
    case Moment::Curtosis:
      return m.Curtosis;
  }
  return kMissing;
}

double ODRINobj_DataObject::median(const Series& s, std::int32_t col) {
  const std::vector<double> v = s.usable(col);
  if (v.empty()) return kMissing;
  Array1 a = toArray(v);
  return Median(a, a.ubound());
}

std::int32_t ODRINobj_DataObject::directCount(const Series& s, std::int32_t col) {
  if (col < 1 || col > s.cols) return 0;
  return static_cast<std::int32_t>(s.usable(col).size());
}

#define ODRIN_STAT(member, expr)                               \
  double ODRINobj_DataObject::member(std::int32_t col) const { \
    return absorbing([&] { return expr; }, kMissing);          \
  }
// The independent series is column 1 of its own series.
#define ODRIN_IND_STAT(member, expr)           \
  double ODRINobj_DataObject::member() const { \
    return absorbing(                          \
        [&] {                                  \
          constexpr std::int32_t col = 1;      \
          return expr;                         \
        },                                     \
        kMissing);                             \
  }

ODRIN_STAT(Sum_Estimated, columnStat(est_, col, Stat::Sum))
ODRIN_STAT(Sum_Measured, columnStat(meas_, col, Stat::Sum))
ODRIN_IND_STAT(Sum_Independent, columnStat(ind_, col, Stat::Sum))
ODRIN_STAT(Average_Estimated, columnStat(est_, col, Stat::Average))
ODRIN_STAT(Average_Measured, columnStat(meas_, col, Stat::Average))
ODRIN_IND_STAT(Average_Independent, columnStat(ind_, col, Stat::Average))
ODRIN_STAT(Maximum_Estimated, columnStat(est_, col, Stat::Maximum))
ODRIN_STAT(Maximum_Measured, columnStat(meas_, col, Stat::Maximum))
ODRIN_IND_STAT(Maximum_Independent, columnStat(ind_, col, Stat::Maximum))
ODRIN_STAT(Minimum_Estimated, minimum(est_, col, 1E+59))
ODRIN_STAT(Minimum_Measured, minimum(meas_, col, 1E+44))
ODRIN_IND_STAT(Minimum_Independent, minimum(ind_, col, kMissing))
ODRIN_STAT(StDev_Estimated, moment(est_, col, Moment::StDev))
ODRIN_STAT(Variance_Estimated, moment(est_, col, Moment::Variance))
ODRIN_STAT(Skewness_Estimated, moment(est_, col, Moment::Skewness))
ODRIN_STAT(Curtosis_Estimated, moment(est_, col, Moment::Curtosis))
ODRIN_STAT(StDev_Measured, moment(meas_, col, Moment::StDev))
ODRIN_STAT(Variance_Measured, moment(meas_, col, Moment::Variance))
ODRIN_STAT(Skewness_Measured, moment(meas_, col, Moment::Skewness))
ODRIN_STAT(Curtosis_Measured, moment(meas_, col, Moment::Curtosis))
ODRIN_IND_STAT(StDev_Independent, moment(ind_, col, Moment::StDev))
ODRIN_IND_STAT(Variance_Independent, moment(ind_, col, Moment::Variance))
ODRIN_IND_STAT(Skewness_Independent, moment(ind_, col, Moment::Skewness))
ODRIN_IND_STAT(Curtosis_Independent, moment(ind_, col, Moment::Curtosis))
ODRIN_STAT(Mediane_Estimated, median(est_, col))
ODRIN_STAT(Mediane_Measured, median(meas_, col))
ODRIN_IND_STAT(Mediane_Independent, median(ind_, col))

#undef ODRIN_STAT
#undef ODRIN_IND_STAT

std::int32_t ODRINobj_DataObject::NumberOfEstimated(std::int32_t col) const {
  return absorbing([&] { return static_cast<std::int32_t>(columnStat(est_, col, Stat::Count)); }, 0);
}
std::int32_t ODRINobj_DataObject::NumberOfMeasured(std::int32_t col) const {
  return absorbing([&] { return static_cast<std::int32_t>(columnStat(meas_, col, Stat::Count)); }, 0);
}
std::int32_t ODRINobj_DataObject::NumberOfIndependent() const {
  return absorbing([&] { return static_cast<std::int32_t>(columnStat(ind_, 1, Stat::Count)); }, 0);
}
std::int32_t ODRINobj_DataObject::Estimated_Number(std::int32_t col) const {
  return absorbing([&] { return directCount(est_, col); }, 0);
}
std::int32_t ODRINobj_DataObject::Measured_Number(std::int32_t col) const {
  return absorbing([&] { return directCount(meas_, col); }, 0);
}
std::int32_t ODRINobj_DataObject::Independent_Number() const {
  return absorbing([&] { return directCount(ind_, 1); }, 0);
}

}  // namespace odrin
