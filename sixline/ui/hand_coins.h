#ifndef KELVARI_SIXLINE_UI_HAND_COINS_H_
#define KELVARI_SIXLINE_UI_HAND_COINS_H_

#include <QDialog>
#include <array>
#include <string>

#include "sixline/casting.h"

class QButtonGroup;

// Coins thrown by hand ("手工起卦"): six groups " 第一次摇卦 " .. " 第六次摇卦 ",
// each with "一个背", "两个背", "三个背", "没有背" in four columns (the first
// preselected); the k-th throw gives line k. "确定" accepts, "放弃" cancels;
// the caller then casts with yaoCode() and movingFlags().
class HandCoinsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HandCoinsDialog(QWidget* parent = nullptr);

  // choices()[k - 1] is the choice of throw k (kOneBack .. kNoBack).
  std::array<int, kelvari::sixline::kLineCount> choices() const;
  kelvari::sixline::LinePattern pattern() const;
  std::string yaoCode() const { return pattern().yao_code; }
  kelvari::sixline::MovingFlags movingFlags() const { return pattern().moving; }

 private:
  std::array<QButtonGroup*, kelvari::sixline::kLineCount> groups_{};
};

#endif  // KELVARI_SIXLINE_UI_HAND_COINS_H_
