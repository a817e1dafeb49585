/* Every export of pelmux through its C header: success and failure paths with
 * the exact error texts. Prints "exports: ok" and exits 0 when all hold. */
#include "toolbox/api/pelmux.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/* Counted by CHECK and by expect; main answers 1 when any check failed, yet every stage still
   runs. */
static int failures = 0;

/* Reports file, line and the condition's own text, then carries on, so one run lists every failing
   check. */
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* The export answered `result` and left exactly `text` as the last error. */
static void expect(int got, int result, const char *text, int line) {
  /* The last error is read once, right after the export, before anything else can replace it. */
  const char *error = pelmux_getError();
  if (got != result) {
    printf("line %d: answered %d, expected %d (error \"%s\")\n", line, got, result, error ? error : "(null)");
    ++failures;
  }
  /* A NULL expectation demands that no text exists at all, as after cleanError; an empty
     expectation demands the empty text a resetting export leaves. One call can count two failures,
     one for the answer and one for the text. */
  if (text == NULL ? error != NULL : (error == NULL || strcmp(error, text) != 0)) {
    printf("line %d: error \"%s\", expected \"%s\"\n", line, error ? error : "(null)", text ? text : "(null)");
    ++failures;
  }
}
/* The caller's line is passed so each report points at the test line, not at expect. */
#define EXPECT(call, result, text) expect((call), (result), (text), __LINE__)

/* Writes the first `length` bytes of `text` as the whole file `name`. */
static void writeFile(const char *name, const char *text, size_t length) {
  /* The explicit length lets a caller write only part of a text, as the half-length file of the
     sample configuration test does. */
  FILE *f = fopen(name, "w");
  CHECK(f != NULL);
  if (!f) return;
  fwrite(text, 1, length, f);
  fclose(f);
}

/* Names with a blank, an underscore, a line break or a tab inside get this capitalised text, and a
   leading digit gets it with a trailing stop. */
static const char *nameRuleCapital =
    "PELMUX-1003: Wrong factor name, The name must begin with a letter and can contain only numbers and letters";
/* A name that begins with a blank, or is empty, gets this lower-case text instead. */
static const char *nameRuleLower =
    "PELMUX-1003: Wrong factor name, the name must begin with a letter and can contain only numbers and letters";

/* No export has run yet, so no text exists; delAllFactors then sets the empty text and cleanError
   removes it again. */
static void frame(void) {
  CHECK(pelmux_getError() == NULL);
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_cleanError(), 1, NULL);
}

