#include "tools/almanac_gen/precession.h"

#include <cmath>

namespace kelvari::almanac_gen {
namespace {

constexpr double kArcsecond = 3.14159265358979323846 / 180.0 / 3600.0;

struct Angles {
  double eta, big_pi, p;  // radians
};

Angles AnglesAt(double jde) {
  const double t = (jde - 2451545.0) / 36525.0;
  return {(46.998973 * t - 0.0334926 * t * t - 0.00012559 * t * t * t) * kArcsecond,
          (629546.7936 - 867.95758 * t + 0.157992 * t * t) * kArcsecond,
          (5028.796195 * t + 1.1054348 * t * t + 0.00007964 * t * t * t) * kArcsecond};
}

// The rotation of the ecliptic about the node at longitude Pi by eta, then
// the advance p of the equinox along the new ecliptic.
Vec3 Rotate(const Vec3& v, const Angles& a, bool forward) {
  auto rz = [](const Vec3& u, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return Vec3{c * u[0] + s * u[1], -s * u[0] + c * u[1], u[2]};
  };
  auto rx = [](const Vec3& u, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return Vec3{u[0], c * u[1] + s * u[2], -s * u[1] + c * u[2]};
  };
  // Frame rotations: longitudes from the node, tilt by eta, then longitudes
  // from the equinox of date (Pi + p behind the node).
  if (forward) return rz(rx(rz(v, a.big_pi), a.eta), -(a.big_pi + a.p));
  return rz(rx(rz(v, a.big_pi + a.p), -a.eta), -a.big_pi);
}

}  // namespace

Vec3 J2000ToDate(const Vec3& v, double jde) { return Rotate(v, AnglesAt(jde), true); }

Vec3 DateToJ2000(const Vec3& v, double jde) { return Rotate(v, AnglesAt(jde), false); }

}  // namespace kelvari::almanac_gen
