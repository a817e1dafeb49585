#ifndef QELM_COMPONENT_H
#define QELM_COMPONENT_H
/*
 * Plain C interface over the component factory, for clients in C and in other
 * languages (Python through ctypes, R through .C/.Call or a C shim).
 *
 * Use:
 *   1. Load a component library once with qelm_load_library("/path/ODRIN_DLL.so");
 *      its classes register themselves when it loads. A library already linked
 *      into the process needs no loading.
 *   2. qelm_create("ODRIN_DLL.ODRINobj_DataObject", &obj) by ProgID or class
 *      identifier.
 *   3. qelm_invoke(obj, "Estimated", args, 3, &result) calls a member by name
 *      (any letter case). A readable and writable property is written when it
 *      is given one argument more than its reader takes. An optional argument
 *      is left out by passing fewer arguments or an empty variant.
 *   4. Read returned records with the qelm_record_* functions.
 *   5. A member that takes a record (e.g. "start_PET" of "PAVU_100.PAVU_dll",
 *      which takes an "ET_QXinputs"): build one by type name with
 *      qelm_record_create, fill it with qelm_record_set_number and
 *      qelm_record_set_text, and pass it with qelm_variant_from_record.
 *   6. Release what you received: qelm_variant_clear for result variants,
 *      qelm_object_release and qelm_record_release for handles.
 *
 * Errors: every function that can fail returns 0 on success and otherwise the
 * error number (a component's own number, or the runtime's: 5 invalid argument,
 * 6 overflow, 9 subscript out of range, 11 division by zero, 13 type mismatch,
 * 48 library not loaded, 51 internal failure, 91 no object given,
 * 429 class or record type not registered, 438 no such member or field,
 * 450 wrong number of arguments, 457 duplicate key). The last error of the
 * calling thread stays readable through qelm_error_number, qelm_error_source
 * and qelm_error_description until the next failing call on that thread.
 *
 * Ownership: input variants are only read; the caller keeps what it passed.
 * Output variants (results, record fields, qelm_variant_from_record) own
 * their string, array, object and record contents until qelm_variant_clear.
 * Arguments that a member changes by reference are written back only when
 * they hold a boolean, a 32-bit integer or a double; a record argument is
 * passed by reference (the member sees, and may change, the record itself).
 *
 * Threads: each object serves one thread at a time.
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QELM_C_API __attribute__((visibility("default")))
#else
#define QELM_C_API
#endif

typedef struct qelm_object_s* qelm_object;
typedef struct qelm_record_s* qelm_record;

typedef enum qelm_variant_type {
  QELM_EMPTY = 0,
  QELM_BOOL = 1,
  QELM_INT32 = 2,
  QELM_DOUBLE = 3,
  QELM_STRING = 4, /* NUL-terminated UTF-8 */
  QELM_ARRAY = 5,  /* doubles: a vector, or a matrix stored row by row */
  QELM_OBJECT = 6, /* may be NULL: no object */
  QELM_RECORD = 7
} qelm_variant_type;

typedef struct qelm_variant {
  int32_t type;        /* a qelm_variant_type */
  int32_t lower_bound; /* QELM_ARRAY: index of the first element (of each dimension) */
  int32_t columns;     /* QELM_ARRAY: 0 for a vector, else the matrix's column count */
  int32_t count;       /* QELM_ARRAY: number of elements (rows x columns for a matrix) */
  union {
    int32_t b; /* QELM_BOOL: 0 false, non-zero true */
    int32_t i;
    double d;
    char* s;
    double* a;
    qelm_object o;
    qelm_record r;
  } value;
} qelm_variant;

/* Loads a shared library of components by file name (dlopen); 48 on failure. */
QELM_C_API int qelm_load_library(const char* path);

/* Creates an object by ProgID ("Library.Class") or class identifier. */
QELM_C_API int qelm_create(const char* class_id_or_prog_id, qelm_object* out);
/* The class name, valid while the object lives. */
QELM_C_API const char* qelm_object_class_name(qelm_object obj);
/* A second handle to the same object; release both. */
QELM_C_API qelm_object qelm_object_duplicate(qelm_object obj);
QELM_C_API void qelm_object_release(qelm_object obj);

/* Calls a member by name. result may be NULL; otherwise it receives the
 * member's result (QELM_EMPTY when it has none) and must be cleared. */
QELM_C_API int qelm_invoke(qelm_object obj, const char* member, qelm_variant* args, int32_t nargs,
                           qelm_variant* result);

/* Records: type name, fields in declaration order. Strings stay valid while
 * the record lives. qelm_record_field copies a field into out (clear it). */
