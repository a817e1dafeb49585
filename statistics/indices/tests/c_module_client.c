/* A C client of the statistics library: it names the index of a fuzzy module
 * entry by its enumeration member, as the library publishes it. */
#include "statistics/indices/tests/c_module_client.h"

#include "platform/component-c/qelm_component.h"

static qelm_variant whole(int32_t i) {
  qelm_variant v = {0};
  v.type = QELM_INT32;
  v.value.i = i;
  return v;
}

static qelm_variant number(double d) {
  qelm_variant v = {0};
  v.type = QELM_DOUBLE;
  v.value.d = d;
  return v;
}

static qelm_variant object(qelm_object o) {
  qelm_variant v = {0};
  v.type = QELM_OBJECT;
  v.value.o = o;
  return v;
}

/* Copies n rows into the data object; the arrays are read from index 0 while the rows it writes
   are numbered from 1. It stops at the first failing call and returns that call's code, or 0. */
static int fill(qelm_object data, const double* est, const double* meas, const double* ind, int32_t n) {
  int32_t row;
  int rc = 0;
  for (row = 1; row <= n && rc == 0; ++row) {
    qelm_variant cell[3];
    cell[0] = whole(row);
    /* The second argument is 1 for the Estimated and Measured calls. */
    cell[1] = whole(1);
    cell[2] = number(est[row - 1]);
    rc = qelm_invoke(data, "Estimated", cell, 3, NULL);
    cell[2] = number(meas[row - 1]);
    if (rc == 0) rc = qelm_invoke(data, "Measured", cell, 3, NULL);
    /* Independent takes only (row, value), so the independent value replaces cell[1] and the stale
       cell[2] is not passed. */
    cell[1] = number(ind[row - 1]);
    if (rc == 0) rc = qelm_invoke(data, "Independent", cell, 2, NULL);
  }
  return rc;
}

int c_client_module_value(const char* index_name, const double* est, const double* meas, const double* ind, int32_t n,
                          double favourable, double unfavourable, int32_t* code, double* value) {
  qelm_object data = NULL, module = NULL;
  qelm_variant args[5] = {{0}}, result = {0};
  /* The index code is looked up by its member name before any object is created. */
  int rc = qelm_enum_value("ODRINconst_Index", index_name, code);
  if (rc == 0) rc = qelm_create("ODRIN_DLL.ODRINobj_DataObject", &data);
  if (rc == 0) rc = fill(data, est, meas, ind, n);
  if (rc == 0) rc = qelm_create("ODRIN_DLL.ODRINobj_Module", &module);
  if (rc == 0) {
    args[0].type = QELM_STRING;
    args[0].value.s = (char*)"yield";
    rc = qelm_invoke(module, "Name", args, 1, NULL);
  }
  if (rc == 0) {
    args[0] = whole(*code);
    args[1] = number(favourable);
    args[2] = number(unfavourable);
    /* The fourth argument is the index weight, fixed at 1. */
    args[3] = number(1.0);
    args[4] = object(data);
    rc = qelm_invoke(module, "Add_Index", args, 5, NULL);
  }
  if (rc == 0) rc = qelm_invoke(module, "ModuleValue", NULL, 0, &result);
  /* A result that is not a double yields -1 while rc stays 0. */
  if (rc == 0) *value = result.type == QELM_DOUBLE ? result.value.d : -1;
  /* This cleanup runs whether or not an earlier call failed. */
  qelm_variant_clear(&result);
  qelm_object_release(module);
  qelm_object_release(data);
  return rc;
}
