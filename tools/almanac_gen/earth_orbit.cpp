#include "tools/almanac_gen/earth_orbit.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "tools/almanac_gen/precession.h"
#include "tools/almanac_gen/sun.h"

namespace kelvari::almanac_gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kJ2000 = 2451545.0;
constexpr double kAuKm = 149597870.7;
// Heliocentric gravitational constant, AU^3/day^2 (Gauss' constant squared),
// and the speed of light in AU/day.
constexpr double kGmSun = 2.959122082855911e-4;
constexpr double kLightAuPerDay = 173.1446326846693;
// Mass of the Sun over that of the Earth and Moon together.
constexpr double kSunOverEarthMoon = 328900.56;
// Integration step in days.
constexpr double kStep = 0.5;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Scale(const Vec3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }

Vec3 FromSpherical(double lon, double lat, double r) {
  return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}

// Main periodic terms of the Moon's longitude and distance: multiples of
// D, M, M', F; longitude in 1e-6 degree, distance in 1e-3 km.
struct MoonLr {
  signed char d, m, mp, f;
  double l, r;
};
constexpr MoonLr kMoonLr[] = {
    {0, 0, 1, 0, 6288774, -20905355}, {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},   {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},     {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},     {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},     {2, -1, 0, 0, 45758, -204586},
    {0, 1, -1, 0, -40923, -129620},   {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},     {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},          {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},     {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},      {2, 1, -1, 0, -7888, 24208},
    {2, 1, 0, 0, -6766, 30824},       {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},       {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},       {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},       {0, 1, -2, 0, -2689, -7003},
};
struct MoonB {
  signed char d, m, mp, f;
  double b;
};
constexpr MoonB kMoonB[] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602}, {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},  {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},  {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},
    {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},
};

// Mean Keplerian elements of the planets on the ecliptic of J2000.0 (JPL,
// Standish): a (AU), e, I, L, longitude of perihelion, node (degrees), each
// with its rate per Julian century; and the Sun's mass over the planet's.
struct Planet {
  double a, e, i, l, peri, node;
  double da, de, di, dl, dperi, dnode;
  double sun_over_planet;
};
constexpr Planet kPlanets[] = {
    {0.38709927, 0.20563593, 7.00497902, 252.25032350, 77.45779628, 48.33076593, 0.00000037,
     0.00001906, -0.00594749, 149472.67411175, 0.16047689, -0.12534081, 6023600.0},
    {0.72333566, 0.00677672, 3.39467605, 181.97909950, 131.60246718, 76.67984255, 0.00000390,
     -0.00004107, -0.00078890, 58517.81538729, 0.00268329, -0.27769418, 408523.71},
    {1.52371034, 0.09339410, 1.84969142, -4.55343205, -23.94362959, 49.55953891, 0.00001847,
     0.00007882, -0.00813131, 19140.30268499, 0.44441088, -0.29257343, 3098708.0},
    {5.20288700, 0.04838624, 1.30439695, 34.39644051, 14.72847983, 100.47390909, -0.00011607,
     -0.00013253, -0.00183714, 3034.74612775, 0.21252668, 0.20469106, 1047.3486},
    {9.53667594, 0.05386179, 2.48599187, 49.95424423, 92.59887831, 113.66242448, -0.00125060,
     -0.00050991, 0.00193609, 1222.49362201, -0.41897216, -0.28867794, 3497.898},
    {19.18916464, 0.04725744, 0.77263783, 313.23810451, 170.95427630, 74.01692503, -0.00196176,
     -0.00004397, -0.00242939, 428.48202785, 0.40805281, 0.04240589, 22902.98},
    {30.06992276, 0.00859048, 1.77004347, -55.12002969, 44.96476227, 131.78422574, 0.00026291,
     0.00005105, 0.00035372, 218.45945325, -0.32241464, -0.00508664, 19412.24},
};

