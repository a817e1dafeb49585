#include "toolbox/configuration/SampleDesign.h"

#include "toolbox/configuration/TextIo.h"

#include <algorithm>

namespace pelmux {

namespace {
constexpr const char *kNoErrors = "No errors";

// Skips blanks up to the next item; false at a line end or the stream's end.
bool itemFollows(std::istream &in) {
  for (int c = in.peek(); c == ' ' || c == '\t' || c == '\r'; c = in.peek()) in.get();
  const int c = in.peek();
  return c != '\n' && c != std::char_traits<char>::eof();
}

// Row r (from 0) of `columns` numbers, which ends its line as the writer
// ends it: a row of another length is refused by its number, so that no row
// takes a value of the next. A text that ends within a row is cut short.
// Empty lines before a row are passed over, as they always were.
bool readRow(std::istream &in, int r, int columns, Seq<double> &values) {
  in >> std::ws;
  for (int c = 0; c < columns; ++c) {
    if (!itemFollows(in)) {
      if (in.peek() != '\n') in.setstate(std::ios::failbit);
      return in.fail() ? false : refuseRow(in, r + 1, columns);
    }
    double v = 0;
    if (!(in >> v)) return false;
    values.push_back(v);
  }
  if (itemFollows(in)) return refuseRow(in, r + 1, columns);
  if (in.peek() == '\n') in.get();
  return true;
}

}  // namespace

SampleDesign::SampleDesign() : error_(kNoErrors) {}

SampleDesign::SampleDesign(int rows, int columns) : error_(kNoErrors) {
  if (rows > 0 && columns > 0) {
    rows_ = rows;
    columns_ = columns;
    values_.assign(static_cast<std::size_t>(rows) * columns, 0.0);
  }
}

SampleDesign::SampleDesign(const SampleDesign &other) : SampleDesign() { *this = other; }

SampleDesign &SampleDesign::operator=(const SampleDesign &other) {
  if (this == &other) return *this;
  clear();
  if (other.rows_ > 0) setSize(other.rows_, other.columns_);
  for (int r = 0; r < other.filled_; ++r) appendRow(other.row(r));
  return *this;
}

void SampleDesign::clear() {
  Seq<double>().swap(values_);
  rows_ = columns_ = filled_ = 0;
  error_ = kNoErrors;
}

int SampleDesign::setSize(int rows, int columns) {
  if (rows_ != 0 || columns_ != 0) {
    error_ = "Column or row number already set.";
    return 0;
  }
  if (rows < 1 || columns < 1) {
    error_ = "Invalid number for columns or rows";
    return 0;
  }
  // Storage first: a matrix whose storage could not be had keeps no shape
  // it does not hold.
  values_.assign(static_cast<std::size_t>(rows) * columns, 0.0);
  rows_ = rows;
  columns_ = columns;
  return 1;
}

int SampleDesign::setRows(int rows) {
  // The storage is not resized: more rows than it holds would be written
  // past its end.
  if (rows < 1 || columns_ < 1 || static_cast<std::size_t>(rows) * columns_ > values_.size()) {
    error_ = "Invalid number for rows";
    return 0;
  }
  rows_ = rows;
  return 1;
}

void SampleDesign::appendRow(const double *values) {
  if (filled_ >= rows_) {
    error_ = "Too much items added to the sample design";
    return;
  }
  std::copy_n(values, columns_, values_.begin() + static_cast<std::ptrdiff_t>(filled_) * columns_);
  ++filled_;
}

int SampleDesign::setElement(int r, int c, double value) {
  if (!rowFilled(r) || c < 0 || c >= columns_) {
    error_ = "Wrong element position to modify";
    return 0;
  }
  values_[static_cast<std::size_t>(r) * columns_ + c] = value;
  return 1;
}

int SampleDesign::element(int r, int c, double &value) {
  if (!rowFilled(r) || c < 0 || c >= columns_) {
    error_ = "Wrong element position.";
    return 0;
  }
  value = values_[static_cast<std::size_t>(r) * columns_ + c];
  return 1;
}

double *SampleDesign::row(int r) {
  if (!rowFilled(r)) {
    error_ = "Wrong line position.";
    return nullptr;
  }
  return values_.data() + static_cast<std::size_t>(r) * columns_;
}

const double *SampleDesign::row(int r) const {
  return rowFilled(r) ? values_.data() + static_cast<std::size_t>(r) * columns_ : nullptr;
}

int SampleDesign::setRow(int r, const double *values) {
  double *target = row(r);
  if (!target) return 0;
  std::copy_n(values, columns_, target);
  return 1;
}

int SampleDesign::copyRow(int r, double *out) {
  const double *source = row(r);
  if (!source) return 0;
  std::copy_n(source, columns_, out);
  return 1;
}

std::ostream &SampleDesign::print(std::ostream &out) const {
  out.precision(10);
  out << rows_ << "\n" << columns_ << "\n" << 0 << "\n";
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      putNumber(out, values_[static_cast<std::size_t>(r) * columns_ + c]);
      out << '\t';
    }
    out << "\n";
  }
  return out;
}

std::istream &SampleDesign::read(std::istream &in) {
  clear();
  int rows = 0, columns = 0, ignored = 0;
  if (!readCount(in, rows) || !readCount(in, columns)) return in;
  in >> ignored;
  if (!in) return in;
  skipLine(in);
  // The declared size is only a claim: the values are gathered as they are
  // read, so a short file declaring millions of rows costs only what it holds.
  if (rows > 0 && columns > 0 &&
      declaredCountFits(in, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns))) {
    Seq<double> values;
    int r = 0;
    while (r < rows && readRow(in, r, columns, values)) ++r;
    if (in) {
      rows_ = filled_ = rows;
      columns_ = columns;
      values_.swap(values);
    }
  }
  // A good stream at its end after the last row is not a failure.
  if (in.fail()) clear();
  return in;
}

}  // namespace pelmux