static void addingFactors(void) {
  const double normal[] = {10, 2, 0.001, 0.999};
  /* Type names match in any case, while X1 is accepted beside x1, so factor names are
     case-sensitive; the third call repeats x1 exactly and is refused. */
  EXPECT(pelmux_addFactor("normal", "x1", "first", normal), 1, "");
  EXPECT(pelmux_addFactor("NORMAL", "X1", NULL, normal), 1, "");
  EXPECT(pelmux_addFactor("normal", "x1", NULL, normal), 0,
         "PELMUX-1004: A factor with the specified name already exists");
  EXPECT(pelmux_addFactor("normal", "a b", NULL, normal), 0, nameRuleCapital);
  {
    char withStop[200];
    snprintf(withStop, sizeof withStop, "%s.", nameRuleCapital);
    EXPECT(pelmux_addFactor("normal", "1a", NULL, normal), 0, withStop);
  }
  EXPECT(pelmux_addFactor("normal", " lead", NULL, normal), 0, nameRuleLower);
  EXPECT(pelmux_addFactor("normal", "", NULL, normal), 0, nameRuleLower);
  EXPECT(pelmux_addFactor("normal", "a_b", NULL, normal), 0, nameRuleCapital);
  EXPECT(pelmux_addFactor("poisson", "p1", NULL, normal), 0, "PELMUX-1005: Factor type incorrect");
  /* The trailing blank is dropped: the factors file test later finds this factor as trail. */
  EXPECT(pelmux_addFactor("normal", "trail ", NULL, normal), 1, "");
  /* A relation is accepted with no parameters at all. */
  EXPECT(pelmux_addFactor("relation", "r1", NULL, NULL), 1, "");

  /* Each family's refusal, with the refusing object's own text. */
  {
    /* The same refusal carries each family's own code, so normal answers 1032 and lognormal 1030
       for the same standard deviation. */
    const double badSigma[] = {0, -1, 0.001, 0.999}, badLeft[] = {0, 1, 0, 0.999}, badRight[] = {0, 1, 0.001, 1};
    EXPECT(pelmux_addFactor("normal", "n1", NULL, badSigma), 0, "PELMUX-1032: Standard deviation must be >= 0");
    EXPECT(pelmux_addFactor("normal", "n1", NULL, badLeft), 0,
           "PELMUX-1032: Left truncation cannot be less than 0.001 or greater than right truncation");
    EXPECT(pelmux_addFactor("normal", "n1", NULL, badRight), 0,
           "PELMUX-1032: Right truncation cannot be less than left truncation or greater than 0.999");
    EXPECT(pelmux_addFactor("lognormal", "n1", NULL, badSigma), 0, "PELMUX-1030: Standard deviation must be >= 0");
  }
  {
    const double ok[] = {0, 10}, reversed[] = {10, 0};
    EXPECT(pelmux_addFactor("uniform", "u1", NULL, ok), 1, "");
    EXPECT(pelmux_addFactor("uniform", "u2", NULL, reversed), 0, "PELMUX-1034: left bound >= of right bound");
    EXPECT(pelmux_addFactor("loguniform", "u2", NULL, ok), 0, "PELMUX-1031: left bound < 0");
  }
  {
    /* Piecewise parameters are the interval count, then left, right and weight per interval: 0.5
       plus 0.4 sums to 0.9, the second interval of overlap starts at 0.5 inside 0 to 1, and ok
       holds 0 to 1 and 2 to 3 at 0.5 each. */
    const double none[] = {0}, light[] = {2, 0, 1, 0.5, 1, 2, 0.4}, zero[] = {1, 0, 1, 0};
    const double overlap[] = {2, 0, 1, 0.5, 0.5, 2, 0.5}, ok[] = {2, 0, 1, 0.5, 2, 3, 0.5};
    EXPECT(pelmux_addFactor("piecewise uniform", "p1", NULL, none), 0,
           "PELMUX-1006: Wrong parameters for factor creation");
    EXPECT(pelmux_addFactor("piecewise uniform", "p1", NULL, light), 0,
           "PELMUX-1027: wrong interval weights, the sum of all the weights must be 1");
    EXPECT(pelmux_addFactor("piecewise uniform", "p1", NULL, zero), 0, "PELMUX-1034: Weight value error");
    EXPECT(pelmux_addFactor("piecewise uniform", "p1", NULL, overlap), 0,
           "PELMUX-1034: Interval to insert overloads previous intervals stored");
    EXPECT(pelmux_addFactor("piecewise loguniform", "p1", NULL, ok), 0, "PELMUX-1031: left bound < 0");
    EXPECT(pelmux_addFactor("piecewise uniform", "p1", NULL, ok), 1, "");
  }
  {
    const double weibull[] = {0, 1, 0, 0.99}, expo[] = {0, 0, 0.99}, expoRight[] = {1, 0, 1};
    const double gamma[] = {2, 0, 0, 0.99}, gammaR[] = {0, 1, 0, 0.99};
    EXPECT(pelmux_addFactor("weibull", "w1", NULL, weibull), 0, "PELMUX-1035: Beta must be > 0");
    EXPECT(pelmux_addFactor("exponential", "e1", NULL, expo), 0, "PELMUX-1028: Lambda must be > 0");
    EXPECT(pelmux_addFactor("exponential", "e1", NULL, expoRight), 0,
           "PELMUX-1028: Truncation must be between 0 and 1");
    EXPECT(pelmux_addFactor("gamma", "g1", NULL, gamma), 0, "PELMUX-1029: Lambda must be >= 0");
    EXPECT(pelmux_addFactor("gamma", "g1", NULL, gammaR), 0, "PELMUX-1029: r must be > 0");
  }
  {
    const double alpha[] = {-1, 2, 0, 1}, beta[] = {2, 0, 0, 1}, interval[] = {2, 2, 1, 1};
    const double triangle[] = {0, 3, 2};
    EXPECT(pelmux_addFactor("beta", "b1", NULL, alpha), 0, "PELMUX-1025: Wrong negative value assigned to Alfa");
    EXPECT(pelmux_addFactor("beta", "b1", NULL, beta), 0, "PELMUX-1025: Wrong negative value assigned to Beta");
    EXPECT(pelmux_addFactor("beta", "b1", NULL, interval), 0,
           "PELMUX-1025: Negative or null definition interval: check a and b");
    EXPECT(pelmux_addFactor("triangular", "t1", NULL, triangle), 0,
           "PELMUX-1033: Wrong values assigned to the distribution definition interval: check alfa beta and gamma");
  }
  {
    /* Discrete parameters are the point count, then value and weight per point: twice repeats
       point 1, light sums to 0.9, zero gives its only point weight 0. */
    const double twice[] = {2, 1, 0.5, 1, 0.5}, light[] = {2, 1, 0.5, 2, 0.4}, zero[] = {1, 1, 0};
    EXPECT(pelmux_addFactor("discrete", "d1", NULL, twice), 0, "PELMUX-1026: The new point already exists");
    EXPECT(pelmux_addFactor("discrete", "d1", NULL, light), 0,
           "PELMUX-1027: wrong interval weights, the sum of all the weights must be 1");
    EXPECT(pelmux_addFactor("discrete", "d1", NULL, zero), 0, "PELMUX-1026: Weight value error");
  }
  {
    /* Non-finite values and NULL parameters are all refused with the generic 1006 text, not a
       family's own. */
    const double notFinite[] = {NAN, 1, 0.001, 0.999};
    const double infinite[] = {INFINITY};
    EXPECT(pelmux_addFactor("normal", "nan1", NULL, notFinite), 0, "PELMUX-1006: Wrong parameters for factor creation");
    EXPECT(pelmux_addFactor("constant", "inf1", NULL, infinite), 0,
           "PELMUX-1006: Wrong parameters for factor creation");
    EXPECT(pelmux_addFactor("normal", "n2", NULL, NULL), 0, "PELMUX-1006: Wrong parameters for factor creation");
  }
}