Vec3 PlanetPosition(const Planet& p, double jde) {
  const double t = (jde - kJ2000) / 36525.0;
  const double a = p.a + p.da * t, e = p.e + p.de * t;
  const double inc = (p.i + p.di * t) * kDegree;
  const double l = (p.l + p.dl * t) * kDegree;
  const double peri = (p.peri + p.dperi * t) * kDegree;
  const double node = (p.node + p.dnode * t) * kDegree;
  const double w = peri - node;
  const double m = std::remainder(l - peri, 2 * kPi);
  double ea = m + e * std::sin(m);
  for (int k = 0; k < 5; ++k) ea -= (ea - e * std::sin(ea) - m) / (1 - e * std::cos(ea));
  const double xp = a * (std::cos(ea) - e), yp = a * std::sqrt(1 - e * e) * std::sin(ea);
  const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(node), sn = std::sin(node);
  const double ci = std::cos(inc), si = std::sin(inc);
  return {(cw * cn - sw * sn * ci) * xp + (-sw * cn - cw * sn * ci) * yp,
          (cw * sn + sw * cn * ci) * xp + (-sw * sn + cw * cn * ci) * yp,
          sw * si * xp + cw * si * yp};
}

// Heliocentric acceleration of the Earth-Moon barycentre.
Vec3 Acceleration(double jde, const Vec3& r, const Vec3& v) {
  // The Sun pulls the Earth and the Moon each by its own distance.
  const Vec3 moon = MoonGeocentric(jde);
  const Vec3 re = Sub(r, Scale(moon, kMoonFraction));
  const Vec3 rm = Add(r, Scale(moon, 1 - kMoonFraction));
  const double gm = kGmSun * (1 + 1 / kSunOverEarthMoon);
  const double dre = Norm(re), drm = Norm(rm);
  Vec3 acc = Add(Scale(re, -gm * (1 - kMoonFraction) / (dre * dre * dre)),
                 Scale(rm, -gm * kMoonFraction / (drm * drm * drm)));
  // Relativity (Schwarzschild field of the Sun).
  const double dr = Norm(r);
  const double c2 = kLightAuPerDay * kLightAuPerDay;
  const double k = kGmSun / (c2 * dr * dr * dr);
  acc = Add(acc, Scale(r, k * (4 * kGmSun / dr - Dot(v, v))));
  acc = Add(acc, Scale(v, k * 4 * Dot(r, v)));
  // The planets, directly and through the Sun they move.
  for (const Planet& p : kPlanets) {
    const double gp = kGmSun / p.sun_over_planet;
    const Vec3 rp = PlanetPosition(p, jde);
    const Vec3 d = Sub(rp, r);
    const double nd = Norm(d), np = Norm(rp);
    acc = Add(acc, Scale(d, gp / (nd * nd * nd)));
    acc = Add(acc, Scale(rp, -gp / (np * np * np)));
  }
  return acc;
}

State Derivative(double jde, const State& s) { return State{s.v, Acceleration(jde, s.r, s.v)}; }

State Step(double jde, const State& s, double h) {
  auto axpy = [](const State& a, const State& d, double k) {
    return State{Add(a.r, Scale(d.r, k)), Add(a.v, Scale(d.v, k))};
  };
  const State k1 = Derivative(jde, s);
  const State k2 = Derivative(jde + h / 2, axpy(s, k1, h / 2));
  const State k3 = Derivative(jde + h / 2, axpy(s, k2, h / 2));
  const State k4 = Derivative(jde + h, axpy(s, k3, h));
  State out = s;
  for (int i = 0; i < 3; ++i) {
    out.r[i] += h / 6 * (k1.r[i] + 2 * k2.r[i] + 2 * k3.r[i] + k4.r[i]);
    out.v[i] += h / 6 * (k1.v[i] + 2 * k2.v[i] + 2 * k3.v[i] + k4.v[i]);
  }
  return out;
}

// The barycentre from the VSOP87 series (what the fit aims at).
Vec3 Vsop87Barycentre(double jde) {
  const Spherical e = Vsop87Earth(jde);
  const Vec3 earth = DateToJ2000(FromSpherical(e.lon, e.lat, e.r), jde, PrecessionModel::kIau1976);
  return Add(earth, Scale(MoonGeocentric(jde), kMoonFraction));
}

