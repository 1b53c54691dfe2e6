#!/usr/bin/python3
"""Fits the constants of fitted_constants.cpp to a reference ephemeris.

Development only (the build and the tests never run it). Needs Debian's
python3-erfa and python3-numpy and a built generator:

    tools/almanac_gen/fit_to_reference.py BUILD_DIR [orbits|corrections|all]

It writes tools/almanac_gen/fitted_constants.cpp and rebuilds the generator
after each stage; then run the generator and check_with_ephem.py as the
README says, and commit the constants with the files they produce.

The reference is ERFA, the open implementation of the IAU's SOFA routines:

- the Earth: eraEpv00, the Earth's heliocentric position from a series fitted
  to the JPL ephemeris DE405 (rms 3.7 km, max 11.2 km, over 1900..2100);
- the other planets: eraPlan94 (Simon et al. 1994, a few arcseconds for the
  inner planets and some 30" for the outer ones, which is all their pull on
  the Earth needs);
- the Sun's longitude of date: eraEcm06 (IAU 2006 precession with the frame
  bias), eraNut06a (IAU 2000A nutation), eraAb (aberration) after the light
  time.

Stage "orbits" fits the starting state of the integrated solar system to
these positions; stage "corrections" fits what the integrated Earth still
lacks in longitude (a parabola and the yearly terms) and the correction of
the IAU 1980 nutation to IAU 2000A. Both stages fit the even years of
1900..2100 only; the odd years, and a second split by alternate 25-year
blocks, show what the fit does on days it has not seen.
"""
import math
import os
import re
import subprocess
import sys
import tempfile
import warnings

import erfa
import numpy as np

warnings.filterwarnings('ignore', message='.*dubious year')  # epv00/plan94 near 1900 and 2100

HERE = os.path.dirname(os.path.abspath(__file__))
CONSTANTS = os.path.join(HERE, 'fitted_constants.cpp')
ARCSEC = math.pi / 180 / 3600
MAS = 1000 / ARCSEC  # milliarcseconds per radian
AU_KM = 149597870.7
LIGHT_AU_PER_DAY = 173.1446326846693
FIRST_JDE, LAST_JDE = 2415020.5, 2488069.5  # 1900-01-01 .. 2101-01-01
BODY_NAMES = ['Mercury', 'Venus', 'Earth-Moon', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune']
# eraPlan94's planet numbers for the bodies of solar_system.h other than the
# Earth-Moon, and its rms position errors (km, against DE200 over 1960-2025)
# as the weights of the fit.
PLAN94 = {0: (1, 334), 1: (2, 1060), 3: (4, 7690), 4: (5, 71700), 5: (6, 199000),
          6: (7, 564000), 7: (8, 158000)}
EARTH_SIGMA_KM = 1.5
ORBIT_ITERATIONS = 4


def rx(angle):
    c, s = math.cos(angle), math.sin(angle)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])


# ICRS axes to the mean ecliptic and equinox of J2000.0 of the IAU 2006
# theory: the frame bias, then the obliquity 84381.406".
BIAS = erfa.bp06(2451545.0, 0.0)[0]
ECLIPTIC = rx(84381.406 * ARCSEC)
ICRS_TO_ECLIPTIC = ECLIPTIC @ BIAS


def years_of(jde):
    return np.floor(2000 + (jde - 2451544.5) / 365.25).astype(int)


def training(jde):
    return years_of(jde) % 2 == 0


# --- Stage 1: the starting state of the integrated solar system ------------

def write_targets(path):
    jde = np.arange(FIRST_JDE, LAST_JDE, 4.0)
    jde = jde[training(jde)]
    rows = []
    pvh, _ = erfa.epv00(2400000.5, jde - 2400000.5)
    for j, p in zip(jde, pvh['p'] @ ICRS_TO_ECLIPTIC.T):
        rows.append((j, 2, *p, EARTH_SIGMA_KM / AU_KM))
    for body, (number, sigma_km) in PLAN94.items():
        # Plan94 is referred to the dynamical equator and equinox of J2000.0
        # already (no frame bias; 0.02" does not matter at its precision).
        pv = erfa.plan94(2400000.5, jde - 2400000.5, number)
        for j, p in zip(jde, pv['p'] @ ECLIPTIC.T):
            rows.append((j, body, *p, sigma_km / AU_KM))
    with open(path, 'w') as f:
        for r in rows:
            f.write('%.1f %d %.15e %.15e %.15e %.6e\n' % r)


