#ifndef KELVARI_TOOLS_ALMANAC_GEN_SUN_H_
#define KELVARI_TOOLS_ALMANAC_GEN_SUN_H_

// The Sun's apparent geocentric longitude, referred to the true equinox of
// date: the Earth's heliocentric position from the integrated orbit of
// earth_orbit.h (its slow part taken from the VSOP87 theory of Bretagnon and
// Francou, in the truncation that Meeus' "Astronomical Algorithms" prints),
// the IAU 2006 precession, the IAU 1980 nutation in longitude, and the
// aberration of light. Good to about 0.05" (one second of time) over
// 1900..2100; the truncated series alone give about 0.15".
namespace kelvari::almanac_gen {

// Heliocentric ecliptic coordinates: longitude and latitude in radians,
// radius in AU.
struct Spherical {
  double lon, lat, r;
};

// The Earth's heliocentric coordinates from the truncated VSOP87D series,
// referred to the mean ecliptic and equinox of date (with the IAU 1976
// precession that the series were built with).
Spherical Vsop87Earth(double jde);

// Apparent longitude of the Sun in degrees (0..360) at Julian Ephemeris Day
// jde (Terrestrial Time).
double SunApparentLongitude(double jde);

// Nutation in longitude in arcseconds at jde.
double NutationInLongitude(double jde);

// The moment (Julian Ephemeris Day, TT) near `jde_guess` (within about two
// weeks) at which the Sun's apparent longitude is `degrees`.
double SunLongitudeMoment(double degrees, double jde_guess);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_SUN_H_
