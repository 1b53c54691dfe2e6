#ifndef KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
#define KELVARI_MAINWIN_UI_MAIN_WINDOW_H_

#include <QMainWindow>

#include <filesystem>

// The main window: class name "TForm1", title "Kelvari". Other windows and a
// second start find it by that pair.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  const std::filesystem::path& programDir() const { return program_dir_; }

 private:
  std::filesystem::path program_dir_;
};

#endif  // KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