def fit_orbits(generator, work):
    targets = os.path.join(work, 'targets.txt')
    write_targets(targets)
    out = subprocess.run([generator, '--fit-orbits', targets, str(ORBIT_ITERATIONS)], check=True,
                         capture_output=True, text=True).stdout
    print('Orbit fit, rms residuals in arcsec (' + ', '.join(BODY_NAMES) + '):')
    state = {}
    for line in out.splitlines():
        if line.startswith('state '):
            f = line.split()
            state[int(f[1])] = [float(x) for x in f[2:]]
        else:
            print('  ' + line)
    return [state[b] for b in range(len(BODY_NAMES))]


# --- Stage 2: the corrections in longitude ---------------------------------

def reference_parts(jde):
    """The Sun's geometric longitude on the mean ecliptic and equinox of date,
    the aberration (with the light time) and the nutation in longitude, in
    radians, from ERFA."""
    d1, d2 = 2400000.5, jde - 2400000.5
    pvh, pvb = erfa.epv00(d1, d2)
    sun = -pvh['p']
    ecm = erfa.ecm06(d1, d2)
    g = np.einsum('nij,nj->ni', ecm, sun)
    geometric = np.arctan2(g[:, 1], g[:, 0])
    # The Sun where it was one light time ago, displaced by the aberration
    # of the Earth's barycentric velocity.
    tau = np.linalg.norm(sun, axis=1) / LIGHT_AU_PER_DAY
    p = sun - tau[:, None] * (pvb['v'] - pvh['v'])
    dist = np.linalg.norm(p, axis=1)
    v = pvb['v'] / LIGHT_AU_PER_DAY
    apparent = erfa.ab(p / dist[:, None], v, dist, np.sqrt(1 - (v * v).sum(1)))
    a = np.einsum('nij,nj->ni', ecm, apparent)
    aberration = wrap(np.arctan2(a[:, 1], a[:, 0]) - geometric)
    dpsi, _ = erfa.nut06a(d1, d2)
    return geometric, aberration, dpsi


def wrap(x):
    return np.remainder(x + math.pi, 2 * math.pi) - math.pi


# Angular rates in radians per Julian century.
YEAR = 2 * math.pi * 36525 / 365.259636  # the anomalistic year
DELAUNAY = {'D': 445267.111480, 'M': 35999.050340, 'Mp': 477198.867398, 'F': 483202.017538,
            'Om': -1934.136261}


def rate(**multiples):
    return sum(k * DELAUNAY[name] for name, k in multiples.items()) * math.pi / 180


# The terms of the corrections: (power of t, angular rate). The longitude:
# a parabola, and the yearly and half-yearly terms with amplitudes that may
# drift linearly (the perihelion and the eccentricity change by rates the
# integration gets slightly wrong). The nutation: a straight line, the five
# largest terms of the IAU 1980 series in both phases, and the drift of the
# three largest.
LONGITUDE_TERMS = [(0, 0.0), (1, 0.0), (2, 0.0)] + [(p, w) for w in (YEAR, 2 * YEAR) for p in (0, 1)]
NUTATION_ARGUMENTS = [rate(Om=1), rate(D=-2, F=2, Om=2), rate(F=2, Om=2), rate(Om=2), rate(M=1)]
NUTATION_TERMS = [(0, 0.0), (1, 0.0)] + [(0, w) for w in NUTATION_ARGUMENTS] + \
                 [(1, w) for w in NUTATION_ARGUMENTS[:3]]


def design(terms, jde):
    t = (jde - 2451545.0) / 36525
    cols, layout = [], []
    for power, omega in terms:
        cols.append(t ** power * np.cos(omega * t))
        layout.append((power, omega, 'c'))
        if omega != 0:
            cols.append(t ** power * np.sin(omega * t))
            layout.append((power, omega, 's'))
    return np.stack(cols, 1), layout


def fit_terms(terms, jde, y, label):
    a, layout = design(terms, jde)
    train = training(jde)
    blocks = years_of(jde) // 25 % 2 == 0
    coefficients, *_ = np.linalg.lstsq(a[train], y[train], rcond=None)
    residual = y - a @ coefficients
    block_fit, *_ = np.linalg.lstsq(a[blocks], y[blocks], rcond=None)
    block_residual = (y - a @ block_fit)[~blocks]
    print(f'{label}, mas: before rms {rms(y):.2f} max {abs(y).max() * MAS:.2f}; after, fitted (even) years '
          f'rms {rms(residual[train]):.2f}, other (odd) years rms {rms(residual[~train]):.2f} max '
          f'{abs(residual[~train]).max() * MAS:.2f}; fitted on alternate 25-year blocks, the others rms '
          f'{rms(block_residual):.2f} max {abs(block_residual).max() * MAS:.2f}')
    out = {}
    for (power, omega, kind), value in zip(layout, coefficients):
        out.setdefault((power, omega), {'c': 0.0, 's': 0.0})[kind] = value
    return [(p, w, v['c'], v['s']) for (p, w), v in out.items()]


