#!/usr/bin/env python3
"""Works out the expected values of WorkedValuesTests.cpp and of the values
other engine and evapotranspiration tests quote as worked out.

Each formula is typed here from its mathematical statement, independently of
the engine's code: the model's single-precision quantities are rounded with
f32, everything else is a 64-bit float, and each expression is evaluated in
the order the formula is written. Python's math module calls the same C
library functions as the engine, so the values come out bit for bit.

Run: python3 main/engine/tests/worked_values.py, then copy a table printed
under its name into the test's table of the same name.
"""
import math
import struct

PI = 3.14159265358979
TWO_PI = 6.28318530717958


def f32(x):
    """Rounds a 64-bit float to the nearest 32-bit float (ties to even)."""
    return struct.unpack('f', struct.pack('f', x))[0]


def round_half_even(x):
    return float(round(x))


# ---------------------------------------------------------------- solar geometry

def ar_cos(x):
    x = f32(x)
    return f32(math.atan(-x / math.sqrt(1 - x * x)) + 2 * math.atan(1))


def arc_sin(x):
    x = f32(x)
    if x < -1 or x > 1 or x == 0:
        return 0.0
    if x == 1:
        return f32(1.5707964)
    if x == -1:
        return f32(-1.5707963267949)
    return f32(math.atan(x / math.sqrt(1 - x * x)))


def solar_declination(d):
    return f32(0.4093 * math.sin(TWO_PI / 365 * (d + 284)))


def daylight_time_factor(lat, d):
    delta = solar_declination(d)
    x = f32(-math.tan(lat * PI / 180) * math.tan(delta))
    return delta, ar_cos(x)


def day_length(lat, d, previous=0.0):
    delta, ws = daylight_time_factor(lat, d)
    length = f32(ws * 24 / PI) if -66.5 < lat < 66.5 else previous
    return delta, ws, length


def sunrise_sunset(lat, d):
    _, _, length = day_length(lat, d)
    return round_half_even(12 - length / 2), round_half_even(12 + length / 2)


def month_day(d):
    bounds = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365]
    for m in range(1, 13):
        if d <= bounds[m]:
            return m, d - bounds[m - 1]
    raise ValueError(d)


def day_number(Y, M, D, H):
    y = Y - 1900
    if M > 2:
        n = math.floor(y * 365.25) + math.floor((M + 1) * 30.6) + D - 29648 + H / 24
    else:
        n = math.floor((y - 1) * 365.25) + math.floor((M + 13) * 30.6) + D - 29648 + H / 24
    return f32(n)


def mean_anomaly(n):
    return f32((n - 3.081767851) * 0.985600262 * PI / 180)


def true_anomaly(Y, M, D, H):
    Mr = mean_anomaly(day_number(Y, M, D, H))
    Mdeg = f32(Mr * 180 / PI)
    E = f32(Mdeg + 0.957905219 * math.sin(Mr))
    for _ in range(9):
        E = f32(Mdeg + 0.957905219 * math.sin(E * PI / 180))
    return 2 * math.atan(1.016860722 * math.tan(E * PI / 180 / 2)) * 180 / PI


def ecliptic_longitude(Y, M, D, H):
    n = day_number(Y, M, D, H)
    V = f32(true_anomaly(Y, M, D, H))
    return f32((n * 4.7076e-5 + (V + 282.6136286)) * PI / 180)


def sidereal_time(Y, M, D, H):
    t = day_number(Y, M, D, H) * 1.0027379 - 0.723411511
    return f32((t - math.floor(t)) * 360)


def declin(d):
    return arc_sin(0.39785 * math.sin(0.0172 * d + 4.869 + 0.03345 * math.sin(0.0172 * d + 6.224)))


def right_ascension(d, Y, M, D, H):
    L = ecliptic_longitude(Y, M, D, H)
    return f32(ar_cos(math.cos(L) / math.cos(declin(d))) * 180 / PI)


def hour_angle(d, Y, M, D, H):
    L = ecliptic_longitude(Y, M, D, H)
    ts = sidereal_time(Y, M, D, H)
    a = right_ascension(d, Y, M, D, H)
    return f32(ts - a if math.sin(L) >= 0 else a + ts)


def elev(d, phi, h):
    dl = declin(d)
    return arc_sin(math.cos(phi) * math.cos(dl) * math.cos(h) + math.sin(phi) * math.sin(dl))


def azimut(d, hour, phi, h):
    e = elev(d, phi, h)
    dl = declin(d)
    x = (math.cos(dl) * math.cos(h) - math.cos(phi) * math.sin(e)) / (math.sin(phi) * math.cos(e))
    A = ar_cos(x)
    if hour <= 12:
        A = TWO_PI - A
    return f32(A)


YEAR = 2005


def elev_azimut(lat, d, hour):
    whole = math.trunc(lat)
    phi = f32((whole + (lat - whole) * 100 / 60) * PI / 180)
    M, D = month_day(d)
    h = f32(hour_angle(d, YEAR, M, D, hour) * PI / 180)
    elevation = f32(elev(d, phi, h) * 180 / PI)
    azimuth = f32(azimut(d, hour, phi, h) * 180 / PI)
    return elevation, azimuth


def cloud_cover(ground, potential):
    r = f32(1 - ground / potential)
    if r < 0.25:
        return 0.0
    if r > 0.75:
        return 1.0
    return f32(1 - (0.75 - r) / 0.5)


# ------------------------------------------------------- vapour and evaporation

def es1(T):
    T = f32(T)
    if T < 0:
        T = 0.0
    return f32(10 * math.exp(52.57633 - 6790.4895 / (T + 273.16) - 5.02808 * math.log(T + 273.16)))


def ea1(T, RH):
    return f32(es1(T) * RH / 100)


def delta_es(T):
    below = es1(f32(T - 1))
    return f32(es1(T) - below)


GAMMA = f32(101806496 / 1523900)


def hu_ora(u):
    return f32(f32(26666.666) * (f32(0.54) * u + 1))


def evaporation(RH, Wv, AT, RN):
    d = delta_es(AT)
    f = hu_ora(Wv)
    es = es1(AT)
    ea = ea1(AT, RH)
    return f32(((es - ea) * f + d * RN) * 1 / (GAMMA / 100 + d) * 1 / 2.45e6)


