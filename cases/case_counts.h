#ifndef KELVARI_CASES_CASE_COUNTS_H_
#define KELVARI_CASES_CASE_COUNTS_H_

#include <string>
#include <vector>

namespace kelvari::cases {

// What the statistics command counts over the tree's records.
struct CaseCounts {
  int total = 0;
  int six_line = 0;  // kind byte 0
  int qimen = 0;     // kind byte 1; other kinds count in the total only
  void Add(unsigned char kind) {
    ++total;
    if (kind == 0) ++six_line;
    if (kind == 1) ++qimen;
  }
};

// The three lines appended to the information box (code page 936).
std::vector<std::string> CaseCountLines(const CaseCounts& counts);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_CASE_COUNTS_H_
