#ifndef KELVARI_TOOLS_ALMANAC_GEN_SUN_H_
#define KELVARI_TOOLS_ALMANAC_GEN_SUN_H_

// The Sun's apparent geocentric longitude, referred to the true equinox and
// ecliptic of date: the Earth's heliocentric position from the integrated
// solar system of solar_system.h with the fitted correction of
// fitted_constants.h, the IAU 2006 precession, the aberration of light, and
// the IAU 1980 nutation in longitude with its fitted correction to IAU 2000A.
// Against the reference ephemeris it was fitted to, good to a few
// milliarcseconds (a tenth of a second of time) over 1900..2100.
namespace kelvari::almanac_gen {

// The parts of the Sun's apparent longitude at jde, in radians: the
// integrated orbit's geometric longitude on the mean ecliptic and equinox of
// date (not reduced to 0..2 pi) and its fitted correction, the aberration,
// the IAU 1980 nutation in longitude and its fitted correction.
struct SunLongitudeParts {
  double orbit = 0, orbit_correction = 0, aberration = 0, nutation = 0, nutation_correction = 0;
};
SunLongitudeParts SunLongitudeAt(double jde);

// Apparent longitude of the Sun in degrees (0..360) at Julian Ephemeris Day
// jde (Terrestrial Time).
double SunApparentLongitude(double jde);

// The IAU 1980 nutation in longitude in arcseconds at jde (its 63 largest
// terms, as Meeus prints them).
double NutationInLongitude(double jde);

// The moment (Julian Ephemeris Day, TT) near `jde_guess` (within about two
// weeks) at which the Sun's apparent longitude is `degrees`.
double SunLongitudeMoment(double degrees, double jde_guess);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_SUN_H_