def rl_brunt(AT, UO, CO):
    cloud = [0, 0.2, 0.65, 0.85, 0.85]
    ea = ea1(AT, UO)
    return f32(-5.6703271e-8 * (AT + 273.02) ** 4 * (0.56 - 0.08 * math.sqrt(ea)) * (1 - cloud[3] * CO))


# ----------------------------------------------------------------------- canopy

def canopy(Ora, LAI, ETcrop, Hc, TRH, AT, UO, WH, CO, N, lat, DOY, old):
    """One hour of the layered canopy; returns residual, Rs(1), RL(1), LE, Tcan[1..N]."""
    B = [0.0] * (N + 1)
    Dd = [0.0] * (N + 1)
    U = [0.0] * (N + 1)
    Ep, Tp, Lp = 0.2 * ETcrop, 0.8 * ETcrop, LAI / N
    e, _ = elev_azimut(lat, DOY, Ora)
    kb = 0.0
    if e > 0:
        kb = 0.5 * math.sin(e * PI / 180)
        B[1] = f32(1 - math.exp(-kb * Lp))
    Dd[1] = f32(1 - math.exp(-0.6 * Lp))
    for i in range(2, N + 1):
        Dd[i] = f32(1 - math.exp(-0.6 * Lp * i) - sum(Dd[1:i]))
        if e > 0:
            B[i] = f32(1 - math.exp(-kb * Lp * i) - sum(B[1:i]))
    for i in range(1, N + 1):
        z = Hc - 10 * (i - 1) - 5
        U[i] = f32(WH * math.exp(-2.25 * (1 - z / Hc)))
    sB, sD, sU = sum(B[1:]), sum(Dd[1:]), sum(U[1:])
    RI = sB * TRH
    residual = f32((1 - sB) * TRH)
    Tr = [0.0] * (N + 1)
    Ev = [0.0] * (N + 1)
    Rs = [0.0] * (N + 1)
    if e > 0:
        for i in range(1, N + 1):
            Tr[i] = f32(B[i] / sB * Tp)
            Ev[i] = f32(U[i] / sU * Ep)
            Rs[i] = f32(B[i] / sB * RI)
    a = 0.32 - 0.0027 * e
    Tcan = [0.0] * (N + 1)
    Rs1 = RLfin = LE = 0.0
    for i in range(1, N + 1):
        RLl = f32(Dd[i] / sD * rl_brunt(old[i], UO, CO))
        if i == 1:
            Rs1 = f32((1 - a) * Rs[1])
            RLfin = f32(RLl * 3600)
        Rn = (1 - a) * Rs[i] + RLl * 3600
        LE = 0.0 if TRH == 0 else f32(-2450000 * (Tr[i] + Ev[i]))
        if U[i] <= 0:
            U[i] = f32(0.0001)
        ra = 200 * math.sqrt(0.04 / U[i])
        Tcan[i] = f32((Rn + LE) * ra / 8683200 + AT)
    return residual, Rs1, RLfin, LE, Tcan


# ------------------------------------------------------------------------- soil

def alpha_ptf(C, S, carbon, D):
    OM = 1.72 * carbon
    return math.exp(-14.96 + 0.03135 * C + 0.0351 * S + 0.646 * OM + 15.29 * D - 0.192 - 4.671 * D ** 2
                    - 0.000781 * C ** 2 - 0.00687 * OM ** 2 + 0.0449 / OM + 0.0663 * math.log(S)
                    + 0.1482 * math.log(OM) - 0.04546 * D * S - 0.4852 * D * OM + 0.00673 * C)


def n_ptf(C, S, carbon, D):
    OM = 1.72 * carbon
    return math.exp(-25.23 - 0.02195 * C + 0.0074 * S - 0.194 * OM + 45.5 * D - 7.24 * D ** 2 + 0.0003658 * C ** 2
                    + 0.002885 * OM ** 2 - 12.81 / D - 0.1524 / S - 0.01958 / OM - 0.2876 * math.log(S)
                    - 0.0709 * math.log(OM) - 44.6 * math.log(D) - 0.02264 * D * C + 0.0896 * D * OM
                    + 0.00718 * C) + 1


def theta_sat_ptf(C, D, S, carbon):
    OM = 1.72 * carbon
    return (0.7919 + 0.001691 * C - 0.29619 * D - 1.491e-6 * S ** 2 + 8.21e-5 * OM ** 2 + 0.02427 / C + 0.01113 / S
            + 0.01472 * math.log(S) - 7.33e-5 * OM * C - 0.000619 * D * C - 0.001183 * D * OM - 0.0001664 * S)


def ksat_ptf(C, D, S, carbon):
    OM = 1.72 * carbon
    return math.exp(7.755 + 0.0352 * S + 0.93 - 0.967 * D ** 2 - 0.000484 * C ** 2 - 0.000322 * S ** 2 + 0.001 / S
                    - 0.0748 / OM - 0.643 * math.log(S) - 0.01398 * D * C - 0.1673 * D * OM + 0.02986 * C
                    - 0.03305 * S)


def psi_from_theta(theta, sat, res, alpha, n):
    m = 1 - 1 / n
    if theta <= res:
        h = 15300.0
    elif theta >= sat:
        h = 0.102
    else:
        h = (((sat - res) / (theta - res)) ** (1 / m) - 1) ** (1 / n) / alpha
    p = -h / 10.2
    return -1500.0 if p < -1500 else p


class Layer:
    def __init__(self, thick, alpha, n, res, fc, wp, sat, ksat, start):
        self.thick, self.alpha, self.n, self.res = thick, alpha, n, res
        self.fc, self.wp, self.sat, self.ksat = fc, wp, sat, ksat
        # Starting water handed over as an amount: (FC - WP + WP) x fraction x thickness.
        self.swc = (fc - wp + wp) * start * thick / thick


