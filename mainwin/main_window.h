#ifndef KELVARI_MAINWIN_MAIN_WINDOW_H_
#define KELVARI_MAINWIN_MAIN_WINDOW_H_

#include <QByteArray>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_find.h"
#include "editor/case_editor_context.h"
#include "store/case_store.h"
#include "store/exchange.h"
#include "store/index_record.h"
#include "userdata/settings.h"

class QAction;
class QDockWidget;
class QPrinter;
class TimeWindow;
class ChooseHexagramDialog;
class QimenReportForm;
class SixLineReportForm;
class QMenu;
class QSplitter;
class QToolBar;
class QWidget;
class CaseTree;
namespace kelvari::mainwin {
class CaseSearchPanel;
class PracticeStatisticsWindow;
class ChartPanel;
class HeaderBar;
class TreeSplitter;
}  // namespace kelvari::mainwin
class TextViewer;

// The main window (form "TForm1", object name "Form1"), title "Kelvari". It
// shows the case tree on the left, the chart of the selected case at the top
// right, the case header below it and the case text underneath.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
  ~MainWindow() override;

  const std::filesystem::path& programDir() const { return program_dir_; }

  // A text handed over by a second start or by the case editor: a case file
  // path (the file system's bytes) imports, "WRITE" adds the store's last
  // case to the tree, anything else reloads the tree; an empty text only
  // wakes the window. Returns the answer for the sender
  // (instance_link::EncodeAnswer); a message for the user here follows once
  // the answer has gone. IoError when the import or the reload fails.
  QByteArray HandOver(const QByteArray& text);

  // The case file named on the command line, imported once the event loop runs.
  void SetPendingPath(const QByteArray& path) { pending_path_ = path; }
  void ImportPendingPath();

  // Restores the window from the minimised state to the state it had before
  // (maximised, say) and brings it to the front.
  void Wake();

  // The windows that live for the whole run, created by the start-up after
  // this window, in their order.
  struct LongLivedWindows {
    TimeWindow* date = nullptr;
    ChooseHexagramDialog* gua = nullptr;
    QimenReportForm* qimen_report = nullptr;
    SixLineReportForm* sixline_report = nullptr;
    QPrinter* printer = nullptr;  // shared by the printer set-up and both reports
  };
  void SetLongLivedWindows(const LongLivedWindows& w) { windows_ = w; }

  // The commands of the menus and the tool bar, each one action (its text
  // and object name are the caption the user sees).
  enum class Command {
    kAddCase,          // "增加卦例"
    kDeleteCase,       // "删除卦例"
    kEditCase,         // "编辑卦例"
    kCopyCase,         // "拷贝卦例"
    kFindCase,         // "查找卦例"
    kCountCases,       // "统计卦例"
    kSaveAs,           // "另存为..."
    kImport,           // "导入"
    kExport,           // "导出"
    kBackup,           // "备份卦例库"
    kMerge,            // "合并卦例库"
    kPrinterSetup,     // "打印设置"
    kPreviewAndPrint,  // "预览和打印"
    kQuit,             // "退出系统"
    kCalendar,         // "万年历"
    kHexagramTable,    // "卦象表"
    kAddressBook,      // "通讯录"
    kFullTextSearch,   // "全文查找"
    kOptions,          // "选项"
    kHelp,             // "目录"
    kContactAuthor,    // "联系作者"
    kHomePage,         // "Kelvari主页"
    kAbout,            // "关于..."
  };
  static constexpr size_t kCommandCount = static_cast<size_t>(Command::kAbout) + 1;
  QAction* command(Command c) const { return commands_[static_cast<size_t>(c)]; }

  CaseTree* tree() const { return tree_; }
  TextViewer* viewer() const { return viewer_; }
  kelvari::mainwin::ChartPanel* chartPanel() const { return chart_area_; }
  kelvari::mainwin::HeaderBar* headerBar() const { return header_area_; }
  kelvari::store::CaseStore& store() { return store_; }
  // The record of the case shown, when one is.
  const std::optional<kelvari::store::DAray>& currentCase() const { return current_; }
  // Whether the current kind (the root above the selection) is Qi Men.
  bool currentKindIsQimen() const { return kind_is_qimen_; }
  // The display options held for the whole run (the options dialog updates them).
  const kelvari::userdata::DisplaySettings& displaySettings() const { return display_; }
  void setDisplaySettings(const kelvari::userdata::DisplaySettings& d) { display_ = d; }

  // Tree operations that the hand-over and the editor use.
  void ReloadTree();
  void AddLastRecord();
  // After the editor replaced the case at `position` (its "EDIT"): the one
  // leaf is updated and the user's place kept.
  void FollowEditedCase(size_t position);
  // Imports a case file and selects the new case; the message for a file that
  // is no case file (shown once the caller has returned, when
  // `message_later`); nothing for a file that cannot be opened.
  kelvari::store::ImportResult ImportFile(const std::filesystem::path& path,
                                          bool message_later = false);

  // Keeps the criteria (for F3) and selects the first matching case from the
  // top of the tree; nothing changes when none matches.
  void FindWith(const kelvari::cases::FindCriteria& criteria);

  // Selects the case of `record` in the tree, which shows it; `position` (its
  // place in the index when it was found) is tried first. False when the
  // tree holds no such case (the store changed since the tree was built).
  bool SelectCase(const kelvari::store::DAray& record, size_t position);
  kelvari::mainwin::CaseSearchPanel* searchPanel() const { return search_panel_; }
  // The statistics window, made by the first statistics command; nullptr before.
  kelvari::mainwin::PracticeStatisticsWindow* statisticsWindow() const {
    return statistics_window_;
  }

  // The shown case as text lines, in the Qi Men layout or the six-line one,
  // and written to a file (CR LF, code page 936).
  std::vector<std::string> RenderShownCase(bool qimen_layout) const;
  void SaveRenderedCase(const std::filesystem::path& file, bool qimen_layout);

  // Next and previous case (the header bar's arrow buttons).
  void NextCase();
  void PreviousCase();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateCommands();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralArea();
  void CreateSearchDock();

  // What the case editor works with; it hands "WRITE" and "EDIT" back to
  // HandOver.
  CaseEditorContext EditorContext();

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
  void BackupStore();  // main_window_backup.cpp
  void MergeStores();
  void PrinterSetup();
  void PreviewAndPrint();
  void ShowCalendar();
  void ShowHexagramTable();
  void ShowAddressBook();
  void ShowFullTextSearch();
  void ShowStatisticsWindow();
  void ShowOptions();
  // The checkable "显示标注" of the tools menu: shows or hides the charts'
  // annotations and remembers the choice at once.
  void SwitchAnnotations();
  void RebuildUserMenu();
  void ShowHelp();
  void ContactAuthor();
  void ShowHomePage();
  void ShowAbout();

  void ApplyStartSettings();
  void SetChartPanelHeight(int height);
  void RestoreLayout();
  void StoreLayout();
  void CreatePopupMenus();
  void OnSelectionChanged();
  void ShowSelection();
  void ShowSelectionAfterTreeChange(const std::function<void()>& change);
  void ClearShownCase();
  void SearchFrom(const QModelIndex& start);
  void FollowStoreChange();
  void OpenViewerLink(const QString& link);

  std::filesystem::path program_dir_;
  kelvari::store::CaseStore store_;
  QByteArray pending_path_;
  std::array<QAction*, kCommandCount> commands_{};
  LongLivedWindows windows_;
  QMenu* user_menu_ = nullptr;
  QAction* annotations_action_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  kelvari::mainwin::TreeSplitter* splitter_ = nullptr;
  CaseTree* tree_ = nullptr;
  TextViewer* viewer_ = nullptr;
  kelvari::mainwin::ChartPanel* chart_area_ = nullptr;
  kelvari::mainwin::HeaderBar* header_area_ = nullptr;
  std::optional<kelvari::store::DAray> current_;
  QPersistentModelIndex shown_leaf_;
  // True while the tree's model changes: a selection that moves meanwhile is
  // shown once the model holds the store's new offsets, not before.
  bool tree_changing_ = false;
  // The position of the case the editor is editing, while it is open.
  std::optional<size_t> editing_;
  bool kind_is_qimen_ = false;
  Qt::WindowStates state_before_minimised_ = Qt::WindowNoState;
  kelvari::userdata::DisplaySettings display_;
  kelvari::cases::FindCriteria criteria_;
  QDockWidget* search_dock_ = nullptr;
  kelvari::mainwin::CaseSearchPanel* search_panel_ = nullptr;
  kelvari::mainwin::PracticeStatisticsWindow* statistics_window_ = nullptr;
};

#endif  // KELVARI_MAINWIN_MAIN_WINDOW_H_
