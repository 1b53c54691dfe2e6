#ifndef KELVARI_SIXLINE_UI_COMPUTER_COINS_H_
#define KELVARI_SIXLINE_UI_COMPUTER_COINS_H_

#include <QDialog>
#include <QPixmap>
#include <array>
#include <string>

#include "sixline/coin_throw.h"

class QLabel;
class QPushButton;

// The computer's coins ("铜钱摇卦"): three coin pictures, the throw button
// (first "第1次摇", the default button) and "放弃". A click on the throw
// button starts a throw: the coins are drawn again and again, the window
// processing its events between passes so that the coins are seen to spin and
// every control stays live, until the next click stops them and the line is
// counted. After the sixth throw the button reads "确定" and closes the dialog
// with success; the caller then casts with yaoCode() and movingFlags().
// "放弃", Esc or the close box end the dialog without a result, a running
// spin included.
class ComputerCoinsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ComputerCoinsDialog(QWidget* parent = nullptr);
  // The coins' random bits from `bits` (0 or 1) instead of the clock-seeded
  // generator.
  explicit ComputerCoinsDialog(kelvari::sixline::CoinThrowSession::BitSource bits,
                               QWidget* parent = nullptr);

  // The lines thrown, top line first, and their moving flags (complete once
  // the dialog was accepted).
  std::string yaoCode() const { return session_.pattern().yao_code; }
  kelvari::sixline::MovingFlags movingFlags() const { return session_.pattern().moving; }

  bool spinning() const { return session_.spinning(); }
  int throwsDone() const { return session_.throws_done(); }
  // Passes over the three coins drawn since the current (or last) throw began.
  int spinPasses() const { return spin_passes_; }

  // Time between two passes while the coins spin.
  static constexpr int kSpinIntervalMs = 40;

 public slots:
  void reject() override;

 private:
  void ThrowButtonClick();
  void RunSpinLoop();
  void ShowCoins();

  kelvari::sixline::CoinThrowSession session_;
  std::array<QLabel*, 3> coins_{};
  QPushButton* throw_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPixmap face_;  // "B1", a coin '1'
  QPixmap back_;  // "B2", a coin '0'
  bool loop_running_ = false;
  bool abandoned_ = false;
  int spin_passes_ = 0;
};

#endif  // KELVARI_SIXLINE_UI_COMPUTER_COINS_H_
