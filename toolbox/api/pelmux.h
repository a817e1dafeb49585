/* pelmux: uncertainty and sensitivity-analysis toolbox, plain C interface.
 *
 * Conventions every export follows:
 * - Texts are 8-bit and NUL-terminated. Numbers are 32-bit ints and 64-bit
 *   doubles.
 * - Every buffer, matrix and table passed in either direction is the
 *   caller's at every level: the caller allocates it before the call and
 *   frees it after. The library copies what it keeps and holds no pointer
 *   into the caller's memory once a call returns. The one text the library
 *   owns is that of pelmux_getError.
 * - Matrices are row-major doubles, one row per model run: a sample has one
 *   column per factor, model outputs one column per output. An export that
 *   fills a buffer also takes its capacity and refuses a buffer that is too
 *   small before writing to it.
 * - Every export but pelmux_getError answers 1 on success and 0 on failure.
 *   A failure leaves "PELMUX-nnnn: message" as the one last-error text of the
 *   process, nnnn being a PELMUX_E_* code below; a code marked "inner"
 *   carries the refusing object's own message (a factor, an interval, a
 *   sampling design, an estimator) after "PELMUX-nnnn: ". Any export that
 *   can fail may also fail with PELMUX_E_INTERNAL. The exports marked
 *   "Resets" first replace the last-error text by "", so it reads "" after
 *   they succeed; the others leave an older text in place when they
 *   succeed. A composed export (pelmux_prep, pelmux_spop) stops at its
 *   first failing step with that step's text and keeps what the earlier
 *   steps changed.
 * - The library keeps one state for the whole process and takes no lock:
 *   calls must come from one thread at a time.
 *
 * Order of use. Sample: pelmux_delAllFactors, pelmux_addFactor per factor,
 * pelmux_setCorrelation, pelmux_setMethod (last: the design takes the factor
 * counts and the correlation kind when it is set), pelmux_createSample,
 * pelmux_saveSampleCfg; pelmux_prep does the first five in one call.
 * Analysis: pelmux_loadSampleCfg (or a sample made in the same process),
 * pelmux_loadMdlOut or pelmux_loadMdlOutFile, pelmux_getUAValues and/or
 * pelmux_getSAValues, pelmux_saveUASAConf; pelmux_spop runs that chain on a
 * sample the caller supplies.
 *
 * Letters used below: N factors, of which k are sampled (neither constants
 * nor relations); E executions of the installed sampling design; R model runs;
 * M model outputs.
 */
#ifndef PELMUX_H
#define PELMUX_H

#if defined(PELMUX_BUILDING)
#define PELMUX_API __attribute__((visibility("default")))
#else
#define PELMUX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ----- Sizes of the caller's buffers and tables -------------------------- */

enum {
  /* Doubles of one output's statistics row of pelmux_getUAValues, and the
   * position of each value in the row. */
  PELMUX_UA_STAT_COUNT = 7,
  PELMUX_UA_MEAN = 0,
  PELMUX_UA_VARIANCE = 1,
  PELMUX_UA_STD_DEV = 2,
  PELMUX_UA_SKEWNESS = 3,
  PELMUX_UA_KURTOSIS = 4, /* excess kurtosis */
  /* Half-widths of an interval for the mean at the 0.75 level: from
   * Chebyshev's inequality, and from the coefficient table (-1 when the table
   * has no coefficient for the run count). */
  PELMUX_UA_CHEBYSHEV_HALF_WIDTH = 5,
  PELMUX_UA_TABLE_HALF_WIDTH = 6,

  /* One frequency curve of pelmux_getUAValues: PELMUX_CURVE_ROWS arrays of
   * PELMUX_CURVE_POINTS doubles, the x values and the run counts. */
  PELMUX_CURVE_ROWS = 2,
  PELMUX_CURVE_X = 0,
  PELMUX_CURVE_COUNT = 1,
  PELMUX_CURVE_POINTS = 101,

  /* Most index kinds per output that pelmux_getSAValues fills in one table
   * (the regression estimator's). */
  PELMUX_MAX_INDEX_KINDS = 7,
  /* The regression estimator's kinds, in both tables: Pearson and Spearman
   * correlation, partial and partial rank correlation, standardised
   * regression coefficients on values and on ranks, two-sample Smirnov
   * statistic. */
  PELMUX_KIND_CC = 0,
  PELMUX_KIND_RCC = 1,
  PELMUX_KIND_PCC = 2,
  PELMUX_KIND_PRCC = 3,
  PELMUX_KIND_SRC = 4,
  PELMUX_KIND_SRRC = 5,
  PELMUX_KIND_SMIRNOV = 6,
  /* The variance-based kinds of the FAST design and of the Sobol design's
   * computation 1. */
  PELMUX_KIND_FIRST_ORDER = 0,
  PELMUX_KIND_TOTAL = 1,

  /* Bytes that hold any design display name of pelmux_getMethod with its
   * NUL: the library's own names have at most 26 characters, a name read
   * from a sample configuration file at most 99. */
  PELMUX_METHOD_NAME_SIZE = 100,
  /* Most ints pelmux_getMethodParams writes, its count included. */
  PELMUX_METHOD_PARAMS_MAX = 4,
  /* MethodParameters positions a design reads at fixed places; only the FAST
   * variant 2 reads on, its group list starting at this position. */
  PELMUX_METHOD_FIXED_SETTINGS = 3,

