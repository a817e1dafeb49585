// Dense working matrices of doubles: a handle to an array of row pointers,
// rows and columns from 0, taken zero-filled from the toolbox's arena.
#pragma once

namespace pelmux {

using Matrix = double **;

enum MatrixKind { kMatrixAsAllocated = -1, kMatrixZero = 0, kMatrixIdentity = 1 };

int matrixRows(Matrix m);
int matrixColumns(Matrix m);

Matrix matrixAllocate(int rows, int columns);
Matrix matrixCreate(int rows, int columns, int kind);
Matrix matrixFill(Matrix m, int kind);
int matrixFree(Matrix m);
Matrix matrixCopy(Matrix m);
Matrix matrixCopyColumn(Matrix a, Matrix b, int targetColumn, int sourceColumn);
// Prints the code's text on the standard error stream; answers 0.
int matrixError(int code);
// LU decomposition in place with a permutation column P (n x 1); answers the
// number of row exchanges, or -1 when A is singular: a pivot that is zero
// relative to the largest element, within rounding, counts as zero.
int matrixLuDecompose(Matrix a, Matrix p);
Matrix matrixLuSolve(Matrix a, Matrix b, Matrix x, Matrix p, int column);
// A new inverse, or null when the matrix is singular.
Matrix matrixInverse(Matrix a);
Matrix matrixSolve(Matrix a, Matrix b);

}  // namespace pelmux

namespace pelmux {
// True when the symmetric k x k matrix (row-major) has a Cholesky factor,
// that is, when it is positive definite.
bool isPositiveDefinite(const float *values, int k);
}  // namespace pelmux
