#ifndef KELVARI_SIXLINE_UI_RULE_CASTING_H_
#define KELVARI_SIXLINE_UI_RULE_CASTING_H_

#include <QDialog>
#include <array>
#include <filesystem>

#include "sixline/casting.h"

class QComboBox;
class QLineEdit;

// The user-defined rule ("定义起卦"): the rows "上卦:" and "下卦:", each with a
// year, month, day and hour box and two free numbers ("任意数1", "任意数2")
// summed into one number, and the row "动爻:" choosing the moving line. On
// opening, the nine boxes are preselected from DingYi.DAT in the program
// directory (nothing selected without the file, every box on its first
// choice when the file cannot be read). "确定" computes the three numbers for
// the given moment, saves the nine selections (a failed write is ignored;
// the free numbers are not saved) and accepts; the caller then casts with
// castNumbers(). "放弃" cancels and saves nothing.
class RuleCastingDialog : public QDialog {
  Q_OBJECT

 public:
  RuleCastingDialog(const std::filesystem::path& program_dir,
                    const kelvari::sixline::CustomRuleMoment& moment, QWidget* parent = nullptr);

  // The selections now shown (kNoSelection for a box with none).
  kelvari::sixline::CustomRuleRecord rule() const;
  // Upper and lower number (mod 8) and the moving remainder; valid once accepted.
  kelvari::sixline::CastNumbers castNumbers() const { return numbers_; }

 private:
  void Confirm();

  std::filesystem::path program_dir_;
  kelvari::sixline::CustomRuleMoment moment_;
  std::array<QComboBox*, kelvari::sixline::kCustomBoxCount> boxes_{};
  std::array<QLineEdit*, 4> free_numbers_{};  // e1, e2, ee1, ee2
  kelvari::sixline::CastNumbers numbers_;
};

#endif  // KELVARI_SIXLINE_UI_RULE_CASTING_H_