  /* Bytes that hold any factor type text of pelmux_getFactorType with its
   * NUL (the longest is "Exponential"). */
  PELMUX_FACTOR_TYPE_SIZE = 16,
  /* Most doubles pelmux_addFactor reads for a fixed parameter layout, and
   * most pelmux_getFactorParams writes for such a factor (count first). The
   * variable layouts take PELMUX_PIECEWISE_PARAMS(n) and
   * PELMUX_DISCRETE_PARAMS(n) doubles, in and out alike. */
  PELMUX_FACTOR_FIXED_PARAMS_IN = 4,
  PELMUX_FACTOR_FIXED_PARAMS_OUT = 5,

  /* Bytes that hold any output name with its NUL: a name read from a
   * model-output file or a UA/SA configuration file, or given to
   * pelmux_loadMdlOut, has at most PELMUX_OUTPUT_NAME_MAX bytes. */
  PELMUX_OUTPUT_NAME_SIZE = 4096,
  /* Longest output name pelmux_loadMdlOut takes, and longest model-output
   * file name pelmux_loadMdlOutFile takes, in bytes without the NUL: a UA/SA
   * configuration file keeps each on a line of its own, which its reader
   * takes up to this length. */
  PELMUX_OUTPUT_NAME_MAX = 4094,

  /* Longest factor name and longest factor note, in bytes without the NUL: a
   * factors file keeps each on a line of its own, which its reader takes up
   * to this length. A buffer of PELMUX_FACTOR_TEXT_MAX + 1 bytes holds any
   * note with its NUL. */
  PELMUX_FACTOR_TEXT_MAX = 65535,

  /* Most factors a factors file may declare for pelmux_loadFactorCfg. A
   * sample of N factors carries their N x N correlations (800 MB at this
   * bound), so a file declaring more is refused before a factor is read. */
  PELMUX_FACTORS_FILE_MAX_FACTORS = 10000
};

/* Doubles of a piecewise uniform or log-uniform layout of n intervals (the
 * count, then n triples) and of a discrete layout of n points (the count,
 * then n pairs). */
#define PELMUX_PIECEWISE_PARAMS(n) (1 + 3 * (n))
#define PELMUX_DISCRETE_PARAMS(n) (1 + 2 * (n))

/* ----- Error codes: the nnnn of "PELMUX-nnnn: message" ------------------- */

