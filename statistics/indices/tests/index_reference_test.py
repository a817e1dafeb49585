"""Checks every agreement index and every decomposition of the statistics
library, called by name through the plain C interface, against values worked
out here from the indices' defining formulas, on three data sets (one made by
hand, Anscombe's quartet and the heights and weights of 15 women), in every
pairing mode, with row lags.

Usage: index_reference_test.py <python binding folder> <libqelmcomponent_c.so> <ODRIN_DLL.so>
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "core", "tests"))
from python_client_test import connect  # noqa: E402

MISSING = 1e40
PAIRED_COLUMNS, PAIRED_ROWS, UNPAIRED_AVERAGE, UNPAIRED_ONE_TO_ONE = 1, 2, 3, 4
ESTIMATED, MEASURED = 1, 2


def usable(v):
    return v is not None and v < MISSING


# --- Probability routines (exact finite series of the F tail) ---------------

def f_probability(F, df1, df2):
    x = 1.0 / (1.0 + df1 * F / df2)
    y = 1.0 - x
    if df1 % 2 == 1 and df2 % 2 == 1:
        theta = math.atan(math.sqrt(df1 * F / df2))
        s, c = math.sin(theta), math.cos(theta)
        big = theta
        if df2 != 1:
            term = total = c
            for i in range(2, df2 - 2, 2):
                term *= c * c * i / (i + 1)
                total += term
            big = theta + s * total
        if df1 != 1:
            g = 1.0
            for i in range(2, df2, 2):
                g *= i / (i - 1)
            g *= c ** df2 * s
            u = total = 1.0
            a = df2 + 1
            for i in range(3, df1 - 1, 2):
                u *= a * s * s / i
                total += u
                a += 2
            big -= g * total
        return 1 - 2 * big / math.pi
    df1_even = df1 % 2 == 0 and (df2 % 2 == 1 or df2 < df1)
    if df1_even:
        term = total = 1.0
        a = df2
        for i in range(1, df1 // 2):
            term *= a * y / (2 * i)
            total += term
            a += 2
        return x ** (df2 / 2) * total
    term = total = 1.0
    a = df1
    for i in range(1, df2 // 2):
        term *= a * x / (2 * i)
        total += term
        a += 2
    return 1 - y ** (df1 / 2) * total


def f_inverse(df1, df2, target):
    low, high = 0.1, 5000.0
    while True:
        mid = (low + high) / 2
        p = f_probability(mid, df1, df2)
        if target - 0.00001 < p < target + 0.00001:
            return mid
        if p < target:
            high = mid
        if p > target:
            low = mid


def t_probability(df, t):
    return f_probability(t * t, 1, df)


def t_critical(df, alpha):
    return math.sqrt(f_inverse(1, df, alpha))


# --- Data sets ----------------------------------------------------------------

class DataSet:
    """Columns of estimated and measured values (None: cell left unset) and an
    optional independent series."""

    def __init__(self, name, est, meas, ind=None):
        self.name, self.est, self.meas, self.ind = name, est, meas, ind or []

    def fill(self, lib):
        handle = lib.create("ODRIN_DLL.ODRINobj_DataObject")
        for member, columns in (("Estimated", self.est), ("Measured", self.meas)):
            for c, column in enumerate(columns, start=1):
                for r, v in enumerate(column, start=1):
                    if v is not None:
                        lib.call(handle, member, r, c, float(v))
        for r, v in enumerate(self.ind, start=1):
            if v is not None:
                lib.call(handle, "Independent", r, float(v))
        return handle


def pairs(ds, shift):
    """Usable rows: the estimates of row r - shift with the measurements of row r."""
    est_rows = max(len(c) for c in ds.est)
    meas_rows = max(len(c) for c in ds.meas)

    def cell(column, r):
        return column[r - 1] if 1 <= r <= len(column) else None

    out = []
    for r in range(1, meas_rows + 1):
        i = r - shift
        if not 1 <= i <= est_rows:
            continue
        e = [cell(c, i) for c in ds.est]
        m = [cell(c, r) for c in ds.meas]
        if not all(usable(v) for v in e + m):
            continue
        if ds.ind and not usable(cell(ds.ind, r)):
            continue
        out.append((e, m))
    return out


class Layout:
    """Series of (estimated, measured) values of a mode, with the replicate
    weights and the rows' replicate standard errors of averaged replicates."""

    def __init__(self, ds, mode, shift):
        p = pairs(ds, shift)
        ec, mc = len(ds.est), len(ds.meas)
        n, cols = len(p), max(ec, mc)
        self.n_pairs = n
        self.mode = mode
        self.est_replicated = ec > mc
        self.w = self.w_est = self.w_meas = 1.0
        self.se = [0.0] * n
        if mode == PAIRED_COLUMNS:
            self.series = [([p[k][0][c] for k in range(n)], [p[k][1][c] for k in range(n)]) for c in range(cols)]
        elif mode == PAIRED_ROWS:
            self.series = [(list(p[k][0]), list(p[k][1])) for k in range(n)]
        elif mode == UNPAIRED_AVERAGE:
            rep = cols
            self.w = float(rep)
            if self.est_replicated:
                self.w_est = self.w
                est = [sum(p[k][0]) / ec for k in range(n)]
                meas = [p[k][1][0] for k in range(n)]
                offset = 0.0
            else:
                self.w_meas = self.w
                est = [p[k][0][0] for k in range(n)]
                meas = [sum(p[k][1]) / mc for k in range(n)]
                offset = 1e-11
            self.series = [(est, meas)]
            for k in range(n):
                xs = p[k][0] if self.est_replicated else p[k][1]
                spread = max(0.0, rep * sum(v * v for v in xs) - sum(xs) ** 2 + offset)
                self.se[k] = math.sqrt(spread) / math.sqrt(rep - 1) / rep
        else:
            if self.est_replicated:
                self.series = [([p[k][0][c] for k in range(n)], [p[k][1][0] for k in range(n)]) for c in range(cols)]
            else:
                self.series = [([p[k][0][0] for k in range(n)], [p[k][1][c] for k in range(n)]) for c in range(cols)]
        self.items = len(self.series[0][0])


