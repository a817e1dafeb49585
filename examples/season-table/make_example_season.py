#!/usr/bin/env python3
"""Generates examples/season-table/example-season.csv: one year of EXAMPLE
daily weather for a temperate rice site at 45 N (a plausible climate, not
observations), the input of qelm-example-season. It is not a weather workbook
for the window (its comment lines are no sheet rows); the window's example
weather is examples/example-weather.xlsx.

Run once; the CSV is kept in the repository so that runs are reproducible.
Only the standard library is used, with a fixed seed.
"""
import math
import random
from pathlib import Path

LATITUDE = 45.0
SEED = 20260501
OUT = Path(__file__).with_name("example-season.csv")


def extraterrestrial_radiation(doy, latitude):
    """Daily extraterrestrial radiation (MJ/m2) from the usual solar geometry."""
    phi = math.radians(latitude)
    dr = 1 + 0.033 * math.cos(2 * math.pi * doy / 365)
    delta = 0.409 * math.sin(2 * math.pi * doy / 365 - 1.39)
    ws = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(delta))))
    return 24 * 60 / math.pi * 0.082 * dr * (
        ws * math.sin(phi) * math.sin(delta) + math.cos(phi) * math.cos(delta) * math.sin(ws))


def main():
    rng = random.Random(SEED)
    anomaly = 0.0
    rows = []
    for doy in range(1, 366):
        season = math.cos(2 * math.pi * (doy - 203) / 365)  # 1 in late July
        tmean = 13.5 + 12.0 * season
        # Wet days are more frequent in spring and autumn than in summer.
        p_wet = 0.26 - 0.08 * season + 0.05 * math.cos(4 * math.pi * (doy - 120) / 365)
        wet = rng.random() < p_wet
        rain = round(rng.expovariate(1 / 9.0), 1) if wet else 0.0
        anomaly = 0.75 * anomaly + rng.gauss(0, 1.6)
        drange = (9.5 + 2.5 * season) * (0.55 if wet else 1.0) + rng.gauss(0, 1.0)
        drange = max(2.0, drange)
        tmax = tmean + anomaly + drange / 2
        tmin = tmean + anomaly - drange / 2
        ra = extraterrestrial_radiation(doy, LATITUDE)
        sunshine = rng.uniform(0.05, 0.4) if wet else rng.uniform(0.55, 0.95)
        rad = ra * (0.25 + 0.5 * sunshine)
        rhmax = min(100.0, (97.0 if wet else 90.0) + rng.gauss(0, 3))
        rhmin = max(15.0, min(rhmax - 10, (70.0 if wet else 48.0 - 8 * season) + rng.gauss(0, 7)))
        rows.append((doy, rain, tmax, tmin, rad, rhmax, rhmin))

    with OUT.open("w", newline="\n") as f:
        f.write("# Input of qelm-example-season, not a weather file for the window (use examples/example-weather.xlsx).\n")
        f.write("# EXAMPLE weather by examples/season-table/make_example_season.py (seed %d), not observed data.\n" % SEED)
        f.write("DOY,Rain(mm),Tmax(°C),Tmin(°C),Rad (MJ/m2),RHmax (%),RHmin (%)\n")
        for doy, rain, tmax, tmin, rad, rhmax, rhmin in rows:
            f.write(f"{doy},{rain:.1f},{tmax:.1f},{tmin:.1f},{rad:.2f},{rhmax:.0f},{rhmin:.0f}\n")


if __name__ == "__main__":
    main()