static void queries(void) {
  char buffer[16];
  double p[16];
  /* Filling with z shows which bytes a query writes: with room for 3 it writes Nor and no
     terminator, leaving the fourth byte z. */
  memset(buffer, 'z', sizeof buffer);
  EXPECT(pelmux_getFactorType("x1", buffer, 3), 1, "");
  CHECK(memcmp(buffer, "Norz", 4) == 0);
  EXPECT(pelmux_getFactorType("x1", buffer, sizeof buffer), 1, "");
  /* With room to spare the name is terminated, and the last byte of the buffer is zero as well. */
  CHECK(strcmp(buffer, "Normal") == 0 && buffer[15] == '\0');
  EXPECT(pelmux_getFactorType("p1", buffer, sizeof buffer), 1, "");
  /* The piecewise uniform factor p1 reports its type as Uniform. */
  CHECK(strcmp(buffer, "Uniform") == 0);
  EXPECT(pelmux_getFactorType("nothing", buffer, sizeof buffer), 0, "PELMUX-1009: Factor not found");
  /* A failed query leaves an empty string in the buffer. */
  CHECK(buffer[0] == '\0');
  /* The relation r1 added with no parameters answers not found here. */
  EXPECT(pelmux_getFactorType("r1", buffer, sizeof buffer), 0, "PELMUX-1009: Factor not found");
  EXPECT(pelmux_getFactorNote("x1", buffer, sizeof buffer), 1, "");
  CHECK(strcmp(buffer, "first") == 0);
  EXPECT(pelmux_getFactorNote("X1", buffer, sizeof buffer), 1, "");
  /* X1 was added with a NULL note, which reads back empty. */
  CHECK(strcmp(buffer, "") == 0);
  EXPECT(pelmux_getFactorNote("nothing", buffer, sizeof buffer), 0, "PELMUX-1009: Factor not found");

  EXPECT(pelmux_getFactorParams("u1", p, 4), 1, "");
  /* The first slot holds how many slots the answer fills, itself included: 4 for u1, 5 for the
     normal x1, 7 for p1, 2 for a constant; so 3 slots are too few for u1. */
  CHECK(p[0] == 4 && p[1] == 0 && p[2] == 10 && p[3] == 1);
  EXPECT(pelmux_getFactorParams("u1", p, 3), 0,
         "PELMUX-1040: the number of parameters to store exceeds the space allocated");
  EXPECT(pelmux_getFactorParams("x1", p, 16), 1, "");
  CHECK(p[0] == 5 && p[1] == 10 && p[2] == 2 && p[3] == 0.001 && p[4] == 0.999);
  EXPECT(pelmux_getFactorParams("p1", p, 16), 1, "");
  CHECK(p[0] == 7 && p[4] == 2 && p[5] == 3 && p[6] == 0.5);
  EXPECT(pelmux_getFactorParams("nothing", p, 16), 0, "PELMUX-1009: Factor not found");
}