def water_balance_day(layers, Qing, HQin, h, Evg, WUg):
    """One day of the hourly balance for a pond that is never overdrawn and input
    hours that end by midnight. Returns the pond of hours 0..24 and the layer contents."""
    N = len(layers)
    L = [None] + layers
    W = [0.0] + [l.thick * l.swc for l in layers]
    FCmm = [0.0] + [l.thick * l.fc for l in layers]
    SATmm = [0.0] + [l.thick * l.sat for l in layers]
    I, E, T = [0.0] * 25, [0.0] * 25, [0.0] * 25
    if Evg > 0:
        for t in range(7, 19):
            E[t] = Evg / 12
    if Qing > 0:
        for t in range(14, min(13 + HQin, 24) + 1):
            I[t] = Qing / HQin
    if WUg > 0:
        for t in range(7, 19):
            T[t] = WUg / 12
    pond = [0.0] * 25
    pond[0] = 0.0 if h < 0 else h

    def psi(i, theta):
        return psi_from_theta(theta, L[i].sat, L[i].res, L[i].alpha, L[i].n)

    for t in range(1, 25):
        Wold = W[:]
        Q = [0.0] * (N + 1)
        P = [0.0] * (N + 1)
        q0 = 0.0
        for i in range(1, N + 1):
            K = L[i].ksat
            if i == 1:
                H0 = -9.81 * (I[t] + pond[t - 1] - E[t] - T[t]) / 1000 - psi(1, L[1].sat)
                H1 = 0.4905 - psi(1, Wold[1] / L[1].thick)
                q0 = (H1 - H0) / 9810 * (K / 1000) * 1000
                if I[t] + pond[t - 1] - E[t] <= 0:
                    q0 = 0.0
            if i < N:
                Hi = 0.05 * 9.81 * i - psi(i, Wold[i] / L[i].thick)
                Hn = 0.05 * 9.81 * (i + 1) - psi(i + 1, Wold[i + 1] / L[i + 1].thick)
                Q[i] = max(0.0, abs(Hi - Hn) / 9810 * K * 1000)
            else:
                Q[i] = Q[i - 1] if N > 1 else q0
            inflow = q0 if i == 1 else Q[i - 1]
            if Q[i] > inflow:
                Q[i] = inflow
            W[i] = Wold[i] - Q[i] + inflow
            if W[i] < FCmm[i]:
                W[i] = Wold[i] + inflow
                Q[i] = 0.0
            if W[i] < 0.0005:
                W[i] = 0.0005
            excess = 0.0
            over = W[i] > SATmm[i]
            if over:
                tau = (SATmm[i] - FCmm[i]) / K
                f = math.exp(-1 / tau)
                d = W[i] - (1 - f) * SATmm[i]
                Q[i] = Q[i] + d
                W[i] = W[i] - d
                excess = max(0.0, W[i] - SATmm[i])
            if i == 1:
                P[i] = pond[t - 1] + I[t] - E[t] - q0 - T[t] + excess
            else:
                P[i] = excess if over else 0.0
        s = sum(P[1:])
        pond[t] = 0.0 if s < 0 else s
    return pond, [W[i] / L[i].thick for i in range(1, N + 1)]


# ------------------------------------------------------------- hourly weather

def hourly_temperatures(Tmax, Tmin, TmaxP, TminS, lat, d):
    m, a = f32((Tmax + Tmin) / 2), f32((Tmax - Tmin) / 2)
    m0, a0 = f32((Tmin + TmaxP) / 2), f32((TmaxP - Tmin) / 2)
    m1, a1 = f32((Tmax + TminS) / 2), f32((Tmax - TminS) / 2)
    R, _ = sunrise_sunset(lat, d)
    T = [0.0] * 25
    for h in range(1, 25):
        if h < R:
            T[h] = f32(a0 * math.cos(PI * (h + 10) / (R + 10)) + m0)
        if h > 14:
            T[h] = f32(a1 * math.cos(PI * (h - 14) / (R + 10)) + m1)
        if R <= h <= 14:
            T[h] = f32(m - a * math.cos(PI * (h - R) / (14 - R)))
    return T


def rh_estimate(Tmin, Tmax):
    def es(T, a):
        return f32(6.11 * 10 ** (a * T / (T + f32(273.3))))
    low = es(Tmin, 8.5 if Tmin < 10 else 7.5)
    high = es(Tmax, 8.5 if Tmax > 10 else 7.5)
    return 100.0, f32(low * 100 / high)


def wthr(Hlev, Htram, AH, AHm, AHp, AL, ALm, ALp, RadCal, lat, d):
    """Hourly temperature, radiation (global, diffuse, direct) and humidity of a day."""
    phi = f32(lat * PI / 180)
    dl = solar_declination(d)
    x = f32(-(math.sin(phi) / math.cos(phi)) * (math.sin(dl) / math.cos(dl)))
    ws = ar_cos(x)
    S = f32(12 - 12 * ws / PI)
    P = f32((ws * math.sin(phi) * math.sin(dl) + math.cos(dl) * math.cos(phi) * math.sin(ws)) * (24 / PI) * 120)
    tau = f32(RadCal / P)
    T = hourly_temperatures(AH, AL, AHm, ALp, lat, d)
    Hx, Hn = rh_estimate_capped(AL, AH)
    R, dif, dirr = [0.0] * 25, [0.0] * 25, [0.0] * 25
    for h in range(1, 25):
        w = f32((h - 0.5 - 12) * TWO_PI / 24)
        r = (PI / 24) * RadCal * (math.cos(w) - math.cos(ws)) / (math.sin(ws) - ws * math.cos(ws))
        R[h] = f32(max(r, 0.0))
        dif[h] = f32((1 - tau) * R[h])
        dirr[h] = f32(tau * R[h])
    X = Hn + 0.35 * (Hx - Hn)
    Y = Hx - 0.45 * (Hx - Hn)
    Dc, Nc = [0.0] * 25, [0.0] * 25
    for h in range(0, 25):
        theta = (h - (S - 6)) * PI / 12
        Dc[h] = f32(0.5 * (X - Hn) * math.sin(theta) + 0.5 * (X + Hn))
        Nc[h] = f32(0.5 * (Hx - Y) * math.sin(theta) + 0.5 * (Hx + Y))
    H = [0.0] * 25
    L, Tt = Hlev, Htram
    for h in range(1, 25):
        v = 0.0
        if h <= L or h > Tt:
            v = Nc[h]
        if L + 2 <= h <= Tt - 1:
            v = Dc[h]
        if h == L + 1:
            v = f32((Nc[L] + Dc[L + 2]) / 2)
        if h == Tt:
            v = f32((Nc[Tt - 1] + Dc[Tt - 3]) / 2)
        H[h] = v
    return T, R, dif, dirr, H, P


