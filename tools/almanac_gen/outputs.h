#ifndef KELVARI_TOOLS_ALMANAC_GEN_OUTPUTS_H_
#define KELVARI_TOOLS_ALMANAC_GEN_OUTPUTS_H_

#include <string>
#include <vector>

// The two files the generator writes, as bytes.
namespace kelvari::almanac_gen {

constexpr int kFirstTermYear = 1915;
constexpr int kLastTermYear = 2100;
// Table years 101..189: the lunar years beginning in 2012..2100.
constexpr int kFirstComputedYear = 2012;
constexpr int kLastComputedYear = 2100;

// The solar-term moments of a year, China Standard Time, each cut to the
// minute in which it falls.
struct TermMinute {
  int year, month, day, hour, minute;
};
// The moment of term `index` (1..24) of `year` as the minute in which it falls.
TermMinute TermMinuteOf(int year, int index);

// JieQi2.DAT: one block of 24 records per year, first_year..last_year.
std::string TermFileBytes(int first_year, int last_year);

// The include file of the computed year codes, one per line from
// `first_year` (Gregorian year of the New Year) on.
std::string YearCodesInclude(const std::vector<std::string>& codes, int first_year);

}  // namespace kelvari::almanac_gen

#endif  // KELVARI_TOOLS_ALMANAC_GEN_OUTPUTS_H_
