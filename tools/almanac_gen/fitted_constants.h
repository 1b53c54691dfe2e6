#ifndef KELVARI_TOOLS_ALMANAC_GEN_FITTED_CONSTANTS_H_
#define KELVARI_TOOLS_ALMANAC_GEN_FITTED_CONSTANTS_H_

#include <cmath>
#include <span>

// The numbers of the Sun's theory that come from a fit to a precise
// reference ephemeris rather than from first principles (written by
// fit_to_reference.py into fitted_constants.cpp, together with the starting
// state of solar_system.h).
namespace kelvari::almanac_gen {

// One term of a correction, in radians: t^power (c cos(omega t) + s sin(omega t)),
// t in Julian centuries of TT from J2000.0, omega in radians per century (0 for
// a term of a polynomial, which is then c t^power).
struct CorrectionTerm {
  int power;
  double omega, c, s;
};

// What the integrated Earth's geometric longitude lacks: a slow part (the
// asteroids and whatever else the integration leaves out) and yearly and
// half-yearly terms whose amplitudes drift, as they do when the secular
// motion of the perihelion or the change of the eccentricity comes out
// slightly wrong.
std::span<const CorrectionTerm> LongitudeCorrection();

// What the IAU 1980 nutation in longitude lacks against the IAU 2000A model.
std::span<const CorrectionTerm> NutationCorrection();

// The sum of a correction's terms at jde (TT), in radians.
inline double CorrectionAt(std::span<const CorrectionTerm> terms, double jde) {
  const double t = (jde - 2451545.0) / 36525.0;
  double sum = 0;
  for (const CorrectionTerm& k : terms) {
    const double a = k.omega * t;
    sum += std::pow(t, k.power) * (k.c * std::cos(a) + k.s * std::sin(a));
  }
  return sum;
}

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_FITTED_CONSTANTS_H_