typedef enum PelmuxErrorCode {
  /* The model-output file reader's own refusals, "Incorrect model variable
   * name" and "model outputs cannot depends on time"; pelmux_loadMdlOutFile
   * replaces them by PELMUX_E_OUTPUT_FILE, so no export leaves them. */
  PELMUX_E_OUTPUT_FILE_CONTENT = 1000,

  /* Factors. */
  PELMUX_E_FACTOR_DELETE_NOT_FOUND = 1001, /* "Factor to delete not found" */
  PELMUX_E_FACTOR_DELETE = 1002,           /* "Error deleting factor" */
  /* "Wrong factor name, The name must begin with a letter and can contain
   * only numbers and letters"; with a final "." for a leading digit, and
   * with "the" in lower case when the creator refuses the name (a leading
   * blank, an empty name). */
  PELMUX_E_FACTOR_NAME = 1003,
  PELMUX_E_FACTOR_DUPLICATE = 1004,        /* "A factor with the specified name already exists" */
  PELMUX_E_FACTOR_TYPE = 1005,             /* "Factor type incorrect" */
  PELMUX_E_FACTOR_PARAMS = 1006,           /* "Wrong parameters for factor creation" */
  PELMUX_E_FACTOR_MODIFY_NOT_FOUND = 1007, /* "Factor to modify not found" */
  PELMUX_E_FACTOR_MODIFY = 1008,           /* "Error modifying factor" */
  PELMUX_E_FACTOR_NOT_FOUND = 1009,        /* "Factor not found" */
  PELMUX_E_FACTORS_FILE_WRITE = 1021,      /* "Error opening file for output", "Error writing factors file" */
  PELMUX_E_FACTORS_FILE_OPEN = 1022,       /* "Error opening factors file" */
  PELMUX_E_INTERNAL = 1023,                /* "Allocation memory error", "Unexpected internal error" */
  PELMUX_E_FACTOR_APPEND = 1024,           /* "Error adding the factor to the preprocessor configuration" */
  PELMUX_E_FACTOR_BETA = 1025,             /* inner: the factor's */
  PELMUX_E_FACTOR_DISCRETE = 1026,         /* inner: the point's or the factor's */
  PELMUX_E_FACTOR_WEIGHTS = 1027,          /* "wrong interval weights, the sum of all the weights must be 1" */
  PELMUX_E_FACTOR_EXPONENTIAL = 1028,      /* inner: the factor's */
  PELMUX_E_FACTOR_GAMMA = 1029,            /* inner: the factor's */
  PELMUX_E_FACTOR_LOGNORMAL = 1030,        /* inner: the factor's */
  PELMUX_E_FACTOR_LOGUNIFORM = 1031,       /* inner: the interval's or the factor's */
  PELMUX_E_FACTOR_NORMAL = 1032,           /* inner: the factor's */
  PELMUX_E_FACTOR_TRIANGULAR = 1033,       /* inner: the factor's */
  PELMUX_E_FACTOR_UNIFORM = 1034,          /* inner: the interval's or the factor's */
  PELMUX_E_FACTOR_WEIBULL = 1035,          /* inner: the factor's */
  PELMUX_E_FACTORS_FILE_READ = 1039,       /* "Error reading factors file" */
  PELMUX_E_FACTOR_PARAMS_CAPACITY = 1040,  /* "the number of parameters to store exceeds the space allocated" */
  /* "Factor <name>: its mean or standard deviation is not a finite number":
   * parameters whose moments overflow, such as a uniform factor from -1e308
   * to 1e308, whose width is infinite. */
  PELMUX_E_FACTOR_NOT_FINITE = 1041,
  /* "Error reading factors file: <n> factors declared, at most 10000" (n
   * above PELMUX_FACTORS_FILE_MAX_FACTORS) */
  PELMUX_E_FACTORS_FILE_COUNT = 1042,
  /* A name or note a factors file could not give back as it was given:
   * "Wrong factor name: it has <n> bytes, at most 65535", "Wrong factor note:
   * it holds a line break" (a CR or LF), "Wrong factor note: it has <n>
   * bytes, at most 65535" (PELMUX_FACTOR_TEXT_MAX). The same texts in a
   * factors, sample or UA/SA configuration file, on a line longer than its
   * reader keeps (which would come back cut): "Wrong factor name: it has more
   * than 65535 bytes", the same of "Wrong factor note", "Wrong group name" (a
   * FAST or Sobol group) and "Wrong relation expression". */
  PELMUX_E_FACTOR_TEXT = 1043,

  /* Correlation. */
  PELMUX_E_CORRELATION_KIND = 1010,          /* "Wrong correlation method" */
  PELMUX_E_IMAN_CONOVER_COUNT = 1011,        /* "Wrong number of parameters for iman conover" */
  PELMUX_E_IMAN_CONOVER_NOT_POSITIVE = 1012, /* "The Iman Conover Matrix is not positive defined" */
  /* "Wrong number of parameters for dependence tree"; followed by ": the
   * value of triple <t> is not a finite number" (triples counted from 1). */
  PELMUX_E_TREE_COUNT = 1013,
  PELMUX_E_TREE_FACTOR = 1014,      /* "non-existing factor to correlate" */
  PELMUX_E_TREE_PARENT = 1015,      /* "non-existing factor to be correlated to" */
  PELMUX_E_TREE_NOT_SAMPLED = 1016, /* "factor could not be correlated" */
  PELMUX_E_TREE_TWO_PARENTS = 1017, /* "factor already correlated" */
  PELMUX_E_TREE_CYCLE = 1018,       /* "cyclic redundancy in dependence tree correlation" */
  PELMUX_E_STEIN_COUNT = 1019,      /* "Wrong number of parameters for stein" */
  /* "Error loading stein info. Wrong number of samples for stein" */
  PELMUX_E_STEIN_SAMPLES = 1020,
  /* "Error loading stein info. Wrong number of factors for stein" */
  PELMUX_E_STEIN_FACTORS = 1036,
  /* "Error loading stein info. Wrong number of parameters for stein" */
  PELMUX_E_STEIN_VALUES = 1037,
  /* "Error loading stein info. Number of factors for stein different from
   * number of factors in the loaded configuration" */
  PELMUX_E_STEIN_FACTOR_MISMATCH = 1038,

  /* Sampling method. When MethodParameters is NULL, the design's first code
   * that reads them carries "Method parameters missing": the "_SETTINGS"
   * codes, PELMUX_E_FAST_VARIANT and PELMUX_E_SOBOL_COMPUTATION. */
  PELMUX_E_METHOD_NOT_ALLOWED = 2001, /* "method not allowed with the factor configuration selected" */
  /* "invalid method" (pelmux_setMethod), "no method selected"
   * (pelmux_getMethodParams) */
  PELMUX_E_METHOD_INVALID = 2002,
  PELMUX_E_METHOD_NONE = 2003,            /* "no method selected" (pelmux_getMethod) */
  PELMUX_E_METHOD_PARAMS_CAPACITY = 2004, /* "the number of parameters to store exceeds the space allocated" */
  PELMUX_E_FAST_VARIANT = 2005,           /* "Fast computation not allowed" */
  PELMUX_E_FAST_SETTINGS = 2006,          /* inner: the design's */
  PELMUX_E_FAST_GROUP_LIST = 2007,        /* "Fast computation, wrong number of groups" */
  PELMUX_E_FAST_GROUP_FACTOR = 2008,      /* "Fast computation, a factor assigned to a group does not exists" */
  PELMUX_E_FAST_GROUP_NOT_SAMPLED = 2009, /* "Fast computation, wrong element assigned to a group" */
  PELMUX_E_FAST_GROUP_REPEATED = 2010,    /* "Fast computation, factor already assigned to another group" */
  PELMUX_E_FAST_GROUP_ASSIGN = 2011,      /* "Fast computation, Error assigning factor to a group" */
  /* "Wrong number of executions, the number of executions must be less or
   * equal of the cardinality of the Stein correlation set" */
  PELMUX_E_LHS_STEIN_SHORT = 2012,
  PELMUX_E_LHS_SETTINGS = 2013,        /* inner: the design's */
  PELMUX_E_LPTAU_EXECUTIONS = 2014,    /* "wrong number of executions for lptau method" */
  PELMUX_E_LPTAU_SETTINGS = 2015,      /* inner: the design's */
  PELMUX_E_MORRIS_LEVELS = 2016,       /* "wrong number of levels for Morris" */
  PELMUX_E_MORRIS_TRAJECTORIES = 2017, /* "wrong number of trajectories for Morris" */
  PELMUX_E_MORRIS_SETTINGS = 2018,     /* inner: the design's */
  PELMUX_E_RANDOM_SETTINGS = 2019,     /* inner: the design's */
  PELMUX_E_RLHS_STEIN_SHORT = 2020,    /* as PELMUX_E_LHS_STEIN_SHORT */
  PELMUX_E_RLHS_SETTINGS = 2021,       /* inner: the design's */
  PELMUX_E_RLHS_BASE_SIZE = 2022,      /* "wrong number for base design in replicated latin hypercube" */
  PELMUX_E_RLHS_REPLICATIONS = 2023,   /* "wrong number of replications in replicated latin hypercube" */
  PELMUX_E_SOBOL_COMPUTATION = 2024,   /* "wrong sobol method" */
  PELMUX_E_SOBOL_GENERATOR = 2025,     /* "wrong executions number generator for Sobol" */
  PELMUX_E_SOBOL_ORDER = 2026,         /* "wrong number of orders for custom Sobol" */

  /* Sample. */
  PELMUX_E_PREP_CLEAR = 3001,         /* "Error deleting old configuration" */
  PELMUX_E_PREP_FACTOR_COUNT = 3002,  /* "Wrong number of factors" */
  PELMUX_E_SAMPLE_FILE_OPEN = 3003,   /* "Error reading sample configuration file" (cannot open) */
  PELMUX_E_SAMPLE_FILE_READ = 3004,   /* "Error reading sample configuration file" (cannot read) */
  PELMUX_E_SAMPLE_FILE_NAME = 3005,   /* "Wrong sample configuration file name" */
  PELMUX_E_SAMPLE_FILE_LOCKED = 3006, /* "output file locked" */
  PELMUX_E_SAMPLE_FILE_WRITE = 3007,  /* "Error saving sample configuration file" */
  PELMUX_E_SAMPLE_NO_METHOD = 3008,   /* "no method selected" */
  PELMUX_E_SAMPLE_EMPTY = 3009,       /* "No sample to generate" */
  PELMUX_E_SAMPLE_FAST_SIZE = 3010,   /* inner: the FAST design's */
  /* "The sample generated is too big for the space allocated in the matrix" */
  PELMUX_E_SAMPLE_CAPACITY = 3011,
  PELMUX_E_SAMPLE_GENERATION = 3012, /* inner: the design's */
  /* "Factor <name>: a generated value is not a finite number" (the first
   * column holding one); nothing is written and the sample is dropped. */
  PELMUX_E_SAMPLE_NOT_FINITE = 3013,

  /* Model outputs. */
  PELMUX_E_OUTPUT_RUNS = 4001,     /* "Wrong number of model's runs" */
  PELMUX_E_OUTPUT_NAMES = 4002,    /* "Wrong model outputs names" */
  PELMUX_E_OUTPUT_VALUES = 4003,   /* "Wrong model outputs" */
  PELMUX_E_OUTPUT_FILE = 4004,     /* "Wrong model outputs file" */
  PELMUX_E_OUTPUT_NO_RUNS = 4005,  /* "Wrong model configuration" (no runs) */
  PELMUX_E_OUTPUT_NONE = 4006,     /* "Wrong model configuration" (no outputs, or unreadable values) */
  PELMUX_E_OUTPUT_CAPACITY = 4007, /* "Too many model outputs variable for the stored matrix" */
  /* "Model output <name> of run <r> is not a finite number", runs counted
   * from 1 (the first such value in run order). */
  PELMUX_E_OUTPUT_NOT_FINITE = 4008,
  /* A name a UA/SA configuration file could not give back as it was given:
   * "Wrong model output name <i>: it holds a line break" (a CR or LF; outputs
   * counted from 1), "Wrong model output name <i>: it has <n> bytes, at most
   * 4094" (PELMUX_OUTPUT_NAME_MAX), and the same two of "Wrong model outputs
   * file name"; in a UA/SA configuration file, a name on a line longer than
   * its reader keeps: "Wrong model output name: it has more than 4094 bytes",
   * the same of "Wrong model outputs file name". */
  PELMUX_E_OUTPUT_TEXT = 4009,

  /* Results. */
  PELMUX_E_SPOP_CLEAR = 5001,        /* "Error deleting old configuration" */
  PELMUX_E_SPOP_FACTOR_COUNT = 5002, /* "Wrong number of factors for sample configuration" */
  PELMUX_E_ANALYSIS_READ = 5003,     /* "Error reading the model output" */
  /* "The cardinality of the sample set differs from the number of runs of
   * the model", or "No sampling design is installed: prepare or load a sample
   * first" */
  PELMUX_E_ANALYSIS_RUNS = 5004,
  /* "Error not enough space for saving the UA indices" (pelmux_getUAValues),
   * "Error not enough space for saving the SA indices" (pelmux_getSAValues) */
  PELMUX_E_ANALYSIS_CAPACITY = 5005,
  PELMUX_E_ANALYSIS_ESTIMATOR = 5006, /* inner: the estimator's or the FAST design's */
  PELMUX_E_UASA_FILE_READ = 5007,     /* "Error reading the UA/SA configuration file" */
  PELMUX_E_UASA_FILE_WRITE = 5008     /* "Error saving the UA/SA configuration file" */
} PelmuxErrorCode;

