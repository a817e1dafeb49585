#ifndef QELM_COMPONENT_C_CLIENT_H
#define QELM_COMPONENT_C_CLIENT_H
/* Clients written in C (c_client.c), called by the tests to check the
 * interface as C sees it. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sums the vector field "Values" of the record that member "Rec" returns;
 * -1 on any failure. */
double c_client_record_sum(const char* prog_id);

/* Creates prog_id by name, builds a record of record_type by name with the
 * nfields number fields names[i] = values[i], calls `method` with the record
 * and then `getter` without arguments. Returns 0 with the method's whole-number
 * result in *status and the getter's number in *value, or the error number of
 * the first call that failed. */
int c_client_call_with_record(const char* prog_id, const char* record_type, const char* const* names,
                              const double* values, int32_t nfields, const char* method, const char* getter,
                              int32_t* status, double* value);

#ifdef __cplusplus
}
#endif

#endif /* QELM_COMPONENT_C_CLIENT_H */
