/*
 * Exercises the numerics against fixed expectations: restarts of the uniform generator, the t and
 * Kolmogorov-Smirnov tables, binomial coefficients past 32 bits, the two quicksorts with their
 * pivot counters, and the matrix routines. The deep sorts run on a thread with a 256 KiB stack and
 * report through file-scope variables that the test reads after the thread is joined. Every matrix
 * the matrix tests create is freed at the end.
 */
#include "toolbox/numerics/Matrix.h"
#include "toolbox/numerics/Random.h"
#include "toolbox/numerics/Sorting.h"
#include "toolbox/numerics/Tables.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <algorithm>
#include <vector>

using namespace pelmux;

TEST(Random, RestartsFromTheNegatedSeed) {
  std::int32_t a = 0, b = -1;
  double first = uniformRandom(&a);
  EXPECT_EQ(first, uniformRandom(&b));  // 0 restarts as seed 1
  std::int32_t s = -5;
  std::vector<double> run;
  for (int i = 0; i < 5; ++i) run.push_back(uniformRandom(&s));
  std::int32_t other = -9;
  uniformRandom(&other);
  // The restart at -5 comes after a draw by another caller seeded with -9, so the repeated five
  // values show that a negative seed rebuilds all the shared state.
  s = -5;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(uniformRandom(&s), run[i]);
  // A positive state is stepped rather than restarted, so it does not reproduce the run seeded
  // with -5.
  std::int32_t running = 5;
  EXPECT_NE(uniformRandom(&running), run[1]);
  for (double v : run) {
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 1);
  }
  double m = multiplicativeRandom();
  EXPECT_GE(m, 0);
  EXPECT_LT(m, 1);
}

TEST(Tables, StudentTAndKolmogorovSmirnov) {
  struct Case {
    int n;
    float p;
    double t;
  };
  // n = 35 lies between tabulated degrees and expects the mean of the two neighbouring rows; n = 0
  // and the untabulated probability 0.5 expect -1.
  for (Case c : {Case{1, 0.75f, 1.000}, Case{1, 0.9995f, 636.619}, Case{10, 0.9f, 1.372}, Case{10, 0.9995f, 4.587},
                 Case{30, 0.995f, 2.750}, Case{2, 0.9995f, 31.598}, Case{3, 0.9995f, 12.941},
                 Case{35, 0.95f, (1.697 + 1.684) / 2}, Case{200, 0.975f, 1.960}, Case{500, 0.9995f, 3.291},
                 Case{0, 0.95f, -1}, Case{10, 0.5f, -1}})
    EXPECT_NEAR(coefficientTable(c.n, c.p), c.t, 1e-12) << c.n << " " << c.p;
  EXPECT_NEAR(ksCriticalValue(100, 0.95), 0.136, 1e-12);
  // 0.985 is not a tabulated level, so -1 comes back.
  EXPECT_EQ(ksCriticalValue(100, 0.985), -1);
}

TEST(Tables, BinomialCountsBeyond32Bits) {
  EXPECT_EQ(binomialCoefficient(5, 2), 10);
  EXPECT_EQ(binomialCoefficient(13, 6), 1716);
  // k (k - 1) ... (k - i + 1) overflows 32 bits from k = 13 on.
  EXPECT_EQ(binomialCoefficient(40, 20), 137846528820LL);
  // Choosing more items than there are gives 0.
  EXPECT_EQ(binomialCoefficient(3, 4), 0);
}

TEST(Sorting, QuickSortCountsPivotsAndCarriesIndices) {
  std::vector<double> a = {3, 1, 2, 3, 0};
  std::vector<std::int32_t> index = {0, 1, 2, 3, 4};
  long counter = 0;
  quickSortWithIndex(a.data(), 0, 4, index.data(), &counter);
  EXPECT_EQ(a, (std::vector<double>{0, 1, 2, 3, 3}));
  EXPECT_EQ(index[0], 4);
  EXPECT_EQ(index[1], 1);
  // In this input the 0 at position 4 ends up first, so index[0] is 4.
  EXPECT_GT(counter, 0);
  long untouched = 0;
  // A one-element range (2, 2) and an empty range (3, 2) place no pivot, so the counter stays 0.
  quickSort(a.data(), 2, 2, &untouched);
  quickSort(a.data(), 3, 2, &untouched);
  EXPECT_EQ(untouched, 0);
}

