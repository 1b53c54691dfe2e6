#ifndef KELVARI_REFDATA_UI_PALACE_NOTES_WINDOW_H_
#define KELVARI_REFDATA_UI_PALACE_NOTES_WINDOW_H_

#include <QDialog>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "base/ui/unsaved_question.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The palace notes window: one tool window for the whole run, created at
// start-up, hidden by its close button and shown again by its callers. Its
// caption is a palace title such as "乾宫属金", whose first character is the
// palace whose notes it shows; the palace box switches the palace (and the
// caption), the topic list holds the 18 topics ("正象" first), and the text
// box shows the selected topic's text from GUA.DAT, editable and stored by
// "存盘". It keeps its palace and topic between showings.
//
// Each showing, and each return to the window, loads the topic again from
// the file, so that a change made elsewhere shows; a return to the window
// keeps edits not yet stored. Choosing another palace or topic shows that
// one's text (an empty memo when GUA.DAT holds none). Whatever would drop
// edits not yet stored (another palace or topic, another title from a
// caller, closing the window) asks first: store them, drop them, or stay.
class PalaceNotesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PalaceNotesWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  // The one palace notes window of the run, if it was created.
  static PalaceNotesWindow* FindInstance();

  // The palace button of a six-line chart: shows the window titled with the
  // chart's palace label. The hexagram's code and name are not shown.
  void ShowFor(const QString& gua_code, const QString& name, const QString& palace_label);
  // Shows the window titled `title`; an empty title (the centre palace of
  // the Qi Men plate) shows it with the title it has.
  void ShowTitled(const QString& title);

  // "存盘": replaces the selected topic's text of the window's palace in
  // GUA.DAT by the memo's lines. False, after telling the user, when the
  // memo holds what the code page cannot hold, or GUA.DAT or the palace's
  // topic is missing (the file is then unchanged).
  bool Save();

  QString palaceTitle() const { return windowTitle(); }
  QComboBox* palaceBox() const { return palace_box_; }
  QListWidget* topicList() const { return topic_list_; }
  QPlainTextEdit* notesEdit() const { return notes_edit_; }

  // Escape: as closing, asking first about unsaved edits.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What a showing does: select the first topic when none is, load the
  // topic, set the palace box to the caption's palace.
  void Prepare();
  void LoadTopic();
  void PalaceChosen(int index);
  void TopicChosen(int row);
  // True when the memo's text may go: not edited, stored, or dropped by the
  // user's choice.
  bool MayDropEdits();
  std::string PalaceBytes() const;
  std::optional<std::string> TopicBytes() const;

  std::filesystem::path program_dir_;
  QComboBox* palace_box_;
  QPushButton* save_button_;
  QListWidget* topic_list_;
  QPlainTextEdit* notes_edit_;
  int topic_row_ = -1;     // the topic the memo holds
  int palace_index_ = -1;  // the palace box's entry the memo's palace is
  kelvari::ui::AskOnceWhileClosing closing_;
};

#endif  // KELVARI_REFDATA_UI_PALACE_NOTES_WINDOW_H_
