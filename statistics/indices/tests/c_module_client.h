#ifndef ODRIN_C_MODULE_CLIENT_H
#define ODRIN_C_MODULE_CLIENT_H
/* A client of the statistics library written in C (c_module_client.c), called
 * by the tests to check that index codes are passed by name from C. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fills a data set with n rows (estimated, measured and independent values),
 * adds to a new fuzzy module named "yield" the index named index_name of ODRINconst_Index
 * with the limits and weight 1, and evaluates it. Returns 0 with the module's
 * value in *value and the index's code in *code, or the error number of the
 * first call that failed. */
int c_client_module_value(const char* index_name, const double* est, const double* meas, const double* ind, int32_t n,
                          double favourable, double unfavourable, int32_t* code, double* value);

#ifdef __cplusplus
}
#endif

#endif /* ODRIN_C_MODULE_CLIENT_H */
