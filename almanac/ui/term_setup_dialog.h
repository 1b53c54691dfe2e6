#ifndef KELVARI_ALMANAC_UI_TERM_SETUP_DIALOG_H_
#define KELVARI_ALMANAC_UI_TERM_SETUP_DIALOG_H_

#include <QDialog>
#include <array>
#include <filesystem>

class QLineEdit;

// The solar-term setup dialog "节气设置": the 24 term moments of one year of
// JieQi2.DAT, in two columns of twelve rows (month m1..m24, day d1..d24, hour
// h1..h24, minute c1..c24). "确定" checks every field and writes the year's
// block (in place, or appended when the year has none); a field that is no
// number or out of range is refused with a message naming the term and the
// field, and nothing is written. Created for each use, owned by the
// time-setting window.
class TermSetupDialog : public QDialog {
  Q_OBJECT

 public:
  // `term_file` is JieQi2.DAT; `year` the year the time-setting window shows.
  // Throws kelvari::IoError when the file exists but cannot be read.
  TermSetupDialog(const std::filesystem::path& term_file, int year, QWidget* parent = nullptr);

  int year() const { return year_; }
  // The edit of term i (1..24) and field f (0 month, 1 day, 2 hour, 3 minute).
  QLineEdit* edit(int term_index, int field) const;

  // What "确定" does; returns whether the dialog was accepted.
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Load();

  std::filesystem::path term_file_;
  int year_;
  std::array<std::array<QLineEdit*, 4>, 24> edits_{};
};

#endif  // KELVARI_ALMANAC_UI_TERM_SETUP_DIALOG_H_
