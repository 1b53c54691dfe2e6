#ifndef KELVARI_SIXLINE_CHART_STATE_H_
#define KELVARI_SIXLINE_CHART_STATE_H_

#include <string>
#include <string_view>

#include "sixline/gua_chart.h"

// What a window keeps of a six-line chart while the user casts and edits it:
// the base GuaCode and name, the moving flags, the spirit start of the day and
// the add-number casting's one-shot number. The ChangedYaoCode is never kept
// apart from the flags, so it always equals the base code with the moving
// digits inverted; the chart itself is derived on demand.
namespace kelvari::sixline {

class GuaChartState {
 public:
  // The starting chart of a new case: 乾为天 with no moving line, no spirits.
  GuaChartState();

  const std::string& gua_code() const { return gua_code_; }
  const std::string& name() const { return name_; }
  std::string yao_code() const;
  std::string changed_yao_code() const;
  const MovingFlags& moving() const { return moving_; }
  bool is_moving(int line) const;
  int spirit_start() const { return spirit_start_; }
  bool use_extra_number() const { return use_extra_number_; }
  long extra_number() const { return extra_number_; }

  // Installs table row `row` as the base with no moving line and clears the
  // add-number flag (every casting starts so). Rows outside 1..64 change nothing.
  void InstallRow(int row);
  // Installs a stored case's code, name and flags: the base is installed as
  // stored (whatever it holds) and each set flag toggles its line, line 6 first.
  void LoadStored(std::string_view gua_code, std::string_view name, const MovingFlags& moving);
  // Inverts the moving state of line k (1..6); other values change nothing.
  // Toggling any set of lines in any order gives the same state, and toggling
  // a line twice restores it exactly.
  void ToggleLine(int line);
  // The spirits follow the day stem (the first two bytes of the text); a text
  // that is no stem keeps the spirits as they were. True when they were set.
  bool SetDayStem(std::string_view day_stem);
  // The add-number casting: the next time casting adds `n`; the next casting
  // of any kind clears it.
  void SetExtraNumber(long n);
  void ClearExtraNumber() { use_extra_number_ = false; }
  // What a time casting adds now: the extra number when the flag is set, else 0.
  long ExtraNumberToAdd() const { return use_extra_number_ ? extra_number_ : 0; }

  GuaChart Derive() const;

 private:
  std::string gua_code_;
  std::string name_;
  MovingFlags moving_{};
  int spirit_start_ = 0;
  bool use_extra_number_ = false;
  long extra_number_ = 0;
};

}  // namespace kelvari::sixline

#endif  // KELVARI_SIXLINE_CHART_STATE_H_
