#ifndef KELVARI_QIMEN_UI_SEARCH_PROGRESS_H_
#define KELVARI_QIMEN_UI_SEARCH_PROGRESS_H_

#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

// The progress window of the pattern search, "查找格局": always on top and
// without system buttons, it shows the twelve-frame animation of the periods
// being stepped through, "正在查找您要的格局，请稍候......" and the button
// "放弃查找". The button (and Esc) only raise the cancel flag; the search
// that runs meanwhile reads it between its slices and then closes the window.
// The animation runs on a timer whenever the window is shown, so it moves as
// long as the search lets events through.
class SearchProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SearchProgressWindow(QWidget* parent = nullptr);

  bool cancelRequested() const { return cancel_; }
  void ClearCancel() { cancel_ = false; }
  // Hides the window at the end of a search (the user cannot close it).
  void Finish() { hide(); }
  // The animation frame shown, 0..11.
  int frame() const { return frame_; }

  static constexpr int kFrameIntervalMs = 90;

 public slots:
  // Esc: the same as "放弃查找"; the window stays until the search ends.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Cancel();
  void NextFrame();

  QLabel* animation_;
  QLabel* text_;
  QPushButton* cancel_button_;
  QTimer* timer_;
  int frame_ = 0;
  bool cancel_ = false;
  std::array<QPixmap, 12> frames_;
};

#endif  // KELVARI_QIMEN_UI_SEARCH_PROGRESS_H_
