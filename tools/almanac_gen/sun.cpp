#include "tools/almanac_gen/sun.h"

#include <array>
#include <cmath>
#include <utility>

#include "tools/almanac_gen/earth_orbit.h"
#include "tools/almanac_gen/precession.h"

namespace kelvari::almanac_gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kArcsecond = kDegree / 3600.0;
constexpr double kJ2000 = 2451545.0;

// One periodic term A cos(B + C tau), A in units of 1e-8 (radians or AU),
// tau in Julian millennia from J2000.
struct Term {
  double a, b, c;
};

// VSOP87D, heliocentric ecliptic coordinates of the Earth referred to the
// mean ecliptic and equinox of date.
constexpr Term kL0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr Term kL1[] = {
    {628331966747.0, 0, 0},
    {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517},
    {425, 1.590, 3.523},
    {119, 5.796, 26.298},
    {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},
    {72, 1.14, 529.69},
    {68, 1.87, 398.15},
    {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},
    {56, 2.17, 155.42},
    {45, 0.40, 796.30},
    {36, 0.47, 775.52},
    {29, 2.65, 7.11},
    {21, 5.34, 0.98},
    {19, 1.85, 5486.78},
    {19, 4.97, 213.30},
    {17, 2.99, 6275.96},
    {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},
    {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},
    {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},
    {12, 2.08, 4694.00},
    {11, 0.77, 553.57},
    {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},
    {9, 2.70, 242.73},
    {9, 5.64, 951.72},
    {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},
    {6, 4.67, 4690.48},
};
constexpr Term kL2[] = {
    {52919, 0, 0},        {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152},
    {27, 0.05, 3.52},     {16, 5.19, 26.30},         {16, 3.68, 155.42},
    {10, 0.76, 18849.23}, {9, 2.06, 77713.77},       {7, 0.83, 775.52},
    {5, 4.66, 1577.34},   {4, 1.03, 7.11},           {4, 3.44, 5573.14},
    {3, 5.14, 796.30},    {3, 6.05, 5507.55},        {3, 1.19, 242.73},
    {3, 6.12, 529.69},    {3, 0.31, 398.15},         {3, 2.28, 553.57},
    {2, 4.38, 5223.69},   {2, 3.75, 0.98},
};
constexpr Term kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},         {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term kL5[] = {{1, 3.14, 0}};

constexpr Term kB0[] = {
    {280, 3.199, 84334.662}, {102, 5.422, 5507.553}, {80, 3.88, 5223.69},
    {44, 3.70, 2352.87},     {32, 4.00, 1577.34},
};
constexpr Term kB1[] = {{9, 3.90, 5507.55}, {6, 1.73, 5223.69}};

constexpr Term kR0[] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.0758500},
    {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.770},
    {542, 4.564, 3930.210},
    {472, 3.661, 5884.927},
    {346, 0.964, 5507.553},
    {329, 5.900, 5223.694},
    {307, 0.299, 5573.143},
    {243, 4.273, 11790.629},
    {212, 5.847, 1577.344},
    {186, 5.022, 10977.079},
    {175, 3.012, 18849.228},
    {110, 5.055, 5486.778},
    {98, 0.89, 6069.78},
    {86, 5.69, 15720.84},
    {86, 1.27, 161000.69},
    {65, 0.27, 17260.15},
    {63, 0.92, 529.69},
    {57, 2.01, 83996.85},
    {56, 5.24, 71430.70},
    {49, 3.25, 2544.31},
    {47, 2.58, 775.52},
    {45, 5.54, 9437.76},
    {43, 6.01, 6275.96},
    {39, 5.36, 4694.00},
    {38, 2.39, 8827.39},
    {37, 0.83, 19651.05},
    {37, 4.90, 12139.55},
    {36, 1.67, 12036.46},
    {35, 1.84, 2942.46},
    {33, 0.24, 7084.90},
    {32, 0.18, 5088.63},
    {32, 1.78, 398.15},
    {28, 1.21, 6286.60},
    {28, 1.90, 6279.55},
    {26, 4.59, 10447.39},
};
constexpr Term kR1[] = {
    {103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}, {702, 3.142, 0},
    {32, 1.02, 18849.23},            {31, 2.84, 5507.55},        {25, 1.32, 5223.69},
    {18, 1.42, 1577.34},             {10, 5.91, 10977.08},       {9, 1.42, 6275.96},
    {9, 0.27, 5486.78},
};
constexpr Term kR2[] = {
    {4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0},
    {9, 3.63, 77713.77},       {6, 1.87, 5573.14},      {3, 5.47, 18849.23},
};
constexpr Term kR3[] = {{145, 4.273, 6283.076}, {7, 3.92, 12566.15}};
constexpr Term kR4[] = {{4, 2.56, 6283.08}};