def sterility_day(T, St, Th, cls, D):
    s = 0.0
    for h in range(1, 25):
        s = f32(s + (f32(Th - T[h]) if T[h] <= Th else 0.0))
    sigma, delta = (f32(0.04), f32(0.1)) if cls == 0 else (f32(0.1), f32(0.25))
    s2 = sigma ** 2
    B = delta / (TWO_PI ** 0.5 * sigma) * math.exp(-(D - 0.8) ** 2 / (s2 + s2))
    return f32(s * St * B / 100)


def rh_estimate_capped(Tmin, Tmax):
    """The humidity estimate as the engine keeps it: the ratio capped at the maximum."""
    hx, hn = rh_estimate(Tmin, Tmax)
    return hx, min(hn, hx)


# ----------------------------------------------------- floodwater energy balance

def pot_rad(lat, d):
    pi = 3.14159
    phi = pi * lat / 180
    dr = 1 + 0.033 * math.cos(2 * pi * d / 365)
    delta = 0.409 * math.sin(2 * pi * d / 365 - 1.39)
    X = -math.tan(phi) * math.tan(delta)
    ws = math.atan(-X / math.sqrt(1 - X * X)) + 2 * math.atan(1)
    return 118.08 * dr / pi * (ws * math.sin(phi) * math.sin(delta) + math.cos(phi) * math.cos(delta) * math.sin(ws))


def mj_to_cal(x):
    return f32(x * 100 / 4.1868)


def to_joule(x):
    return f32(f32(x * 4.1868) * 10000)


HOURLY_WIND = f32(0.45)  # the day's wind speed the balance hands the generator, in every hour


def dral(Tx, Txm, Txp, Tn, Tnm, Tnp, d, Rad, Wl, apexH, LAI, lat, ET0, hMax):
    """The day's water and apex extremes and the crop coefficient."""
    P = f32(pot_rad(lat, d))
    C = cloud_cover(Rad, P)
    Rc, Pc = mj_to_cal(Rad), mj_to_cal(P)
    R, S = sunrise_sunset(lat, d)
    T, Rcal, _, _, H, _ = wthr(int(R), int(S), Tx, Txm, Txp, Tn, Tnm, Tnp, Rc, lat, d)
    RJ = [0.0] + [to_joule(Rcal[h]) for h in range(1, 25)]
    Ts = 0.0
    for h in range(1, 25):
        if R <= h <= S:
            Ts += T[h]
    has_canopy = LAI > f32(0.2)
    Hc, N = 0.0, 0
    if has_canopy:
        Hc = f32(LAI * 15.168)
        if Hc < 10:
            Hc = 10.0
        elif Hc > hMax:
            Hc = hMax
        N = math.floor(Hc / 10)
    Kc = max(f32(LAI / 6), f32(0.4))
    layerT = [9999.0] * 31
    table = [[0.0] * 25 for _ in range(N + 1)]
    M, D = month_day(d)
    season = (M == 7 and D > 10) or M == 8 or M == 9
    mx = mn = None
    for h in range(1, 25):
        Rw, F = 0.0, 0.0
        if has_canopy:
            E0 = f32(T[h] * ET0 / Ts) if R <= h <= S else 0.0
            Ec = f32(E0 * Kc)
            prev = [0.0] + [T[h] if layerT[i] == 9999.0 else layerT[i] for i in range(1, 31)]
            residual, _, _, _, Tcan = canopy(h, LAI, Ec, Hc, RJ[h], T[h], H[h], HOURLY_WIND, C, N, lat, d, prev)
            for i in range(1, N + 1):
                layerT[i] = Tcan[i]
            Rw = residual
            F = 1.0 if LAI > 3 else f32(LAI / 3)
        RLh = rl_brunt(T[h], H[h], F if C < F else C) * 3600
        Rn = 0.92 * (Rw if has_canopy else RJ[h]) + RLh
        G = (51 - 0.41 * Rn / 3600) * 3600
        LE = min(-2450000 * evaporation(H[h], HOURLY_WIND, T[h], f32(Rn / 1e6)), 24500)
        rs = 1e6 if LAI == 0 else 400000 / LAI
        Tw = f32(T[h] - (LE + G + Rn) / rs)
        tracked = layerT[1] if season else Tw
        if h == 1:
            mx = mn = tracked
        mx, mn = max(mx, tracked), min(mn, tracked)
        for i in range(1, N + 1):
            table[i][h] = layerT[i]
    result = dict(Kc=Kc, TmaxWater=mx, TminWater=mn, TmaxApex=mx, TminApex=mn)
    k = math.floor((apexH - Wl) / 10)
    if k > 0:
        row = table[k][1:]
        result['TmaxApex'], result['TminApex'] = max(row), min(row)
    return result


# -------------------------------------------------------------------- blast

