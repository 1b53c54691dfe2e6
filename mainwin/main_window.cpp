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

#include "almanac/ui/date_window.h"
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
#include "refdata/ui/address_book_window.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/note_menus.h"
#include "refdata/ui/palace_notes_window.h"
#include "refdata/ui/setup_dlg.h"
#include "sixline/ui/choose_hexagram.h"
#include "store/ui/moved_bytes_notice.h"
#include "viewer/ui/big_text.h"
#include "widgets/msg_dlg.h"

using kelvari::pictures::Tool;

TForm1::TForm1(const std::filesystem::path& program_dir, QWidget* parent)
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

TForm1::~TForm1() {
  // The base class hides the docks while it closes the window, after this
  // class is gone: their handlers must not run then.
  if (search_dock_ != nullptr) search_dock_->disconnect(this);
}

void TForm1::CreateCommands() {
  using C = Command;
  struct Spec {
    Command id;
    const char* caption;
    QKeyCombination key;  // none when its key is 0
    void (TForm1::*run)();
  };
  const QKeyCombination none;
  const Spec specs[] = {
      {C::kAddCase, "增加卦例", Qt::CTRL | Qt::Key_N, &TForm1::AddCase},
      {C::kDeleteCase, "删除卦例", Qt::CTRL | Qt::Key_D, &TForm1::DeleteCase},
      {C::kEditCase, "编辑卦例", Qt::CTRL | Qt::Key_E, &TForm1::EditCase},
      {C::kCopyCase, "拷贝卦例", none, &TForm1::CopyCase},
      {C::kFindCase, "查找卦例", Qt::CTRL | Qt::Key_F, &TForm1::FindCase},
      {C::kCountCases, "统计卦例", Qt::CTRL | Qt::Key_T, &TForm1::CountCases},
      {C::kSaveAs, "另存为...", Qt::CTRL | Qt::Key_S, &TForm1::SaveAs},
      {C::kImport, "导入", none, &TForm1::ImportCase},
      {C::kExport, "导出", none, &TForm1::ExportCase},
      {C::kPrinterSetup, "打印设置", none, &TForm1::PrinterSetup},
      {C::kPreviewAndPrint, "预览和打印", Qt::CTRL | Qt::Key_P, &TForm1::PreviewAndPrint},
      {C::kQuit, "退出系统", Qt::CTRL | Qt::Key_X, &TForm1::Quit},
      {C::kCalendar, "万年历", none, &TForm1::ShowCalendar},
      {C::kHexagramTable, "卦象表", none, &TForm1::ShowHexagramTable},
      {C::kAddressBook, "通讯录", none, &TForm1::ShowAddressBook},
      {C::kFullTextSearch, "全文查找", Qt::CTRL | Qt::SHIFT | Qt::Key_F,
       &TForm1::ShowFullTextSearch},
      {C::kOptions, "选项", none, &TForm1::ShowOptions},
      {C::kHelp, "目录", QKeyCombination(Qt::Key_F1), &TForm1::ShowHelp},
      {C::kContactAuthor, "联系作者", none, &TForm1::ContactAuthor},
      {C::kHomePage, "Kelvari主页", none, &TForm1::ShowHomePage},
      {C::kAbout, "关于...", none, &TForm1::ShowAbout},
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
  connect(f3, &QAction::triggered, this, kelvari::ui::Guarded(this, &TForm1::FindNext));
  addAction(f3);
}

void TForm1::CreateMenus() {
  using C = Command;
  auto add = [this](QMenu* m, std::initializer_list<Command> commands) {
    for (Command c : commands) m->addAction(command(c));
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("File1"));
  add(file,
      {C::kAddCase, C::kDeleteCase, C::kEditCase, C::kCopyCase, C::kFindCase, C::kCountCases});
  file->addSeparator();
  add(file, {C::kSaveAs, C::kImport, C::kExport});
  file->addSeparator();
  add(file, {C::kPrinterSetup, C::kPreviewAndPrint});
  file->addSeparator();
  add(file, {C::kQuit});

  QMenu* tools = menuBar()->addMenu(QStringLiteral("工具"));
  tools->setObjectName(QStringLiteral("Tools1"));
  add(tools, {C::kCalendar, C::kHexagramTable, C::kAddressBook, C::kFullTextSearch});
  tools->addSeparator();
  add(tools, {C::kOptions});

  user_menu_ = menuBar()->addMenu(QStringLiteral("自定义"));
  user_menu_->setObjectName(QStringLiteral("UserMenu"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("Help1"));
  add(help, {C::kHelp, C::kContactAuthor, C::kHomePage, C::kAbout});
}

void TForm1::CreateToolBar() {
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

void TForm1::CreateCentralArea() {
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
  viewer_ = new TBigText(right);
  viewer_->setObjectName(QStringLiteral("BigTxt"));
  layout->addWidget(chart_area_);
  layout->addWidget(header_area_);
  layout->addWidget(viewer_, 1);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);

  connect(tree_, &CaseTree::currentNodeChanged, this,
          kelvari::ui::Guarded(this, &TForm1::OnSelectionChanged));
  connect(viewer_, &TBigText::OnJumpClick, this,
          kelvari::ui::Guarded(this, &TForm1::OpenViewerLink));
  connect(header_area_, &kelvari::mainwin::HeaderBar::nextClicked, this,
          kelvari::ui::Guarded(this, &TForm1::NextCase));
  connect(header_area_, &kelvari::mainwin::HeaderBar::previousClicked, this,
          kelvari::ui::Guarded(this, &TForm1::PreviousCase));
  connect(chart_area_, &kelvari::mainwin::ChartPanel::hexagramNameClicked, this,
          [this](const QString& name) {
            kelvari::ui::RunCommand(this, [&] { TFGuaCi::ShowFor(program_dir_, name, this); });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::palaceButtonClicked, this,
          [this](const QString& code, const QString& name, const QString& label) {
            kelvari::ui::RunCommand(this, [&] {
              if (TFGongGua* g = TFGongGua::FindInstance()) g->ShowFor(code, name, label);
            });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::palaceNotesRequested, this,
          [this](const QString& title) {
            kelvari::ui::RunCommand(this, [&] {
              if (TFGongGua* g = TFGongGua::FindInstance()) g->ShowTitled(title);
            });
          });
  connect(chart_area_, &kelvari::mainwin::ChartPanel::informationText, this,
          [this](const std::vector<std::string>& lines) {
            kelvari::ui::RunCommand(
                this, [&] { TFMsgDlg::ShowShared(program_dir_, this)->AppendLines(lines); });
          });
  // After the splitter moved, the text is wrapped to the new width.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    viewer_->update();
    if (shown_leaf_.isValid()) viewer_->Rewrap();
  });

  // The DAT folder holds the note files; the tree is built after it exists.
  std::error_code ec;
  std::filesystem::create_directories(program_dir_ / "DAT", ec);
  tree_->Load(store_.LoadRecords());
  // Said once the window is up: the cases can be read, not changed.
  QTimer::singleShot(0, this, [this] {
    kelvari::ui::RunCommand(this, [this] { kelvari::store::ui::TellDamagedStore(store_, this); });
  });
}

void TForm1::Wake() {
  // Back to the state the window had before it was minimised (maximised,
  // as it starts, or the size the user gave it), not to a normal window.
  if (isMinimized()) setWindowState(state_before_minimised_ & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized())
    state_before_minimised_ = windowState();
}

void TForm1::Quit() { close(); }

CaseEditorContext TForm1::EditorContext() {
  return {program_dir_, display_, windows_.date, windows_.gua,
          [this](const QByteArray& text) { HandOver(text); }};
}

void TForm1::AddCase() { TForm2::NewCase(EditorContext(), kind_is_qimen_, this); }

void TForm1::EditCase() {
  const std::optional<size_t> position = tree_->currentPosition();
  if (!current_ || !position) return;
  // The editor's "EDIT" then updates this one leaf.
  editing_ = position;
  TForm2::EditCase(EditorContext(), *current_, this, *position);
  editing_.reset();
}

void TForm1::PrinterSetup() {
  if (windows_.printer == nullptr) return;
  QPrintDialog dialog(windows_.printer, this);
  dialog.setWindowTitle(QStringLiteral("打印设置"));
  dialog.exec();
}

void TForm1::ShowCalendar() {
  if (windows_.date != nullptr) windows_.date->ShowPerpetualCalendar();
}

void TForm1::ShowHexagramTable() {
  if (windows_.gua != nullptr) windows_.gua->Choose(TFGua::TableCaption());
}

void TForm1::ShowAddressBook() {
  TIdBookDlg dialog(program_dir_, this);
  dialog.exec();
}

void TForm1::ShowOptions() {
  {
    TFSetup dialog(program_dir_, this);
    if (dialog.exec() == QDialog::Accepted) {
      setDisplaySettings(dialog.displaySettings());
      if (windows_.date != nullptr) windows_.date->setConventions(dialog.chartingConventions());
      // The case is shown again with the new options.
      shown_leaf_ = QPersistentModelIndex();
      chart_area_->SetOptions(display_);
      OnSelectionChanged();
    }
  }
  RebuildUserMenu();
}

void TForm1::RebuildUserMenu() { kelvari::refdata::FillNoteMenu(user_menu_, program_dir_, this); }

void TForm1::ShowHelp() {
  // The user guide is the program's own page in the program directory,
  // shown with the version, the program directory and where to report
  // problems filled in.
  const std::optional<std::filesystem::path> page =
      kelvari::refdata::PrepareHelpPage(program_dir_, kelvari::PrivateTempDir());
  if (page) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page->string())));
}

void TForm1::ContactAuthor() { kelvari::ui::OpenSafeLink(TForm3::ConfiguredLinks().mail_address); }

void TForm1::ShowHomePage() { kelvari::ui::OpenSafeLink(TForm3::ConfiguredLinks().home_page); }

void TForm1::ShowAbout() {
  TForm3 about(TForm3::Mode::kAbout, TForm3::ConfiguredLinks(), this,
               QString::fromStdString(program_dir_.string()));
  about.exec();
}