template <size_t N>
double Sum(const Term (&terms)[N], double tau) {
  double s = 0;
  for (const Term& t : terms) s += t.a * std::cos(t.b + t.c * tau);
  return s;
}

// Heliocentric longitude of the Earth (radians, not reduced) and radius (AU).
double EarthLongitude(double tau) {
  double l = Sum(kL0, tau) +
             tau * (Sum(kL1, tau) +
                    tau * (Sum(kL2, tau) +
                           tau * (Sum(kL3, tau) + tau * (Sum(kL4, tau) + tau * Sum(kL5, tau)))));
  return l * 1e-8;
}

double EarthLatitude(double tau) { return (Sum(kB0, tau) + tau * Sum(kB1, tau)) * 1e-8; }

double EarthRadius(double tau) {
  double r = Sum(kR0, tau) +
             tau * (Sum(kR1, tau) + tau * (Sum(kR2, tau) + tau * (Sum(kR3, tau) + tau * Sum(kR4, tau))));
  return r * 1e-8;
}

// IAU 1980 nutation: multiples of D, M, M', F, Omega, and the coefficient of
// sin(argument) in the longitude, a + b T, in units of 0.0001".
struct NutationTerm {
  signed char d, m, mp, f, om;
  double a, b;
};
constexpr NutationTerm kNutation[] = {
    {0, 0, 0, 0, 1, -171996, -174.2}, {-2, 0, 0, 2, 2, -13187, -1.6}, {0, 0, 0, 2, 2, -2274, -0.2},
    {0, 0, 0, 0, 2, 2062, 0.2},       {0, 1, 0, 0, 0, 1426, -3.4},    {0, 0, 1, 0, 0, 712, 0.1},
    {-2, 1, 0, 2, 2, -517, 1.2},      {0, 0, 0, 2, 1, -386, -0.4},    {0, 0, 1, 2, 2, -301, 0},
    {-2, -1, 0, 2, 2, 217, -0.5},     {-2, 0, 1, 0, 0, -158, 0},      {-2, 0, 0, 2, 1, 129, 0.1},
    {0, 0, -1, 2, 2, 123, 0},         {2, 0, 0, 0, 0, 63, 0},         {0, 0, 1, 0, 1, 63, 0.1},
    {2, 0, -1, 2, 2, -59, 0},         {0, 0, -1, 0, 1, -58, -0.1},    {0, 0, 1, 2, 1, -51, 0},
    {-2, 0, 2, 0, 0, 48, 0},          {0, 0, -2, 2, 1, 46, 0},        {2, 0, 0, 2, 2, -38, 0},
    {0, 0, 2, 2, 2, -31, 0},          {0, 0, 2, 0, 0, 29, 0},         {-2, 0, 1, 2, 2, 29, 0},
    {0, 0, 0, 2, 0, 26, 0},           {-2, 0, 0, 2, 0, -22, 0},       {0, 0, -1, 2, 1, 21, 0},
    {0, 2, 0, 0, 0, 17, -0.1},        {2, 0, -1, 0, 1, 16, 0},        {-2, 2, 0, 2, 2, -16, 0.1},
    {0, 1, 0, 0, 1, -15, 0},          {-2, 0, 1, 0, 1, -13, 0},       {0, -1, 0, 0, 1, -12, 0},
    {0, 0, 2, -2, 0, 11, 0},          {2, 0, -1, 2, 1, -10, 0},       {2, 0, 1, 2, 2, -8, 0},
    {0, 1, 0, 2, 2, 7, 0},            {-2, 1, 1, 0, 0, -7, 0},        {0, -1, 0, 2, 2, -7, 0},
    {2, 0, 0, 2, 1, -7, 0},           {2, 0, 1, 0, 0, 6, 0},          {-2, 0, 2, 2, 2, 6, 0},
    {-2, 0, 1, 2, 1, 6, 0},           {2, 0, -2, 0, 1, -6, 0},        {2, 0, 0, 0, 1, -6, 0},
    {0, -1, 1, 0, 0, 5, 0},           {-2, -1, 0, 2, 1, -5, 0},       {-2, 0, 0, 0, 1, -5, 0},
    {0, 0, 2, 2, 1, -5, 0},           {-2, 0, 2, 0, 1, 4, 0},         {-2, 1, 0, 2, 1, 4, 0},
    {0, 0, 1, -2, 0, 4, 0},           {-1, 0, 1, 0, 0, -4, 0},        {-2, 1, 0, 0, 0, -4, 0},
    {1, 0, 0, 0, 0, -4, 0},           {0, 0, 1, 2, 0, 3, 0},          {0, 0, -2, 2, 2, -3, 0},
    {-1, -1, 1, 0, 0, -3, 0},         {0, 1, 1, 0, 0, -3, 0},         {0, -1, 1, 2, 2, -3, 0},
    {2, -1, -1, 2, 2, -3, 0},         {0, 0, 3, 2, 2, -3, 0},         {2, -1, 0, 2, 2, -3, 0},
};