static void modifyingAndDeleting(void) {
  const double constant[] = {3.5}, bad[] = {0, -1, 0.001, 0.999};
  double p[8];
  /* The replacement takes a new name and type; the old name u1 is gone afterwards. */
  EXPECT(pelmux_modFactor("u1", "constant", "c1", NULL, constant), 1, "");
  EXPECT(pelmux_getFactorParams("c1", p, 8), 1, "");
  CHECK(p[0] == 2 && p[1] == 3.5);
  EXPECT(pelmux_getFactorParams("u1", p, 8), 0, "PELMUX-1009: Factor not found");
  EXPECT(pelmux_modFactor("nothing", "constant", "c2", NULL, constant), 0, "PELMUX-1007: Factor to modify not found");
  /* A refused replacement keeps the factor it was to replace. */
  EXPECT(pelmux_modFactor("x1", "normal", "x1", NULL, bad), 0, "PELMUX-1032: Standard deviation must be >= 0");
  EXPECT(pelmux_getFactorParams("x1", p, 8), 1, "");
  CHECK(p[1] == 10 && p[2] == 2);
  /* Deleting X1 works once; the second attempt finds nothing. */
  EXPECT(pelmux_delFactor("X1"), 1, "");
  EXPECT(pelmux_delFactor("X1"), 0, "PELMUX-1001: Factor to delete not found");
}

/* Three factors, the relation ratio defined as a / b with its note, then correlation and Stein
   sections. */
static const char *relationFile =
    "Default Truncations:\n0.001\t0.999\n\n3 Distributions:\n"
    "Normal\na\n\n1\t0\t1\t0.001\t0.999\n\n"
    "Normal\nb\n\n1\t5\t1\t0.001\t0.999\n\n"
    "Relation\nratio\nnote of ratio\n1\na / b\n\n\n"
    "Correlation information\n0 -1 0 \n0 -1 0 \n0 -1 0 \n"
    "Correlation Matrix:\n1\t0\t\n0\t1\t\n"
    "Stein Information:\n\n0\n0\n0\n2\n";

static void factorsFile(void) {
  /* Header and one factor, ending there without the correlation and Stein sections that
     relationFile carries. */
  const char *broken = "Default Truncations:\n0.001\t0.999\n\n1 Distributions:\nnormal\nx\n\n1\t0\t1\t0.001\t0.999\n";
  char buffer[32];
  double p[8];
  EXPECT(pelmux_saveFactorCfg("factors.txt"), 1, "");
  EXPECT(pelmux_saveFactorCfg("no-such-folder/factors.txt"), 0, "PELMUX-1021: Error opening file for output");
  /* A NULL name fails with the same text as an unopenable path. */
  EXPECT(pelmux_saveFactorCfg(NULL), 0, "PELMUX-1021: Error opening file for output");
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_loadFactorCfg("factors.txt"), 1, "");
  EXPECT(pelmux_getFactorParams("c1", p, 8), 1, "");
  CHECK(p[1] == 3.5);
  EXPECT(pelmux_getFactorParams("trail", p, 8), 1, "");
  EXPECT(pelmux_loadFactorCfg("missing.txt"), 0, "PELMUX-1022: Error opening factors file");

  writeFile("broken.txt", broken, strlen(broken));
  EXPECT(pelmux_loadFactorCfg("broken.txt"), 0, "PELMUX-1039: Error reading factors file");
  EXPECT(pelmux_getFactorParams("c1", p, 8), 1, ""); /* the set read before stays */

  writeFile("relation.txt", relationFile, strlen(relationFile));
  EXPECT(pelmux_loadFactorCfg("relation.txt"), 1, "");
  EXPECT(pelmux_getFactorType("ratio", buffer, sizeof buffer), 1, "");
  CHECK(strcmp(buffer, "Relation") == 0);
  EXPECT(pelmux_getFactorNote("ratio", buffer, sizeof buffer), 1, "");
  CHECK(strcmp(buffer, "note of ratio") == 0);
  /* A relation has no parameters to give: the export answers 0 yet leaves the empty text. */
  EXPECT(pelmux_getFactorParams("ratio", p, 8), 0, "");
}