# --- Index formulas -------------------------------------------------------------

def mean(v):
    return sum(v) / len(v)


def index_of(name, d, est, meas, w=1.0, w_est=1.0, w_meas=1.0, w_prod=1.0):
    """The index of pair differences d (estimate minus measurement, or a part
    of it); returns (value, extreme pair, largest measured value, t)."""
    n = len(d)
    mm = mean(meas)
    sq = sum(w * x * x for x in d)
    ab = sum(w * abs(x) for x in d)
    if name == "RMSE":
        return math.sqrt(sq / n), 0, 0, -1
    if name == "D":
        pe = sum((w_est * abs(e - mm) + w_meas * abs(m - mm)) ** 2 for e, m in zip(est, meas))
        return (MISSING if pe == 0 else 1 - sq / pe), 0, 0, -1
    if name == "E":
        if any(m == 0 for m in meas):
            return MISSING, 0, 0, -1
        return sum(w * x / m for x, m in zip(d, meas)), 0, 0, -1
    if name in ("EF", "EFperc"):
        sst = sum(w_meas * (m - mm) ** 2 for m in meas)
        if sst == 0:
            return MISSING, 0, 0, -1
        return (1 - sq / sst if name == "EF" else 100 * sq / sst), 0, 0, -1
    if name == "EF1":
        sad = sum(w_meas * abs(m - mm) for m in meas)
        return (MISSING if sad == 0 else 1 - ab / sad), 0, 0, -1
    if name == "GASD":
        return (MISSING if mm == 0 else 100 * ab / (n * abs(mm))), 0, 0, -1
    if name == "GSD":
        return (MISSING if mm == 0 else 100 * math.sqrt(sq / n) / abs(mm)), 0, 0, -1
    if name == "MAE":
        return ab / n, 0, 0, -1
    if name == "MaxAbsEperc":
        terms = [abs(w * x) / abs(m) for x, m in zip(d, meas) if m != 0]
        return (MISSING if not terms else 100 * sum(terms) / len(terms)), 0, 0, -1
    if name in ("MaxAbsErr", "MaxE", "MaxEperc"):
        extreme, at = 0.0, 0
        for k, x in enumerate(d):
            if abs(x) > abs(extreme):
                extreme, at = x, k
        if name == "MaxAbsErr":
            return abs(extreme), at, 0, -1
        if name == "MaxE":
            return extreme, at, 0, -1
        top = 0.0
        for m in meas:
            if m > top:
                top = m
        return (MISSING if top == 0 else 100 * extreme / top), at, top, -1
    if name == "MBE":
        return sum(w * x for x in d) / n, 0, 0, -1
    if name == "NMSE":
        sp = sum(w_prod * m * e for m, e in zip(meas, est))
        return (MISSING if sp == 0 else sq / sp), 0, 0, -1
    if name == "RMSV":
        shift = mean(est) - mm
        return math.sqrt(sum((x - shift) ** 2 for x in d) / n), 0, 0, -1
    if name == "Prob_t":
        s1, s2 = sum(d), sum(x * x for x in d)
        if n * n * (n - 1) <= 0 or n * s2 - s1 * s1 < 0:
            return MISSING, 0, 0, -1
        se = math.sqrt((n * s2 - s1 * s1) / (n * n * (n - 1)))
        if se <= 0:
            return MISSING, 0, 0, -1
        t = abs((s1 / n) / se)
        return t_probability(n - 1, t), 0, 0, t
    raise ValueError(name)


