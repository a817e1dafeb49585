// The shared numerics against references written from their definitions:
// the generator's draws, the quicksorts' exact placing of ties, the t table's
// row means and the LU decomposition's pivoting.
#include "toolbox/core/Heap.h"
#include "toolbox/numerics/Matrix.h"
#include "toolbox/numerics/Random.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/numerics/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace pelmux;

namespace {

// The combined generator in plain 64-bit modular arithmetic, with its own
// copy of the shared part: state = 40014 state mod m1, second = 40692 second
// mod m2, a 32-entry shuffle table filled after 8 discarded steps.
struct ReferenceGenerator {
  static constexpr std::int64_t m1 = 2147483563, m2 = 2147483399;
  std::int64_t second = 123456789, last = 0, table[32] = {};

  double draw(std::int64_t &state) {
    if (state <= 0) {
      state = -state < 1 ? 1 : -state;
      second = state;
      for (int step = 0; step < 40; ++step) {
        state = state * 40014 % m1;
        if (step >= 8) table[31 - (step - 8)] = state;
      }
      last = table[0];
    }
    state = state * 40014 % m1;
    second = second * 40692 % m2;
    std::int64_t j = last / (1 + (m1 - 1) / 32);
    last = table[j] - second;
    table[j] = state;
    if (last < 1) last += m1 - 1;
    double result = last * 4.656613057391769e-10;
    return result > 0.99999988f ? 0.99999988f : result;
  }
};

}  // namespace

TEST(RandomEdges, DrawsFollowTheCombinedGeneratorWithItsShuffle) {
  // Two callers drawing in turn share the second generator and the table.
  ReferenceGenerator reference;
  std::int64_t refA = -7, refB = 0;
  std::int32_t a = -7, b = 0;
  for (int k = 0; k < 2000; ++k) {
    ASSERT_EQ(uniformRandom(&a), reference.draw(refA)) << "a " << k;
    if (k == 10) {
      // A restart in the middle re-seeds the shared part for both.
      b = -3;
      refB = -3;
      ASSERT_EQ(uniformRandom(&b), reference.draw(refB)) << "restart of b";
    } else if (k % 3 == 0) {
      ASSERT_EQ(uniformRandom(&b), reference.draw(refB)) << "b " << k;
    }
    ASSERT_EQ(a, refA);
    ASSERT_EQ(b, refB);
  }
}

TEST(RandomEdges, MultiplicativeGeneratorStepsByItsMultiplier) {
  // Each result is the state times 2^-31, so the state is recovered exactly.
  double previous = multiplicativeRandom();
  for (int k = 0; k < 100; ++k) {
    auto state = static_cast<std::int64_t>(previous * 2147483648.0);
    std::int64_t product = (state * 65539) % 4294967296LL;
    if (product >= 2147483648LL) product -= 4294967296LL;  // as a signed 32-bit word
    if (product < 0) product = -product;
    double next = multiplicativeRandom();
    ASSERT_EQ(next, product / 2147483648.0) << k;
    ASSERT_GE(next, 0);
    ASSERT_LT(next, 1);
    previous = next;
  }
}

// Traced by hand through the partition: a pivot goes to the right of the
// elements equal to it, and each placed pivot of a range of two or more
// counts once.
TEST(SortingEdges, TiesAndCountsAreExact) {
  struct Case {
    std::vector<double> values;
    std::vector<std::int32_t> order;
    long pivots;
  };
  const Case cases[] = {
      {{2, 2, 1, 2}, {2, 1, 3, 0}, 3},
      {{3, 1, 2, 3, 0}, {4, 1, 2, 3, 0}, 4},
      {{4, 3, 2, 1}, {3, 2, 1, 0}, 3},
      {{1, 1, 1}, {1, 2, 0}, 2},
  };
  for (const Case &c : cases) {
    std::vector<double> a = c.values;
    std::vector<std::int32_t> index(a.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<std::int32_t>(i);
    long counter = 0;
    quickSortWithIndex(a.data(), 0, static_cast<int>(a.size()) - 1, index.data(), &counter);
    EXPECT_EQ(index, c.order);
    EXPECT_EQ(counter, c.pivots);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], c.values[static_cast<std::size_t>(index[i])]);
    std::vector<double> plain = c.values;
    long plainCounter = 0;
    quickSort(plain.data(), 0, static_cast<int>(plain.size()) - 1, &plainCounter);
    EXPECT_EQ(plain, a);
    EXPECT_EQ(plainCounter, c.pivots);
  }
}