/* ----- Factors ------------------------------------------------------------
 * A factor is added by a type keyword (any letter case), a name, an optional
 * note and an array of doubles whose layout depends on the keyword:
 *   "normal", "lognormal"   mu, sigma (of the logarithm for lognormal), left
 *                           and right truncation (cumulative probabilities)
 *   "uniform", "loguniform" lower and upper bound
 *   "piecewise uniform", "piecewise loguniform"
 *                           n, then n triples (left, right, weight)
 *   "discrete"              n, then n pairs (value, weight)
 *   "weibull"               beta, n, shift b, right truncation
 *   "gamma"                 r, lambda, shift b, right truncation
 *   "beta"                  alpha, beta, min, max
 *   "exponential"           lambda, shift b, right truncation
 *   "triangular"            lower, mode, upper
 *   "constant"              value
 *   "relation"              not read (may be NULL); nothing is added
 * n is truncated toward zero and must be at least 1; weights lie in (0, 1]
 * and sum to 1; every number must be finite. A name is case-sensitive,
 * starts with a letter, holds no blank, tab, line or page break, punctuation
 * or accented letter, and has at most PELMUX_FACTOR_TEXT_MAX bytes. Blanks and
 * tabs after a name are not part of it: every export that takes a factor's
 * name drops them, so "x  " names the factor "x", the name a factors file
 * gives back. A note is one line (no CR or LF) of at most
 * PELMUX_FACTOR_TEXT_MAX bytes, kept as given, leading and trailing blanks
 * included. Adding or deleting a factor drops a Stein correlation set (the
 * correlation kind becomes "no-method"); a refused one keeps it. A sampling
 * method already set keeps the factor counts it took. */

