#ifndef KELVARI_MAINWIN_CHART_FIND_DIALOG_H_
#define KELVARI_MAINWIN_CHART_FIND_DIALOG_H_

#include <QDialog>
#include <string>

#include "cases/case_find.h"

class QComboBox;
class QLineEdit;
class ChooseHexagramDialog;

// The find dialog "查找卦例": a base hexagram and a changed hexagram, each
// chosen in the choose-hexagram dialog, and a Qi Men ju. On OK the main
// window keeps the criteria and searches; F3 searches again.
class ChartFindDialog : public QDialog {
  Q_OBJECT

 public:
  ChartFindDialog(ChooseHexagramDialog* chooser, QWidget* parent = nullptr);

  kelvari::cases::FindCriteria criteria() const { return criteria_; }

 private:
  void ChooseMain();
  void ChooseChanged();
  void Confirm();

  ChooseHexagramDialog* chooser_;
  QLineEdit* main_name_;
  QLineEdit* changed_name_;
  QComboBox* ju_box_;
  kelvari::cases::FindCriteria criteria_;
};

#endif  // KELVARI_MAINWIN_CHART_FIND_DIALOG_H_
