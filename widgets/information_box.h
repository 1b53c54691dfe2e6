#ifndef KELVARI_WIDGETS_INFORMATION_BOX_H_
#define KELVARI_WIDGETS_INFORMATION_BOX_H_

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ui/unsaved_question.h"

class QMenu;
class QPlainTextEdit;

// The information box: a small sizeable tool window titled "信息框" that
// stays on top, with one read-only text `M`. Statistics, pattern texts and
// interaction texts are appended to it; an open box is reused. Its pop-up
// menu makes the text editable ("编辑") and saves it ("存盘") to the note
// file of the window's number in the program directory's DAT folder.
// Closing the box destroys it. The shared box comes back where it was last
// put (its place is kept in the layout file, section "TFMsgDlg"). Closing it
// (or Escape) with text the user typed and did not store asks first whether
// to store it; what the program appended counts as stored.
class InformationBox : public QDialog {
  Q_OBJECT

 public:
  InformationBox(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  // The open information box, or a new one shown without blocking.
  static InformationBox* ShowShared(const std::filesystem::path& program_dir, QWidget* parent);
  // The open shared box (never a note window), or null.
  static InformationBox* FindShared();
  // Closes the shared box when it is shown (asking first about unsaved text).
  static void CloseShared();

  // Appends lines (code page 936) below what the text holds.
  void AppendLines(const std::vector<std::string>& lines);
  QString text() const;

  // The note number whose file "存盘" writes.
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setEditable(bool on);
  // Writes the text's lines to the note file; false (after telling the user)
  // when a line holds what the code page cannot hold.
  bool Save();
  // Whether the user has typed into the text since it was opened or saved.
  bool hasUnsavedText() const;

  // Escape: as closing, asking first about unsaved text.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  QMenu* popupMenu() const { return menu_; }
  QPlainTextEdit* memo() const { return memo_; }

 private:
  std::filesystem::path program_dir_;
  QPlainTextEdit* memo_;
  QMenu* menu_;
  // True when the window may go: nothing unsaved, or the user stored it or
  // chose to drop it.
  bool MayDropText();

  int tag_ = 0;
  bool remembers_place_ = false;  // the shared box; note windows do not
  kelvari::ui::AskOnceWhileClosing closing_;
};

// The note window: the information box with "复制" and "粘贴" as well.
// Several may be open at once.
class NoteWindow : public InformationBox {
  Q_OBJECT

 public:
  NoteWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
};

#endif  // KELVARI_WIDGETS_INFORMATION_BOX_H_