// Light time for one astronomical unit, in days.
constexpr double kLightDaysPerAu = 0.0057755183;

double OrbitGeometricLongitude(const EarthOrbit& orbit, double t) {
  const Vec3 e = orbit.Earth(t);
  const Vec3 d = J2000ToDate(Vec3{-e[0], -e[1], -e[2]}, t, PrecessionModel::kIau2006);
  return std::atan2(d[1], d[0]);
}

// The Sun's geometric longitude of date from the series. They count the
// precession of the equinox with the rate of the IAU 1976 system; the IAU
// 2006 precession, which fits the observations, is 0.30" per century slower.
double SeriesGeometricLongitude(double jde) {
  const double t = (jde - kJ2000) / 36525.0;
  const double precession_fix = (-0.300405 * t - 0.005695 * t * t) * kArcsecond;
  return EarthLongitude((jde - kJ2000) / 365250.0) + kPi + precession_fix;
}

// The integration keeps the short-period perturbations that the truncated
// series leave out, but its slow motion (the perturbers ride on mean
// Keplerian orbits, so long-period terms of second order in the masses are
// missing) is less good than the series', whose large long-period terms are
// all kept. A polynomial in time fitted to the difference over the whole
// span takes the slow part from the series.
constexpr int kDriftTerms = 5;
using DriftBasis = std::array<double, kDriftTerms>;

DriftBasis DriftBasisAt(double jde) {
  const double t = (jde - kJ2000) / 36525.0;
  return {1, t, t * t, t * t * t, t * t * t * t};
}