DIFFERENCE_INDICES = ["RMSE", "D", "E", "EF", "EFperc", "EF1", "GASD", "GSD", "MAE", "MaxAbsEperc", "MaxAbsErr",
                      "MaxE", "MaxEperc", "MBE", "NMSE", "RMSV", "Prob_t"]
BASIC = DIFFERENCE_INDICES + ["CD", "CRM", "FB", "SB"]
COMPONENTS = {"d_components": "D", "E_components": "E", "EF_components": "EF", "EFperc_components": "EFperc",
              "EF1_components": "EF1", "GASD_components": "GASD", "GSD_components": "GSD",
              "MAE_components": "MAE", "MaxAbsEperc_components": "MaxAbsEperc",
              "MaxAbsErr_components": "MaxAbsErr", "MaxE_components": "MaxE",
              "MaxEperc_components": "MaxEperc", "MBE_components": "MBE", "NMSE_components": "NMSE",
              "RMSV_components": "RMSV", "Prob_t_components": "Prob_t", "RMSE_components": "RMSE"}


def series_value(name, lay, est, meas):
    w = dict(w=lay.w, w_est=lay.w_est, w_meas=lay.w_meas, w_prod=lay.w)
    d = [e - m for e, m in zip(est, meas)]
    em, mm = mean(est), mean(meas)
    if name == "CD":
        spread = sum((m - mm) ** 2 for m in meas)
        return (MISSING if spread == 0 else sum(lay.w_est * x * x for x in d) / spread), None
    if name == "CRM":
        total = sum(lay.w * m for m in meas)
        return (MISSING if total == 0 else 1 - sum(lay.w * e for e in est) / total), None
    if name == "FB":
        return (MISSING if em + mm == 0 else 2 * (em - mm) / (em + mm)), None
    if name == "SB":
        return (em - mm) ** 2, None
    result = index_of(name, d, est, meas, **w)
    if name == "RMSV":
        value = math.sqrt(sum((lay.w_est * (e - em) - lay.w_meas * (m - mm)) ** 2
                              for e, m in zip(est, meas)) / len(est))
        result = (value,) + result[1:]
    return result[0], result


def interval_term(name, lay, t, result):
    est, meas = lay.series[0]
    tse = [t * s for s in lay.se]
    if name == "MaxEperc":
        value, at, top, _ = result
        return MISSING if value >= MISSING else 100 * tse[at] / top
    return index_of(name, tse, est, meas, 1.0, lay.w_est, lay.w_meas, lay.w)[0]


LIMITS = {"RMSV": "zero", "RMSE": "zero", "GSD": "zero", "NMSE": "zero", "GASD": "zero",
          "D": "one", "EF": "one", "EF1": "one", "CD": "norep", "CRM": "norep",
          "FB": "zeronorep", "SB": "zeronorep", "Prob_t": "prob"}


