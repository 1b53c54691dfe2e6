#ifndef KELVARI_TOOLS_ALMANAC_GEN_SOLAR_SYSTEM_H_
#define KELVARI_TOOLS_ALMANAC_GEN_SOLAR_SYSTEM_H_

#include <array>
#include <vector>

#include "tools/almanac_gen/vec3.h"

// The Sun and the eight planets (the Earth and the Moon as their
// barycentre), integrated numerically under their mutual attraction, with
// the Sun's relativistic correction and the Sun's pull on the Earth and on
// the Moon apart. Each planet perturbs the Earth where it really is, with its
// own perturbations by the others: a planet on a mean Keplerian orbit is
// wrong by up to a few hundred arcseconds, which moves the Sun's longitude by
// tens of milliarcseconds (a second of time).
//
// The starting values at J2000.0 (DefaultStartState) are fitted to a precise
// reference ephemeris over 1900..2100 by fit_to_reference.py.
//
// Coordinates: heliocentric, AU and AU/day, the mean ecliptic and equinox of
// J2000.0; time in Julian Ephemeris Days (TT).
namespace kelvari::almanac_gen {

struct State {
  Vec3 r{}, v{};
};

enum Body { kMercury, kVenus, kEarthMoon, kMars, kJupiter, kSaturn, kUranus, kNeptune, kBodyCount };
using SystemState = std::array<State, kBodyCount>;

class SolarSystem {
 public:
  // Integrates from `start` (the state at J2000.0) over at least
  // [first_jde, last_jde].
  SolarSystem(const SystemState& start, double first_jde, double last_jde);
  // The system from the built-in starting values over 1899-12..2102-03.
  static const SolarSystem& Default();

  // Heliocentric state of a body; the times must lie in the integrated span.
  State Heliocentric(Body body, double jde) const;
  // The Earth's heliocentric position.
  Vec3 Earth(double jde) const;

 private:
  double first_ = 0;
  std::vector<SystemState> states_;  // every kStep days from first_
};

// The fitted starting state at J2000.0 (fitted_constants.cpp).
SystemState DefaultStartState();

// A reference position of a body for the fit: heliocentric, AU, mean
// ecliptic and equinox of J2000.0 (for the Earth-Moon body, the Earth's
// position), with its uncertainty in AU.
struct OrbitTarget {
  double jde = 0;
  Body body = kEarthMoon;
  Vec3 position{};
  double sigma = 1;
};

// Least-squares fit of the starting state to the targets, from `start`, in
// `iterations` Gauss-Newton steps. Each body's six values are fitted to its
// own targets; its pull on the others enters through the next step. Prints
// the residuals of every step to stdout.
SystemState FitStartState(const std::vector<OrbitTarget>& targets, const SystemState& start,
                          int iterations);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_SOLAR_SYSTEM_H_
