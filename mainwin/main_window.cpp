#include "mainwin/main_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/error_box.h"
#include "base/ui/safe_links.h"
#include "editor/case_editor.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_panel.h"
#include "mainwin/glyph_warmup.h"
#include "mainwin/header_bar.h"
#include "mainwin/splash.h"
#include "mainwin/tree_splitter.h"
#include "pictures/pictures.h"
#include "refdata/help_page.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/palace_notes_window.h"
#include "sixline/ui/choose_hexagram.h"
#include "store/ui/moved_bytes_notice.h"
#include "store/ui/store_wait.h"
#include "userdata/ui/address_book_window.h"
#include "userdata/ui/note_menus.h"
#include "userdata/ui/options_dialog.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

using kelvari::pictures::Tool;

MainWindow::MainWindow(const std::filesystem::path& program_dir, QWidget* parent)
    : QMainWindow(parent), program_dir_(program_dir), store_(program_dir) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kelvari"));
  resize(1000, 700);
  CreateCommands();
  CreateMenus();
  CreateToolBar();
  CreateCentralArea();
  CreateSearchDock();
  ApplyStartSettings();
  CreatePopupMenus();
  RebuildUserMenu();
  RestoreLayout();
  // Once the first frame is up, the fonts and glyphs of the chart and the
  // viewer are made ready for the first case the user selects.
  QTimer::singleShot(0, this, [this] {
    kelvari::mainwin::PrepareGlyphs(chart_area_);
    kelvari::mainwin::PrepareGlyphs(viewer_);
  });
}

MainWindow::~MainWindow() {
  // The base class hides the docks while it closes the window, after this
  // class is gone: their handlers must not run then.
  if (search_dock_ != nullptr) search_dock_->disconnect(this);
}

void MainWindow::CreateCommands() {
  using C = Command;
  struct Spec {
    Command id;
    const char* caption;
    QKeyCombination key;  // none when its key is 0
    void (MainWindow::*run)();
  };
  const QKeyCombination none;
  const Spec specs[] = {
      {C::kAddCase, "增加卦例", Qt::CTRL | Qt::Key_N, &MainWindow::AddCase},
      {C::kDeleteCase, "删除卦例", Qt::CTRL | Qt::Key_D, &MainWindow::DeleteCase},
      {C::kEditCase, "编辑卦例", Qt::CTRL | Qt::Key_E, &MainWindow::EditCase},
      {C::kCopyCase, "拷贝卦例", none, &MainWindow::CopyCase},
      {C::kFindCase, "查找卦例", Qt::CTRL | Qt::Key_F, &MainWindow::FindCase},
      {C::kCountCases, "统计卦例", Qt::CTRL | Qt::Key_T, &MainWindow::CountCases},
      {C::kSaveAs, "另存为...", Qt::CTRL | Qt::Key_S, &MainWindow::SaveAs},
      {C::kImport, "导入", none, &MainWindow::ImportCase},
      {C::kExport, "导出", none, &MainWindow::ExportCase},
      {C::kBackup, "备份卦例库", none, &MainWindow::BackupStore},
      {C::kMerge, "合并卦例库", none, &MainWindow::MergeStores},
      {C::kPrinterSetup, "打印设置", none, &MainWindow::PrinterSetup},
      {C::kPreviewAndPrint, "预览和打印", Qt::CTRL | Qt::Key_P, &MainWindow::PreviewAndPrint},
      {C::kQuit, "退出系统", Qt::CTRL | Qt::Key_X, &MainWindow::Quit},
      {C::kCalendar, "万年历", none, &MainWindow::ShowCalendar},
      {C::kHexagramTable, "卦象表", none, &MainWindow::ShowHexagramTable},
      {C::kAddressBook, "通讯录", none, &MainWindow::ShowAddressBook},
      {C::kFullTextSearch, "全文查找", Qt::CTRL | Qt::SHIFT | Qt::Key_F,
       &MainWindow::ShowFullTextSearch},
      {C::kOptions, "选项", none, &MainWindow::ShowOptions},
      {C::kHelp, "目录", QKeyCombination(Qt::Key_F1), &MainWindow::ShowHelp},
      {C::kContactAuthor, "联系作者", none, &MainWindow::ContactAuthor},
      {C::kHomePage, "Kelvari主页", none, &MainWindow::ShowHomePage},
      {C::kAbout, "关于...", none, &MainWindow::ShowAbout},
  };
  static_assert(std::size(specs) == kCommandCount);
  for (const Spec& s : specs) {
    const QString caption = QString::fromUtf8(s.caption);
    auto* a = new QAction(caption, this);
    a->setObjectName(caption);
    if (s.key.toCombined() != 0) a->setShortcut(QKeySequence(s.key));
    // Each command catches its own failures: none may leave through Qt.
    connect(a, &QAction::triggered, this, kelvari::ui::Guarded(this, s.run));
    commands_[static_cast<size_t>(s.id)] = a;
  }
  command(C::kCopyCase)->setToolTip(QStringLiteral("拷贝卦例到剪贴版"));
  // F3 repeats the last find from the node after the selection.
  auto* f3 = new QAction(this);
  f3->setShortcut(QKeySequence(Qt::Key_F3));
  connect(f3, &QAction::triggered, this, kelvari::ui::Guarded(this, &MainWindow::FindNext));
  addAction(f3);
}