def rms(x):
    return math.sqrt(np.mean(np.square(x))) * MAS


def fit_corrections(generator, work):
    parts_path = os.path.join(work, 'sun_parts.txt')
    subprocess.run([generator, '--sun-parts', parts_path], check=True)
    parts = np.loadtxt(parts_path)
    jde, orbit, _, aberration, nutation = parts[:, 0], parts[:, 1], parts[:, 2], parts[:, 3], parts[:, 4]
    ref_geometric, ref_aberration, ref_nutation = reference_parts(jde)
    d = ref_aberration - aberration
    print(f'Aberration against the reference, mas: mean {d.mean() * MAS:.3f} max {abs(d).max() * MAS:.3f}')
    longitude = fit_terms(LONGITUDE_TERMS, jde, wrap(ref_geometric - orbit), 'Geometric longitude')
    nutation_terms = fit_terms(NUTATION_TERMS, jde, ref_nutation - nutation, 'Nutation in longitude')
    return longitude, nutation_terms


# --- fitted_constants.cpp ---------------------------------------------------

def read_constants():
    text = open(CONSTANTS).read()
    number = r'([-+0-9.eE]+)'
    states = re.findall(r'State\{\{%s, %s, %s\},\s*\{%s, %s, %s\}\}' % ((number,) * 6), text)
    def terms(name):
        block = re.search(r'%s\[\] = \{(.*?)\n\};' % name, text, re.S).group(1)
        return [(int(p), float(w), float(c), float(s)) for p, w, c, s in
                re.findall(r'\{(\d+), %s, %s, %s\}' % ((number,) * 3), block)]
    return [[float(x) for x in s] for s in states], terms('kLongitude'), terms('kNutation')


def write_constants(states, longitude, nutation):
    def terms(rows):
        return ''.join('    {%d, %.10f, %.6e, %.6e},\n' % r for r in rows)
    bodies = ''.join('      State{{%.16e, %.16e, %.16e},\n            {%.16e, %.16e, %.16e}},  // %s\n'
                     % (*s, name) for s, name in zip(states, BODY_NAMES))
    text = f'''// Written by tools/almanac_gen/fit_to_reference.py from the ERFA reference
// ephemeris (eraEpv00 for the Earth, eraPlan94 for the other planets,
// eraEcm06, eraNut06a and eraAb for the Sun's longitude), fitted over the
// even years of 1900..2100. Do not edit: run the script again.
#include "tools/almanac_gen/fitted_constants.h"
#include "tools/almanac_gen/solar_system.h"

namespace kelvari::almanac_gen {{
namespace {{

// {{power, omega (rad per century), c, s}} in radians.
constexpr CorrectionTerm kLongitude[] = {{
{terms(longitude)}}};

constexpr CorrectionTerm kNutation[] = {{
{terms(nutation)}}};

}}  // namespace

std::span<const CorrectionTerm> LongitudeCorrection() {{ return kLongitude; }}
std::span<const CorrectionTerm> NutationCorrection() {{ return kNutation; }}

SystemState DefaultStartState() {{
  // Heliocentric positions (AU) and velocities (AU/day) at J2000.0 on the
  // mean ecliptic and equinox of J2000.0.
  return SystemState{{
{bodies}  }};
}}

}}  // namespace kelvari::almanac_gen
'''
    open(CONSTANTS, 'w').write(text)


def rebuild(build):
    subprocess.run(['cmake', '--build', build, '--target', 'kelvari-almanac-gen'], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    if len(sys.argv) < 2 or (len(sys.argv) > 2 and sys.argv[2] not in ('orbits', 'corrections', 'all')):
        sys.exit(__doc__)
    build = sys.argv[1]
    stage = sys.argv[2] if len(sys.argv) > 2 else 'all'
    generator = os.path.join(build, 'tools', 'almanac_gen', 'kelvari-almanac-gen')
    rebuild(build)
    with tempfile.TemporaryDirectory() as work:
        states, longitude, nutation = read_constants()
        if stage in ('orbits', 'all'):
            states = fit_orbits(generator, work)
            write_constants(states, longitude, nutation)
            rebuild(build)
        if stage in ('corrections', 'all'):
            longitude, nutation = fit_corrections(generator, work)
            write_constants(states, longitude, nutation)
            rebuild(build)


if __name__ == '__main__':
    main()