static void correlation(void) {
  /* Factors are numbered from 1 in the order added, so 4 is the constant k, which cannot be
     correlated. */
  const double normal[] = {0, 1, 0.001, 0.999}, constant[] = {1};
  const double identity[] = {1, 0.5, 0.5, 1};
  const double self[] = {1, 1, 0.5}, twice[] = {1, 2, 0.5, 1, 3, 0.2}, withConstant[] = {1, 4, 0.5};
  const double outside[] = {9, 1, 0.5}, outsideTo[] = {1, 9, 0.5};
  const double steinOk[] = {2, 4, 1, 2, 3, 4, 5, 6, 7, 8};
  const double steinFew[] = {0, 4}, steinNegative[] = {1, -1}, steinShort[] = {2, 4, 1}, steinWide[] = {1, 3, 1, 2, 3};
  pelmux_delAllFactors();
  pelmux_addFactor("normal", "a", NULL, normal);
  pelmux_addFactor("normal", "b", NULL, normal);
  pelmux_addFactor("normal", "c", NULL, normal);
  pelmux_addFactor("constant", "k", NULL, constant);

  EXPECT(pelmux_setCorrelation("pearson", 0, NULL), 0, "PELMUX-1010: Wrong correlation method");
  EXPECT(pelmux_setCorrelation("iman-conover", 4, identity), 0,
         "PELMUX-1011: Wrong number of parameters for iman conover");
  {
    /* Three correlatable factors make a 3 by 3 matrix of 9 entries; off-diagonal 2 is not positive
       definite, 0.5 is, and the method name matches in any case. */
    double m[9] = {1, 2, 0, 2, 1, 0, 0, 0, 1};
    EXPECT(pelmux_setCorrelation("Iman-Conover", 9, m), 0,
           "PELMUX-1012: The Iman Conover Matrix is not positive defined");
    m[1] = m[3] = 0.5;
    EXPECT(pelmux_setCorrelation("iman-conover", 9, m), 1, "");
  }
  EXPECT(pelmux_setCorrelation("dependence-tree", 2, self), 0,
         "PELMUX-1013: Wrong number of parameters for dependence tree");
  /* A negative count is refused as by every kind that reads one. */
  EXPECT(pelmux_setCorrelation("dependence-tree", -3, NULL), 0,
         "PELMUX-1013: Wrong number of parameters for dependence tree");
  EXPECT(pelmux_setCorrelation("iman-conover", -9, NULL), 0,
         "PELMUX-1011: Wrong number of parameters for iman conover");
  EXPECT(pelmux_setCorrelation("stein", -2, steinOk), 0, "PELMUX-1019: Wrong number of parameters for stein");
  EXPECT(pelmux_setCorrelation("dependence-tree", 3, outside), 0, "PELMUX-1014: non-existing factor to correlate");
  EXPECT(pelmux_setCorrelation("dependence-tree", 3, outsideTo), 0,
         "PELMUX-1015: non-existing factor to be correlated to");
  EXPECT(pelmux_setCorrelation("dependence-tree", 3, withConstant), 0, "PELMUX-1016: factor could not be correlated");
  /* Triples are from, to and coefficient; with count 6 factor 1 appears twice and is refused,
     while count 3 reads only the first triple and succeeds. */
  EXPECT(pelmux_setCorrelation("dependence-tree", 6, twice), 0, "PELMUX-1017: factor already correlated");
  EXPECT(pelmux_setCorrelation("dependence-tree", 3, self), 0,
         "PELMUX-1018: cyclic redundancy in dependence tree correlation");
  EXPECT(pelmux_setCorrelation("dependence-tree", 3, twice), 1, "");
  EXPECT(pelmux_setCorrelation("stein", 1, steinOk), 0, "PELMUX-1019: Wrong number of parameters for stein");
  EXPECT(pelmux_setCorrelation("stein", 2, steinFew), 0,
         "PELMUX-1020: Error loading stein info. Wrong number of samples for stein");
  EXPECT(pelmux_setCorrelation("stein", 2, steinNegative), 0,
         "PELMUX-1036: Error loading stein info. Wrong number of factors for stein");
  EXPECT(pelmux_setCorrelation("stein", 3, steinShort), 0,
         "PELMUX-1037: Error loading stein info. Wrong number of parameters for stein");
  EXPECT(pelmux_setCorrelation("stein", 5, steinWide), 0,
         "PELMUX-1038: Error loading stein info. Number of factors for stein different from number of factors in the "
         "loaded configuration");
  /* steinOk gives 2 samples of 4 factors, then 2 times 4 equals 8 values: 10 in all, and 4 matches
     the four loaded factors, where steinWide's 3 does not. */
  EXPECT(pelmux_setCorrelation("stein", 10, steinOk), 1, "");
  /* Under the Stein correlation the random method is refused; no-method then removes the
     correlation. */
  EXPECT(pelmux_setMethod("random", NULL), 0, "PELMUX-2001: method not allowed with the factor configuration selected");
  EXPECT(pelmux_setCorrelation("no-method", 0, NULL), 1, "");
}

/* Probability of a standard normal value inside the default window 0.001 to
 * 0.999, back on the design's scale. */
static double designProbability(double x) {
  /* Standard normal probability via erf, rescaled from 0.001 to 0.999 onto 0 to 1: x = 0 gives
     0.5, then 0.499 / 0.998 = 0.5, stratum 5. */
  double p = 0.5 * (1 + erf(x / sqrt(2.0)));
  return (p - 0.001) / 0.998;
}

/* Compares value by value with exact equality, since regeneration must repeat every bit. */
static int sameSample(const double *a, const double *b, int n) {
  int i;
  for (i = 0; i < n; ++i)
    if (a[i] != b[i]) return 0;
  return 1;
}