/* One factor for pelmux_prep and pelmux_spop: the four arguments of
 * pelmux_addFactor. */
typedef struct FactorRecord {
  const char *type;     /* type keyword, e.g. "normal" (case-insensitive) */
  const char *name;     /* factor name (case-sensitive) */
  const char *note;     /* may be NULL */
  const double *params; /* layout by type; count first for the variable-length kinds */
} FactorRecord;

/* Appends a factor. type: keyword; name: factor name; note: one line of free
 * text or NULL (stored as ""); params: the keyword's layout, read only (at
 * most PELMUX_FACTOR_FIXED_PARAMS_IN doubles for a fixed layout). Resets.
 * 1: added ("relation": accepted, nothing added, the note not read). 0:
 * nothing added; PELMUX_E_FACTOR_NAME, _TEXT (a name or note longer than
 * PELMUX_FACTOR_TEXT_MAX, a note with a line break), _DUPLICATE, _TYPE,
 * _PARAMS, _WEIGHTS, _APPEND, _NOT_FINITE, or the type's own code
 * (PELMUX_E_FACTOR_NORMAL ... _WEIBULL, inner). */
PELMUX_API int pelmux_addFactor(const char *type, const char *name, const char *note, const double *params);

/* Replaces the factor named oldName by the factor the other four arguments
 * describe, as pelmux_addFactor takes them. Resets. 1: replaced. 0: the old
 * factor stays as it was; PELMUX_E_FACTOR_MODIFY_NOT_FOUND,
 * PELMUX_E_FACTOR_MODIFY, or a code of pelmux_addFactor. */
PELMUX_API int pelmux_modFactor(const char *oldName, const char *type, const char *name, const char *note,
                                const double *params);

/* Removes the named factor. Resets. 1: removed. 0:
 * PELMUX_E_FACTOR_DELETE_NOT_FOUND or PELMUX_E_FACTOR_DELETE. */
PELMUX_API int pelmux_delFactor(const char *name);

/* Removes every factor, the correlation data and the Stein set (correlation
 * kind "no-method"). Resets. Always 1. */
PELMUX_API int pelmux_delAllFactors(void);

/* The number of factors held: those added, or a loaded sample
 * configuration's (which the sample's columns may not match). Resets. */
PELMUX_API int pelmux_getFactorCount(void);

/* Copies the named factor's type text (e.g. "Normal", "LogUniform"; a
 * piecewise uniform factor is "Uniform") or its note into buffer, a caller's
 * buffer of length bytes: NUL-padded when the text is shorter than length,
 * cut without a terminating NUL when not. The first byte is set to NUL
 * before anything else. A buffer of PELMUX_FACTOR_TYPE_SIZE bytes holds any
 * type text, one of PELMUX_FACTOR_TEXT_MAX + 1 bytes any note. Resets. 1:
 * copied. 0: PELMUX_E_FACTOR_NOT_FOUND. */
PELMUX_API int pelmux_getFactorType(const char *name, char *buffer, int length);
PELMUX_API int pelmux_getFactorNote(const char *name, char *buffer, int length);

