#ifndef KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
#define KELVARI_MAINWIN_UI_MAIN_WINDOW_H_

#include <QByteArray>
#include <QMainWindow>

#include <filesystem>
#include <map>

class QAction;
class QPrinter;
class TFDate;
class TFPrtView;
class TFPrtView2;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QWidget;

// The main window: class name "TForm1", title "Kelvari". Other windows and a
// second start find it by that pair. It shows the case tree on the left, the
// chart of the selected case at the top right, the case header below it and
// the case text underneath.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
  ~TForm1() override;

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

  // The windows that live for the whole run, created by the start-up after
  // this window, in their order.
  struct LongLivedWindows {
    TFDate* date = nullptr;
    TFPrtView* qimen_report = nullptr;
    TFPrtView2* sixline_report = nullptr;
    QPrinter* printer = nullptr;  // shared by the printer set-up and both reports
  };
  void SetLongLivedWindows(const LongLivedWindows& w) { windows_ = w; }

  // The command of the given caption (the menus' and tool bar's actions).
  QAction* command(const QString& caption) const;

 private:
  void CreateCommands();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralArea();
  QAction* AddCommand(const QString& caption, const QKeySequence& shortcut, void (TForm1::*slot)());

  // Commands.
  void Quit();
  void AddCase();
  void DeleteCase();
  void EditCase();
  void CopyCase();
  void FindCase();
  void FindNext();
  void CountCases();
  void SaveAs();
  void ImportCase();
  void ExportCase();
  void PrinterSetup();
  void PreviewAndPrint();
  void ShowCalendar();
  void ShowHexagramTable();
  void ShowAddressBook();
  void ShowOptions();
  void ShowHelp();
  void ContactAuthor();
  void ShowHomePage();
  void ShowAbout();

  std::filesystem::path program_dir_;
  QByteArray pending_path_;
  std::map<QString, QAction*> commands_;
  LongLivedWindows windows_;
  QMenu* user_menu_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
};

#endif  // KELVARI_MAINWIN_UI_MAIN_WINDOW_H_