def record(name, values, term, mode, t, replicated):
    kind = LIMITS.get(name, "sym")
    r = dict(Value=list(values), StandardError=0.0, ConfInterval=0.0, mean=0.0, t_Student=0.0,
             UpperLimit=0.0, LowerLimit=0.0, Note="")
    any_missing = any(v >= MISSING for v in values)

    def clear():
        r["ConfInterval"] = r["UpperLimit"] = r["LowerLimit"] = MISSING

    def limits():
        upper = 1.0 if kind == "one" else r["mean"] + r["ConfInterval"]
        lower = 0.0 if kind in ("zero", "zeronorep") else r["mean"] - r["ConfInterval"]
        r["UpperLimit"], r["LowerLimit"] = upper, lower

    if mode in (PAIRED_COLUMNS, PAIRED_ROWS):
        n = len(values)
        r["mean"] = MISSING if any_missing else sum(values) / n
        if n < 2:
            r["StandardError"] = r["t_Student"] = MISSING
            clear()
        elif kind == "prob":
            r["t_Student"] = t
            r["StandardError"] = MISSING
            clear()
            r["Note"] = "[not definded]"
        elif any_missing:
            r["t_Student"] = t
            r["StandardError"] = MISSING
            clear()
        else:
            r["t_Student"] = t
            s1, s2 = sum(values), sum(v * v for v in values)
            r["StandardError"] = math.sqrt(max(0.0, n * s2 - s1 * s1)) / math.sqrt(n - 1) / n
            r["ConfInterval"] = t * r["StandardError"]
            limits()
    elif mode == UNPAIRED_AVERAGE:
        r["mean"] = values[0]
        r["StandardError"] = MISSING
        r["t_Student"] = t
        if replicated:
            r["t_Student"] = MISSING
            clear()
            r["Note"] = "[not defined]"
        elif kind in ("norep", "zeronorep"):
            clear()
            r["Note"] = "[not defined]"
        elif kind == "prob":
            r["Value"][0] = MISSING
            clear()
            r["Note"] = "[not defined]"
        elif values[0] >= MISSING or term >= MISSING:
            clear()
        else:
            r["ConfInterval"] = term
            limits()
    else:
        r["mean"] = MISSING if any_missing else sum(values) / len(values)
        r["StandardError"] = r["t_Student"] = MISSING
        clear()
        r["Note"] = "No statistics in this mode"
    return r


def basic_expected(name, ds, mode, shift, prob):
    lay = Layout(ds, mode, shift)
    t = 0.0 if name == "Prob_t" else t_critical(lay.items - 1, prob)
    values, last, last_t = [], None, 0.0
    for est, meas in lay.series:
        v, last = series_value(name, lay, est, meas)
        values.append(v)
        if last is not None and last[3] >= 0:
            last_t = last[3]
    term = 0.0
    if mode == UNPAIRED_AVERAGE and name in DIFFERENCE_INDICES and name != "Prob_t":
        term = interval_term(name, lay, t, last)
    return record(name, values, term, mode, last_t if name == "Prob_t" else t, False)


# --- Regression lines ---------------------------------------------------------

def regression_series(ds, mode, shift, est_is_x):
    p = pairs(ds, shift)
    ec, mc = len(ds.est), len(ds.meas)
    X = [r[0] if est_is_x else r[1] for r in p]
    Y = [r[1] if est_is_x else r[0] for r in p]
    n, cols = len(p), max(ec, mc)
    if mode == PAIRED_COLUMNS:
        return [([X[k][c] for k in range(n)], [Y[k][c] for k in range(n)]) for c in range(cols)]
    if mode == PAIRED_ROWS:
        return [(list(X[k]), list(Y[k])) for k in range(n)]
    if mode == UNPAIRED_AVERAGE:
        return [([X[k][0] for c in range(cols) for k in range(n)], [Y[k][c] for c in range(cols) for k in range(n)])]
    return [([X[k][0] for k in range(n)], [Y[k][c] for k in range(n)]) for c in range(cols)]


def lines(x, y):
    n = len(x)
    sx, sy = sum(x), sum(y)
    sxy, sx2 = sum(a * b for a, b in zip(x, y)), sum(a * a for a in x)
    xm, ym = sx / n, sy / n
    if sx * sx == n * sx2:
        return (MISSING, MISSING), (MISSING, MISSING)
    b = (n * sxy - sy * sx) / (n * sx2 - sx * sx)
    ls = (ym - b * xm, b)
    sxx = sum((a - xm) ** 2 for a in x)
    syy = sum((a - ym) ** 2 for a in y)
    sxyd = sum((a - xm) * (c - ym) for a, c in zip(x, y))
    r = sxyd / math.sqrt(sxx * syy) if sxx != 0 and syy != 0 else MISSING
    if r == 0:
        return ls, (MISSING, MISSING)
    brma = b / abs(r)
    return ls, (ym - brma * xm, brma)


