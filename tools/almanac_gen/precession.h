#ifndef KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_
#define KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_

#include "tools/almanac_gen/vec3.h"

// Precession of the ecliptic and the equinox between the mean ecliptic of
// J2000.0 and the mean ecliptic of date by the IAU 2006 angles (Capitaine et
// al. 2003) pi_A, Pi_A and p_A. The J2000.0 frame is the one of the IAU 2006
// theory: the mean equator and equinox of J2000.0 (off the ICRS axes by the
// frame bias of 0.0146" in right ascension) turned by the obliquity
// 84381.406".
namespace kelvari::almanac_gen {

// Rectangular coordinates on the mean ecliptic of J2000.0 to the mean
// ecliptic and equinox of date, and back.
Vec3 J2000ToDate(const Vec3& v, double jde);
Vec3 DateToJ2000(const Vec3& v, double jde);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_PRECESSION_H_
