"""A Python client of the statistics library through the plain C interface
(ctypes): fills a data set, calls a regression, agreement indices, a residual
pattern, a fuzzy module and a fuzzy indicator by name and reads their records.

Usage: python_client_test.py <libqelmcomponent_c.so> <ODRIN_DLL.so>
"""
import ctypes
import math
import sys


class Variant(ctypes.Structure):
    class Value(ctypes.Union):
        _fields_ = [("b", ctypes.c_int32), ("i", ctypes.c_int32), ("d", ctypes.c_double),
                    ("s", ctypes.c_char_p), ("a", ctypes.POINTER(ctypes.c_double)),
                    ("o", ctypes.c_void_p), ("r", ctypes.c_void_p)]
    _fields_ = [("type", ctypes.c_int32), ("lower_bound", ctypes.c_int32),
                ("columns", ctypes.c_int32), ("count", ctypes.c_int32), ("value", Value)]


EMPTY, BOOL, INT32, DOUBLE, STRING, ARRAY, OBJECT, RECORD = range(8)


class Library:
    def __init__(self, path):
        lib = ctypes.CDLL(path)
        lib.qelm_load_library.argtypes = [ctypes.c_char_p]
        lib.qelm_create.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
        lib.qelm_invoke.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(Variant),
                                    ctypes.c_int32, ctypes.POINTER(Variant)]
        lib.qelm_object_release.argtypes = [ctypes.c_void_p]
        lib.qelm_object_duplicate.argtypes = [ctypes.c_void_p]
        lib.qelm_object_duplicate.restype = ctypes.c_void_p
        lib.qelm_object_class_name.argtypes = [ctypes.c_void_p]
        lib.qelm_object_class_name.restype = ctypes.c_char_p
        lib.qelm_record_type_name.argtypes = [ctypes.c_void_p]
        lib.qelm_record_type_name.restype = ctypes.c_char_p
        lib.qelm_record_field_count.argtypes = [ctypes.c_void_p]
        lib.qelm_record_field_name.argtypes = [ctypes.c_void_p, ctypes.c_int32]
        lib.qelm_record_field_name.restype = ctypes.c_char_p
        lib.qelm_record_field.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(Variant)]
        lib.qelm_variant_clear.argtypes = [ctypes.POINTER(Variant)]
        lib.qelm_error_number.restype = ctypes.c_long
        lib.qelm_error_source.restype = ctypes.c_char_p
        lib.qelm_error_description.restype = ctypes.c_char_p
        self.lib = lib

    def check(self, status):
        if status != 0:
            raise RuntimeError((self.lib.qelm_error_number(), self.lib.qelm_error_source().decode(),
                                self.lib.qelm_error_description().decode()))

    def create(self, name):
        handle = ctypes.c_void_p()
        self.check(self.lib.qelm_create(name.encode(), ctypes.byref(handle)))
        return handle

    @staticmethod
    def variant(value):
        v = Variant()
        if isinstance(value, int):
            v.type, v.value.i = INT32, value
        elif isinstance(value, float):
            v.type, v.value.d = DOUBLE, value
        elif isinstance(value, str):
            v.type, v.value.s = STRING, value.encode()
        elif isinstance(value, ctypes.c_void_p):
            v.type, v.value.o = OBJECT, value
        return v

    def to_python(self, v):
        if v.type == INT32:
            return v.value.i
        if v.type == DOUBLE:
            return v.value.d
        if v.type == STRING:
            return v.value.s.decode()
        if v.type == OBJECT:
            # A handle of our own: the result's is released with the result.
            return ctypes.c_void_p(self.lib.qelm_object_duplicate(v.value.o)) if v.value.o else None
        if v.type == ARRAY:
            return (v.lower_bound, [v.value.a[k] for k in range(v.count)])
        if v.type == RECORD:
            rec = v.value.r
            fields = {}
            for k in range(self.lib.qelm_record_field_count(rec)):
                f = Variant()
                self.check(self.lib.qelm_record_field(rec, k, ctypes.byref(f)))
                fields[self.lib.qelm_record_field_name(rec, k).decode()] = self.to_python(f)
                self.lib.qelm_variant_clear(ctypes.byref(f))
            return (self.lib.qelm_record_type_name(rec).decode(), fields)
        return None

    def call(self, obj, member, *args):
        argv = (Variant * max(1, len(args)))(*[self.variant(a) for a in args])
        result = Variant()
        self.check(self.lib.qelm_invoke(obj, member.encode(), argv, len(args), ctypes.byref(result)))
        value = self.to_python(result)
        self.lib.qelm_variant_clear(ctypes.byref(result))
        return value


