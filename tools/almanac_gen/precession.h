#ifndef KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_
#define KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_

#include "tools/almanac_gen/earth_orbit.h"

// Precession of the ecliptic and the equinox between the mean ecliptic of
// J2000.0 and the mean ecliptic of date, by the angles pi_A, Pi_A and p_A.
namespace kelvari::almanac_gen {

enum class PrecessionModel {
  kIau1976,  // Lieske et al.: what VSOP87D's "of date" series were built with
  kIau2006,  // Capitaine et al. (P03): what the observations fit
};

// Rectangular coordinates on the mean ecliptic of J2000.0 to the mean
// ecliptic and equinox of date, and back.
Vec3 J2000ToDate(const Vec3& v, double jde, PrecessionModel model);
Vec3 DateToJ2000(const Vec3& v, double jde, PrecessionModel model);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_