class Blast:
    """The blast model's state from one day to the next."""

    def __init__(self):
        self.latency = 0.0
        self.infection = self.spor = self.noblast = 0
        self.rate = self.stage = self.sev = 0.0

    def day(self, VarRes, RHx, RHn, Tx, Tn, rain, stage_yesterday, AGB, lai_so_far, lai_today, SLA):
        Tavg = f32((Tx + Tn) / 2)
        dT = Tx - Tn
        dtemp = 1 if dT >= 6 else 0.0833 * dT + 0.5
        maxrh = 0 if RHx <= 84 else (1 if RHx >= 93 else 0.1111 * RHx - 9.3333)
        dRH = f32(RHx - RHn)
        dltrh = 1 if dRH <= 30 else (0 if dRH >= 70 else 1.75 - 0.025 * dRH)
        mxt = 0 if Tx <= 9 else (0.0526 * Tx - 0.4737 if Tx < 28 else 5.0 - 0.1429 * Tx)
        mxt = max(mxt, 0)
        rainr = 1 if rain <= 4 else (0 if rain >= 8 else 2.0 - 0.25 * rain)
        risk = maxrh * dtemp * dltrh * mxt * rainr
        level = 0
        if risk > 0.3:
            level = 1
        if risk > 0.4:
            level = 2
        if risk > 0.5:
            level = 3
        infection_yesterday, noblast_yesterday = self.infection, self.noblast
        latency_yesterday, spor_yesterday = self.latency, self.spor
        if level > VarRes:
            self.infection = 1
        elif infection_yesterday == 1:
            self.noblast = noblast_yesterday + 1
        if level > VarRes:
            self.latency = latency_yesterday + 1 / (20.8 - 0.6 * Tavg)
        if self.noblast == 14:
            self.latency, self.noblast, self.infection = 0.0, 0, 0
        self.spor = 1 if self.latency > 1 else spor_yesterday
        if self.spor == 1:
            duration = 50 - 1.25 * Tavg if Tavg <= 20 else (45 - Tavg if Tavg < 25 else 55.714 - 1.4286 * Tavg)
            self.rate = 1 / duration
            self.stage = self.rate + stage_yesterday
            x = max(self.stage, stage_yesterday)
            factor = 0.045 * Tavg - 0.7 if Tavg <= 20 else (0.6 - 0.02 * Tavg if Tavg < 25 else 0.4214 - 0.0129 * Tavg)
            shape = 2 * x if x <= 0.5 else (2.125 - 2.25 * x if x < 0.9 else 1 - x)
            self.sev = max(factor * max(shape, 0), 0)
        if self.stage > 1:
            self.stage = self.rate = self.sev = 0.0
            self.spor = 0
        MF1 = 1 - 2.8 * self.sev
        MF2 = 1 - 2.5333 * self.sev
        MF3 = 1 + 3.3333 * self.sev
        MF4 = 0.25 * self.sev if self.sev <= 0.04 else 0.4545 * self.sev - 0.0082
        MF12 = (0.551789 * MF2 + 0.019844 * MF1) / 0.571633
        Teff = 2 ** (((Tx + Tn) / 2 - 25) / 10)
        M = max(lai_so_far) if lai_so_far else lai_today
        Mndvs = AGB / (AGB + (M - lai_today) / SLA)
        resp = (MF3 - 1) * 0.02 * AGB * Teff * Mndvs
        return dict(level=level, MF4=MF4, MF12=MF12, resp=resp)


# ------------------------------------------------------------------ the tables

def F(x):
    """The shortest 32-bit float literal that reads back to the same value."""
    x = f32(x)
    if x == int(x) and abs(x) < 1e7:
        return '%.1ff' % x
    for digits in range(1, 10):
        s = '%.*g' % (digits, x)
        if f32(float(s)) == x:
            break
    if 'e' not in s and '.' not in s:
        s += '.0'
    return s + 'f'


def Dbl(x):
    s = repr(float(x))
    return s


def table_sunrise():
    rows = []
    for lat, d in [('45', 172), ('45', 355), ('0', 80), ('-33.9', 15), ('60.2', 200), ('-65.9', 300), ('12.5', 1),
                   ('38', 365)]:
        la = f32(float(lat))
        delta, ws, length = day_length(la, d)
        rows.append('{%s, %d, %s, %s, %s}' % (F(la), d, F(delta), F(ws), F(length)))
    return rows


def table_mean_anomaly():
    return ['{%s, %s}' % (F(f32(n)), F(mean_anomaly(f32(n)))) for n in (0.0, 3.081767851, 8767.0, 8938.5, 12345.25,
                                                                          19999.0)]


def table_sun_position():
    rows = []
    for d, H in [(10, 8), (45, 14), (100, 12), (172, 0), (172, 18), (250, 6), (300, 23), (360, 12)]:
        M, D = month_day(d)
        rows.append('{%d, %d, %d, %d, %s, %s, %s, %s}' % (
            d, M, D, H, Dbl(true_anomaly(YEAR, M, D, H)), F(ecliptic_longitude(YEAR, M, D, H)),
            F(right_ascension(d, YEAR, M, D, H)), F(hour_angle(d, YEAR, M, D, H))))
    return rows


def table_elevation():
    rows = []
    for lat, d, H in [('45.30', 172, 10), ('45.30', 172, 15), ('-33.45', 15, 12), ('10.05', 300, 8),
                      ('52', 80, 13), ('-5.3', 200, 18), ('38.59', 1, 12), ('60.1', 172, 22)]:
        la = f32(float(lat))
        e, a = elev_azimut(la, d, H)
        rows.append('{%s, %d, %d, %s, %s}' % (F(la), d, H, F(e), F(a)))
    return rows


def table_evaporation():
    rows = []
    for RH, Wv, AT, RN in [('60', '2', '25', '1.5'), ('95', '0.5', '12', '-0.3'), ('30', '6', '38', '2.8'),
                           ('80', '3', '-3', '0.4'), ('50', '0', '0.5', '0'), ('72.5', '1.2', '18.3', '0.95')]:
        v = [f32(float(s)) for s in (RH, Wv, AT, RN)]
        rows.append('{%s, %s, %s, %s, %s}' % tuple(F(x) for x in v + [evaporation(*v)]))
    return rows


def table_canopy():
    rows = []
    cases = [
        # hour, LAI, ET, height, TRH, AT, RH, wind, cloud, layers, lat, day, previous-hour temperatures
        (12, '3.5', '0.45', '45.5', '2.1e6', '29', '65', '2.5', '0.2', 4, '45', 200, ['30', '29.5', '28', '27.2']),
        (9, '6.2', '0.3', '60', '1.2e6', '24', '80', '1.1', '0.6', 6, '38.5', 180,
         ['24', '24.5', '23', '23.5', '22', '22.5']),
        (15, '0.8', '0.2', '10', '2.5e6', '31', '50', '3.5', '0', 1, '20', 120, ['33']),
        (23, '4', '0.02', '40', '5000', '18', '95', '0.8', '0.9', 4, '45', 200, ['18', '18.5', '19', '19.5']),
        (11, '4', '0.4', '40', '0', '26', '70', '1.5', '0.5', 4, '45', 200, ['26', '26.5', '27', '27.5']),
        (6, '2.5', '0.05', '30', '1.5e5', '16', '90', '0.4', '0.3', 3, '44.2', 230, ['15.5', '16', '16.5']),
    ]
    for c in cases:
        Ora, LAI, ET, Hc, TRH, AT, UO, WH, CO, N, lat, DOY, old = c
        vals = [f32(float(s)) for s in (LAI, ET, Hc, TRH, AT, UO, WH, CO)]
        la = f32(float(lat))
        prev = [0.0] + [f32(float(s)) for s in old]
        residual, Rs1, RLfin, LE, Tcan = canopy(Ora, *vals, N, la, DOY, prev)
        rows.append('{%d, %s, %d, %s, %d, {%s}, %s, %s, %s, %s, {%s}}' % (
            Ora, ', '.join(F(v) for v in vals), N, F(la), DOY, ', '.join(F(p) for p in prev[1:]), F(residual),
            F(Rs1), F(RLfin), F(LE), ', '.join(F(t) for t in Tcan[1:])))
    return rows


