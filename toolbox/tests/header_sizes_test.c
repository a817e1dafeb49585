/* A client that knows the library through its header alone: every buffer and
 * table below is sized from the header's constants and from the counts the
 * library reports, then filled by the exports and checked for sense; one
 * element less is refused with the header's error code. Prints
 * "header sizes: ok" and exits 0 when all holds. */
#include "toolbox/api/pelmux.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* An export that must succeed; its error text otherwise. */
#define SUCCEEDS(call)                                                                       \
  do {                                                                                       \
    if ((call) != 1) {                                                                       \
      const char *error = pelmux_getError();                                                 \
      printf("%s:%d: %s failed: %s\n", __FILE__, __LINE__, #call, error ? error : "(null)"); \
      ++failures;                                                                            \
    }                                                                                        \
  } while (0)

/* An export refused with the named code: 0 and "PELMUX-nnnn: ..." */
#define REFUSED(call, code) refused((call), (code), #call, __LINE__)
static void refused(int result, PelmuxErrorCode code, const char *call, int line) {
  char prefix[16];
  const char *error = pelmux_getError();
  snprintf(prefix, sizeof prefix, "PELMUX-%04d: ", (int)code);
  if (result != 0 || !error || strncmp(error, prefix, strlen(prefix)) != 0) {
    printf("line %d: %s answered %d with \"%s\", expected code %d\n", line, call, result, error ? error : "(null)",
           (int)code);
    ++failures;
  }
}

enum { FACTORS = 3, OUTPUTS = 2, LHS_RUNS = 400 };

static const char *factorNames[FACTORS] = {"x1", "x2", "x3"};
static const char *outputNames[OUTPUTS] = {"additive", "growth"};

/* The two model outputs of a sample row: x1 + 2 x2 with a slight interaction
 * (uncorrelated with either, so the linear weights stay 1 and 2), which x3
 * does not touch; and exp(x1 + x3 / 2), positive so that its logarithmic
 * curve is drawn, which x2 does not touch. */
static void model(const double *x, double *y) {
  y[0] = x[0] + 2 * x[1] + 0.3 * (x[0] - 0.5) * (x[1] - 0.5);
  y[1] = exp(x[0] + 0.5 * x[2]);
}

/* ----- Tables of the caller, sized from the header ---------------------- */

/* outputs rows of `width` doubles each, every level allocated here. */
static double **rowsOf(int outputs, int width) {
  double **rows = calloc((size_t)outputs, sizeof *rows);
  for (int o = 0; rows && o < outputs; ++o) rows[o] = calloc((size_t)width, sizeof **rows);
  return rows;
}

static void freeRows(double **rows, int outputs) {
  for (int o = 0; rows && o < outputs; ++o) free(rows[o]);
  free(rows);
}

/* outputs x kinds x width doubles: the shape of the curves and index tables. */
static double ***tableOf(int outputs, int kinds, int width) {
  double ***table = calloc((size_t)outputs, sizeof *table);
  for (int o = 0; table && o < outputs; ++o) table[o] = rowsOf(kinds, width);
  return table;
}

static void freeTable(double ***table, int outputs, int kinds) {
  for (int o = 0; table && o < outputs; ++o) freeRows(table[o], kinds);
  free(table);
}

/* ----- Factors and method ------------------------------------------------- */

static void addUniformFactors(void) {
  const double unit[PELMUX_FACTOR_FIXED_PARAMS_IN] = {0, 1};
  SUCCEEDS(pelmux_delAllFactors());
  for (int i = 0; i < FACTORS; ++i) SUCCEEDS(pelmux_addFactor("uniform", factorNames[i], NULL, unit));
}

static void factorTextsAndParameters(void) {
  char type[PELMUX_FACTOR_TYPE_SIZE];
  double params[PELMUX_FACTOR_FIXED_PARAMS_OUT];
  const double normal[PELMUX_FACTOR_FIXED_PARAMS_IN] = {10, 2, 0.001, 0.999};
  const double exponential[PELMUX_FACTOR_FIXED_PARAMS_IN] = {1, 0, 0.999};
  const double pieces[PELMUX_PIECEWISE_PARAMS(2)] = {2, 0, 1, 0.25, 1, 3, 0.75};
  const double points[PELMUX_DISCRETE_PARAMS(3)] = {3, 1, 0.5, 2, 0.25, 4, 0.25};
  double piecesBack[PELMUX_PIECEWISE_PARAMS(2)], pointsBack[PELMUX_DISCRETE_PARAMS(3)];

  SUCCEEDS(pelmux_delAllFactors());
  SUCCEEDS(pelmux_addFactor("exponential", "e1", NULL, exponential));
  SUCCEEDS(pelmux_getFactorType("e1", type, sizeof type));
  CHECK(memchr(type, '\0', sizeof type) != NULL && strcmp(type, "Exponential") == 0);

  SUCCEEDS(pelmux_addFactor("normal", "n1", NULL, normal));
  REFUSED(pelmux_getFactorParams("n1", params, PELMUX_FACTOR_FIXED_PARAMS_OUT - 1), PELMUX_E_FACTOR_PARAMS_CAPACITY);
  SUCCEEDS(pelmux_getFactorParams("n1", params, PELMUX_FACTOR_FIXED_PARAMS_OUT));
  CHECK(params[0] == PELMUX_FACTOR_FIXED_PARAMS_OUT && params[1] == 10 && params[2] == 2);

  SUCCEEDS(pelmux_addFactor("piecewise uniform", "p1", NULL, pieces));
  REFUSED(pelmux_getFactorParams("p1", piecesBack, PELMUX_PIECEWISE_PARAMS(2) - 1), PELMUX_E_FACTOR_PARAMS_CAPACITY);
  SUCCEEDS(pelmux_getFactorParams("p1", piecesBack, PELMUX_PIECEWISE_PARAMS(2)));
  CHECK(memcmp(piecesBack + 1, pieces + 1, sizeof pieces - sizeof pieces[0]) == 0);
  CHECK(piecesBack[0] == PELMUX_PIECEWISE_PARAMS(2));

  SUCCEEDS(pelmux_addFactor("discrete", "d1", NULL, points));
  SUCCEEDS(pelmux_getFactorParams("d1", pointsBack, PELMUX_DISCRETE_PARAMS(3)));
  CHECK(memcmp(pointsBack + 1, points + 1, sizeof points - sizeof points[0]) == 0);
  CHECK(pointsBack[0] == PELMUX_DISCRETE_PARAMS(3));
  REFUSED(pelmux_getFactorType("absent", type, sizeof type), PELMUX_E_FACTOR_NOT_FOUND);
}

/* Installs a design and answers its executions as the library reports them. */
static int installMethod(const char *method, int a, int b, int c, const char *displayName) {
  const int settings[PELMUX_METHOD_FIXED_SETTINGS] = {a, b, c};
  char name[PELMUX_METHOD_NAME_SIZE];
  int params[PELMUX_METHOD_PARAMS_MAX] = {0};
  SUCCEEDS(pelmux_setCorrelation("no-method", 0, NULL));
  SUCCEEDS(pelmux_setMethod(method, settings));
  SUCCEEDS(pelmux_getMethod(name, sizeof name));
  CHECK(strcmp(name, displayName) == 0);
  SUCCEEDS(pelmux_getMethodParams(params, PELMUX_METHOD_PARAMS_MAX));
  CHECK(params[0] >= 2 && params[0] <= PELMUX_METHOD_PARAMS_MAX);
  /* The executions: last of "lhs" settings, second of "sobol" settings. */
  return strcmp(method, "sobol") == 0 ? params[2] : params[params[0] - 1];
}

/* ----- Sample and model outputs ----------------------------------------- */

/* The sample of the installed design (runs x FACTORS doubles) and the model
 * outputs of its rows, handed to the library. Answers the sample. */
static double *sampleAndOutputs(int runs) {
  double *sample = malloc((size_t)runs * FACTORS * sizeof *sample);
  double *values = malloc((size_t)runs * OUTPUTS * sizeof *values);
  if (!sample || !values) {
    printf("no memory for %d runs\n", runs);
    ++failures;
    free(values);
    free(sample);
    return NULL;
  }
  REFUSED(pelmux_createSample(sample, runs * FACTORS - 1), PELMUX_E_SAMPLE_CAPACITY);
  SUCCEEDS(pelmux_createSample(sample, runs * FACTORS));
  for (int r = 0; r < runs * FACTORS; ++r) CHECK(sample[r] >= 0 && sample[r] <= 1);
  for (int r = 0; r < runs; ++r) model(sample + r * FACTORS, values + r * OUTPUTS);
  SUCCEEDS(pelmux_loadMdlOut(runs, OUTPUTS, outputNames, values));
  free(values);
  return sample;
}

static void outputsReadBack(int runs, const double *sample) {
  char **names = calloc(OUTPUTS, sizeof *names);
  double *values = malloc((size_t)runs * OUTPUTS * sizeof *values);
  double y[OUTPUTS];
  int gotRuns = 0, gotOutputs = 0;
  for (int o = 0; names && o < OUTPUTS; ++o) names[o] = calloc(PELMUX_OUTPUT_NAME_SIZE, 1);
  SUCCEEDS(pelmux_getMdlOut(&gotRuns, &gotOutputs, names, 0, PELMUX_OUTPUT_NAME_SIZE - 1, values, OUTPUTS));
  CHECK(gotRuns == runs && gotOutputs == OUTPUTS);
  for (int o = 0; o < OUTPUTS; ++o) CHECK(strcmp(names[o], outputNames[o]) == 0);
  model(sample + (runs - 1) * FACTORS, y);
  CHECK(values[(runs - 1) * OUTPUTS] == y[0] && values[(runs - 1) * OUTPUTS + 1] == y[1]);
  for (int o = 0; names && o < OUTPUTS; ++o) free(names[o]);
  free(names);
  free(values);
}

/* ----- Uncertainty statistics --------------------------------------------- */

static void curveCoversTheRuns(double **curve, int runs, double from, double to) {
  double counted = 0;
  for (int j = 0; j < PELMUX_CURVE_POINTS; ++j) counted += curve[PELMUX_CURVE_COUNT][j];
  CHECK(counted == runs);
  CHECK(fabs(curve[PELMUX_CURVE_X][0] - from) < 1e-12);
  CHECK(fabs(curve[PELMUX_CURVE_X][PELMUX_CURVE_POINTS - 1] - to) < 1e-9);
}

static void uncertainty(int runs, const double *sample) {
  double **stats = rowsOf(OUTPUTS, PELMUX_UA_STAT_COUNT);
  double ***linear = tableOf(OUTPUTS, PELMUX_CURVE_ROWS, PELMUX_CURVE_POINTS);
  double ***logarithmic = tableOf(OUTPUTS, PELMUX_CURVE_ROWS, PELMUX_CURVE_POINTS);
  REFUSED(pelmux_getUAValues(stats, linear, logarithmic, OUTPUTS - 1), PELMUX_E_ANALYSIS_CAPACITY);
  SUCCEEDS(pelmux_getUAValues(stats, linear, logarithmic, OUTPUTS));
  for (int o = 0; o < OUTPUTS; ++o) {
    double mean = 0, low = HUGE_VAL, high = -HUGE_VAL, y[OUTPUTS];
    const double *s = stats[o];
    for (int r = 0; r < runs; ++r) {
      model(sample + r * FACTORS, y);
      mean += y[o] / runs;
      low = y[o] < low ? y[o] : low;
      high = y[o] > high ? y[o] : high;
    }
    CHECK(fabs(s[PELMUX_UA_MEAN] - mean) < 1e-9);
    CHECK(s[PELMUX_UA_STD_DEV] > 0 &&
          fabs(s[PELMUX_UA_VARIANCE] - s[PELMUX_UA_STD_DEV] * s[PELMUX_UA_STD_DEV]) < 1e-12);
    CHECK(fabs(s[PELMUX_UA_SKEWNESS]) < 1 && s[PELMUX_UA_KURTOSIS] > -3);
    CHECK(s[PELMUX_UA_CHEBYSHEV_HALF_WIDTH] > 0 && s[PELMUX_UA_CHEBYSHEV_HALF_WIDTH] < s[PELMUX_UA_STD_DEV]);
    CHECK(s[PELMUX_UA_TABLE_HALF_WIDTH] == -1 || s[PELMUX_UA_TABLE_HALF_WIDTH] > 0);
    curveCoversTheRuns(linear[o], runs, low, high);
    if (low > 0) curveCoversTheRuns(logarithmic[o], runs, log(low), log(high));
  }
  /* Means over the unit cube: 1.5, and (e - 1) (e^0.5 - 1) / 0.5. */
  CHECK(fabs(stats[0][PELMUX_UA_MEAN] - 1.5) < 0.05);
  CHECK(fabs(stats[1][PELMUX_UA_MEAN] - (exp(1) - 1) * (exp(0.5) - 1) / 0.5) < 0.05);
  freeTable(logarithmic, OUTPUTS, PELMUX_CURVE_ROWS);
  freeTable(linear, OUTPUTS, PELMUX_CURVE_ROWS);
  freeRows(stats, OUTPUTS);
}

/* ----- Sensitivity indices -------------------------------------------------- */

/* The regression estimator of a Latin hypercube sample: 7 kinds in both
 * tables. x2 weighs twice x1 in the additive output; x3 not at all. */
static void regressionIndices(void) {
  double ***values = tableOf(OUTPUTS, PELMUX_MAX_INDEX_KINDS, FACTORS);
  double ***ranks = tableOf(OUTPUTS, PELMUX_MAX_INDEX_KINDS, FACTORS);
  REFUSED(pelmux_getSAValues(values, ranks, OUTPUTS, FACTORS - 1), PELMUX_E_ANALYSIS_CAPACITY);
  REFUSED(pelmux_getSAValues(values, NULL, OUTPUTS, FACTORS), PELMUX_E_ANALYSIS_CAPACITY);
  SUCCEEDS(pelmux_getSAValues(values, ranks, OUTPUTS, FACTORS));
  const double *src = values[0][PELMUX_KIND_SRC];
  CHECK(fabs(src[0] - 1 / sqrt(5)) < 0.05 && fabs(src[1] - 2 / sqrt(5)) < 0.05 && fabs(src[2]) < 0.05);
  CHECK(ranks[0][PELMUX_KIND_SRC][1] == 1 && ranks[0][PELMUX_KIND_SRC][0] == 2 && ranks[0][PELMUX_KIND_SRC][2] == 3);
  for (int o = 0; o < OUTPUTS; ++o)
    for (int k = PELMUX_KIND_CC; k <= PELMUX_KIND_PRCC; ++k)
      for (int i = 0; i < FACTORS; ++i) CHECK(fabs(values[o][k][i]) <= 1 + 1e-12);
  /* exp(x1 + x3 / 2) rises with x1 most, with x3 less, not with x2. */
  CHECK(values[1][PELMUX_KIND_RCC][0] > values[1][PELMUX_KIND_RCC][2] && values[1][PELMUX_KIND_RCC][2] > 0.2);
  CHECK(ranks[1][PELMUX_KIND_RCC][0] == 1 && ranks[1][PELMUX_KIND_RCC][1] == 3);
  freeTable(ranks, OUTPUTS, PELMUX_MAX_INDEX_KINDS);
  freeTable(values, OUTPUTS, PELMUX_MAX_INDEX_KINDS);
}

/* The Sobol design's computation 1: first-order and total indices, a second
 * table it does not read. Of the additive output x1 explains about 1/5 of the
 * variance and x2 4/5, alone and in total; x2 nothing of the other. */
static void varianceIndices(void) {
  double ***indices = tableOf(OUTPUTS, PELMUX_MAX_INDEX_KINDS, FACTORS);
  SUCCEEDS(pelmux_getSAValues(indices, NULL, OUTPUTS, FACTORS));
  const double expected[FACTORS] = {0.2, 0.8, 0};
  for (int i = 0; i < FACTORS; ++i) {
    CHECK(fabs(indices[0][PELMUX_KIND_FIRST_ORDER][i] - expected[i]) < 0.1);
    CHECK(fabs(indices[0][PELMUX_KIND_TOTAL][i] - expected[i]) < 0.1);
  }
  CHECK(fabs(indices[1][PELMUX_KIND_TOTAL][1]) < 0.1 && indices[1][PELMUX_KIND_TOTAL][0] > 0.5);
  freeTable(indices, OUTPUTS, PELMUX_MAX_INDEX_KINDS);
}

int main(void) {
  factorTextsAndParameters();

  addUniformFactors();
  {
    const int runs = installMethod("lhs", 12345, LHS_RUNS, 0, "Latin Hypercube");
    double *sample = sampleAndOutputs(runs);
    CHECK(runs == LHS_RUNS);
    if (sample) {
      outputsReadBack(runs, sample);
      uncertainty(runs, sample);
      regressionIndices();
    }
    free(sample);
  }

  addUniformFactors();
  {
    const int runs = installMethod("sobol", 1, 5, 0, "Sobol");
    int params[PELMUX_METHOD_PARAMS_MAX];
    REFUSED(pelmux_getMethodParams(params, PELMUX_METHOD_PARAMS_MAX - 1), PELMUX_E_METHOD_PARAMS_CAPACITY);
    double *sample = sampleAndOutputs(runs);
    CHECK(runs == (2 * FACTORS + 2) << (5 + 4));
    if (sample) varianceIndices();
    free(sample);
  }

  if (failures) {
    printf("header sizes: %d failures\n", failures);
    return 1;
  }
  printf("header sizes: ok\n");
  return 0;
}
