#ifndef KELVARI_TOOLS_ALMANAC_GEN_MOON_H_
#define KELVARI_TOOLS_ALMANAC_GEN_MOON_H_

#include "tools/almanac_gen/vec3.h"

// Where the Moon is relative to the Earth, as far as the Earth's own motion
// needs it: the Earth sits off the Earth-Moon barycentre by 1/82 of the
// Moon's distance, about 4700 km, which is 6" of the Sun's longitude.
namespace kelvari::almanac_gen {

// Mass of the Moon over that of the Earth and Moon together.
constexpr double kMoonFraction = 1.0 / (1.0 + 81.30056);

// The Moon's geocentric position (AU, mean ecliptic and equinox of J2000.0)
// at jde (TT) from the main terms of the ELP-2000/82 lunar theory as Meeus
// prints them. Good to some 10" and 30 km, that is to 0.2 km in the Earth's
// offset from the barycentre.
Vec3 MoonGeocentric(double jde);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_MOON_H_
