/* Clients written in C: they create an object by name, call it, read a
 * record back and build one to pass, so the header is checked as C. */
#include "platform/component-c/tests/c_client.h"

#include "platform/component-c/qelm_component.h"

double c_client_record_sum(const char* prog_id) {
  qelm_object obj = NULL;
  qelm_variant result, field;
  double sum = 0;
  int32_t i;
  if (qelm_create(prog_id, &obj) != 0) return -1;
  if (qelm_invoke(obj, "rec", NULL, 0, &result) != 0 || result.type != QELM_RECORD) {
    qelm_object_release(obj);
    return -1;
  }
  if (qelm_record_field_by_name(result.value.r, "Values", &field) != 0 || field.type != QELM_ARRAY) {
    qelm_variant_clear(&result);
    qelm_object_release(obj);
    return -1;
  }
  for (i = 0; i < field.count; ++i) sum += field.value.a[i];
  qelm_variant_clear(&field);
  qelm_variant_clear(&result);
  qelm_object_release(obj);
  return sum;
}

/* Builds the record by type name and fills its number fields. */
static int build_record(const char* record_type, const char* const* names, const double* values, int32_t nfields,
                        qelm_record* rec) {
  int32_t i;
  int status = qelm_record_create(record_type, rec);
  for (i = 0; status == 0 && i < nfields; ++i) status = qelm_record_set_number(*rec, names[i], values[i]);
  return status;
}

/* Calls method with the record as its one argument; its result must be a
 * whole number. */
static int call_with(qelm_object obj, const char* method, qelm_record rec, int32_t* status) {
  qelm_variant arg, result;
  int rc = qelm_variant_from_record(rec, &arg);
  if (rc != 0) return rc;
  rc = qelm_invoke(obj, method, &arg, 1, &result);
  qelm_variant_clear(&arg);
  if (rc != 0) return rc;
  if (result.type != QELM_INT32) rc = 13;
  *status = result.value.i;
  qelm_variant_clear(&result);
  return rc;
}

static int read_number(qelm_object obj, const char* getter, double* value) {
  qelm_variant result;
  int rc = qelm_invoke(obj, getter, NULL, 0, &result);
  if (rc != 0) return rc;
  if (result.type != QELM_DOUBLE) rc = 13;
  *value = result.value.d;
  qelm_variant_clear(&result);
  return rc;
}

int c_client_call_with_record(const char* prog_id, const char* record_type, const char* const* names,
                              const double* values, int32_t nfields, const char* method, const char* getter,
                              int32_t* status, double* value) {
  qelm_object obj = NULL;
  qelm_record rec = NULL;
  int rc = qelm_create(prog_id, &obj);
  if (rc == 0) rc = build_record(record_type, names, values, nfields, &rec);
  if (rc == 0) rc = call_with(obj, method, rec, status);
  /* The object may keep the record; the handle is released either way. */
  qelm_record_release(rec);
  if (rc == 0) rc = read_number(obj, getter, value);
  qelm_object_release(obj);
  return rc;
}
