/* A client written in C: creates an object by name, calls it and reads a
 * record back, so the header is checked as C. */
#include <string.h>

#include "platform/component-c/qelm_component.h"

/* Sums the vector field "Values" of the record that member "Rec" returns;
 * -1 on any failure. */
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