/* Writes the named factor's parameters into params, a caller's array of
 * capacity doubles: params[0] receives the number of doubles written, itself
 * included, then by type: normal, lognormal mu, sigma, left and right
 * truncation; weibull beta, n, b, right truncation; gamma r, lambda, b, right
 * truncation; beta alpha, beta, min, max; exponential lambda, b, right
 * truncation; triangular lower, mode, upper; constant value; uniform and
 * loguniform (plain or piecewise) a (left, right, weight) triple per
 * interval; discrete a (value, weight) pair per point. At most
 * PELMUX_FACTOR_FIXED_PARAMS_OUT doubles for a fixed layout,
 * PELMUX_PIECEWISE_PARAMS(n) or PELMUX_DISCRETE_PARAMS(n) for n intervals or
 * points. Resets. 1: written. 0: PELMUX_E_FACTOR_NOT_FOUND,
 * PELMUX_E_FACTOR_PARAMS_CAPACITY (nothing written), or "" for a factor
 * without parameters. */
PELMUX_API int pelmux_getFactorParams(const char *name, double *params, int capacity);

/* Writes every factor, with the correlation data, as a factors file, which
 * pelmux_loadFactorCfg reads back to the same names and notes (the numbers
 * to the digits the file keeps of them). Like every file the library
 * writes, it is written beside the target under a temporary name and renamed
 * over it once complete: a failed save leaves an existing file as it was.
 * Resets. 1: written. 0: PELMUX_E_FACTORS_FILE_WRITE. */
PELMUX_API int pelmux_saveFactorCfg(const char *fileName);

/* Replaces every factor and the correlation data by the content of a factors
 * file. Resets. 1: read. 0: the factors stay as they were;
 * PELMUX_E_FACTORS_FILE_OPEN, PELMUX_E_FACTORS_FILE_READ,
 * PELMUX_E_FACTORS_FILE_COUNT (more than PELMUX_FACTORS_FILE_MAX_FACTORS
 * factors declared, refused before any is read) or PELMUX_E_FACTOR_TEXT (a
 * name, note or expression longer than PELMUX_FACTOR_TEXT_MAX). */
PELMUX_API int pelmux_loadFactorCfg(const char *fileName);

/* ----- Correlation and sampling method ----------------------------------- */

/* Sets how the sampled factors are correlated. kind (any letter case) and
 * the layout of the count doubles of params, read only:
 *   "no-method"        none; not read
 *   "iman-conover"     a k x k correlation matrix, row-major (count = k k)
 *   "dependence-tree"  triples (factor, parent factor, value), factors as
 *                      1-based positions among all N, values finite (count
 *                      a multiple of 3, not negative)
 *   "stein"            s, m = N, then s rows of N factor values
 *                      (count = m s + 2)
 * Resets. 1: set. 0: kind and data stay as they were;
 * PELMUX_E_CORRELATION_KIND, PELMUX_E_IMAN_CONOVER_*, PELMUX_E_TREE_* or
 * PELMUX_E_STEIN_*. */
PELMUX_API int pelmux_setCorrelation(const char *kind, int count, const double *params);

/* Builds and installs the sampling design for the current factors and
 * correlation kind. method (any letter case) and its MethodParameters, read
 * only:
 *   "lhs", "random"  seed, executions
 *   "lptau"          executions (a power of two, 16 to 1048576)
 *   "morris"         seed, trajectories (4 to 10), levels (4, 6 or 8)
 *   "sobol"          computation (1, or 3 for the groups of up to order
 *                    factors), generator (0 to 7: 2^(generator + 4) base
 *                    runs), order (1 to k; used by computation 3 only)
 *   "rlhs"           seed, base design size, replications
 *   "fast"           variant (0, 1 or 2), seed, executions; variant 2 then
 *                    the group count G and, per group, the 1-based factor
 *                    positions closed by -1
 * Only "lhs" and "random" go with a dependence tree, "lhs", "random" and
 * "rlhs" with Iman-Conover, "lhs" and "rlhs" with Stein, and every design but
 * "rlhs" with "no-method". 1: installed. 0: the design installed before stays;
 * PELMUX_E_METHOD_NOT_ALLOWED, PELMUX_E_METHOD_INVALID, or a code of the
 * design: PELMUX_E_LHS_*, _RANDOM_*, _LPTAU_*, _MORRIS_*, _SOBOL_*, _RLHS_*,
 * _FAST_*. */
PELMUX_API int pelmux_setMethod(const char *method, const int *methodParameters);

/* Copies the installed design's display name (e.g. "Latin Hypercube",
 * "Sobol") into buffer, a caller's buffer of length bytes, as
 * pelmux_getFactorType copies; PELMUX_METHOD_NAME_SIZE bytes hold any. 1:
 * copied. 0: PELMUX_E_METHOD_NONE. */
PELMUX_API int pelmux_getMethod(char *buffer, int length);

/* Writes the installed design's settings into params, a caller's array of
 * capacity ints (PELMUX_METHOD_PARAMS_MAX always suffice): params[0] the
 * number of ints written, itself included, then "Fast" variant, seed,
 * executions; "Latin Hypercube" and "Random" seed, executions; "QuasiRandom
 * LpTau" and "Fixed samples" executions; "Replicated Latin Hypercube" seed,
 * base design size, replications; "Morris" seed, trajectories, levels;
 * "Sobol" computation, executions (not the generator), order. 1: written.
 * 0: PELMUX_E_METHOD_INVALID (none installed) or
 * PELMUX_E_METHOD_PARAMS_CAPACITY (nothing written). */