def table_soil_estimates():
    rows = []
    for clay, sand, carbon, bd, wp, start, thick in [(20, 30, 1.2, 1.35, 0.08, 1.0, 300), (35, 25, 1.2, 1.35, 0.1, 0.5, 150),
                                                     (40, 20, 0.5, 1.5, 0.11, 1.2, 500), (8, 42, 2.8, 1.15, 0.06, 0.0, 80),
                                                     (44, 6, 0.35, 1.58, 0.12, 0.75, 220)]:
        S = 100 - clay - sand
        fc = 0.3
        swc = (fc - wp + wp) * start * thick / thick
        rows.append('{%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s}' % tuple(Dbl(x) for x in (
            clay, sand, carbon, bd, wp, start, thick, alpha_ptf(clay, S, carbon, bd), n_ptf(clay, S, carbon, bd),
            theta_sat_ptf(clay, bd, S, carbon), ksat_ptf(clay, bd, S, carbon), swc)))
    return rows


def table_infiltration():
    rows = []
    for pond, K, thick, start in [(50, 5, 150, 0.8), (0.5, 40, 60, 0.3), (120, 0.05, 300, 1.3), (10, 12, 100, 1.0),
                                  (2, 35, 50, 0.35)]:
        layer = Layer(thick, 0.02, 1.5, 0.05, 0.2, 0.07, 0.45, K, start)
        theta = layer.swc * layer.thick / layer.thick
        H0 = -9.81 * (0 + pond - 0 - 0) / 1000 - psi_from_theta(0.45, 0.45, 0.05, 0.02, 1.5)
        H1 = 0.4905 - psi_from_theta(theta, 0.45, 0.05, 0.02, 1.5)
        q0 = (H1 - H0) / 9810 * (K / 1000) * 1000
        # A pond cannot give more than it holds.
        after = pond + 0 - 0 - q0 - 0 if q0 <= pond else 0.0
        rows.append('{%s, %s, %s, %s, %s}' % tuple(Dbl(x) for x in (pond, K, thick, start, after)))
    return rows


def table_hourly_temperatures():
    rows = []
    for Tx, Tn, TxP, TnS, lat, d in [('30', '15', '28', '17', '45', 172), ('12.5', '2', '14', '-1.5', '52.3', 300),
                                     ('33', '24', '31.5', '23', '0', 80), ('22', '8', '25', '10', '-35', 200)]:
        v = [f32(float(s)) for s in (Tx, Tn, TxP, TnS, lat)]
        T = hourly_temperatures(*v, d)
        rows.append('{%s, %d, {%s}}' % (', '.join(F(x) for x in v), d, ', '.join(F(t) for t in T[1:])))
    return rows


def table_sterility():
    rows = []
    for Tx, Tn, TxP, TnS, lat, d, St, Th, D, cls in [
            ('22', '9', '23', '10', '45', 220, '1', '15', '0.7', 0), ('22', '9', '23', '10', '45', 220, '1', '15', '0.7', 1),
            ('19', '11', '20', '12', '44.5', 230, '2.5', '16.5', '0.65', 0),
            ('24', '13.5', '26', '12', '38', 210, '0.7', '18', '0.88', 1),
            ('28', '18', '29', '19', '45', 200, '1', '15', '0.8', 1)]:
        v = [f32(float(s)) for s in (Tx, Tn, TxP, TnS, lat)]
        T = hourly_temperatures(*v, d)
        st, th, dvs = (f32(float(s)) for s in (St, Th, D))
        rows.append('{%s, %d, %s, %s, %s, %d, %s}' % (', '.join(F(x) for x in v), d, F(st), F(th), F(dvs), cls,
                                                     F(sterility_day(T, st, th, cls, dvs))))
    return rows


def table_wthr():
    rows = []
    for AH, AHm, AHp, AL, ALm, ALp, share, lat, d in [('30', '29', '31', '18', '17', '19', '0.7', '45', 172),
                                                      ('14', '12', '15', '6', '5', '4.5', '0.35', '-40', 172),
                                                      ('33', '32', '33.5', '24', '23', '24.5', '0.9', '5', 60)]:
        v = [f32(float(s)) for s in (AH, AHm, AHp, AL, ALm, ALp)]
        la = f32(float(lat))
        R, S = sunrise_sunset(la, d)
        Hlev, Htram = int(R), int(S)
        # the day's radiation as a share of the potential
        _, _, _, _, _, P = wthr(Hlev, Htram, *v, 1.0, la, d)
        RadCal = f32(P * f32(float(share)))
        T, Rh, dif, dirr, H, _ = wthr(Hlev, Htram, *v, RadCal, la, d)
        hours = sorted({1, Hlev, Hlev + 1, Hlev + 2, 12, Htram - 1, Htram, min(Htram + 1, 24), 24})
        hv = ', '.join('{%d, %s, %s, %s, %s, %s}' % (h, F(T[h]), F(Rh[h]), F(dif[h]), F(dirr[h]), F(H[h]))
                       for h in hours)
        rows.append('{%d, %d, %s, %s, %s, %s, %d, {%s}}' % (Hlev, Htram, ', '.join(F(x) for x in v), F(RadCal), F(P),
                                                           F(la), d, hv))
    return rows