constexpr double kFirstJde = 2414990.5;  // 1899-12-01
constexpr double kLastJde = 2488858.5;   // 2102-03-01

}  // namespace

Vec3 MoonGeocentric(double jde) {
  const double t = (jde - kJ2000) / 36525.0;
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  const double lp = 218.3164477 + 481267.88123421 * t - 0.0015786 * t2 + t3 / 538841 - t4 / 65194000;
  const double d = 297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868 - t4 / 113065000;
  const double m = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000;
  const double mp = 134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699 - t4 / 14712000;
  const double f = 93.2720950 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000 + t4 / 863310000;
  const double e = 1 - 0.002516 * t - 0.0000074 * t2;
  double sl = 0, sr = 0, sb = 0;
  for (const MoonLr& x : kMoonLr) {
    const double arg = (x.d * d + x.m * m + x.mp * mp + x.f * f) * kDegree;
    const double ef = x.m == 0 ? 1 : (std::abs(x.m) == 1 ? e : e * e);
    sl += x.l * ef * std::sin(arg);
    sr += x.r * ef * std::cos(arg);
  }
  for (const MoonB& x : kMoonB) {
    const double arg = (x.d * d + x.m * m + x.mp * mp + x.f * f) * kDegree;
    const double ef = x.m == 0 ? 1 : (std::abs(x.m) == 1 ? e : e * e);
    sb += x.b * ef * std::sin(arg);
  }
  const double lon = (lp + sl * 1e-6) * kDegree;
  const double lat = sb * 1e-6 * kDegree;
  const double dist = (385000.56 + sr / 1000.0) / kAuKm;
  return DateToJ2000(FromSpherical(lon, lat, dist), jde, PrecessionModel::kIau2006);
}

EarthOrbit::EarthOrbit(const State& start, double first_jde, double last_jde) : first_(first_jde) {
  const long back = static_cast<long>(std::ceil((kJ2000 - first_jde) / kStep));
  const long ahead = static_cast<long>(std::ceil((last_jde - kJ2000) / kStep));
  first_ = kJ2000 - back * kStep;
  states_.resize(static_cast<size_t>(back + ahead + 1));
  states_[static_cast<size_t>(back)] = start;
  State s = start;
  for (long i = back; i > 0; --i) {
    s = Step(kJ2000 - (back - i) * kStep, s, -kStep);
    states_[static_cast<size_t>(i - 1)] = s;
  }
  s = start;
  for (long i = back; i < back + ahead; ++i) {
    s = Step(kJ2000 + (i - back) * kStep, s, kStep);
    states_[static_cast<size_t>(i + 1)] = s;
  }
}

const EarthOrbit& EarthOrbit::Default() {
  static const EarthOrbit orbit(DefaultStartState(), kFirstJde, kLastJde);
  return orbit;
}

State EarthOrbit::Barycentre(double jde) const {
  // Cubic Hermite interpolation between the two steps around jde.
  double x = (jde - first_) / kStep;
  long i = static_cast<long>(std::floor(x));
  if (i < 0) i = 0;
  if (i > static_cast<long>(states_.size()) - 2) i = static_cast<long>(states_.size()) - 2;
  const double u = x - static_cast<double>(i);
  const State& a = states_[static_cast<size_t>(i)];
  const State& b = states_[static_cast<size_t>(i) + 1];
  const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
  const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
  const double d00 = 6 * u * u - 6 * u, d10 = 3 * u * u - 4 * u + 1;
  const double d01 = -6 * u * u + 6 * u, d11 = 3 * u * u - 2 * u;
  State out;
  for (int k = 0; k < 3; ++k) {
    out.r[k] = h00 * a.r[k] + h10 * kStep * a.v[k] + h01 * b.r[k] + h11 * kStep * b.v[k];
    out.v[k] = (d00 * a.r[k] + d01 * b.r[k]) / kStep + d10 * a.v[k] + d11 * b.v[k];
  }
  return out;
}