PELMUX_API int pelmux_getMethodParams(int *params, int capacity);

/* ----- Sample ------------------------------------------------------------ */

/* All in one call: pelmux_delAllFactors, pelmux_addFactor for each of the
 * factorCount records of factors, pelmux_setCorrelation with the three
 * correlation arguments, pelmux_setMethod, then pelmux_createSample into
 * sample (capacity doubles). Resets (through pelmux_delAllFactors). 1: the
 * sample is written. 0: the steps before the refused one stay done (the
 * factors added, the correlation and the design set);
 * PELMUX_E_PREP_CLEAR, PELMUX_E_PREP_FACTOR_COUNT (factorCount below 1 or
 * factors NULL), or the failing step's code. */
PELMUX_API int pelmux_prep(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                           const double *correlationParams, const char *method, const int *methodParameters,
                           double *sample, int capacity);

/* Generates the sample of the installed design and copies it into sample, a
 * caller's matrix of capacity doubles, which must be at least N x E: one row
 * per run, one column per factor (the FAST variants 1 and 2 write fewer rows
 * than E). Constants hold their value, relations their computed value. 1:
 * written. 0: nothing written; PELMUX_E_SAMPLE_NO_METHOD, _EMPTY, _FAST_SIZE,
 * _CAPACITY, _GENERATION or _NOT_FINITE. Every design refuses a design of no
 * factor (none added, or the last deleted after pelmux_setMethod) with
 * PELMUX_E_SAMPLE_GENERATION or, for FAST, PELMUX_E_SAMPLE_FAST_SIZE. */
PELMUX_API int pelmux_createSample(double *sample, int capacity);

/* Writes the sample preparation (factors, correlation, design, sample and its
 * statistics) as a sample configuration file, replacing an existing file
 * only once complete; pelmux_loadSampleCfg reads it back to the same names
 * and notes (the FAST design's groups and their members included). 1:
 * written. 0: an existing file stays as it was;
 * PELMUX_E_SAMPLE_FILE_NAME (NULL), _FILE_LOCKED (cannot be opened) or
 * _FILE_WRITE. */
PELMUX_API int pelmux_saveSampleCfg(const char *fileName);

/* Replaces the sample preparation by the content of a sample configuration
 * file; a leading UTF-8 byte-order mark is skipped. 1: read. 0: the
 * preparation stays as it was; PELMUX_E_SAMPLE_FILE_OPEN,
 * PELMUX_E_SAMPLE_FILE_READ (for a sample value a single-precision number
 * cannot hold, which the program could not read, followed by ": row <r>,
 * column <c> of the sample holds <value>, beyond what ...") or
 * PELMUX_E_FACTOR_TEXT (a factor's name or note, a FAST group's name or a
 * relation's expression longer than PELMUX_FACTOR_TEXT_MAX). */
PELMUX_API int pelmux_loadSampleCfg(const char *fileName);

/* ----- Model outputs and results ----------------------------------------- */

/* Replaces the model outputs by a copy of the caller's: runs R, outputs M,
 * names (M non-empty texts, each one line, no CR or LF, of at most
 * PELMUX_OUTPUT_NAME_MAX bytes, kept as given, blanks included) and values
 * (R x M doubles, one row per run, in output order within a row). 1: stored.
 * 0: the previous outputs stay; PELMUX_E_OUTPUT_RUNS (R < 1), _NAMES, _TEXT,
 * _VALUES or _NOT_FINITE. */
PELMUX_API int pelmux_loadMdlOut(int runs, int outputs, const char *const *names, const double *values);

/* Replaces the model outputs by the content of a model-output file (a UTF-8
 * byte-order mark before its first line is skipped). An output's name is its
 * line's text before the first blank, tab or CR, kept whole. 1: read. 0:
 * the previous outputs stay; PELMUX_E_OUTPUT_FILE, or PELMUX_E_OUTPUT_TEXT
 * for a name longer than PELMUX_OUTPUT_NAME_MAX, or a file read whose name
 * (kept with the outputs) holds a line break or is as long. */
PELMUX_API int pelmux_loadMdlOutFile(const char *fileName);

/* Reads the stored model outputs back. *runs receives R and then, when R is
 * at least 1, *outputs receives M, before the buffers are checked. names: at least M pointers (capacity counts them)
 * to buffers of nameLength bytes each, filled as pelmux_getFactorType fills
 * its buffer (PELMUX_OUTPUT_NAME_SIZE bytes hold any name with its NUL);
 * notRead is ignored; values: room for R x M doubles. 1: copied. 0:
 * PELMUX_E_OUTPUT_NO_RUNS, _NONE or _CAPACITY (M above capacity, or a NULL
 * table), checked before a name buffer is touched. */
PELMUX_API int pelmux_getMdlOut(int *runs, int *outputs, char **names, int notRead, int nameLength, double *values,
                                int capacity);