TEST(TablesEdges, RowMeansBetweenTheTabulatedDegrees) {
  struct Case {
    int n;
    float p;
    double t;
  };
  for (Case c : {Case{31, 0.95f, (1.697 + 1.684) / 2}, Case{40, 0.95f, (1.697 + 1.684) / 2},
                 Case{41, 0.95f, (1.684 + 1.671) / 2}, Case{60, 0.975f, (2.021 + 2.000) / 2},
                 Case{61, 0.99f, (2.390 + 2.358) / 2}, Case{120, 0.75f, (0.679 + 0.677) / 2}, Case{121, 0.995f, 2.576},
                 Case{23, 0.9995f, 3.767}, Case{5, 0.9995f, 6.859}, Case{7, 0.9995f, 5.405}, Case{7, 0.995f, 3.499},
                 Case{20, 0.9995f, 3.850}, Case{-3, 0.9f, -1}, Case{10, 0.985f, -1}})
    EXPECT_NEAR(coefficientTable(c.n, c.p), c.t, 1e-12) << c.n << " " << c.p;
  struct Ks {
    double level, coefficient;
  };
  for (Ks k : {Ks{0.8, 1.07}, Ks{0.9, 1.22}, Ks{0.98, 1.52}, Ks{0.99, 1.63}, Ks{0.975, -1}, Ks{0.5, -1}})
    EXPECT_NEAR(ksCriticalValue(4, k.level), k.coefficient < 0 ? -1 : k.coefficient / 2, 1e-12) << k.level;
}

TEST(MatrixEdges, PivotingByThePermutationColumn) {
  // The larger entry below wins: one exchange, rows themselves unmoved.
  Matrix a = matrixCreate(2, 2, kMatrixZero);
  a[0][1] = 1;
  a[1][0] = 2;
  a[1][1] = 3;
  Matrix p = matrixCreate(2, 1, kMatrixAsAllocated);
  EXPECT_EQ(matrixLuDecompose(a, p), 1);
  EXPECT_EQ(p[0][0], 1);
  EXPECT_EQ(p[1][0], 0);
  EXPECT_EQ(a[1][0], 2);
  EXPECT_EQ(a[1][1], 3);
  EXPECT_EQ(a[0][0], 0);
  EXPECT_EQ(a[0][1], 1);
  // Solve [0 1; 2 3] x = (1, 8): x = (2.5, 1).
  Matrix b = matrixCreate(2, 1, kMatrixZero), x = matrixCreate(2, 2, kMatrixZero);
  b[0][0] = 1;
  b[1][0] = 8;
  matrixLuSolve(a, b, x, p, 1);
  EXPECT_DOUBLE_EQ(x[0][1], 2.5);
  EXPECT_DOUBLE_EQ(x[1][1], 1);
  EXPECT_EQ(x[0][0], 0);

  // An equal magnitude below does not replace the candidate.
  Matrix tie = matrixCreate(2, 2, kMatrixZero);
  tie[0][0] = 2;
  tie[0][1] = 1;
  tie[1][0] = -2;
  tie[1][1] = 3;
  EXPECT_EQ(matrixLuDecompose(tie, p), 0);
  EXPECT_EQ(p[0][0], 0);
  EXPECT_EQ(tie[1][0], -1);
  EXPECT_EQ(tie[1][1], 4);

  Matrix column = matrixCreate(2, 3, kMatrixZero);
  matrixCopyColumn(column, tie, 2, 1);
  EXPECT_EQ(column[0][2], 1);
  EXPECT_EQ(column[1][2], 4);
  EXPECT_EQ(column[0][1], 0);
  for (Matrix m : {a, p, b, x, tie, column}) matrixFree(m);
}

TEST(MatrixEdges, SingularInverseLeavesNothingBehind) {
  Matrix m = matrixCreate(3, 3, kMatrixIdentity);
  for (int i = 0; i < 3; ++i) m[i][1] = 0;
  std::size_t before = heapBytesInUse();
  EXPECT_EQ(matrixInverse(m), nullptr);
  EXPECT_EQ(heapBytesInUse(), before);
  Matrix copy = matrixCopy(m);
  EXPECT_EQ(copy[2][2], 1);
  EXPECT_EQ(matrixRows(copy), 3);
  EXPECT_EQ(matrixColumns(copy), 3);
  matrixFree(copy);
  matrixFree(m);
}

TEST(MatrixEdges, ErrorTexts) {
  struct Case {
    int code;
    const char *text;
  };
  for (Case c : {Case{1, "mat: malloc error\n"}, Case{2, "mat: fileopen error\n"},
                 Case{3, "fgetmat: matrix read error\n"}, Case{4, ""}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(matrixError(c.code), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
  }
}
