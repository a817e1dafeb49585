"""A Python client of the statistics library through the shipped binding of
the plain C interface (platform/component-c/python/qelm_component.py): fills
and names data sets, keeps them in a collection, calls a regression,
agreement indices, a residual pattern, a fuzzy module and a fuzzy indicator by
name with the library's enumerations, and reads their records and objects.

Usage: python_client_test.py <python binding folder> <libqelmcomponent_c.so> <ODRIN_DLL.so>
"""
import math
import os
import re
import sys


def library_text(name):
    """An error text as the library defines it in statistics/core/Errors.h,
    so the test does not keep a copy of its own."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "Errors.h")
    with open(header, encoding="utf-8") as f:
        found = re.search(r'\b%s\s*=\s*"((?:[^"\\]|\\.)*)";' % re.escape(name), f.read())
    if not found:
        raise LookupError("no text %s in %s" % (name, header))
    return found.group(1).encode().decode("unicode_escape")


def connect(argv):
    """The binding's interface with the statistics library loaded, and the
    binding's error class."""
    binding, interface_path, library_path = argv[1:4]
    sys.path.insert(0, binding)
    from qelm_component import ComponentError, Interface
    api = Interface(interface_path)
    api.load_library(library_path)
    return api, ComponentError


def main():
    lib, ComponentError = connect(sys.argv)
    Mode = lib.enum("ODRINconst_Mode")
    IndVar = lib.enum("ODRINconst_IndependentVariable")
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
    lib.call(data, "Name", "Field A")
    lib.call(data, "Measured_Heading", 1, "Yield")
    expect(lib.call(data, "Name") == "Field A", "data set named")
    expect(lib.call(data, "Measured_Heading", 1) == "Yield", "heading stored")

    reg = lib.create("ODRIN_DLL.ODRINobj_Regression")
    type_name, rec = lib.call(reg, "Regression_LS", data, Mode.Paired_Columns, IndVar.Measured_Variable)
    expect(type_name == "ODRINvar_Regression", "record type")
    expect(list(rec)[:2] == ["Intercept", "Intercept_StandError"] and len(rec) == 12, "field order")
    lower, intercept = rec["Intercept"]
    expect(lower == 1, "arrays start at 1")
    expect(abs(intercept[0] - 2.2) < 1e-12, "intercept 2.2")
    expect(abs(rec["Slope"][1][0] - 0.6) < 1e-12, "slope 0.6")
    expect(abs(rec["Slope_StandError"][1][0] - math.sqrt(0.08)) < 1e-12, "slope standard error")
    expect(lib.call(reg, "number_of_observations") == 5, "observations")

    try:
        lib.call(reg, "Regression_LS", data, Mode.Paired_Columns, 0)
        expect(False, "error 1001 raised")
    except ComponentError as e:
        expect((e.number, e.source, e.description)
               == (1001, library_text("AssignXandYSource"), library_text("IndependentVariableRequired")),
               "error 1001 with its source and description: %r" % (e.args,))

    try:
        lib.enum("ODRINconst_Colour")
        expect(False, "error 429 raised for an unknown enumeration")
    except ComponentError as e:
        expect(e.number == 429 and "ODRINconst_Colour" in e.description,
               "error 429 naming the enumeration: %r" % (e.args,))

    # Reduced-major-axis intercept error of Kermack and Haldane.
    _, rma = lib.call(reg, "Regression_RMA", data, Mode.Paired_Columns, IndVar.Measured_Variable)
    expect(abs(rma["Intercept_StandError"][1][0] - 0.7531) < 1e-4, "axis intercept standard error")

    check_collection(lib, data, expect)
    handles = [reg, data] + check_indices(lib, data, expect, ComponentError)
    for handle in handles:
        lib.release(handle)
    print("python client: %s" % ("all checks passed" if not failures else "%d checks failed" % failures))
    return 1 if failures else 0


