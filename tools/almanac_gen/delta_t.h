#ifndef KELVARI_TOOLS_ALMANAC_GEN_DELTA_T_H_
#define KELVARI_TOOLS_ALMANAC_GEN_DELTA_T_H_

// ΔT = TT − UT in seconds for a decimal year (e.g. 2057.74).
//
//  - up to 2005: the Espenak–Meeus polynomials, which are fits to the
//    observed values;
//  - 2005 to 2025: the observed values at the start of each year (IERS),
//    interpolated linearly;
//  - after 2025: the level of 2025 carried forward with the long-term tidal
//    deceleration of the Earth's rotation, which makes ΔT grow as a parabola
//    of 32.5 s per century squared, starting from the present rate of about
//    zero. No one can predict the decade fluctuations; this keeps the future
//    close to the present, where a polynomial fitted to the last century
//    (Espenak–Meeus beyond 2005) already runs five seconds high in 2025.
namespace kelvari::almanac_gen {

double DeltaTSeconds(double decimal_year);

// Decimal year of a Julian day (good enough for ΔT).
double DecimalYear(double jd);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_DELTA_T_H_