void MainWindow::CreateMenus() {
  using C = Command;
  auto add = [this](QMenu* m, std::initializer_list<Command> commands) {
    for (Command c : commands) m->addAction(command(c));
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("File1"));
  add(file,
      {C::kAddCase, C::kDeleteCase, C::kEditCase, C::kCopyCase, C::kFindCase, C::kCountCases});
  file->addSeparator();
  add(file, {C::kSaveAs, C::kImport, C::kExport, C::kBackup, C::kMerge});
  file->addSeparator();
  add(file, {C::kPrinterSetup, C::kPreviewAndPrint});
  file->addSeparator();
  add(file, {C::kQuit});

  QMenu* tools = menuBar()->addMenu(QStringLiteral("工具"));
  tools->setObjectName(QStringLiteral("Tools1"));
  add(tools, {C::kCalendar, C::kHexagramTable, C::kAddressBook, C::kFullTextSearch});
  tools->addSeparator();
  annotations_action_ = tools->addAction(QStringLiteral("显示标注"));
  annotations_action_->setObjectName(QStringLiteral("ShowMarks"));
  annotations_action_->setCheckable(true);
  annotations_action_->setChecked(true);
  annotations_action_->setToolTip(QStringLiteral("卦旁的旺衰、空破、动化标注与卦下的摘要"));
  connect(annotations_action_, &QAction::triggered, this,
          kelvari::ui::Guarded(this, &MainWindow::SwitchAnnotations));
  add(tools, {C::kOptions});

  user_menu_ = menuBar()->addMenu(QStringLiteral("自定义"));
  user_menu_->setObjectName(QStringLiteral("UserMenu"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("Help1"));
  add(help, {C::kHelp, C::kContactAuthor, C::kHomePage, C::kAbout});
}

void MainWindow::CreateToolBar() {
  tool_bar_ = addToolBar(QStringLiteral("工具栏"));
  tool_bar_->setObjectName(QStringLiteral("Toolbar"));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tool_bar_->setIconSize(QSize(32, 32));
  tool_bar_->setMovable(true);
  // A tool button's label is its command's caption without the "..." (what
  // QAction gives as its icon text when none is set): "关于" for "关于...".
  using C = Command;
  const std::pair<Command, Tool> items[] = {
      {C::kAddCase, Tool::kAddCase},   {C::kOptions, Tool::kOptions},
      {C::kQuit, Tool::kExit},         {C::kDeleteCase, Tool::kDeleteCase},
      {C::kCopyCase, Tool::kCopyCase}, {C::kCalendar, Tool::kCalendar},
      {C::kEditCase, Tool::kEditCase}, {C::kAbout, Tool::kAbout},
  };
  for (const auto& [c, icon] : items) {
    QAction* a = command(c);
    a->setIcon(kelvari::pictures::ToolIcon(icon));
    tool_bar_->addAction(a);
  }
}

void MainWindow::CreateCentralArea() {
  splitter_ = new kelvari::mainwin::TreeSplitter(this);
  tree_ = new CaseTree(splitter_);
  auto* right = new QWidget(splitter_);
  auto* layout = new QVBoxLayout(right);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  chart_area_ = new kelvari::mainwin::ChartPanel(program_dir_, right);
  header_area_ = new kelvari::mainwin::HeaderBar(right);
  chart_area_->AttachHeaderBar(header_area_);
  chart_area_->SetKind(false);  // nothing selected yet: the first kind
  viewer_ = new TextViewer(right);
  viewer_->setObjectName(QStringLiteral("BigTxt"));
  // Two lines of text at the least, so that the full-text search fits below
  // it on an 800 x 600 screen.
  viewer_->setMinimumHeight(2 * viewer_->fontMetrics().height() + 8);
  layout->addWidget(chart_area_);
  layout->addWidget(header_area_);
  layout->addWidget(viewer_, 1);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);

  connect(tree_, &CaseTree::currentNodeChanged, this,
          kelvari::ui::Guarded(this, &MainWindow::OnSelectionChanged));
  connect(viewer_, &TextViewer::OnJumpClick, this,
          kelvari::ui::Guarded(this, &MainWindow::OpenViewerLink));
  connect(header_area_, &kelvari::mainwin::HeaderBar::nextClicked, this,
          kelvari::ui::Guarded(this, &MainWindow::NextCase));
  connect(header_area_, &kelvari::mainwin::HeaderBar::previousClicked, this,
          kelvari::ui::Guarded(this, &MainWindow::PreviousCase));
  connect(chart_area_, &kelvari::mainwin::ChartPanel::hexagramNameClicked, this,
          [this](const QString& name) {
            kelvari::ui::RunCommand(this,
                                    [&] { HexagramTextWindow::ShowFor(program_dir_, name, this); });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::palaceButtonClicked, this,
          [this](const QString& code, const QString& name, const QString& label) {
            kelvari::ui::RunCommand(this, [&] {
              if (PalaceNotesWindow* g = PalaceNotesWindow::FindInstance())
                g->ShowFor(code, name, label);
            });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::palaceNotesRequested, this,
          [this](const QString& title) {
            kelvari::ui::RunCommand(this, [&] {
              if (PalaceNotesWindow* g = PalaceNotesWindow::FindInstance()) g->ShowTitled(title);
            });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::informationText, this,
          [this](const std::vector<std::string>& lines) {
            kelvari::ui::RunCommand(
                this, [&] { InformationBox::ShowShared(program_dir_, this)->AppendLines(lines); });
          });
  // After the splitter moved, the text is wrapped to the new width.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    viewer_->update();
    if (shown_leaf_.isValid()) viewer_->Rewrap();
  });

  // The DAT folder holds the note files; the tree is built after it exists.
  std::error_code ec;
  std::filesystem::create_directories(program_dir_ / "DAT", ec);
  tree_->Load(kelvari::store::ui::RunStoreWork(this, [&] { return store_.LoadRecords(); }));
  // Said once the window is up: the cases can be read, not changed.
  QTimer::singleShot(0, this, [this] {
    kelvari::ui::RunCommand(this, [this] { kelvari::store::ui::TellDamagedStore(store_, this); });
  });
}

void MainWindow::Wake() {
  // Back to the state the window had before it was minimised (maximised,
  // as it starts, or the size the user gave it), not to a normal window.
  if (isMinimized()) setWindowState(state_before_minimised_ & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized())
    state_before_minimised_ = windowState();
}

void MainWindow::Quit() { close(); }

CaseEditorContext MainWindow::EditorContext() {
  return {program_dir_, display_, windows_.date, windows_.gua,
          [this](const QByteArray& text) { HandOver(text); }};
}

void MainWindow::AddCase() { CaseEditor::NewCase(EditorContext(), kind_is_qimen_, this); }

void MainWindow::EditCase() {
  const std::optional<size_t> position = tree_->currentPosition();
  if (!current_ || !position) return;
  // The editor's "EDIT" then updates this one leaf.
  editing_ = position;
  CaseEditor::EditCase(EditorContext(), *current_, this, *position);
  editing_.reset();
}

void MainWindow::PrinterSetup() {
  if (windows_.printer == nullptr) return;
  QPrintDialog dialog(windows_.printer, this);
  dialog.setWindowTitle(QStringLiteral("打印设置"));
  dialog.exec();
}

void MainWindow::ShowCalendar() {
  if (windows_.date != nullptr) windows_.date->ShowPerpetualCalendar();
}

void MainWindow::ShowHexagramTable() {
  if (windows_.gua != nullptr) windows_.gua->Choose(ChooseHexagramDialog::TableCaption());
}

void MainWindow::ShowAddressBook() {
  AddressBookWindow dialog(program_dir_, this);
  dialog.exec();
}

void MainWindow::ShowOptions() {
  {
    OptionsDialog dialog(program_dir_, this);
    if (dialog.exec() == QDialog::Accepted) {
      setDisplaySettings(dialog.displaySettings());
      if (windows_.date != nullptr) windows_.date->setConventions(dialog.chartingConventions());
      // The case is shown again with the new options.
      shown_leaf_ = QPersistentModelIndex();
      chart_area_->SetOptions(display_);
      chart_area_->SetAnnotationSettings(
          kelvari::userdata::ReadAnnotationSettings(kelvari::userdata::PrivateProfile()));
      annotations_action_->setChecked(display_.annotations);
      OnSelectionChanged();
    }
  }
  RebuildUserMenu();
}

void MainWindow::SwitchAnnotations() {
  const bool shown = annotations_action_->isChecked();
  display_.annotations = shown;
  chart_area_->SetAnnotationsShown(shown);
  kelvari::userdata::IniProfile tessli = kelvari::userdata::PrivateProfile();
  kelvari::userdata::WriteAnnotationsShown(tessli, shown);
}

void MainWindow::RebuildUserMenu() {
  kelvari::userdata::FillNoteMenu(user_menu_, program_dir_, this);
}

void MainWindow::ShowHelp() {
  // The user guide is the program's own page in the program directory,
  // shown with the version, the program directory and where to report
  // problems filled in.
  const std::optional<std::filesystem::path> page =
      kelvari::refdata::PrepareHelpPage(program_dir_, kelvari::PrivateTempDir());
  if (page) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page->string())));
}

void MainWindow::ContactAuthor() {
  kelvari::ui::OpenSafeLink(SplashWindow::ConfiguredLinks().mail_address);
}

void MainWindow::ShowHomePage() {
  kelvari::ui::OpenSafeLink(SplashWindow::ConfiguredLinks().home_page);
}

void MainWindow::ShowAbout() {
  SplashWindow about(SplashWindow::Mode::kAbout, SplashWindow::ConfiguredLinks(), this,
                     QString::fromStdString(program_dir_.string()));
  about.exec();
}
