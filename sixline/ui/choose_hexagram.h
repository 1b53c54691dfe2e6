#ifndef KELVARI_SIXLINE_UI_CHOOSE_HEXAGRAM_H_
#define KELVARI_SIXLINE_UI_CHOOSE_HEXAGRAM_H_

#include <QDialog>
#include <QString>
#include <string>

class QPushButton;
class HexagramGrid;

// The choose-hexagram dialog: the hexagram grid with "确定" (the default
// button; a double click in the grid does the same) and "卦辞". It is created
// once at start-up and lives for the whole run; each user sets the caption
// before showing it (the editor "手选卦名", the main window's table "卦象表",
// the find dialog), and the selection stays where the last user left it.
// Closing it any other way (Esc, the close box) is a cancel.
class ChooseHexagramDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ChooseHexagramDialog(QWidget* parent = nullptr);

  // The two captions that the program uses.
  static QString PickCaption();   // "手选卦名"
  static QString TableCaption();  // "卦象表"

  // Shows the dialog modally under `caption`; QDialog::Accepted when the user
  // confirmed a hexagram (then read it below), Rejected when cancelled.
  int Choose(const QString& caption);

  HexagramGrid* grid() const { return grid_; }
  // The selected hexagram: table row 1..64, its GuaCode, its name (for display
  // and as the table's own code page 936 bytes).
  int selectedRow() const;
  std::string LGuaName() const;
  QString LCGuaName() const;
  std::string LCGuaNameGbk() const;

 signals:
  // "卦辞" was clicked: show the hexagram text window for this name. An open
  // one has been closed already (HexagramTextWindow::CloseOpen), so the
  // receiver creates a new one, parented to the active modal window.
  void guaCiRequested(const QString& name);

 private:
  void ShowGuaCi();

  HexagramGrid* grid_;
  QPushButton* ok_;
  QPushButton* gua_ci_;
};

#endif  // KELVARI_SIXLINE_UI_CHOOSE_HEXAGRAM_H_