static void methodAndSample(void) {
  /* Method parameters read back as {3, 1, 10}, the leading 3 again counting the slots filled. */
  const int lhs[] = {1, 10}, random[] = {5, 10}, rlhs[] = {1, 4, 2}, lptau[] = {100}, morris[] = {1, 11, 4};
  const double normal[] = {0, 1, 0.001, 0.999};
  FactorRecord records[1];
  double sample[10], again[10], untouched[10];
  int params[4], strata[10] = {0}, i;
  char name[32];
  FILE *f;
  records[0].type = "normal";
  records[0].name = "x";
  records[0].note = NULL;
  records[0].params = normal;

  /* Refused while no correlation is set, as left by the correlation stage; designsOfNoFactor sets
     iman-conover before rlhs. */
  EXPECT(pelmux_setMethod("rlhs", rlhs), 0, "PELMUX-2001: method not allowed with the factor configuration selected");
  /* Not resetting: a later failure's text stays until a resetting export. */
  EXPECT(pelmux_setMethod("quasi", lhs), 0, "PELMUX-2002: invalid method");
  EXPECT(pelmux_getMethod(name, 8), 0, "PELMUX-2003: no method selected");
  EXPECT(pelmux_getMethodParams(params, 4), 0, "PELMUX-2002: no method selected");
  EXPECT(pelmux_createSample(sample, 10), 0, "PELMUX-3008: no method selected");
  /* With zero factors the prep call is refused before any design is built. */
  EXPECT(pelmux_prep(0, records, "no-method", 0, NULL, "lhs", lhs, sample, 10), 0,
         "PELMUX-3002: Wrong number of factors");
  /* prep installs the factors before it checks the method, so a refused method keeps x. */
  EXPECT(pelmux_prep(1, records, "no-method", 0, NULL, "grid", lhs, sample, 10), 0, "PELMUX-2002: invalid method");
  EXPECT(pelmux_getFactorType("x", name, 8), 1, ""); /* the factors stay */
  EXPECT(pelmux_prep(1, records, "pearson", 0, NULL, "lhs", lhs, sample, 10), 0,
         "PELMUX-1010: Wrong correlation method");
  EXPECT(pelmux_prep(1, records, "no-method", 0, NULL, "lptau", lptau, sample, 10), 0,
         "PELMUX-2014: wrong number of executions for lptau method");
  EXPECT(pelmux_prep(1, records, "no-method", 0, NULL, "morris", morris, sample, 10), 0,
         "PELMUX-2017: wrong number of trajectories for Morris");

  /* A Latin hypercube of 10 runs: one value per tenth of the probability. */
  EXPECT(pelmux_prep(1, records, "no-method", 0, NULL, "LHS", lhs, sample, 10), 1, "");
  for (i = 0; i < 10; ++i) {
    int s = (int)(designProbability(sample[i]) * 10);
    CHECK(s >= 0 && s < 10);
    if (s >= 0 && s < 10) ++strata[s];
  }
  for (i = 0; i < 10; ++i) CHECK(strata[i] == 1);
  EXPECT(pelmux_getMethod(name, sizeof name), 1, "");
  CHECK(strcmp(name, "Latin Hypercube") == 0);
  EXPECT(pelmux_getMethodParams(params, 3), 1, "");
  CHECK(params[0] == 3 && params[1] == 1 && params[2] == 10);
  EXPECT(pelmux_getMethodParams(params, 2), 0,
         "PELMUX-2004: the number of parameters to store exceeds the space allocated");
  for (i = 0; i < 10; ++i) untouched[i] = again[i] = -1;
  /* With 9 slots for 10 values nothing is written, as the untouched copy shows. */
  EXPECT(pelmux_createSample(again, 9), 0,
         "PELMUX-3011: The sample generated is too big for the space allocated in the matrix");
  CHECK(sameSample(again, untouched, 10));
  /* createSample does not reset, so the failure text stays after success. */
  EXPECT(pelmux_createSample(again, 10), 1,
         "PELMUX-3011: The sample generated is too big for the space allocated in the matrix");
  CHECK(sameSample(sample, again, 10));

  /* The sample configuration file: saved, refused when broken, read back. */
  pelmux_cleanError();
  EXPECT(pelmux_saveSampleCfg(NULL), 0, "PELMUX-3005: Wrong sample configuration file name");
  EXPECT(pelmux_saveSampleCfg("no-such-folder/sample.txt"), 0, "PELMUX-3006: output file locked");
  /* A successful save keeps the text of the failed save before it. */
  EXPECT(pelmux_saveSampleCfg("sample.txt"), 1, "PELMUX-3006: output file locked");
  pelmux_cleanError();
  /* A missing file answers 3003; an unreadable or truncated one answers 3004. */
  EXPECT(pelmux_loadSampleCfg("missing.txt"), 0, "PELMUX-3003: Error reading sample configuration file");
  writeFile("sample-in.txt", "nothing\n", 8);
  EXPECT(pelmux_loadSampleCfg("sample-in.txt"), 0, "PELMUX-3004: Error reading sample configuration file");
  {
    char text[8192];
    size_t n;
    f = fopen("sample.txt", "r");
    n = fread(text, 1, sizeof text, f);
    fclose(f);
    /* The saved file must fit the 8192-byte buffer so the half written next is a true prefix of
       it. */
    CHECK(n > 100 && n < sizeof text);
    writeFile("truncated.txt", text, n / 2);
    EXPECT(pelmux_loadSampleCfg("truncated.txt"), 0, "PELMUX-3004: Error reading sample configuration file");
  }
  /* Switching to random first shows that loading sample.txt restores the Latin hypercube and
     regenerates the identical ten values. */
  EXPECT(pelmux_setMethod("random", random), 1, "PELMUX-3004: Error reading sample configuration file");
  EXPECT(pelmux_loadSampleCfg("sample.txt"), 1, "PELMUX-3004: Error reading sample configuration file");
  EXPECT(pelmux_getMethod(name, sizeof name), 1, "PELMUX-3004: Error reading sample configuration file");
  CHECK(strcmp(name, "Latin Hypercube") == 0);
  EXPECT(pelmux_createSample(again, 10), 1, "PELMUX-3004: Error reading sample configuration file");
  CHECK(sameSample(sample, again, 10));
  pelmux_cleanError();
}

