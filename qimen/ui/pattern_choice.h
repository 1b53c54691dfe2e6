#ifndef KELVARI_QIMEN_UI_PATTERN_CHOICE_H_
#define KELVARI_QIMEN_UI_PATTERN_CHOICE_H_

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QListWidget;
class QTabWidget;
class TimeWindow;

// The pattern dialog of the search, "查找格局": two pages of check lists in
// three columns, "吉格" (group "吉格列表") and "凶格" (group "凶格列表"),
// holding every pattern name in the order the search knows them; the buttons
// "确定", "放弃", "详细" (the reference text of the name selected on the
// visible page, from GEDIM.DAT, headed "吉格" or "凶格", into the information
// box) and "高级" (the options dialog: start moment and direction).
// However the dialog closes, an open information box closes with it.
class PatternChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  // `program_dir` holds GEDIM.DAT; `time_window` is the run's time window,
  // which the options dialog shows and moves (both outlive the dialog).
  PatternChoiceDialog(const std::filesystem::path& program_dir, TimeWindow* time_window,
                      QWidget* parent = nullptr);

  QTabWidget* pages() const { return pages_; }
  // Page 0: the auspicious names, page 1: the inauspicious ones.
  QListWidget* list(int page) const { return lists_[page == 0 ? 0 : 1]; }

  // The ticked names, code page 936: the auspicious ones, then the
  // inauspicious ones, each in list order.
  std::vector<std::string> wantedNames() const;
  // Ticks or unticks a name on either page; false when no list holds it.
  bool SetTicked(const std::string& name, bool ticked);

  // "详细": appends the selected name's text to the information box (opened
  // when none is open). Nothing happens without a selection on the visible
  // page or without a text for the name.
  void ShowDetails();
  // "高级": the options dialog.
  void ShowOptions();

 public slots:
  void done(int result) override;

 private:
  QListWidget* MakeList(const std::vector<std::string>& names, const char* object_name);

  std::filesystem::path program_dir_;
  TimeWindow* time_window_;
  QTabWidget* pages_;
  QListWidget* lists_[2];
};

#endif  // KELVARI_QIMEN_UI_PATTERN_CHOICE_H_