def table_dral():
    rows = []
    for Tx, Tn, lat, LAI, hMax, d, share, Wl, apex, ET0 in [
            ('28', '16', '45', '0.1', '100', 150, '0.7', 5.0, 8.0, 4.5),    # no canopy, apex near the water
            ('31', '19', '45', '3', '100', 200, '0.75', 8.0, 33.0, 6.0),    # canopy season, apex in layer 2
            ('27', '15', '44', '5', '100', 260, '0.6', 10.0, 12.0, 3.5),    # canopy season, apex near the water
            ('26', '14', '40', '2', '100', 150, '0.8', 4.0, 30.0, 5.0),     # canopy out of season, apex in layer 2
            ('29', '17', '45.5', '6.5', '70', 230, '0.5', 6.0, 75.0, 4.0),  # height capped, apex in the top layer
    ]:
        Tx, Tn, la, lai, hm = (f32(float(s)) for s in (Tx, Tn, lat, LAI, hMax))
        Rad = f32(pot_rad(la, d) * 0.75 * f32(float(share)))
        apexH = f32(Wl + apex)
        r = dral(Tx, f32(Tx - 1), f32(Tx + 1), Tn, f32(Tn - 1), f32(Tn + 1), d, Rad, Wl, apexH, lai, la, ET0, hm)
        rows.append('{%s, %s, %s, %s, %s, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s}' % (
            F(Tx), F(Tn), F(la), F(lai), F(hm), d, F(Rad), Dbl(Wl), F(apexH), Dbl(ET0), F(r['Kc']),
            F(r['TmaxWater']), F(r['TminWater']), F(r['TmaxApex']), F(r['TminApex'])))
    return rows


def table_water_balance():
    rows = []
    cases = [
        ([(200, 0.02, 1.5, 0.05, 0.35, 0.15, 0.40, 5.0, 1.25)], 30, 6, 250, 5, 4),
        ([(150, 0.03, 1.8, 0.04, 0.32, 0.15, 0.48, 12.0, 1.3), (250, 0.01, 1.3, 0.06, 0.35, 0.2, 0.44, 0.8, 1.3)],
         45, 4, 220, 6, 3),
        ([(100, 0.05, 2.2, 0.02, 0.25, 0.1, 0.40, 20.0, 1.7), (120, 0.02, 1.6, 0.05, 0.30, 0.15, 0.46, 3.0, 1.1),
          (180, 0.008, 1.2, 0.07, 0.36, 0.2, 0.50, 0.3, 1.0), (300, 0.015, 1.4, 0.03, 0.28, 0.12, 0.42, 1.5, 0.6)],
         0, 0, 300, 7.5, 5.5),
    ]
    for layers, Qing, HQin, h, Evg, WUg in cases:
        pond, swc = water_balance_day([Layer(*l) for l in layers], Qing, HQin, h, Evg, WUg)
        ls = ', '.join('{%s}' % ', '.join(Dbl(x) for x in l) for l in layers)
        rows.append('{{%s}, %s, %d, %s, %s, %s, {%s}, {%s}}' % (
            ls, Dbl(Qing), HQin, Dbl(h), Dbl(Evg), Dbl(WUg), ', '.join(Dbl(p) for p in pond),
            ', '.join(Dbl(s) for s in swc)))
    return rows


def blast_weather(day):
    """A season's weather: a mild humid spell, a cool then a warm dry spell, a warm humid spell."""
    rain = f32([0, 2, 6, 0.5, 9][day % 5])
    if day < 18:
        Tx = f32(26 + (day % 5) * 0.5)
        return f32(96), f32(70), Tx, f32(Tx - 7), rain
    if day < 30:
        Tx = f32(22 + day % 3)
        return f32(80), f32(45), Tx, f32(Tx - 8), rain
    if day < 46:
        Tx = f32(31 + (day % 3) * 0.5)
        return f32(88), f32(48), Tx, f32(Tx - 5), rain
    Tx = f32(30 + (day % 4) * 0.5)
    return f32(97), f32(75), Tx, f32(Tx - 6.5), rain


def table_blast():
    rows = []
    model = Blast()
    stage = 0.0
    lai = []
    SLA = f32(0.02)
    for day in range(60):
        RHx, RHn, Tx, Tn, rain = blast_weather(day)
        AGB = f32(40 + 2.5 * day)
        L = f32(0.5 + 0.05 * day)
        r = model.day(2, RHx, RHn, Tx, Tn, rain, stage, AGB, lai, L, SLA)
        stage = model.stage
        rows.append('{%s, %s, %s, %s, %s, %s, %s, %d, %d, %d, %d, %s, %s, %s, %s, %s}' % (
            F(RHx), F(RHn), F(Tx), F(Tn), F(rain), F(AGB), F(L), r['level'], model.infection, model.noblast,
            model.spor, Dbl(model.latency), Dbl(model.stage), Dbl(r['MF4']), Dbl(r['MF12']), Dbl(r['resp'])))
        lai.append(L)
    return rows


# ------------------------------------------------- values quoted by other tests

def tlim_beta(c, Tmax, Tmin, Tb, Topt, TmaxG):
    T = f32((Tmax + Tmin) / 2)
    if T > Topt:
        T = Topt
    a = f32((TmaxG - Topt) / (Topt - Tb))
    u = max(f32((T - Tb) / (Topt - Tb)), 0.0)
    v = max(f32((TmaxG - T) / (TmaxG - Topt)), 0.0)
    return f32((u * v ** a) ** c)


def et_es(T):
    return 0.6108 * math.exp(17.27 * T / (T + 237.3))


def et_day_length(latitude, doy):
    whole = math.floor(latitude)
    phi = (whole + (latitude - whole) * 6 / 10) * 3.141592654 / 180
    x = 0.39785 * math.sin(0.0172 * doy + 4.869 + 0.03345 * math.sin(0.0172 * doy + 6.224))
    delta = math.atan(x / math.sqrt(1 - x * x))
    y = -math.tan(delta) * math.tan(phi)
    ws = math.atan(-y / math.sqrt(1 - y * y)) + 2 * math.atan(1)
    return 7.64 * ws


