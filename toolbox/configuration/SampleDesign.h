// The toolbox's one matrix type: row-major doubles whose shape is set once and
// whose rows are filled in model-run order. Holds samples, the Stein sample,
// model outputs and the working matrices of designs and estimators.
#pragma once

#include "toolbox/core/Heap.h"

#include <istream>
#include <ostream>

namespace pelmux {

class SampleDesign : public HeapObject {
 public:
  SampleDesign();
  SampleDesign(int rows, int columns);
  SampleDesign(const SampleDesign &other);
  SampleDesign &operator=(const SampleDesign &other);
  ~SampleDesign() = default;

  void clear();
  int setSize(int rows, int columns);
  int setRows(int rows);
  void appendRow(const double *values);
  int setElement(int r, int c, double value);
  int element(int r, int c, double &value);
  double *row(int r);
  const double *row(int r) const;
  int setRow(int r, const double *values);
  int copyRow(int r, double *out);

  std::ostream &print(std::ostream &out) const;
  std::istream &read(std::istream &in);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int filled() const { return filled_; }
  // The whole block, rows x columns, for copying out filled matrices.
  const double *data() const { return values_.data(); }
  const char *errorText() const { return error_.c_str(); }

 private:
  bool rowFilled(int r) const { return r >= 0 && r < filled_; }

  int rows_ = 0;
  int columns_ = 0;
  int filled_ = 0;
  Seq<double> values_;
  Text error_;
};

}  // namespace pelmux