namespace {
// Runs a job on a thread with a small stack: a sort whose recursion depth grows
// with its input overflows it, one whose depth stays logarithmic does not.
void runOnSmallStack(void (*job)()) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the plain function pointer pthread_create
  // needs. The job's own pointer travels through the void * argument.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void *f) -> void * {
                  reinterpret_cast<void (*)()>(f)();
                  return nullptr;
                },
                reinterpret_cast<void *>(job)),
            0);
  // Joining before returning ensures the job's results are written before the test reads them.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// These are globals because the job is a captureless lambda and cannot reach the test's locals.
const int kDeepInput = 30000;
long constantCounter = 0;
bool constantSorted = false;
bool descendingSorted = false;
}  // namespace

TEST(Sorting, ConstantAndSortedInputsStayShallow) {
  // Constant or sorted outputs once recursed once per element; the pivot
  // count and the resulting order are unchanged by recursing on the
  // smaller side.
  runOnSmallStack([] {
    std::vector<double> constant(kDeepInput, 2.5);
    quickSort(constant.data(), 0, kDeepInput - 1, &constantCounter);
    constantSorted = std::all_of(constant.begin(), constant.end(), [](double v) { return v == 2.5; });

    std::vector<double> descending(kDeepInput);
    std::vector<std::int32_t> index(kDeepInput);
    for (int i = 0; i < kDeepInput; ++i) {
      descending[i] = kDeepInput - i;
      index[i] = i;
    }
    long counter = 0;
    quickSortWithIndex(descending.data(), 0, kDeepInput - 1, index.data(), &counter);
    descendingSorted = std::is_sorted(descending.begin(), descending.end()) && index[0] == kDeepInput - 1 &&
                       index[kDeepInput - 1] == 0;
  });
  // All 30000 values are equal, and the expected count is 29999: one less than the input size.
  EXPECT_EQ(constantCounter, kDeepInput - 1);
  EXPECT_TRUE(constantSorted);
  EXPECT_TRUE(descendingSorted);
}

TEST(Matrix, InverseLuAndKinds) {
  Matrix a = matrixCreate(2, 2, kMatrixIdentity);
  EXPECT_EQ(a[0][0], 1);
  EXPECT_EQ(a[0][1], 0);
  a[0][0] = 4;
  a[0][1] = 7;
  a[1][0] = 2;
  a[1][1] = 6;
  Matrix inverse = matrixInverse(a);
  ASSERT_NE(inverse, nullptr);
  // The determinant of [4 7; 2 6] is 24 - 14 = 10, so the inverse is [6 -7; -2 4] / 10 = [0.6
  // -0.7; -0.2 0.4].
  EXPECT_NEAR(inverse[0][0], 0.6, 1e-12);
  EXPECT_NEAR(inverse[0][1], -0.7, 1e-12);
  EXPECT_NEAR(inverse[1][0], -0.2, 1e-12);
  EXPECT_NEAR(inverse[1][1], 0.4, 1e-12);
  matrixFill(a, 2);
  EXPECT_EQ(a[0][0], 4);
  Matrix rhs = matrixCreate(2, 1, kMatrixZero);
  rhs[0][0] = 1;
  rhs[1][0] = 2;
  Matrix x = matrixSolve(a, rhs);
  ASSERT_NE(x, nullptr);
  // The solution is x = (-0.8, 0.6), checked through the residuals of both equations: 4(-0.8) +
  // 7(0.6) = 1 and 2(-0.8) + 6(0.6) = 2.
  EXPECT_NEAR(4 * x[0][0] + 7 * x[1][0], 1, 1e-12);
  EXPECT_NEAR(2 * x[0][0] + 6 * x[1][0], 2, 1e-12);
  Matrix singular = matrixCreate(2, 2, kMatrixZero);
  singular[0][1] = 1;
  singular[1][1] = 2;
  Matrix p = matrixCreate(2, 1, kMatrixAsAllocated);
  // The first column is all zero, so no pivot exists and the decomposition reports -1.
  EXPECT_EQ(matrixLuDecompose(singular, p), -1);
  EXPECT_EQ(matrixInverse(singular), nullptr);
  for (Matrix m : {a, inverse, rhs, x, singular, p}) EXPECT_EQ(matrixFree(m), 1);
  EXPECT_EQ(matrixFree(nullptr), 0);
}

TEST(Matrix, PositiveDefiniteCheck) {
  const float good[] = {1, 0.5f, 0.5f, 1}, bad[] = {1, 2, 2, 1};
  // The matrices are passed as flat arrays of n * n floats. [1 0.5; 0.5 1] has eigenvalues 1.5 and
  // 0.5, while [1 2; 2 1] has 3 and -1.
  EXPECT_TRUE(isPositiveDefinite(good, 2));
  EXPECT_FALSE(isPositiveDefinite(bad, 2));
}
