#ifndef KELVARI_SIXLINE_UI_TWO_NUMBER_CASTING_H_
#define KELVARI_SIXLINE_UI_TWO_NUMBER_CASTING_H_

#include <QDialog>

#include "sixline/casting.h"

class QLineEdit;

// The two-number casting's prompt ("双数起卦"): two numbers, each "少于49".
// "确定" with a text that is no integer (a negative number included) shows
// "输入格式不对!" (title "信息框") and leaves the dialog open; so does a number
// above 49, with "输入的数不能大于49!". Otherwise the dialog is accepted and
// the caller casts with castNumbers().
class TwoNumberCastingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TwoNumberCastingDialog(QWidget* parent = nullptr);

  long first() const { return first_; }
  long second() const { return second_; }
  // a mod 8 over b mod 8, remainder (a + b) mod 6; valid once accepted.
  kelvari::sixline::CastNumbers castNumbers() const { return numbers_; }

 private:
  void Confirm();

  QLineEdit* first_number_;
  QLineEdit* second_number_;
  long first_ = 0;
  long second_ = 0;
  kelvari::sixline::CastNumbers numbers_;
};

#endif  // KELVARI_SIXLINE_UI_TWO_NUMBER_CASTING_H_
