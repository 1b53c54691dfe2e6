#ifndef KELVARI_TOOLS_ALMANAC_GEN_FIT_SUPPORT_H_
#define KELVARI_TOOLS_ALMANAC_GEN_FIT_SUPPORT_H_

// The generator's side of fit_to_reference.py, which fits the constants of
// fitted_constants.cpp to a reference ephemeris (development only).
namespace kelvari::almanac_gen {

// kelvari-almanac-gen --fit-orbits TARGETS ITERATIONS: reads reference
// positions, one a line "jde body x y z sigma" (body 0..7 in the order of
// solar_system.h; heliocentric, AU, mean ecliptic and equinox of J2000.0;
// for body 2 the Earth), fits the starting state to them from the built-in
// one and prints it, one body a line "state BODY x y z vx vy vz". Returns
// the exit status.
int RunOrbitFit(const char* targets_path, int iterations);

// kelvari-almanac-gen --sun-parts FILE: writes the parts of the Sun's
// apparent longitude (sun.h) for every day from 1900-01-01 to 2100-12-31,
// one a line "jde orbit orbit_correction aberration nutation
// nutation_correction" in radians. Returns the exit status.
int WriteSunParts(const char* path);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_FIT_SUPPORT_H_
