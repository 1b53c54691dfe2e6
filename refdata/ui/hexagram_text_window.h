#ifndef KELVARI_REFDATA_UI_HEXAGRAM_TEXT_WINDOW_H_
#define KELVARI_REFDATA_UI_HEXAGRAM_TEXT_WINDOW_H_

#include <QDialog>
#include <QString>
#include <filesystem>

class QLabel;
class QPlainTextEdit;

// The hexagram text window "卦辞窗口": a sizeable tool window that shows one
// hexagram's name and, read-only under it, its text from GUACI.DAT, with
// the close button "&C关闭". Closing the window destroys it.
// Other windows find an open one by its class and title (FindOpen).
class HexagramTextWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HexagramTextWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  // The main window's rule: an open hexagram text window is brought to the
  // front and switched to the name; otherwise a new one shows it. `caption`
  // is a name label's caption: "<< 名 >>" stands for the bare name.
  static HexagramTextWindow* ShowFor(const std::filesystem::path& program_dir,
                                     const QString& caption, QWidget* parent);
  // The editor's rule: every open hexagram text window is closed and a new
  // one shows the name.
  static HexagramTextWindow* ShowNew(const std::filesystem::path& program_dir,
                                     const QString& caption, QWidget* parent);
  // The open hexagram text window, if any.
  static HexagramTextWindow* FindOpen();
  // Closes every open hexagram text window.
  static void CloseOpen();

  // Shows the hexagram `name` (already bare): its name over its text. When
  // GUACI.DAT holds no text for it the text is emptied, so that no other
  // hexagram's text stands under this name.
  void SetName(const QString& name);
  QString name() const { return name_; }
  QString text() const;

 private:
  std::filesystem::path program_dir_;
  QString name_;
  QLabel* name_label_;
  QPlainTextEdit* text_view_;
};

#endif  // KELVARI_REFDATA_UI_HEXAGRAM_TEXT_WINDOW_H_
