#ifndef KELVARI_SIXLINE_UI_ADD_NUMBER_CASTING_H_
#define KELVARI_SIXLINE_UI_ADD_NUMBER_CASTING_H_

#include <QDialog>

class QLineEdit;

// The add-number casting's prompt ("加数起卦"): "请输入数：" with "确定" and
// "放弃". "确定" accepts only an integer (see ParseCastingNumber); any other
// text, a negative number included, shows "输入格式不对!" (title "信息框")
// and leaves the dialog open for a new entry. On acceptance the caller sets
// number() as the added number of one time casting.
class AddNumberCastingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AddNumberCastingDialog(QWidget* parent = nullptr);

  // The number confirmed; 0 until the dialog was accepted.
  long number() const { return number_; }

 private:
  void Confirm();

  QLineEdit* number_edit_;
  long number_ = 0;
};

#endif  // KELVARI_SIXLINE_UI_ADD_NUMBER_CASTING_H_
