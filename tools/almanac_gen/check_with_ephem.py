#!/usr/bin/python3
"""Checks the generator's moments against independent implementations.

Development only (not used by the build or the tests). Needs Debian's
python3-ephem; python3-erfa adds a second, more precise check of the Sun.

    kelvari-almanac-gen OUTDIR --moments OUTDIR/moments.txt
    tools/almanac_gen/check_with_ephem.py OUTDIR/moments.txt [OUTDIR/year_codes_computed.inc]

Every moment is compared in Terrestrial Time, so that the comparison measures
the two theories of the Sun and the Moon and not the two guesses of the
future Earth rotation (PyEphem extrapolates Delta T its own way). The minute
statistics then turn the reference moment into UTC+8 with the generator's
Delta T, which is the minute the table would hold if its theory were exact.
"""
import math
import sys
import warnings

import ephem

try:
    import erfa
    import numpy as np
except ImportError:  # the PyEphem comparison alone
    erfa = None

warnings.filterwarnings('ignore', message='.*outside')  # epv00 near 2100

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
    near_midnight = []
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
        if min(mine % 1440, 1440 - mine % 1440) <= 1:
            near_midnight.append((cst, i, e, mine // 1440 != ref // 1440))
    print(f'Solar terms 1915-2100 against {label} (reference minus generator, TT):')
    stats('time difference', errors)
    # The constants of the Sun were fitted on the even years: the odd ones
    # show the theory on moments the fit has not seen.
    stats('odd years only', [e for (y, *_), e in zip(terms, errors) if y % 2])
    n = len(terms)
    print(f'  minute in UTC+8: same {same} ({100*same/n:.2f}%), 1 off {off1}, 2 off {off2}, more {worse}')
    print('  terms within a minute of midnight UTC+8:' + ''.join(
        f'\n    {c} ({"principal, " if k % 2 == 0 else ""}reference {e:+.2f} s{", other day" if x else ""})'
        for c, k, e, x in near_midnight))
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


# --- The calendar of 2012..2100 rebuilt from PyEphem's Sun and Moon -------

OBSERVED_DT = [64.69, 64.85, 65.15, 65.46, 65.78, 66.07, 66.32, 66.60, 66.91, 67.28, 67.64,
               68.10, 68.59, 68.97, 69.22, 69.36, 69.36, 69.29, 69.20, 69.18, 69.14]


def generator_delta_t(y):
    """The generator's Delta T for dates after 2005 (what this check needs)."""
    if y >= 2025:
        return OBSERVED_DT[-1] + 32.5e-4 * (y - 2025) ** 2
    i = int(y) - 2005
    f = y - int(y)
    return OBSERVED_DT[i] + f * (OBSERVED_DT[i + 1] - OBSERVED_DT[i])


def cst_day(pyephem_date, delta_t):
    """Day number (from 1970-01-01) in UTC+8 of a PyEphem moment, its UT
    replaced by TT minus the given Delta T."""
    tt = float(pyephem_date) + DJD + ephem.delta_t(pyephem_date) / 86400
    year = 2000 + (tt - 2451544.5) / 365.2425
    return math.floor(tt - delta_t(year) / 86400 + 8 / 24 - 2440587.5)


def pyephem_calendar(delta_t):
    """Month starts (day numbers), numbers and leap flags, as the rules give
    them, from PyEphem's new moons and principal terms."""
    new_moons = []
    d = ephem.Date('2010/10/1')
    while d < ephem.Date('2102/3/1'):
        d = ephem.next_new_moon(d)
        new_moons.append(cst_day(d, delta_t))
        d = ephem.Date(d + 1)
    principal = []  # (day, longitude)
    solstices = {}
    for year in range(2010, 2102):
        for k in range(12):
            lon = (270 + 30 * k) % 360
            index = 24 if k == 0 else 2 * k  # place in the year block
            guess = ephem.Date(f'{year}/1/5') + (index - 1) * 365.2422 / 24
            t = float(guess)
            for _ in range(6):
                s = ephem.Sun(ephem.Date(t))
                app = ephem.Ecliptic(ephem.Equatorial(s.g_ra, s.g_dec, epoch=ephem.Date(t)), epoch=ephem.Date(t))
                t += wrap(lon - math.degrees(float(app.lon))) * 365.2422 / 360
            principal.append((cst_day(ephem.Date(t), delta_t), lon))
            if lon == 270:
                solstices[year] = principal[-1][0]

    def month_eleven(y):
        return max(i for i, n in enumerate(new_moons) if n <= solstices[y])

    months = []
    for y in range(2011, 2101 + 1):
        a, b = month_eleven(y - 1), month_eleven(y)
        leap_at = 0
        if b - a == 13:
            for i in range(1, 13):
                if not any(new_moons[a + i] <= day < new_moons[a + i + 1] for day, _ in principal):
                    leap_at = i
                    break
        number = 11
        for i in range(b - a):
            leap = i > 0 and i == leap_at
            if i > 0 and not leap:
                number = number % 12 + 1
            months.append((new_moons[a + i], number, leap))
    return months


def generator_calendar(include_path):
    """Month starts, numbers and leap flags of the committed year codes."""
    codes = [line.split('"')[1] for line in open(include_path) if line.startswith('"')]
    months = []
    for n, code in enumerate(codes):
        year = 2012 + n
        leap_month, bits, leap_len, offset = int(code[0:2]), int(code[2:6]), int(code[6]), int(code[7:9])
        day = (ephem.Date(f'{year}/1/1') + DJD - 2440587.5) + offset
        day = round(day)
        for m in range(1, 13):
            months.append((day, m, False))
            day += 30 if bits & (1 << (12 - m)) else 29
            if m == leap_month:
                months.append((day, m, True))
                day += 30 if leap_len == 2 else 29
    return months


def check_calendar(include_path):
    mine = generator_calendar(include_path)
    first = mine[0][0]
    for label, delta_t in (("the generator's Delta T", generator_delta_t),
                           ("PyEphem's own Delta T", None)):
        if delta_t is None:
            delta_t = _pyephem_dt
        ref = [m for m in pyephem_calendar(delta_t) if m[0] >= first][:len(mine)]
        differ = [(a, b) for a, b in zip(mine, ref) if a != b]
        print(f'Lunar months 2012-2100 rebuilt from PyEphem with {label}: '
              f'{len(mine) - len(differ)} of {len(mine)} months agree')
        for a, b in differ[:10]:
            print('   generator', day_text(a[0]), a[1], 'leap' if a[2] else '',
                  '/ PyEphem', day_text(b[0]), b[1], 'leap' if b[2] else '')


def _pyephem_dt(y):
    return ephem.delta_t(ephem.Date((y - 2000) * 365.2425 + 36524.5 - 0.5))


def day_text(day):
    return str(ephem.Date(day + 2440587.5 - DJD)).split()[0]


def main():
    terms, moons = read_moments(sys.argv[1])
    check_terms(terms, pyephem_sun_longitude, 'PyEphem')
    if erfa is not None:
        check_terms(terms, erfa_sun_longitude, 'ERFA (epv00, IAU 2006/2000A)')
    check_new_moons(moons)
    if len(sys.argv) > 2:
        check_calendar(sys.argv[2])


if __name__ == '__main__':
    main()
