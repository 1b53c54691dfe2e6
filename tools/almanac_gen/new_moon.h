#ifndef KELVARI_TOOLS_ALMANAC_GEN_NEW_MOON_H_
#define KELVARI_TOOLS_ALMANAC_GEN_NEW_MOON_H_

// Moments of the new moons by Meeus' method ("Astronomical Algorithms",
// chapter 49): the mean lunation plus the periodic terms in the anomalies of
// the Sun and the Moon, the Moon's argument of latitude and node, and the
// fourteen planetary arguments. Its results stay within a few seconds of the
// full lunar theory ELP-2000/82 over these centuries.
namespace kelvari::almanac_gen {

// Lunation number k counts new moons from the one of 6 January 2000 (k = 0).
// Returns the Julian Ephemeris Day (TT) of the true new moon k.
double NewMoonJde(int k);

// The lunation number of the first new moon on or after jde (approximately:
// callers step from it).
int LunationNear(double jde);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_NEW_MOON_H_