static void outputsAndResults(void) {
  const char *names[] = {"yield"};
  const double values[] = {1, 2};
  double got[2] = {0, 0};
  char name[8];
  char *nameBuffers[] = {name};
  int runs = -1, outputs = -1;
  FactorRecord none[1];
  const char *runCount = "PELMUX-4001: Wrong number of model's runs";
  const char *cardinality =
      "PELMUX-5004: The cardinality of the sample set differs from the number of runs of the model";
  /* Zero runs are refused; two runs of one output follow. */
  EXPECT(pelmux_loadMdlOut(0, 1, names, values), 0, runCount);
  /* Successful calls leave the last failure's text in place. */
  EXPECT(pelmux_loadMdlOut(2, 1, names, values), 1, runCount);
  EXPECT(pelmux_loadMdlOutFile("missing.txt"), 0, "PELMUX-4004: Wrong model outputs file");
  /* With no buffers the call fails yet still reports the counts of runs and outputs. */
  EXPECT(pelmux_getMdlOut(&runs, &outputs, NULL, 0, 8, NULL, 1), 0,
         "PELMUX-4007: Too many model outputs variable for the stored matrix");
  CHECK(runs == 2 && outputs == 1);
  EXPECT(pelmux_getMdlOut(&runs, &outputs, nameBuffers, 0, sizeof name, got, 1), 1,
         "PELMUX-4007: Too many model outputs variable for the stored matrix");
  CHECK(strcmp(name, "yield") == 0 && got[1] == 2);
  /* Two runs against the sample of ten rows. */
  EXPECT(pelmux_getUAValues(NULL, NULL, NULL, 1), 0, cardinality);
  EXPECT(pelmux_getSAValues(NULL, NULL, 1, 1), 0, cardinality);
  /* A zero-factor spop is refused at its factor count. */
  EXPECT(pelmux_spop(0, none, "no-method", 0, NULL, "lhs", NULL, NULL, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
         0, "PELMUX-5002: Wrong number of factors for sample configuration");
  EXPECT(pelmux_saveUASAConf(NULL), 0, "PELMUX-5008: Error saving the UA/SA configuration file");
  EXPECT(pelmux_loadUASAConf("missing-uasa.txt"), 0, "PELMUX-5007: Error reading the UA/SA configuration file");
  EXPECT(pelmux_cleanError(), 1, NULL);
}

/* A design of no factor, set before any was added or left by deleting the
 * last one: its sample is refused as every design refuses it, and what is
 * saved of it reads back, alone and in the UA/SA file. */
static void designsOfNoFactor(void) {
  const int seeded[] = {1, 10}, replicated[] = {1, 4, 2};
  const double uniform[] = {0, 1};
  const char *noColumn = "PELMUX-3012: The sample does not have one column per factor";
  const char *methods[] = {"lhs", "random", "rlhs"};
  double sample[20];
  int m, deleted;
  for (m = 0; m < 3; ++m)
    for (deleted = 0; deleted < 2; ++deleted) {
      const int rlhs = strcmp(methods[m], "rlhs") == 0;
      EXPECT(pelmux_delAllFactors(), 1, "");
      if (deleted) EXPECT(pelmux_addFactor("uniform", "gone", NULL, uniform), 1, "");
      /* uniform + 1 points at the single value 1: a 1 by 1 matrix when one factor exists, zero
         entries when none does. */
      if (rlhs) EXPECT(pelmux_setCorrelation("iman-conover", deleted ? 1 : 0, uniform + 1), 1, "");
      EXPECT(pelmux_setMethod(methods[m], rlhs ? replicated : seeded), 1, "");
      /* Deleting the only factor after the method is set leaves a design with no factor. */
      if (deleted) EXPECT(pelmux_delFactor("gone"), 1, "");
      EXPECT(pelmux_createSample(sample, 20), 0, noColumn);
      /* Saving and reading back both succeed while the refusal's text stays, and the sample is
         still refused afterwards. */
      EXPECT(pelmux_saveSampleCfg("no-factor.txt"), 1, noColumn);
      EXPECT(pelmux_loadSampleCfg("no-factor.txt"), 1, noColumn);
      EXPECT(pelmux_saveUASAConf("no-factor-uasa.txt"), 1, noColumn);
      EXPECT(pelmux_loadUASAConf("no-factor-uasa.txt"), 1, noColumn);
      EXPECT(pelmux_createSample(sample, 20), 0, noColumn);
      pelmux_cleanError();
    }
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_cleanError(), 1, NULL);
}