struct SlowDrift {
  DriftBasis c{};
  double At(double jde) const {
    const DriftBasis b = DriftBasisAt(jde);
    double v = 0;
    for (int i = 0; i < kDriftTerms; ++i) v += c[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
    return v;
  }
};

SlowDrift FitSlowDrift(const EarthOrbit& orbit) {
  constexpr int n_terms = kDriftTerms;
  double n[n_terms][n_terms + 1] = {};
  for (double jde = 2415020.5; jde < 2488858.5; jde += 2.0) {
    const double d = std::remainder(OrbitGeometricLongitude(orbit, jde) - SeriesGeometricLongitude(jde), 2 * kPi);
    const DriftBasis p = DriftBasisAt(jde);
    for (int i = 0; i < n_terms; ++i) {
      for (int j = 0; j < n_terms; ++j) n[i][j] += p[static_cast<size_t>(i)] * p[static_cast<size_t>(j)];
      n[i][n_terms] += p[static_cast<size_t>(i)] * d;
    }
  }
  for (int i = 0; i < n_terms; ++i) {
    int best = i;
    for (int k = i + 1; k < n_terms; ++k) {
      if (std::fabs(n[k][i]) > std::fabs(n[best][i])) best = k;
    }
    for (int c = 0; c <= n_terms; ++c) std::swap(n[i][c], n[best][c]);
    for (int k = i + 1; k < n_terms; ++k) {
      const double f = n[k][i] / n[i][i];
      for (int c = i; c <= n_terms; ++c) n[k][c] -= f * n[i][c];
    }
  }
  SlowDrift out;
  for (int i = n_terms - 1; i >= 0; --i) {
    double v = n[i][n_terms];
    for (int k = i + 1; k < n_terms; ++k) v -= n[i][k] * out.c[static_cast<size_t>(k)];
    out.c[static_cast<size_t>(i)] = v / n[i][i];
  }
  return out;
}

}  // namespace

Spherical Vsop87Earth(double jde) {
  const double tau = (jde - kJ2000) / 365250.0;
  return Spherical{EarthLongitude(tau), EarthLatitude(tau), EarthRadius(tau)};
}

double NutationInLongitude(double jde) {
  const double t = (jde - kJ2000) / 36525.0;
  const double d = 297.85036 + 445267.111480 * t - 0.0019142 * t * t + t * t * t / 189474.0;
  const double m = 357.52772 + 35999.050340 * t - 0.0001603 * t * t - t * t * t / 300000.0;
  const double mp = 134.96298 + 477198.867398 * t + 0.0086972 * t * t + t * t * t / 56250.0;
  const double f = 93.27191 + 483202.017538 * t - 0.0036825 * t * t + t * t * t / 327270.0;
  const double om = 125.04452 - 1934.136261 * t + 0.0020708 * t * t + t * t * t / 450000.0;
  double dpsi = 0;
  for (const NutationTerm& n : kNutation) {
    double arg = (n.d * d + n.m * m + n.mp * mp + n.f * f + n.om * om) * kDegree;
    dpsi += (n.a + n.b * t) * std::sin(arg);
  }
  return dpsi * 1e-4;
}

double SunApparentLongitude(double jde) {
  const EarthOrbit& orbit = EarthOrbit::Default();
  static const SlowDrift drift = FitSlowDrift(orbit);
  auto lon_of_date = [&](double t) { return OrbitGeometricLongitude(orbit, t) - drift.At(t); };
  const Vec3 e = orbit.Earth(jde);
  const double r = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  const double h = 0.02;
  const double rate_per_day = std::remainder(lon_of_date(jde + h) - lon_of_date(jde - h), 2 * kPi) / (2 * h);
  const double aberration = -kLightDaysPerAu * r * rate_per_day;
  double lambda = lon_of_date(jde) + aberration + NutationInLongitude(jde) * kArcsecond;
  lambda = std::fmod(lambda / kDegree, 360.0);
  if (lambda < 0) lambda += 360.0;
  return lambda;
}

double SunLongitudeMoment(double degrees, double jde_guess) {
  double t = jde_guess;
  for (int i = 0; i < 20; ++i) {
    double diff = std::remainder(degrees - SunApparentLongitude(t), 360.0);
    double step = diff * 365.2422 / 360.0;
    t += step;
    if (std::fabs(step) < 1e-9) break;
  }
  return t;
}

}  // namespace kelvari::almanac_gen