Vec3 EarthOrbit::Earth(double jde) const {
  return Sub(Barycentre(jde).r, Scale(MoonGeocentric(jde), kMoonFraction));
}

State DefaultStartState() {
  // Fitted by FitEarthOrbit (kelvari-almanac-gen --fit).
  return State{{-1.771593446163097e-01, 9.672193025373588e-01, -9.682026617319018e-07},
               {-1.720310683295783e-02, -3.163920748532229e-03, 2.142879772042023e-08}};
}

State FitEarthOrbit() {
  // From the built-in values (first found from the series' own position and
  // velocity at J2000.0).
  State s = DefaultStartState();
  // Samples every 5 days of 1900..2100.
  std::vector<double> times;
  std::vector<Vec3> target;
  for (double t = 2415020.5; t < 2488069.5; t += 5.0) {
    times.push_back(t);
    target.push_back(Vsop87Barycentre(t));
  }
  const double first = times.front() - 1, last = times.back() + 1;
  for (int iteration = 0; iteration < 4; ++iteration) {
    const EarthOrbit base(s, first, last);
    std::array<std::vector<Vec3>, 6> partial;
    for (int p = 0; p < 6; ++p) {
      State d = s;
      const double delta = p < 3 ? 1e-7 : 1e-9;
      (p < 3 ? d.r[p] : d.v[p - 3]) += delta;
      const EarthOrbit moved(d, first, last);
      for (double t : times) partial[p].push_back(Scale(Sub(moved.Barycentre(t).r, base.Barycentre(t).r), 1 / delta));
    }
    double n[6][7] = {};
    double rms = 0;
    for (size_t j = 0; j < times.size(); ++j) {
      const Vec3 res = Sub(target[j], base.Barycentre(times[j]).r);
      rms += Dot(res, res);
      for (int c = 0; c < 3; ++c) {
        for (int p = 0; p < 6; ++p) {
          for (int q = 0; q < 6; ++q) n[p][q] += partial[p][j][c] * partial[q][j][c];
          n[p][6] += partial[p][j][c] * res[c];
        }
      }
    }
    std::printf("fit iteration %d: rms residual %.3e AU (%.4f arcsec)\n", iteration,
                std::sqrt(rms / static_cast<double>(times.size())),
                std::sqrt(rms / static_cast<double>(times.size())) / 4.8481368e-6);
    // Solve the normal equations, scaled to unit diagonal, by Gaussian
    // elimination with partial pivoting.
    double scale[6];
    for (int p = 0; p < 6; ++p) scale[p] = 1 / std::sqrt(n[p][p]);
    for (int p = 0; p < 6; ++p) {
      for (int q = 0; q < 6; ++q) n[p][q] *= scale[p] * scale[q];
      n[p][6] *= scale[p];
    }
    for (int p = 0; p < 6; ++p) {
      int best = p;
      for (int q = p + 1; q < 6; ++q) {
        if (std::fabs(n[q][p]) > std::fabs(n[best][p])) best = q;
      }
      for (int c = 0; c < 7; ++c) std::swap(n[p][c], n[best][c]);
      for (int q = p + 1; q < 6; ++q) {
        const double f = n[q][p] / n[p][p];
        for (int c = p; c < 7; ++c) n[q][c] -= f * n[p][c];
      }
    }
    double x[6];
    for (int p = 5; p >= 0; --p) {
      double v = n[p][6];
      for (int q = p + 1; q < 6; ++q) v -= n[p][q] * x[q];
      x[p] = v / n[p][p];
    }
    for (int p = 0; p < 6; ++p) x[p] *= scale[p];
    for (int p = 0; p < 3; ++p) s.r[p] += x[p];
    for (int p = 0; p < 3; ++p) s.v[p] += x[p + 3];
  }
  std::printf("State{{%.15e, %.15e, %.15e},\n      {%.15e, %.15e, %.15e}}\n", s.r[0], s.r[1], s.r[2],
              s.v[0], s.v[1], s.v[2]);
  return s;
}

}  // namespace kelvari::almanac_gen
