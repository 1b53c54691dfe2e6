#ifndef KELVARI_TOOLS_ALMANAC_GEN_SUN_H_
#define KELVARI_TOOLS_ALMANAC_GEN_SUN_H_

// The Sun's apparent geocentric longitude, referred to the true equinox of
// date, from the VSOP87 theory of the Earth (the series of Bretagnon and
// Francou in the truncation that Meeus' "Astronomical Algorithms" prints,
// good to a few tenths of an arcsecond over these two centuries), the IAU
// 1980 nutation in longitude, and the aberration of light.
namespace kelvari::almanac_gen {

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