def components_expected(member, ds, mode, indvar, shift, prob):
    name = COMPONENTS[member]
    lay = Layout(ds, mode, shift)
    ec, mc = len(ds.est), len(ds.meas)
    est_is_x = ec < mc if ec != mc else indvar == ESTIMATED
    t = t_critical(lay.items - 1, prob)
    reg_mode_indvar = est_is_x if mode in (PAIRED_COLUMNS, PAIRED_ROWS) else ec < mc
    reg = [lines(x, y) for x, y in regression_series(ds, mode, shift, reg_mode_indvar)]
    parts = [[], [], [], []]
    weights = dict(w=lay.w, w_est=lay.w_est, w_meas=lay.w_meas, w_prod=lay.w)
    for (est, meas), (ls, rma) in zip(lay.series, reg):
        if MISSING in ls + rma:
            for p in parts:
                p.append(MISSING)
            continue
        xs = est if est_is_x else meas
        ys = meas if est_is_x else est
        deltas = [[], [], [], []]
        for x, y in zip(xs, ys):
            pls, prma = ls[0] + ls[1] * x, rma[0] + rma[1] * x
            for i, v in enumerate((pls - x, y - pls, prma - x, y - prma)):
                deltas[i].append(v)
        for i in range(4):
            parts[i].append(index_of(name, deltas[i], est, meas, **weights)[0])
    return [record(name, p, 0.0, mode, t, True) for p in parts], est_is_x


# --- The reference data sets ----------------------------------------------------

def hand_made():
    # Three model variants against three field replicates; a missing
    # measurement, a missing estimate and a missing independent value.
    est = [[2.1, 3.9, 5.2, 6.8, 9.1, 11.0, 12.7, 14.2],
           [1.8, 4.4, 4.9, None, 8.6, 10.2, 13.5, 13.9],
           [2.6, 3.1, 6.0, 7.2, 8.8, 11.9, 12.1, 15.0]]
    meas = [[2.0, 4.0, 5.5, 7.0, 8.5, 10.5, 13.0, 14.5],
            [2.4, 3.6, 5.0, 6.5, None, 11.2, 12.4, 14.0],
            [1.7, 4.3, 5.8, 7.4, 9.0, 10.8, 12.9, 15.2]]
    ind = [10, 20, 30, 40, 50, None, 70, 80]
    return [DataSet("hand-made paired", est, meas, ind),
            DataSet("hand-made measured replicates", est[:1], meas, ind),
            DataSet("hand-made estimated replicates", est, meas[:1], ind)]


def anscombe():
    x = [10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5]
    y1 = [8.04, 6.95, 7.58, 8.81, 8.33, 9.96, 7.24, 4.26, 10.84, 4.82, 5.68]
    y2 = [9.14, 8.14, 8.74, 8.77, 9.26, 8.10, 6.13, 3.10, 9.13, 7.26, 4.74]
    y3 = [7.46, 6.77, 12.74, 7.11, 7.81, 8.84, 6.08, 5.39, 8.15, 6.42, 5.73]
    x4 = [8, 8, 8, 8, 8, 8, 8, 19, 8, 8, 8]
    y4 = [6.58, 5.76, 7.71, 8.84, 8.47, 7.04, 5.25, 12.50, 5.56, 7.91, 6.89]
    return [DataSet("Anscombe paired", [y1, y2, y3, y4], [x, x, x, x4]),
            DataSet("Anscombe measured replicates", [x], [y1, y2, y3]),
            DataSet("Anscombe estimated replicates", [y1, y2, y3], [x])]


def women():
    height = list(range(58, 73))
    weight = [115, 117, 120, 123, 126, 129, 132, 135, 139, 142, 146, 150, 154, 159, 164]
    linear = [3.45 * h - 87.52 for h in height]
    quadratic = [261.87818 - 7.34832 * h + 0.08306 * h * h for h in height]
    rough = [2.2 * h - 10 for h in height]
    return [DataSet("women paired", [linear, quadratic, rough], [weight, weight, weight], height),
            DataSet("women measured replicates", [linear], [weight, [w + 1.5 for w in weight],
                                                             [w - 2.0 for w in weight]], height),
            DataSet("women estimated replicates", [linear, quadratic, rough], [weight], height)]


def modes_of(ds):
    if len(ds.est) == len(ds.meas):
        return [PAIRED_COLUMNS, PAIRED_ROWS]
    return [UNPAIRED_AVERAGE, UNPAIRED_ONE_TO_ONE]


# --- The comparison ---------------------------------------------------------------

def close(actual, expected):
    if expected >= MISSING or actual >= MISSING:
        return actual == expected
    return abs(actual - expected) <= 1e-9 * abs(expected) + 1e-13


