#pragma once
// The data set every computation evaluates: estimated and measured values by
// row and column, an optional independent series, headings and a name, plus
// descriptive statistics of each column. Each cell is stored once; a second
// store to the same cell raises the duplicate-key error. A column above
// kMaxColumn is refused with the subscript error.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace odrin {

class ODRINobj_DataObject {
 public:
  // Every computation walks the columns from 1 to the column counter, row by
  // row, so a counter near the Long range would overflow those loops or run
  // them for hours. Columns hold replicates or series: 32,766, the largest
  // count the library's sorts take, is far beyond any layout.
  static constexpr std::int32_t kMaxColumn = 32766;

  ODRINobj_DataObject() { RemoveIndependent(); }

  const std::string& Name() const { return name_; }
  void Name(const std::string& name);  // an empty text is ignored

  double Estimated(std::int32_t row, std::int32_t col) const;
  void Estimated(std::int32_t row, std::int32_t col, double value);
  double Measured(std::int32_t row, std::int32_t col) const;
  void Measured(std::int32_t row, std::int32_t col, double value);
  double Independent(std::int32_t row) const;
  void Independent(std::int32_t row, double value);

  std::int32_t Est_RowCount() const { return est_.rows; }
  std::int32_t Meas_RowCount() const { return meas_.rows; }
  std::int32_t Ind_RowCount() const { return ind_.rows; }
  std::int32_t Est_ColCount() const { return est_.cols; }
  std::int32_t Meas_ColCount() const { return meas_.cols; }

  void RemoveAll();
  void RemoveEstimated();
  void RemoveMeasured();
  void RemoveIndependent();

  std::string Estimated_Heading(std::int32_t index) const;
  void Estimated_Heading(std::int32_t index, const std::string& text);
  std::string Measured_Heading(std::int32_t index) const;
  void Measured_Heading(std::int32_t index, const std::string& text);
  std::string Independent_Heading(std::int32_t index) const;
  void Independent_Heading(std::int32_t index, const std::string& text);

  // Descriptive statistics; they never raise: 1E+40 (or 0 for the counts)
  // when nothing can be computed.
  double Sum_Estimated(std::int32_t col) const;
  double Sum_Measured(std::int32_t col) const;
  double Sum_Independent() const;
  double Average_Estimated(std::int32_t col) const;
  double Average_Measured(std::int32_t col) const;
  double Average_Independent() const;
  double Maximum_Estimated(std::int32_t col) const;
  double Maximum_Independent() const;
  double Maximum_Measured(std::int32_t col) const;
  double Minimum_Estimated(std::int32_t col) const;
  double Minimum_Measured(std::int32_t col) const;
  double Minimum_Independent() const;
  std::int32_t NumberOfEstimated(std::int32_t col) const;
  std::int32_t NumberOfMeasured(std::int32_t col) const;
  std::int32_t NumberOfIndependent() const;
  double StDev_Estimated(std::int32_t col) const;
  double Skewness_Estimated(std::int32_t col) const;
  double Curtosis_Estimated(std::int32_t col) const;
  double Variance_Estimated(std::int32_t col) const;
  double Curtosis_Measured(std::int32_t col) const;
  double Curtosis_Independent() const;
  double Skewness_Measured(std::int32_t col) const;
  double Variance_Measured(std::int32_t col) const;
  double Skewness_Independent() const;
  double Variance_Independent() const;
  double StDev_Measured(std::int32_t col) const;
  double StDev_Independent() const;
  double Mediane_Estimated(std::int32_t col) const;
  double Mediane_Measured(std::int32_t col) const;
  double Mediane_Independent() const;
  std::int32_t Measured_Number(std::int32_t col) const;
  std::int32_t Independent_Number() const;
  std::int32_t Estimated_Number(std::int32_t col) const;

  // For the pairing routine: the rows 1 to Meas_RowCount whose measured
  // value in column col is usable, ascending; and the largest row 1 to
  // Est_RowCount holding a usable estimate in columns 1 to Est_ColCount
  // (0 when none). They spare walking every row of a sparse data set.
  std::vector<std::int32_t> Usable_MeasuredRows(std::int32_t col) const { return meas_.usableRows(col); }
  std::int32_t Last_UsableEstimatedRow() const;

 private:
  // One series: cells keyed by (column, row), so a column's cells lie
  // together in row order, with the largest row and column ever stored
  // since the last clearing.
  struct Series {
    std::map<std::pair<std::int32_t, std::int32_t>, double> cells;
    std::map<std::int32_t, std::string> headings;
    std::int32_t rows = 0;
    std::int32_t cols = 0;

    double cell(std::int32_t row, std::int32_t col) const;
    void store(std::int32_t row, std::int32_t col, double value);
    std::string heading(std::int32_t index) const;
    void storeHeading(std::int32_t index, const std::string& text);
    void clear() { *this = Series{}; }
    // Stored cells of column col in rows 1 to the row counter, in row order.
    template <class F>
    void forEachCell(std::int32_t col, F f) const {
      for (auto it = cells.lower_bound({col, 1});
           it != cells.end() && it->first.first == col && it->first.second <= rows; ++it)
        f(it->first.second, it->second);
    }
    // Usable values of column col in row order.
    std::vector<double> usable(std::int32_t col) const;
    std::vector<std::int32_t> usableRows(std::int32_t col) const;
  };

  enum class Stat { Sum, Average, Maximum, Count };
  enum class Moment { StDev, Variance, Skewness, Curtosis };
  static double columnStat(const Series& s, std::int32_t col, Stat stat);
  static double minimum(const Series& s, std::int32_t col, double start);
  static double moment(const Series& s, std::int32_t col, Moment which);
  static double median(const Series& s, std::int32_t col);
  static std::int32_t directCount(const Series& s, std::int32_t col);

  std::string name_;
  // The independent series is column 1 of its own series, which always
  // counts one column, so its statistics see no empty-series case.
  Series est_, meas_, ind_;
};

}  // namespace odrin
