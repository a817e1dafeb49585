/*
 * Provides dense double matrices, each a handle to an array of row pointers. The row and column
 * counts sit in a header just before that array, in one block from heap(), and every row is a
 * separate block. Allocation failure is turned into a null result plus a message on stderr.
 * matrixLuDecompose factors a matrix in place, swapping only the entries of a permutation column;
 * matrixLuSolve uses that column with the factors. matrixInverse and matrixSolve work on copies
 * and release every temporary on each path.
 */
#include "toolbox/numerics/Matrix.h"

#include "toolbox/core/Heap.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

namespace pelmux {
namespace {

// How many units of the last place, per row, rounding may leave of a pivot
// that is zero in exact arithmetic.
constexpr double kSingularPivotUlps = 16.0;

// The two shape words sit just before the row-pointer array.
struct Header {
  // The Matrix handle is the address of firstRow, so m[i] reads the row pointers, which blockBytes
  // places past the header. headerOf steps back from there.
  std::int32_t rows;
  std::int32_t columns;
  alignas(double *) double *firstRow[1];
};
// This is the offset of firstRow, padding included, so headerOf exactly undoes taking
// &header->firstRow.
constexpr std::size_t kHeaderBytes = offsetof(Header, firstRow);

Header *headerOf(Matrix m) { return reinterpret_cast<Header *>(reinterpret_cast<char *>(m) - kHeaderBytes); }

// For 3 rows this is kHeaderBytes plus 3 pointer sizes. matrixFree must recompute the same count.
std::size_t blockBytes(int rows) { return kHeaderBytes + sizeof(double *) * static_cast<std::size_t>(rows); }

// Turns std::bad_alloc into nullptr, so every caller tests the result for null.
void *take(std::size_t bytes) {
  try {
    return heap().allocate(bytes, alignof(std::max_align_t));
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

// deallocate is given the byte count and alignment, so they must match what take was given for
// that block.
void giveBack(void *p, std::size_t bytes) { heap().deallocate(p, bytes, alignof(std::max_align_t)); }

}  // namespace

int matrixRows(Matrix m) { return headerOf(m)->rows; }
int matrixColumns(Matrix m) { return headerOf(m)->columns; }

// Codes other than 1 to 3 print nothing. The answer is 0 for every code.
int matrixError(int code) {
  switch (code) {
    case 1:
      std::fputs("mat: malloc error\n", stderr);
      break;
    case 2:
      std::fputs("mat: fileopen error\n", stderr);
      break;
    case 3:
      std::fputs("fgetmat: matrix read error\n", stderr);
      break;
    default:
      break;
  }
  return 0;
}

// Negative sizes give null with no message. A zero-column row still takes one double, so no row
// pointer is null. Nothing is initialised here.
Matrix matrixAllocate(int rows, int columns) {
  if (rows < 0 || columns < 0) return nullptr;
  auto *header = static_cast<Header *>(take(blockBytes(rows)));
  if (!header) {
    matrixError(1);
    return nullptr;
  }
  header->rows = rows;
  header->columns = columns;
  Matrix m = header->firstRow;
  for (int i = 0; i < rows; ++i) {
    m[i] = static_cast<double *>(take(sizeof(double) * static_cast<std::size_t>(columns ? columns : 1)));
    if (!m[i]) {
      // Release what was taken rather than leave it behind.
      header->rows = i;
      matrixFree(m);
      matrixError(1);
      return nullptr;
    }
  }
  return m;
}

// kMatrixAsAllocated, or any other kind, leaves the contents untouched. Identity on a non-square
// matrix sets 1 wherever i equals j.
Matrix matrixFill(Matrix m, int kind) {
  if (!m || (kind != kMatrixZero && kind != kMatrixIdentity)) return m;
  for (int i = 0; i < matrixRows(m); ++i)
    for (int j = 0; j < matrixColumns(m); ++j) m[i][j] = (kind == kMatrixIdentity && i == j) ? 1.0 : 0.0;
  return m;
}

// A null from matrixAllocate passes through matrixFill unchanged.
Matrix matrixCreate(int rows, int columns, int kind) { return matrixFill(matrixAllocate(rows, columns), kind); }

// Row sizes use the same "columns ? columns : 1" rule as matrixAllocate.
int matrixFree(Matrix m) {
  if (!m) return 0;
  int rows = matrixRows(m), columns = matrixColumns(m);
  for (int i = 0; i < rows; ++i) giveBack(m[i], sizeof(double) * static_cast<std::size_t>(columns ? columns : 1));
  giveBack(headerOf(m), blockBytes(rows));
  return 1;
}

Matrix matrixCopy(Matrix m) {
  if (!m) return nullptr;
  Matrix copy = matrixCreate(matrixRows(m), matrixColumns(m), kMatrixAsAllocated);
  if (!copy) return nullptr;
  for (int i = 0; i < matrixRows(m); ++i)
    for (int j = 0; j < matrixColumns(m); ++j) copy[i][j] = m[i][j];
  return copy;
}

// The row count of a drives the loop, so b needs at least that many rows; no index is checked.
Matrix matrixCopyColumn(Matrix a, Matrix b, int targetColumn, int sourceColumn) {
  for (int i = 0; i < matrixRows(a); ++i) a[i][targetColumn] = b[i][sourceColumn];
  return a;
}

// n comes from the column count, so a is taken as square. Rows never move; p[i][0] holds the
// physical row of logical row i, and row() maps through it. For each column, the largest absolute
// value among the remaining rows is the pivot. The multipliers of L, with unit diagonal, overwrite
// the entries below it, and U stays on and above. With n = 3 and a largest element of 10,
// negligible is about 1.07e-13. An all-zero matrix gives negligible 0 and a pivot of 0, so the
// answer is -1.
int matrixLuDecompose(Matrix a, Matrix p) {
  int n = matrixColumns(a);
  int exchanges = 0;
  // A matrix that is singular in exact arithmetic (an output that is an
  // exact combination of the factors) leaves a pivot of rounding noise, a
  // few units of the last place of its largest element, not an exact 0;
  // dividing by that noise gives indices of any size and sign. A pivot
  // within that noise counts as zero.
  double scale = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) scale = std::fmax(scale, std::fabs(a[i][j]));
  const double negligible = kSingularPivotUlps * n * std::numeric_limits<double>::epsilon() * scale;
  for (int i = 0; i < n; ++i) p[i][0] = i;
  auto row = [p](int i) { return static_cast<int>(p[i][0]); };
  for (int k = 0; k < n; ++k) {
    int winner = k;
    double largest = 0.0;
    for (int i = k; i < n; ++i) {
      double v = std::fabs(a[row(i)][k]);
      if (v > largest) {
        largest = v;
        winner = i;
      }
    }
    // The parity of the count is the sign of the permutation.
    if (winner != k) {
      std::swap(p[k][0], p[winner][0]);
      ++exchanges;
    }
    double pivot = a[row(k)][k];
    if (std::fabs(pivot) <= negligible) return -1;
    for (int i = k + 1; i < n; ++i) {
      a[row(i)][k] /= pivot;
      for (int j = k + 1; j < n; ++j) a[row(i)][j] -= a[row(i)][k] * a[row(k)][j];
    }
  }
  return exchanges;
}

// a and p must come from matrixLuDecompose. Forward substitution with the unit L overwrites b in
// place, read through the permutation. Back substitution then writes x in plain row order into the
// given column.
Matrix matrixLuSolve(Matrix a, Matrix b, Matrix x, Matrix p, int column) {
  int n = matrixColumns(a);
  auto row = [p](int i) { return static_cast<int>(p[i][0]); };
  for (int k = 0; k < n; ++k)
    for (int i = k + 1; i < n; ++i) b[row(i)][0] -= a[row(i)][k] * b[row(k)][0];
  x[n - 1][column] = b[row(n - 1)][0] / a[row(n - 1)][n - 1];
  for (int k = n - 2; k >= 0; --k) {
    double sum = 0.0;
    for (int j = k + 1; j < n; ++j) sum += a[row(k)][j] * x[j][column];
    x[k][column] = (b[row(k)][0] - sum) / a[row(k)][k];
  }
  return x;
}

// Column j of the inverse solves A c = e_j. b is reset each time because matrixLuSolve consumes
// it. matrixFree(null) only answers 0, so a failed allocation still frees the rest.
Matrix matrixInverse(Matrix a) {
  int n = matrixRows(a);
  Matrix copy = matrixCopy(a);
  Matrix b = matrixCreate(n, 1, kMatrixAsAllocated);
  Matrix c = matrixCreate(n, n, kMatrixAsAllocated);
  Matrix p = matrixCreate(n, 1, kMatrixAsAllocated);
  bool ok = copy && b && c && p && matrixLuDecompose(copy, p) != -1;
  if (ok) {
    for (int column = 0; column < n; ++column) {
      for (int i = 0; i < n; ++i) b[i][0] = 0.0;
      b[column][0] = 1.0;
      matrixLuSolve(copy, b, c, p, column);
    }
  }
  matrixFree(copy);
  matrixFree(b);
  matrixFree(p);
  if (!ok) {
    matrixFree(c);
    return nullptr;
  }
  return c;
}

// Copying a and b leaves the caller's matrices intact. Only the first column of b is used.
Matrix matrixSolve(Matrix a, Matrix b) {
  int n = matrixRows(a);
  Matrix copy = matrixCopy(a);
  Matrix rhs = matrixCopy(b);
  Matrix x = matrixCreate(n, 1, kMatrixZero);
  Matrix p = matrixCreate(n, 1, kMatrixAsAllocated);
  bool ok = copy && rhs && x && p && matrixLuDecompose(copy, p) != -1;
  if (ok) matrixLuSolve(copy, rhs, x, p, 0);
  matrixFree(copy);
  matrixFree(rhs);
  matrixFree(p);
  if (!ok) {
    matrixFree(x);
    return nullptr;
  }
  return x;
}

}  // namespace pelmux

namespace pelmux {

// A Cholesky factorisation into l, row-major, that reads only the lower triangle of values. A
// diagonal that is not strictly positive, NaN included, gives false. For [[4,2],[2,1]], l00 = 2
// and l10 = 1, then 1 - 1 = 0 fails. k = 0 gives true.
bool isPositiveDefinite(const float *values, int k) {
  Seq<double> l(static_cast<std::size_t>(k) * k, 0.0);
  for (int j = 0; j < k; ++j) {
    double diagonal = values[j * k + j];
    for (int m = 0; m < j; ++m) diagonal -= l[j * k + m] * l[j * k + m];
    if (!(diagonal > 0)) return false;
    l[j * k + j] = std::sqrt(diagonal);
    for (int i = j + 1; i < k; ++i) {
      double v = values[i * k + j];
      for (int m = 0; m < j; ++m) v -= l[i * k + m] * l[j * k + m];
      l[i * k + j] = v / l[j * k + j];
    }
  }
  return true;
}

}  // namespace pelmux