/* Names and notes a file could not give back are refused where they enter,
 * with their codes; blanks after a factor's name are not part of it. */
static void textsFilesKeep(void) {
  /* Static storage starts zero-filled, so after memset of MAX + 1 bytes the text is still
     terminated; the extra byte makes it one too long. */
  static char note[PELMUX_FACTOR_TEXT_MAX + 2];
  const double normal[] = {0, 1, 0.001, 0.999}, values[] = {1, 2, 3, 4};
  const char *broken[] = {"yield", "dry\r\nweight"};
  const char *lineBreak = "PELMUX-1043: Wrong factor note: it holds a line break";
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_addFactor("normal", "two\nlines", NULL, normal), 0, nameRuleCapital);
  EXPECT(pelmux_addFactor("normal", "tab\tinside", NULL, normal), 0, nameRuleCapital);
  EXPECT(pelmux_addFactor("normal", "n1", "two\rlines", normal), 0, lineBreak);
  EXPECT(pelmux_addFactor("normal", "n1", "two\nlines", normal), 0, lineBreak);
  memset(note, 'n', PELMUX_FACTOR_TEXT_MAX + 1);
  EXPECT(pelmux_addFactor("normal", "n1", note, normal), 0,
         "PELMUX-1043: Wrong factor note: it has 65536 bytes, at most 65535");
  note[PELMUX_FACTOR_TEXT_MAX] = '\0';
  /* Trailing blanks are dropped from the name, and the note of exactly MAX bytes is accepted. */
  EXPECT(pelmux_addFactor("normal", "n1  ", note, normal), 1, "");
  EXPECT(pelmux_saveFactorCfg("texts.txt"), 1, "");
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_loadFactorCfg("texts.txt"), 1, "");
  memset(note, 0, sizeof note);
  /* A lookup with a trailing tab still finds n1; MAX + 1 bytes hold the whole note and its
     terminator. */
  EXPECT(pelmux_getFactorNote("n1\t", note, PELMUX_FACTOR_TEXT_MAX + 1), 1, "");
  CHECK(strlen(note) == PELMUX_FACTOR_TEXT_MAX && note[0] == 'n');
  /* Output names are counted from 1, so the second one is reported as name 2. */
  EXPECT(pelmux_loadMdlOut(2, 2, broken, values), 0, "PELMUX-4009: Wrong model output name 2: it holds a line break");
  EXPECT(pelmux_delAllFactors(), 1, "");
  EXPECT(pelmux_cleanError(), 1, NULL);
}

/* The stages share one global state and run in this order: queries rely on x1, u1 and p1 from
   addingFactors, and factorsFile saves what modifyingAndDeleting left. */
int main(void) {
  frame();
  addingFactors();
  queries();
  modifyingAndDeleting();
  factorsFile();
  correlation();
  methodAndSample();
  outputsAndResults();
  designsOfNoFactor();
  textsFilesKeep();
  if (failures) {
    printf("exports: %d failures\n", failures);
    return 1;
  }
  printf("exports: ok\n");
  return 0;
}
