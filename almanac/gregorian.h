#ifndef KELVARI_ALMANAC_GREGORIAN_H_
#define KELVARI_ALMANAC_GREGORIAN_H_

// Gregorian calendar arithmetic through one day count (days since 1970-01-01).
namespace kelvari::almanac {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// Days since 1970-01-01 (negative before it).
long DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(long days);
// 0 = Sunday .. 6 = Saturday.
int Weekday(int year, int month, int day);
CivilDate AddDays(const CivilDate& d, long n);

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_GREGORIAN_H_
