#ifndef KELVARI_ALMANAC_YEAR_CODES_H_
#define KELVARI_ALMANAC_YEAR_CODES_H_

namespace kelvari::almanac {

// Number of lunar years that have a code: table years 1..YearCodeCount().
int YearCodeCount();
// The nine-digit code of table year a, or nullptr outside the table.
const char* YearCodeAt(int a);

}  // namespace kelvari::almanac

#endif  // KELVARI_ALMANAC_YEAR_CODES_H_
