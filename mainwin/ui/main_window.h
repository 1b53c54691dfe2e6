#ifndef KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
#define KELVARI_MAINWIN_UI_MAIN_WINDOW_H_

#include <QByteArray>
#include <QMainWindow>

#include <filesystem>

// The main window: class name "TForm1", title "Kelvari". Other windows and a
// second start find it by that pair.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  const std::filesystem::path& programDir() const { return program_dir_; }

  // A text handed over by a second start or by the case editor: a case file
  // path imports, "WRITE" adds the store's last case to the tree, anything
  // else reloads the tree; an empty text only wakes the window. Returns the
  // answer for the sender.
  QByteArray HandOver(const QByteArray& text);

  // The case file named on the command line, imported once the event loop runs.
  void SetPendingPath(const QByteArray& path) { pending_path_ = path; }
  void ImportPendingPath();

  // Restores the window from the minimised state and brings it to the front.
  void Wake();

 private:
  std::filesystem::path program_dir_;
  QByteArray pending_path_;
};

#endif  // KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
