#ifndef KELVARI_TOOLS_ALMANAC_GEN_EARTH_ORBIT_H_
#define KELVARI_TOOLS_ALMANAC_GEN_EARTH_ORBIT_H_

#include <array>
#include <vector>

// The heliocentric orbit of the Earth-Moon barycentre, integrated
// numerically under the attraction of the Sun (with the relativistic
// correction), of the seven other planets (on their mean Keplerian orbits,
// which is all a perturbation needs) and the Sun's pull on the Earth and the
// Moon separately. A truncated series for the Earth loses every small
// perturbation it leaves out; the integration keeps all of them. Its six
// starting values at J2000.0 come from a least-squares fit to the VSOP87
// series over 1900..2100 (FitEarthOrbit), so that the integration takes the
// orbit's mean elements from the theory and its perturbations from the
// forces.
//
// Coordinates: AU and AU/day, the mean ecliptic and equinox of J2000.0; time
// in Julian Ephemeris Days (TT).
namespace kelvari::almanac_gen {

using Vec3 = std::array<double, 3>;

struct State {
  Vec3 r{}, v{};
};

// The Moon's geocentric position (AU, mean ecliptic of J2000.0) from the
// main terms of the ELP-2000/82 lunar theory as Meeus prints them; what the
// Earth's offset from the barycentre needs.
Vec3 MoonGeocentric(double jde);

// Mass of the Moon over that of the Earth and Moon together.
constexpr double kMoonFraction = 1.0 / (1.0 + 81.30056);

class EarthOrbit {
 public:
  // Integrates from `start` (the state at J2000.0) over [first_jde, last_jde].
  EarthOrbit(const State& start, double first_jde, double last_jde);
  // The orbit from the built-in starting values.
  static const EarthOrbit& Default();

  // Barycentre of the Earth and Moon, heliocentric.
  State Barycentre(double jde) const;
  // The Earth's heliocentric position.
  Vec3 Earth(double jde) const;

 private:
  double first_ = 0;
  std::vector<State> states_;  // every kStep days from first_
};

// The built-in starting state at J2000.0.
State DefaultStartState();

// Least-squares fit of the starting state to the truncated VSOP87 series of
// the Earth over 1900..2100; prints the iterations to stdout.
State FitEarthOrbit();

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_EARTH_ORBIT_H_