def compare(got, want, what, report):
    _, fields = got
    values = fields["Value"][1]
    ok = fields["Value"][0] == 1 and len(values) == len(want["Value"])
    ok = ok and all(close(a, b) for a, b in zip(values, want["Value"]))
    for key in ("StandardError", "ConfInterval", "mean", "t_Student", "UpperLimit", "LowerLimit"):
        ok = ok and close(fields[key], want[key])
    ok = ok and fields["Note"] == want["Note"]
    if not ok:
        report("%s: got %r, expected %r" % (what, fields, want))
    return ok


def main():
    lib, ComponentError = connect(sys.argv)
    failures, checks = [], 0

    def report(text):
        failures.append(text)

    index = lib.create("ODRIN_DLL.ODRINobj_Index")
    for ds in hand_made() + anscombe() + women():
        handle = ds.fill(lib)
        for mode in modes_of(ds):
            for shift in (0, 1, -1):
                for prob in (0.05, 0.1):
                    for name in BASIC:
                        got = lib.call(index, name, handle, mode, shift, prob)
                        want = basic_expected(name, ds, mode, shift, prob)
                        checks += 1
                        compare(got, want, "%s %s mode %d lag %d p %g" % (ds.name, name, mode, shift, prob), report)
                    if lib.call(index, "Number_of_Observations") != Layout(ds, mode, shift).n_pairs:
                        report("%s: observations" % ds.name)
                for indvar in (ESTIMATED, MEASURED):
                    for member in COMPONENTS:
                        _, got = lib.call(index, member, handle, mode, indvar, shift)
                        want, _ = components_expected(member, ds, mode, indvar, shift, 0.05)
                        for part, expected in zip(("Systematic_LS", "Unsystematic_LS", "Systematic_RMA",
                                                   "Unsystematic_RMA"), want):
                            checks += 1
                            compare(got[part], expected, "%s %s %s mode %d IndVar %d lag %d"
                                    % (ds.name, member, part, mode, indvar, shift), report)
                    checks += check_additivity(lib, index, handle, ds, mode, indvar, shift, report)
        lib.release(handle)
    lib.release(index)
    for text in failures[:20]:
        print("FAILED:", text)
    print("index reference: %d checks, %d failed" % (checks, len(failures)))
    return 1 if failures else 0


def check_additivity(lib, index, handle, ds, mode, indvar, shift, report):
    """The parts of a line add up to the index they decompose: the signed
    indices along both lines, the squared ones along least squares, whose
    parts are orthogonal."""
    def value(member, *args):
        return lib.call(index, member, handle, mode, *args)[1]

    def first(rec):
        fields = rec[1] if isinstance(rec, tuple) else rec
        return fields["Value"][1]

    ec, mc = len(ds.est), len(ds.meas)
    est_is_x = ec < mc if ec != mc else indvar == ESTIMATED
    sign = -1.0 if est_is_x else 1.0
    checks = 0
    # (index, sum of the two parts, the whole it must equal, lines)
    cases = [("MBE", lambda s, u: s + u, lambda w: sign * w, ("LS", "RMA")),
             ("E", lambda s, u: s + u, lambda w: sign * w, ("LS", "RMA")),
             ("RMSE", lambda s, u: s * s + u * u, lambda w: w * w, ("LS",)),
             ("NMSE", lambda s, u: s + u, lambda w: w, ("LS",)),
             ("EFperc", lambda s, u: s + u, lambda w: w, ("LS",)),
             ("EF", lambda s, u: (1 - s) + (1 - u), lambda w: 1 - w, ("LS",)),
             ("D", lambda s, u: (1 - s) + (1 - u), lambda w: 1 - w, ("LS",))]
    for name, combine, target, line_kinds in cases:
        whole = first(value(name, shift))
        member = "d_components" if name == "D" else name + "_components"
        parts = value(member, indvar, shift)
        for line in line_kinds:
            sys_part = first(parts["Systematic_" + line])
            unsys_part = first(parts["Unsystematic_" + line])
            for w, s, u in zip(whole, sys_part, unsys_part):
                if w >= MISSING or s >= MISSING:
                    continue
                checks += 1
                if abs(combine(s, u) - target(w)) > 1e-9 * abs(target(w)) + 1e-12:
                    report("%s %s parts along %s mode %d IndVar %d lag %d: %r + %r against %r"
                           % (ds.name, name, line, mode, indvar, shift, s, u, w))
    return checks


if __name__ == "__main__":
    sys.exit(main())