QELM_C_API const char* qelm_record_type_name(qelm_record rec);
QELM_C_API int32_t qelm_record_field_count(qelm_record rec);
QELM_C_API const char* qelm_record_field_name(qelm_record rec, int32_t index); /* 0-based; NULL outside */
QELM_C_API int qelm_record_field(qelm_record rec, int32_t index, qelm_variant* out);
QELM_C_API int qelm_record_field_by_name(qelm_record rec, const char* name, qelm_variant* out);
/* Releases a record handle: one received in an output variant's copy, or one
 * from qelm_record_create. The record itself lives while any handle or any
 * object that keeps it does. NULL is ignored. */
QELM_C_API void qelm_record_release(qelm_record rec);

/* Building a record by type name, for a member that takes one.
 *
 * A component library registers the record types its members take when it
 * is loaded, as it registers its classes (the evapotranspiration library
 * registers "ET_QXinputs"). Each field holds a number or a text; a number
 * field holds a 32-bit integer (some hold only 16 bits) or a double. Names of
 * types and fields are matched in any letter case.
 *
 * qelm_record_create: type_name is a NUL-terminated registered type name
 *   (the record gets the name as registered, e.g. "ET_QXinputs"). On success
 *   *out receives a new record, every number 0 and every text empty, with its
 *   fields in declaration order (read them with qelm_record_field_count and
 *   qelm_record_field_name); the caller owns it and releases it with
 *   qelm_record_release. On failure *out is NULL. Errors: 91 type_name or out
 *   is NULL, 429 no record type of that name is registered (load its library
 *   first).
 *
 * qelm_record_set_number: sets the number field `field` (NUL-terminated) to
 *   value. A double field takes any value; an integer field takes only a
 *   whole number within its range (a 16-bit field from -32768 to 32767, a
 *   32-bit one from -2147483648 to 2147483647). Errors: 91 rec or field is
 *   NULL, 438 the record has no such field, 13 the field holds a text or the
 *   value is not a whole number for an integer field, 6 a whole number
 *   outside the field's range.
 *
 * qelm_record_set_text: sets the text field `field` to a copy of value, a
 *   NUL-terminated UTF-8 text of any length (the caller keeps its buffer).
 *   Errors: 91 rec, field or value is NULL, 438 no such field, 13 the field
 *   holds a number.
 *
 * A refused value leaves the record as it was. The setters also work on a
 * record a member returned, each field keeping the kind it holds. Field
 * strings read back through qelm_record_field_name stay valid while the
 * record lives.
 *
 * qelm_variant_from_record: makes *out a QELM_RECORD argument holding a new
 *   handle to the same record, for qelm_invoke's args. Clear it with
 *   qelm_variant_clear after the call; the caller's own handle stays valid
 *   and is released separately. Errors: 91 rec or out is NULL (out is then
 *   left empty when given). */
QELM_C_API int qelm_record_create(const char* type_name, qelm_record* out);
QELM_C_API int qelm_record_set_number(qelm_record rec, const char* field, double value);
QELM_C_API int qelm_record_set_text(qelm_record rec, const char* field, const char* value);
QELM_C_API int qelm_variant_from_record(qelm_record rec, qelm_variant* out);

/* Enumerations a library publishes (its type library's constants), by name,
 * registered when the library is loaded, as its classes are: the statistics
 * library registers ODRINconst_Mode, ODRINconst_IndependentVariable,
 * ODRINconst_Index, ODRINconst_PatternType, ODRINconst_p_Level,
 * ODRINconst_GroupsNumber and ODRINconst_MinDataPerc. Names of enumerations
 * and members are matched in any letter case. A member's value is passed to a
 * member call as a QELM_INT32 argument.
 *
 * qelm_enum_value: *out receives the value of `member` of `enum_name`.
 *   Errors: 91 an argument is NULL, 429 no enumeration of that name is
 *   registered (load its library first), 438 it has no such member.
 * qelm_enum_member_count: the number of members, -1 when no enumeration of
 *   that name is registered.
 * qelm_enum_member: the member at a 0-based index in declaration order; *name
 *   stays valid while the library is loaded. Errors: 91, 429 as above, 9 the
 *   index lies outside. */
QELM_C_API int qelm_enum_value(const char* enum_name, const char* member, int32_t* out);
QELM_C_API int32_t qelm_enum_member_count(const char* enum_name);
QELM_C_API int qelm_enum_member(const char* enum_name, int32_t index, const char** name, int32_t* value);

/* Frees what an output variant owns and sets it to QELM_EMPTY. */
QELM_C_API void qelm_variant_clear(qelm_variant* v);

/* The calling thread's last error; the strings stay valid until the next
 * failing call on the thread. Number 0 and empty texts when none. */
QELM_C_API long qelm_error_number(void);
QELM_C_API const char* qelm_error_source(void);
QELM_C_API const char* qelm_error_description(void);
QELM_C_API void qelm_error_clear(void);

#ifdef __cplusplus
}
#endif

#endif /* QELM_COMPONENT_H */
