/* pelmux: uncertainty and sensitivity-analysis toolbox, plain C interface.
 *
 * Texts are 8-bit and NUL-terminated. Matrices are row-major doubles, one row
 * per model run, in buffers the caller owns; every export that fills one also
 * takes its capacity. Every export but pelmux_getError answers 1 on success and
 * 0 on failure; a failure leaves "PELMUX-nnnn: message" in the one last-error
 * text of the process. Calls must come from one thread at a time.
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

/* One factor for pelmux_prep and pelmux_spop: the four arguments of
 * pelmux_addFactor. */
typedef struct FactorRecord {
  const char *type;     /* type keyword, e.g. "normal" (case-insensitive) */
  const char *name;     /* factor name (case-sensitive) */
  const char *note;     /* may be NULL */
  const double *params; /* layout by type; count first for the variable-length kinds */
} FactorRecord;

/* Factors */
PELMUX_API int pelmux_addFactor(const char *type, const char *name, const char *note, const double *params);
PELMUX_API int pelmux_modFactor(const char *oldName, const char *type, const char *name, const char *note,
                                const double *params);
PELMUX_API int pelmux_delFactor(const char *name);
PELMUX_API int pelmux_delAllFactors(void);
/* Bounded copy: NUL-padded when shorter than length, unterminated when not. */
PELMUX_API int pelmux_getFactorType(const char *name, char *buffer, int length);
PELMUX_API int pelmux_getFactorNote(const char *name, char *buffer, int length);
/* params[0] receives the number of doubles written, itself included. */
PELMUX_API int pelmux_getFactorParams(const char *name, double *params, int capacity);
PELMUX_API int pelmux_saveFactorCfg(const char *fileName);
PELMUX_API int pelmux_loadFactorCfg(const char *fileName);

/* Correlation and sampling method */
PELMUX_API int pelmux_setCorrelation(const char *kind, int count, const double *params);
PELMUX_API int pelmux_setMethod(const char *method, const int *methodParameters);
PELMUX_API int pelmux_getMethod(char *buffer, int length);
PELMUX_API int pelmux_getMethodParams(int *params, int capacity);

/* Sample */
PELMUX_API int pelmux_prep(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                           const double *correlationParams, const char *method, const int *methodParameters,
                           double *sample, int capacity);
PELMUX_API int pelmux_createSample(double *sample, int capacity);
PELMUX_API int pelmux_saveSampleCfg(const char *fileName);
PELMUX_API int pelmux_loadSampleCfg(const char *fileName);

/* Model outputs and results */
PELMUX_API int pelmux_loadMdlOut(int runs, int outputs, const char *const *names, const double *values);
PELMUX_API int pelmux_loadMdlOutFile(const char *fileName);
/* names: outputs pointers to buffers of nameLength bytes; notRead is ignored;
 * values must hold runs x outputs doubles; capacity counts outputs. */
PELMUX_API int pelmux_getMdlOut(int *runs, int *outputs, char **names, int notRead, int nameLength, double *values,
                                int capacity);
/* stats[o]: 7 doubles; curve[o][0] and curve[o][1]: 101 doubles each. */
PELMUX_API int pelmux_getUAValues(double **stats, double ***curve1, double ***curve2, int capacity);
/* table[o][kind]: at least factor-capacity doubles. */
PELMUX_API int pelmux_getSAValues(double ***tableA, double ***tableB, int outputCapacity, int factorCapacity);
PELMUX_API int pelmux_spop(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                           const double *correlationParams, const char *method, const int *methodParameters,
                           const double *sample, int runs, int outputs, const char *const *names, const double *values,
                           double **stats, double ***curve1, double ***curve2, double ***tableA, double ***tableB);
PELMUX_API int pelmux_saveUASAConf(const char *fileName);
PELMUX_API int pelmux_loadUASAConf(const char *fileName);

/* Error text: library-owned, NULL when none; valid until the next call. */
PELMUX_API const char *pelmux_getError(void);
PELMUX_API int pelmux_cleanError(void);

#ifdef __cplusplus
}
#endif

#endif /* PELMUX_H */
