#ifndef KELVARI_QIMEN_UI_SEARCH_OPTIONS_H_
#define KELVARI_QIMEN_UI_SEARCH_OPTIONS_H_

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TimeWindow;

// The pattern search's options, "高级选项": the moment the search starts from
// (group " 当前查找时间选择 ": the time window's Gregorian moment, read-only,
// and a button that opens the time window to choose another) and the
// direction (group " 查找方向 ": "时间向前" or "时间倒流").
//
// The search starts on the time window's day, so the field always shows what
// the time window holds: choosing a moment there and confirming shows the new
// one; leaving the time window with "放弃" puts it back where it stood, so
// that browsing there moves nothing. "确定" here stores the direction in the
// program-wide direction flag, "放弃" leaves the flag as it was (a moment
// chosen meanwhile stays chosen, as it lives in the time window).
class SearchOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `time_window` is the run's time window (it must outlive the dialog).
  explicit SearchOptionsDialog(TimeWindow* time_window, QWidget* parent = nullptr);

  // The direction flag of the pattern search: backward ("时间倒流") or
  // forward ("时间向前"). It starts forward and keeps its last setting until
  // the program ends.
  static bool searchBackward();
  static void setSearchBackward(bool backward);

  // Opens the time window modally (the button beside the field).
  void ChooseMoment();

 public slots:
  void accept() override;

 private:
  void ShowMoment();

  TimeWindow* time_window_;
  QLineEdit* moment_;
  QPushButton* choose_;
  QRadioButton* forward_;
  QRadioButton* backward_;
};

#endif  // KELVARI_QIMEN_UI_SEARCH_OPTIONS_H_
