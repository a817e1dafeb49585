"""Checks the residual pattern indices of the statistics library, called by
name through the plain C interface, against a walk through every split of
the residuals worked out here from the definitions, for the fixed and the
searched groupings, on the heights and weights of 15 women, Anscombe's
quartet and a hand-made set, with row lags.

Usage: pattern_reference_test.py <python binding folder> <libqelmcomponent_c.so> <ODRIN_DLL.so>
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import index_reference_test as ref  # noqa: E402
from index_reference_test import connect, pairs, f_probability  # noqa: E402

PI_FIXED, PI_VARIABLE = 1, 2


def mean(v):
    return sum(v) / len(v)


def sum_of_squares(v):
    return sum(x * x for x in v) - sum(v) ** 2 / len(v)


def ordered(ds, shift, col):
    """Residuals (estimated minus measured) and independent values of one
    column, in the order a selection sort on the independent values leaves."""
    rows = []
    est_rows = max(len(c) for c in ds.est)
    for r in range(1, max(len(c) for c in ds.meas) + 1):
        i = r - shift
        if not 1 <= i <= est_rows:
            continue
        e = [c[i - 1] if i <= len(c) else None for c in ds.est]
        m = [c[r - 1] if r <= len(c) else None for c in ds.meas]
        x = ds.ind[r - 1] if r <= len(ds.ind) else None
        if all(ref.usable(v) for v in e + m + [x]):
            rows.append((x, e[col] - m[col]))
    for i in range(len(rows)):
        smallest = i
        for j in range(i + 1, len(rows)):
            if rows[j][0] < rows[smallest][0]:
                smallest = j
        rows[i], rows[smallest] = rows[smallest], rows[i]
    return [x for x, _ in rows], [r for _, r in rows]


TIE = 1e-10  # criteria equal to ten significant digits are the same value


def search(s, n_min, groups, criterion):
    """Best split over nested ascending cut loops: the first split whose
    criterion equals the largest one up to rounding. A split whose groups
    hold only values equal up to rounding has no F."""
    n = len(s)
    grand = mean(s)
    spread = max(abs(v - grand) for v in s)

    def cut_sets(j, start):
        if j == groups:
            yield ()
            return
        for c in range(start + n_min, n - (groups - j) * n_min + 1):
            for rest in cut_sets(j + 1, c):
                yield (c,) + rest

    candidates = []
    for cuts in cut_sets(1, 0):
        bounds = (0,) + cuts + (n,)
        parts = [s[bounds[g]:bounds[g + 1]] for g in range(groups)]
        means = [mean(p) for p in parts]
        if criterion == "range":
            value = max(means) - min(means)
        else:
            if all(max(p) - min(p) <= TIE * spread for p in parts):
                continue  # no spread within the groups: no F
            between = sum(len(p) * (m - grand) ** 2 for p, m in zip(parts, means))
            within = sum(sum((v - m) ** 2 for v in p) for p, m in zip(parts, means))
            value = (between / (groups - 1)) / (within / (n - groups))
        candidates.append((value, cuts))
    best = max([v for v, _ in candidates] + [0.0])
    if best <= 0:
        return 0.0, [0] * (groups - 1)
    slack = TIE * (spread if criterion == "range" else best)
    value, cuts = next((v, c) for v, c in candidates if v >= best - slack)
    return value, [cuts[0] + 1] if groups == 2 else list(cuts)


def fixed(x, s, groups):
    n = len(s)
    width = (x[-1] - x[0]) / groups
    limits = [x[0] + width]
    for _ in range(2, groups):
        limits.append(limits[-1] + width)
    b, r = [1], 1
    for g in range(groups - 1):
        while r <= n and x[r - 1] <= limits[g]:
            r += 1
        b.append(r)
    for _ in range(groups):
        for i in range(1, groups):
            if b[i] == b[i - 1]:
                b[i] += 1
    ends = [b[g + 1] - 1 for g in range(groups - 1)] + [n]
    parts = [s[b[g] - 1:ends[g]] for g in range(groups)]
    means = [mean(p) for p in parts]
    grand = mean(s)
    between = sum(len(p) * (m - grand) ** 2 for p, m in zip(parts, means))
    within = sum(sum_of_squares(p) for p in parts)
    F = (between / (groups - 1)) / (within / (n - groups))
    return b[1:], max(means) - min(means), F, f_probability(F, groups - 1, n - groups)


def close(a, b):
    return abs(a - b) <= 1e-9 * abs(b) + 1e-12


def data_sets():
    sets = [d for d in ref.women() if len(d.est) == len(d.meas)]
    anscombe = ref.anscombe()[0]
    anscombe.ind = [10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5]
    hand = ref.hand_made()[0]
    hand.ind = [3, 1, 4, 1, 5, 9, 2, 6]  # repeated values: the selection order decides
    for d in (hand.est + hand.meas):
        d[3] = d[3] if d[3] is not None else 7.0
    return sets + [anscombe, hand]


def main():
    lib, ComponentError = connect(sys.argv)
    pattern = lib.create("ODRIN_DLL.ODRINobj_Pattern")
    failures, checks = [], 0
    for ds in data_sets():
        handle = ds.fill(lib)
        for shift in (0, 1, -1):
            n = len(pairs(ds, shift))
            for groups in (2, 3, 4, 5):
                expected = []
                try:
                    for col in range(len(ds.est)):
                        expected.append(fixed(*ordered(ds, shift, col), groups))
                except ZeroDivisionError:
                    expected = None  # a class without rows: the library refuses the grouping
                try:
                    _, got = lib.call(pattern, "Pattern", handle, PI_FIXED, groups, 1, shift)
                except ComponentError as e:
                    checks += 1
                    if expected is not None or e.number != 11:
                        failures.append("%s fixed %d groups lag %d: %r" % (ds.name, groups, shift, e.args))
                    got = None
                if got is not None and expected is None:
                    failures.append("%s fixed %d groups lag %d: no error" % (ds.name, groups, shift))
                for col, want in enumerate(expected if got is not None and expected else []):
                    gaps, rng, F, pF = want
                    checks += 1
                    row = got["Gaps_by_Independent"][1][col * (groups - 1):(col + 1) * (groups - 1)]
                    if (row != gaps or not close(got["Range_based_Value"][1][col], rng)
                            or not close(got["F_based_Value"][1][col], F) or not close(got["pF"][1][col], pF)):
                        failures.append("%s fixed %d groups lag %d column %d" % (ds.name, groups, shift, col + 1))
                for perc in (5, 10, 15, 20):
                    n_min = int(n * perc / 100 + 0.5)
                    if n_min < 1:
                        continue
                    _, got = lib.call(pattern, "Pattern", handle, PI_VARIABLE, groups, 2, shift, perc)
                    for col in range(len(ds.est)):
                        x, s = ordered(ds, shift, col)
                        m, sd = mean(s), math.sqrt(sum_of_squares(s) / len(s))
                        z = [(v - m) / sd for v in s]
                        want_range, _ = search(s, n_min, groups, "range")
                        want_z, z_gaps = search(z, n_min, groups, "range")
                        want_f, f_gaps = search(s, n_min, groups, "F")
                        span = slice(col * (groups - 1), (col + 1) * (groups - 1))
                        checks += 1
                        ok = (close(got["Range_based_Value"][1][col], want_range)
                              and close(got["z_score"][1][col], want_z)
                              and close(got["F_based_Value"][1][col], want_f)
                              and got["Gaps_by_Range_Minimization"][1][span] == z_gaps
                              and got["Gaps_by_F_Minimization"][1][span] == f_gaps)
                        if not ok:
                            failures.append("%s searched %d groups %d%% lag %d column %d: got %r / %r, want %r %r"
                                            % (ds.name, groups, perc, shift, col + 1, got["F_based_Value"][1][col],
                                               got["Gaps_by_F_Minimization"][1][span], want_f, f_gaps))
        lib.release(handle)
    lib.release(pattern)
    for text in failures[:20]:
        print("FAILED:", text)
    print("pattern reference: %d checks, %d failed" % (checks, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