def other_values():
    out = []

    def put(name, value):
        out.append('%s = %s' % (name, value))

    # hourly weather generator
    _, _, _, _, H, P = wthr(6, 18, f32(30), f32(29), f32(31), f32(15), f32(14), f32(16), f32(400), 0.0, 80)
    put('equator day 80 humidity hours 3 6 7 12 18 22', ', '.join(F(H[h]) for h in (3, 6, 7, 12, 18, 22)))
    _, _, _, _, _, P45 = wthr(4, 20, f32(30), f32(29), f32(31), f32(20), f32(19), f32(21), f32(1), f32(45), 172)
    put('potential cal 45N day 172', F(P45))
    # growth
    tl = tlim_beta(1.0, f32(30), f32(14), f32(12), f32(28), f32(42))
    agb = f32(f32(2.2) * 0.5 * f32(17.3) * (1 - math.exp(-f32(0.55) * f32(2.7))) * tl)
    put('AGBdayRad 2.2 17.3 0.55 2.7', F(agb))
    # soil
    m = 1 - 1 / 1.5
    put('vanG at 33 kPa', Dbl(0.05 + (0.45 - 0.05) * (1 + (0.02 * (10.2 * 33.0)) ** 1.5) ** (-m)))
    fc = 0.20124624965573212
    tau = (0.45 * 100 - fc * 100) / 10
    put('recession first hour x 100', Dbl((1 - math.exp(-1 / tau)) * 45.0))
    # Penman-Monteith terms
    put('AeroRes(2, 2)', Dbl(math.log(1.92 / 0.01476) * math.log(1.92 / 0.001476) / (0.1681 * 2.0 * 86400)))
    put('Delta(20, 2.338)', Dbl(4098 * 2.338 / (20.0 + 237.3) ** 2))
    d, g, l = 0.145, 0.0673, 2.45
    put('ETRadTerm', Dbl(d * 12.0 / (d + g * (1 + 70.0 / 200.0)) / l))
    Pa = 101.3 * ((293 - 0.0065 * 0.0) / 293) ** 5.26
    rho = 3.486 * Pa / (1.01 * (20.0 + 273))
    put('ETAeroTerm', Dbl((rho * 0.001013 * 1.2 / 200.0) / (d + g * (1 + 70.0 / 200.0)) / l))
    # blast multipliers at severity 0.016 (Tavg 20, stage 0.04)
    sev = (0.045 * 20 - 0.7) * (2 * 0.04)
    put('severity', Dbl(sev))
    MF1, MF2, MF3 = 1 - 2.8 * sev, 1 - 2.5333 * sev, 1 + 3.3333 * sev
    put('MF1 MF2 MF3 MF4', ', '.join(Dbl(x) for x in (MF1, MF2, MF3, 0.25 * sev)))
    put('MF12', Dbl((0.551789 * MF2 + 0.019844 * MF1) / 0.571633))
    put('resp', Dbl((MF3 - 1) * 0.02 * 100 * 2 ** ((20.0 - 25) / 10) * (100 / (100 + (3 - 2.5) / f32(0.02)))))
    # evapotranspiration component, summer day: 180 at 45 N, Tmax 30, Tmin 18
    dew = 0.6 * 30 + 0.52 * 18 - 0.009 * 30 ** 2 - 2
    put('ea summer day', Dbl(et_es(dew)))
    put('slope at 24', Dbl(4098 * et_es(24) / (24 + 237.3) ** 2))
    span = et_es(30) - et_es(18)
    put('VPDmax', Dbl(span / (1 - span * 0))), put('VPD', Dbl(0.475 * (span / 1)))
    put('es 30', Dbl(et_es(30)))
    put('PM ea', Dbl((40 / 100 * et_es(32) + 90 / 100 * et_es(20)) / 2))
    ea = (40 / 100 * et_es(32) + 90 / 100 * et_es(20)) / 2
    put('PM VPD', Dbl((et_es(20) + et_es(32)) / 2 - ea))
    dd, zom = (2 / 3) * 0.12, 0.01476
    put('PM ra', Dbl(math.log((2 - dd) / (0.1 * zom)) * math.log((2 - dd) / zom) / (0.41 ** 2 * 2.5)))
    Pm = 101.3 * ((293 - 0.0065 * 100) / 293) ** 5.26
    put('PM rho cp', Dbl(3.486 * Pm / (1.01 * (26 + 273)) * 0.001013))
    put('es 32', Dbl(et_es(32)))
    put('es 15', Dbl(et_es(15)))
    put('net emissivity summer day', Dbl(0.34 - 0.14 * math.sqrt(et_es(dew))))
    dew18 = 0.6 * 18 + 0.52 * 9 - 0.009 * 18 ** 2 - 2
    put('dew 18/9', Dbl(dew18)), put('ea 18/9', Dbl(et_es(dew18)))
    put('VPDmax aridity 0.2', Dbl(span / (1 - span * 0.2)))
    put('day length 45.5 -45.5 45', ', '.join(Dbl(et_day_length(x, 180)) for x in (45.5, -45.5, 45.0)))
    dewn = 0.6 * -20 + 0.52 * -30 - 0.009 * (-20) ** 2 - 2
    put('polar night LWNR', Dbl(4.903e-09 * ((-20 + 273) ** 4 + (-30 + 273) ** 4) / 2
                                * (0.34 - 0.14 * math.sqrt(et_es(dewn))) * (1.35 * 1 - 0.35)))
    return out


def wrap(row, indent=6, width=120):
    """A table row broken after commas to fit the line width, continued one column in."""
    pieces = row.split(', ')
    tokens = [p + ',' for p in pieces[:-1]] + [pieces[-1]]
    lines, line = [], ' ' * indent + tokens[0]
    for token in tokens[1:]:
        if len(line) + 1 + len(token) > width:
            lines.append(line)
            line = ' ' * (indent + 1) + token
        else:
            line += ' ' + token
    lines.append(line)
    return '\n'.join(lines)


if __name__ == '__main__':
    for name, rows in [('sunrise', table_sunrise()), ('meanAnomaly', table_mean_anomaly()),
                       ('sunPosition', table_sun_position()), ('elevation', table_elevation()),
                       ('evaporation', table_evaporation()), ('canopy', table_canopy()),
                       ('soilEstimates', table_soil_estimates()), ('infiltration', table_infiltration()),
                       ('hourlyTemperatures', table_hourly_temperatures()), ('sterility', table_sterility()),
                       ('hourlyWeather', table_wthr()), ('floodwater', table_dral()),
                       ('waterBalance', table_water_balance()), ('blast', table_blast())]:
        print('// ' + name)
        for r in rows:
            print(wrap(r + ','))
    print('// values quoted by other tests')
    for line in other_values():
        print('// ' + line)