/* Uncertainty statistics of every output over the runs. Every table is the
 * caller's at every level, with room for at least M outputs (capacity counts
 * them):
 *   stats[o]             PELMUX_UA_STAT_COUNT doubles, at PELMUX_UA_MEAN ...
 *                        PELMUX_UA_TABLE_HALF_WIDTH
 *   curve1[o], curve2[o] PELMUX_CURVE_ROWS pointers, each to
 *                        PELMUX_CURVE_POINTS doubles: [PELMUX_CURVE_X] the
 *                        points, [PELMUX_CURVE_COUNT] the runs counted there
 * curve1 is the frequency curve on a linear scale from the minimum to the
 * maximum; curve2 on a logarithmic scale (x as natural logarithms), all zero
 * for an output whose minimum is not positive. Needs outputs with one run per
 * sample row. Drops the results of an earlier pelmux_getSAValues. 1: written.
 * 0: nothing written; PELMUX_E_ANALYSIS_RUNS, _CAPACITY (M above capacity,
 * checked before a table is read; also a NULL pointer in a table) or _READ. */
PELMUX_API int pelmux_getUAValues(double **stats, double ***curve1, double ***curve2, int capacity);

/* Sensitivity indices of every factor for every output, by the estimator of
 * the sample's design. Both tables are the caller's at every level:
 * table[o][kind] for o below M (outputCapacity counts them) points to
 * factorCapacity doubles, one per record: per factor in factor order, except
 * the FAST variant 2 (its groups first, then the ungrouped factors) and the
 * Sobol computation 3 (its groups of factors). Kinds filled per output:
 *   Latin hypercube, random, LpTau, fixed samples (regression estimator):
 *       tableA PELMUX_KIND_CC ... PELMUX_KIND_SMIRNOV (7), the values;
 *       tableB the same 7 kinds, each factor's importance rank (1 for
 *       the largest magnitude)
 *   FAST variant 0:          tableA first order (1)
 *   FAST variants 1, 2:      tableA first order, total (2)
 *   Sobol computation 1:     tableA first order, total (2)
 *   Sobol computation 3:     tableA[o][0] every group's index, then from
 *       position T = the sum over s = 1 .. order of C(N, s) the k total
 *       indices; tableA[o][1] every group's closed index (2)
 *   Morris:                  tableA mean absolute effect, its spread (2)
 *   replicated Latin hypercube: tableA first order (1)
 * A table with no kind is not read and may be NULL. factorCapacity must be
 * at least N, and at least T + k for the Sobol computation 3. Drops the
 * results of an earlier pelmux_getUAValues; the indices stay for
 * pelmux_saveUASAConf. 1: written. 0: PELMUX_E_ANALYSIS_RUNS, _CAPACITY (also
 * a NULL pointer where a kind goes), _READ or _ESTIMATOR. */
PELMUX_API int pelmux_getSAValues(double ***tableA, double ***tableB, int outputCapacity, int factorCapacity);

/* The whole chain on a sample the caller supplies: the first seven arguments
 * as pelmux_prep takes them; sample, E x N doubles (the design's rows, taken
 * as they stand, no statistics made); runs, outputs, names and values as
 * pelmux_loadMdlOut takes them; stats, curve1 and curve2 as
 * pelmux_getUAValues takes them, for M outputs; tableA and tableB as
 * pelmux_getSAValues takes them, for M outputs and N values per kind.
 * Resets (through pelmux_delAllFactors). 1: every table written. 0: the
 * factors, design, sample, model outputs and results stay as they were
 * before the call; PELMUX_E_SPOP_CLEAR, PELMUX_E_SPOP_FACTOR_COUNT
 * (factorCount below 1, no records, no sample), PELMUX_E_INTERNAL (a sample
 * of more than INT_MAX values, or one the library has no memory to copy), or
 * the failing step's code. */
PELMUX_API int pelmux_spop(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                           const double *correlationParams, const char *method, const int *methodParameters,
                           const double *sample, int runs, int outputs, const char *const *names, const double *values,
                           double **stats, double ***curve1, double ***curve2, double ***tableA, double ***tableB);

/* Writes the whole state (sample preparation, model outputs, results) as a
 * UA/SA configuration file, replacing an existing file only once complete;
 * pelmux_loadUASAConf reads it back to the same names and notes. 1: written.
 * 0: an existing file stays as it was; PELMUX_E_UASA_FILE_WRITE. */
PELMUX_API int pelmux_saveUASAConf(const char *fileName);

/* Replaces the state by the content of a UA/SA configuration file: each
 * section under its heading, a section marked absent ("No ... Configuration")
 * staying as it was. A leading UTF-8 byte-order mark is skipped; a file in
 * which none of the three heading lines is a heading is no such file. 1:
 * read. 0: the state stays as it was; PELMUX_E_UASA_FILE_READ (for a
 * sample value as pelmux_loadSampleCfg names it), PELMUX_E_FACTOR_TEXT (as pelmux_loadSampleCfg, and a group's name in
 * the results) or PELMUX_E_OUTPUT_TEXT (an output's name or the model-output file's name longer than
 * PELMUX_OUTPUT_NAME_MAX). */
PELMUX_API int pelmux_loadUASAConf(const char *fileName);

/* ----- Error text -------------------------------------------------------- */

/* The last-error text: owned by the library (neither freed nor kept by the
 * caller), valid until the next call of any export. NULL after loading and
 * after pelmux_cleanError; "" after a resetting export succeeded. */
PELMUX_API const char *pelmux_getError(void);

/* Releases the last-error text: pelmux_getError answers NULL until the next
 * failure or resetting export. Always 1. */
PELMUX_API int pelmux_cleanError(void);

#ifdef __cplusplus
}
#endif

#endif /* PELMUX_H */