def check_collection(lib, data, expect):
    """Data sets made by name in a collection and found again by name; the
    objects it hands out are the client's own handles."""
    sets = lib.create("ODRIN_DLL.ODRINobj_DataObjects")
    lib.call(sets, "New_DataObject", "Rice 2003")
    lib.call(sets, "Add_DataObject", data, "mine")
    expect(lib.call(sets, "Count") == 2, "two data sets kept")
    made = lib.call(sets, "Item", "Rice 2003")
    expect(made is not None and made.class_name == "ODRINobj_DataObject", "a made data set is an object")
    expect(lib.call(made, "Name") == "Rice 2003", "named as made")
    lib.call(made, "Estimated", 1, 1, 7.5)
    again = lib.call(sets, "Item", "Rice 2003")
    expect(lib.call(again, "Estimated", 1, 1) == 7.5, "the same data set found twice")
    mine = lib.call(sets, "Item", "mine")
    expect(lib.call(mine, "Name") == "Field A", "the client's own data set")
    expect(lib.call(sets, "Item", "nothing") is None, "no data set under another name")
    lib.release(made)
    expect(lib.call(again, "Estimated", 1, 1) == 7.5, "a released handle leaves the others working")
    for handle in (again, mine, sets):
        lib.release(handle)


def check_indices(lib, data, expect, ComponentError):
    """Agreement indices, their decomposition, the lack-of-fit test, a residual
    pattern, a fuzzy module and an indicator, all called by name."""
    Mode = lib.enum("ODRINconst_Mode")
    IndVar = lib.enum("ODRINconst_IndependentVariable")
    Index = lib.enum("ODRINconst_Index")
    PatternType = lib.enum("ODRINconst_PatternType")
    Groups = lib.enum("ODRINconst_GroupsNumber")
    Level = lib.enum("ODRINconst_p_Level")
    names = [member.name for member in Index]
    after_t = names.index("Prob_t_Unsys_RMA_ME") + 1
    expect(len(names) == 208 and names[after_t:after_t + 3] == ["r_Pearson", "r_Spearman", "D"]
           and names[-1] == "Slope_RMA_ME", "the index codes in their published order")
    expect(Index.r_Pearson == 157 and Index.r_Spearman == 207 and Index.D == 167, "the index codes' values")
    index = lib.create("ODRIN_DLL.ODRINobj_Index")
    type_name, rmse = lib.call(index, "RMSE", data, Mode.Paired_Columns)  # differences 1, 2, 2, 0, 0
    expect(type_name == "ODRINvar_Index" and list(rmse)[0] == "Value" and list(rmse)[-1] == "Note", "index record")
    expect(abs(rmse["Value"][1][0] - math.sqrt(9 / 5)) < 1e-12, "RMSE")
    expect(rmse["StandardError"] == 1e40 and rmse["Note"] == "", "one series: no standard error")
    _, parts = lib.call(index, "rmse_components", data, Mode.Paired_Columns, IndVar.Measured_Variable)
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
    _, fixed = lib.call(pattern, "Pattern", pattern_data, PatternType.PI_Fixed, Groups.three_groups,
                        Level.p_Level_01, 0)
    expect(fixed["Gaps_by_Independent"][1] == [5.0, 8.0], "fixed groups start at rows 5 and 8")
    expect(abs(fixed["Range_based_Value"][1][0] - (18.5 / 3 - 7.5 / 4)) < 1e-12, "range of the group means")

    module = lib.create("ODRIN_DLL.ODRINobj_Module")
    lib.call(module, "Add_Index", Index.RMSE, 1.0, 3.0, 1.0, data)  # RMSE between 1 and 3
    lib.call(module, "Name", "yield")
    expect(lib.call(module, "Name") == "yield" and lib.call(data, "Name") == "1", "module and data set names")
    t = (math.sqrt(9 / 5) - 1) / 2
    expect(abs(lib.call(module, "ModuleValue") - 2 * t * t) < 1e-12, "module value")
    expect(lib.call(module, "IndicesCount") == 1, "indices count")
    try:
        lib.call(module, "Add_Index", Index.RMSE, 3.0, 1.0, 1.0, data)
        expect(False, "error 1012 raised")
    except ComponentError as e:
        expect(e.number == 1012, "limits refused")

    lib.call(module, "ModuleExpWeight", 1.0)
    indicator = lib.create("ODRIN_DLL.ODRINobj_Indicator")
    lib.call(indicator, "Add_Module", module, "Crop")
    item = lib.call(indicator, "Item", "CROP")
    expect(item is not None and lib.call(item, "Name") == "Crop", "module found by name")
    expect(abs(lib.call(item, "ModuleValue") - 2 * t * t) < 1e-12, "the module found evaluates")
    expect(lib.call(indicator, "Item", "none") is None, "no module under another name")
    v = 2 * t * t
    expect(abs(lib.call(indicator, "IndicatorValue") - 2 * v * v) < 1e-12, "indicator value")
    return [index, replicated, pattern_data, pattern, module, indicator, item]


if __name__ == "__main__":
    sys.exit(main())