def main():
    lib = Library(sys.argv[1])
    lib.check(lib.lib.qelm_load_library(sys.argv[2].encode()))
    failures = 0

    def expect(condition, what):
        nonlocal failures
        if not condition:
            failures += 1
            print("FAILED:", what)

    data = lib.create("ODRIN_DLL.ODRINobj_DataObject")
    for row, (est, meas) in enumerate(zip([2, 4, 5, 4, 5], [1, 2, 3, 4, 5]), start=1):
        lib.call(data, "Estimated", row, 1, float(est))
        lib.call(data, "Measured", row, 1, float(meas))
    expect(lib.call(data, "Est_RowCount") == 5, "row count")
    expect(lib.call(data, "Average_Estimated", 1) == 4.0, "average of the estimates")

    reg = lib.create("ODRIN_DLL.ODRINobj_Regression")
    type_name, rec = lib.call(reg, "Regression_LS", data, 1, 2)  # Paired_Columns, Measured_Variable
    expect(type_name == "ODRINvar_Regression", "record type")
    expect(list(rec)[:2] == ["Intercept", "Intercept_StandError"] and len(rec) == 12, "field order")
    lower, intercept = rec["Intercept"]
    expect(lower == 1, "arrays start at 1")
    expect(abs(intercept[0] - 2.2) < 1e-12, "intercept 2.2")
    expect(abs(rec["Slope"][1][0] - 0.6) < 1e-12, "slope 0.6")
    expect(abs(rec["Slope_StandError"][1][0] - math.sqrt(0.08)) < 1e-12, "slope standard error")
    expect(lib.call(reg, "number_of_observations") == 5, "observations")

    try:
        lib.call(reg, "Regression_LS", data, 1, 0)
        expect(False, "error 1001 raised")
    except RuntimeError as e:
        expect(e.args[0] == (1001, "Class: ODRINobj_Regression; Method: Assign_XandY",
                             "Specification of the Independent Variable is required in Paired-Mode"),
               "error 1001 with its source and description: %r" % (e.args[0],))

    # Reduced-major-axis intercept error of Kermack and Haldane.
    _, rma = lib.call(reg, "Regression_RMA", data, 1, 2)
    expect(abs(rma["Intercept_StandError"][1][0] - 0.7531) < 1e-4, "axis intercept standard error")

    handles = [reg, data] + check_indices(lib, data, expect)
    for handle in handles:
        lib.lib.qelm_object_release(handle)
    print("python client: %s" % ("all checks passed" if not failures else "%d checks failed" % failures))
    return 1 if failures else 0


def check_indices(lib, data, expect):
    """Agreement indices, their decomposition, the lack-of-fit test, a residual
    pattern, a fuzzy module and an indicator, all called by name."""
    index = lib.create("ODRIN_DLL.ODRINobj_Index")
    type_name, rmse = lib.call(index, "RMSE", data, 1)  # differences 1, 2, 2, 0, 0
    expect(type_name == "ODRINvar_Index" and list(rmse)[0] == "Value" and list(rmse)[-1] == "Note", "index record")
    expect(abs(rmse["Value"][1][0] - math.sqrt(9 / 5)) < 1e-12, "RMSE")
    expect(rmse["StandardError"] == 1e40 and rmse["Note"] == "", "one series: no standard error")
    _, parts = lib.call(index, "rmse_components", data, 1, 2)
    expect(list(parts) == ["Systematic_LS", "Unsystematic_LS", "Systematic_RMA", "Unsystematic_RMA"],
           "decomposition record")
    sys_ls, unsys_ls = parts["Systematic_LS"][1]["Value"][1][0], parts["Unsystematic_LS"][1]["Value"][1][0]
    expect(abs(sys_ls ** 2 + unsys_ls ** 2 - 9 / 5) < 1e-12, "least-squares parts add up")
    expect(lib.call(index, "Number_of_Observations") == 5, "index observations")

    replicated = lib.create("ODRIN_DLL.ODRINobj_DataObject")
    for row in range(1, 5):
        lib.call(replicated, "Estimated", row, 1, 3.0)
        for col, value in enumerate((1.0, 2.0, 3.0), start=1):
            lib.call(replicated, "Measured", row, col, value)
        lib.call(replicated, "Independent", row, float(row))
    _, lofit = lib.call(index, "LOFIT", replicated, 0)
    expect(lofit["F_LOFIT"] == 3.0 and abs(lofit["p_F_LOFIT"] - 0.08704) < 5e-6, "lack of fit")

    pattern_data = lib.create("ODRIN_DLL.ODRINobj_DataObject")
    for row, residual in enumerate([1, 2, 1.5, 3, 4, 3.5, 6, 5, 7, 6.5], start=1):
        lib.call(pattern_data, "Estimated", row, 1, float(residual))
        lib.call(pattern_data, "Measured", row, 1, 0.0)
        lib.call(pattern_data, "Independent", row, float(row))
    pattern = lib.create("ODRIN_DLL.ODRINobj_Pattern")
    _, fixed = lib.call(pattern, "Pattern", pattern_data, 1, 3, 1, 0)
    expect(fixed["Gaps_by_Independent"][1] == [5.0, 8.0], "fixed groups start at rows 5 and 8")
    expect(abs(fixed["Range_based_Value"][1][0] - (18.5 / 3 - 7.5 / 4)) < 1e-12, "range of the group means")

    module = lib.create("ODRIN_DLL.ODRINobj_Module")
    lib.call(module, "Add_Index", 11, 1.0, 3.0, 1.0, data)  # RMSE between 1 and 3
    lib.call(module, "Name", "yield")
    expect(lib.call(module, "Name") == "yield" and lib.call(data, "Name") == "1", "module and data set names")
    t = (math.sqrt(9 / 5) - 1) / 2
    expect(abs(lib.call(module, "ModuleValue") - 2 * t * t) < 1e-12, "module value")
    expect(lib.call(module, "IndicesCount") == 1, "indices count")
    try:
        lib.call(module, "Add_Index", 11, 3.0, 1.0, 1.0, data)
        expect(False, "error 1012 raised")
    except RuntimeError as e:
        expect(e.args[0][0] == 1012, "limits refused")

    lib.call(module, "ModuleExpWeight", 1.0)
    indicator = lib.create("ODRIN_DLL.ODRINobj_Indicator")
    lib.call(indicator, "Add_Module", module, "Crop")
    item = lib.call(indicator, "Item", "CROP")
    expect(item is not None and lib.call(item, "Name") == "Crop", "module found by name")
    expect(lib.call(indicator, "Item", "none") is None, "no module under another name")
    v = 2 * t * t
    expect(abs(lib.call(indicator, "IndicatorValue") - 2 * v * v) < 1e-12, "indicator value")
    return [index, replicated, pattern_data, pattern, module, indicator, item]


if __name__ == "__main__":
    sys.exit(main())
