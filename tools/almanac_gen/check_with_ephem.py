#!/usr/bin/python3
"""Checks the generator's moments against independent implementations.

Development only (not used by the build or the tests). Needs Debian's
python3-ephem; python3-erfa adds a second, more precise check of the Sun.

    kelvari-almanac-gen OUTDIR --moments OUTDIR/moments.txt
    tools/almanac_gen/check_with_ephem.py OUTDIR/moments.txt

Every moment is compared in Terrestrial Time, so that the comparison measures
the two theories of the Sun and the Moon and not the two guesses of the
future Earth rotation (PyEphem extrapolates Delta T its own way). The minute
statistics then turn the reference moment into UTC+8 with the generator's
Delta T, which is the minute the table would hold if its theory were exact.
"""
import math
import sys

import ephem

try:
    import erfa
    import numpy as np
except ImportError:  # the PyEphem comparison alone
    erfa = None

DJD = 2415020.0  # PyEphem's dates count days from 1899-12-31 12:00
ARCSEC = math.pi / 180 / 3600


def read_moments(path):
    terms, moons = [], []
    for line in open(path):
        if line.startswith('#'):
            continue
        kind, a, b, jde, dt, cst = line.split()
        row = (int(a), int(b), float(jde), float(dt), cst)
        (terms if kind == 'T' else moons).append(row)
    return terms, moons


def pyephem_date_of_tt(jde):
    """PyEphem works in UT: find its date whose own Delta T gives this TT."""
    d = jde - DJD
    for _ in range(3):
        d = jde - DJD - ephem.delta_t(ephem.Date(d)) / 86400.0
    return ephem.Date(d)


def pyephem_sun_longitude(jde):
    d = pyephem_date_of_tt(jde)
    sun = ephem.Sun(d)
    apparent = ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d)
    return math.degrees(float(ephem.Ecliptic(apparent, epoch=d).lon))


def erfa_sun_longitude(jde):
    """Apparent longitude of date: SOFA/ERFA Earth ephemeris (epv00), light
    time, aberration (ab), IAU 2006/2000A precession-nutation."""
    d1, d2 = 2400000.5, jde - 2400000.5
    pvh, pvb = erfa.epv00(d1, d2)
    ph, vh = pvh[0], pvh[1]
    vb = pvb[1]
    p = -np.array(ph)
    dist = np.linalg.norm(p)
    tau = dist * 0.0057755183
    p = p - tau * (np.array(vb) - np.array(vh))  # the Sun one light time earlier
    dist = np.linalg.norm(p)
    v = np.array(vb) * 0.0057755183  # AU/day in units of c
    bm1 = math.sqrt(1 - v.dot(v))
    pa = erfa.ab(p / dist, v, dist, bm1)
    x, y, z = erfa.pnm06a(d1, d2) @ pa
    _, deps = erfa.nut06a(d1, d2)
    eps = erfa.obl06(d1, d2) + deps
    ye = y * math.cos(eps) + z * math.sin(eps)
    return math.degrees(math.atan2(ye, x)) % 360


def wrap(x):
    return (x + 180) % 360 - 180


def cst_minute(jde, dt_s):
    """Minute count (UTC+8) in which a TT moment falls, with the given Delta T."""
    return math.floor((jde - dt_s / 86400 + 8 / 24 - 2440587.5) * 1440 + 1e-9)


def stats(name, errors_s):
    a = [abs(e) for e in errors_s]
    a.sort()
    n = len(a)
    print(f'  {name}: n={n} mean |d|={sum(a)/n:.2f} s, rms={math.sqrt(sum(x*x for x in a)/n):.2f} s, '
          f'95%={a[int(0.95*n)]:.2f} s, max={a[-1]:.2f} s')


def check_terms(terms, lon_of, label):
    errors = []
    same = off1 = off2 = worse = 0
    rate = 360 / 365.2422 / 86400  # degrees per second, near enough for a correction
    for y, i, jde, dt, cst in terms:
        target = (270 + 15 * i) % 360
        e = 0.0
        for _ in range(2):  # two secant steps: the reference's own moment
            e += wrap(target - lon_of(jde + e / 86400)) / rate
        errors.append(e)
        mine = cst_minute(jde, dt)
        ref = cst_minute(jde + e / 86400, dt)
        d = abs(mine - ref)
        same += d == 0
        off1 += d == 1
        off2 += d == 2
        worse += d > 2
    print(f'Solar terms 1915-2100 against {label} (reference minus generator, TT):')
    stats('time difference', errors)
    n = len(terms)
    print(f'  minute in UTC+8: same {same} ({100*same/n:.2f}%), 1 off {off1}, 2 off {off2}, more {worse}')
    return errors


def check_new_moons(moons):
    errors = []
    day_differs = []
    for k, _, jde, dt, cst in moons:
        d = pyephem_date_of_tt(jde - 2)
        nm = ephem.next_new_moon(d)
        ref_tt = float(nm) + DJD + ephem.delta_t(nm) / 86400
        e = (ref_tt - jde) * 86400
        errors.append(e)
        # Day of the new moon in UTC+8 with the generator's Delta T.
        mine = math.floor(jde - dt / 86400 + 8 / 24 - 2440587.5)
        ref = math.floor(ref_tt - dt / 86400 + 8 / 24 - 2440587.5)
        if mine != ref:
            day_differs.append((cst, e))
    print('New moons 1912-2101 against PyEphem (reference minus generator, TT):')
    stats('time difference', errors)
    print(f'  new moons whose UTC+8 day differs: {len(day_differs)}',
          ''.join(f'\n    {c} (PyEphem {e:+.1f} s)' for c, e in day_differs))


def main():
    terms, moons = read_moments(sys.argv[1])
    check_terms(terms, pyephem_sun_longitude, 'PyEphem')
    if erfa is not None:
        check_terms(terms, erfa_sun_longitude, 'ERFA (epv00, IAU 2006/2000A)')
    check_new_moons(moons)


if __name__ == '__main__':
    main()
