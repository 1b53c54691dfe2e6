#include "editor/case_editor.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "almanac/moment.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/time_window.h"
#include "base/program_dir.h"
#include "base/ui/error_box.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "base/ui/top_level.h"
#include "cases/editor_checks.h"
#include "cases/scripted_case.h"
#include "editor/byte_limited_field.h"
#include "pictures/pictures.h"
#include "qimen/plate.h"
#include "qimen/ui/pattern_search.h"
#include "qimen/ui/qimen_panel.h"
#include "refdata/hints.h"
#include "refdata/keyed_text.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/palace_notes_window.h"
#include "sixline/casting.h"
#include "sixline/ui/add_number_casting.h"
#include "sixline/ui/choose_hexagram.h"
#include "sixline/ui/computer_coins.h"
#include "sixline/ui/hand_coins.h"
#include "sixline/ui/rule_casting.h"
#include "sixline/ui/sixline_panels.h"
#include "sixline/ui/two_number_casting.h"
#include "store/ui/moved_bytes_notice.h"
#include "store/ui/store_wait.h"
#include "userdata/categories.h"
#include "userdata/note_menu.h"
#include "widgets/chart_widgets.h"
#include "widgets/information_box.h"

namespace cases = kelvari::cases;
namespace editor = kelvari::editor;
namespace sixline = kelvari::sixline;
using kelvari::pictures::Tool;
using kelvari::ui::FromGbk;
using kelvari::ui::ToGbk;
using kelvari::ui::ToGbkForField;

namespace {

constexpr int kHeaderHeight = 187;
constexpr int kFieldRowHeight = 25;

const QColor kStripGrey(0xb4, 0xb4, 0xb4);
const QColor kSilver(0xc0, 0xc0, 0xc0);

void Fill(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// The busy cursor for the rest of a scope.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------

CaseEditor::CaseEditor(Context context, bool qimen, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  BusyCursor busy;
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("撰写卦例"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // Modal to the main window only, so that the information box and the note
  // windows it opens stay usable beside it.
  setWindowModality(Qt::WindowModal);
  setSizeGripEnabled(false);

  date_ = context_.date != nullptr ? context_.date : TimeWindow::instance();
  display_ = context_.display ? *context_.display
                              : kelvari::userdata::ReadDisplaySettings(
                                    kelvari::userdata::PrivateProfile(kelvari::ConfigDir()));

  annotation_settings_ = kelvari::userdata::ReadAnnotationSettings(
      kelvari::userdata::PrivateProfile(kelvari::ConfigDir()));

  hints_ = new kelvari::widgets::HintBinder(this);
  const std::filesystem::path dir = context_.program_dir;
  hints_->SetLookup(
      [dir](const QString& object_name, const QString& caption) -> std::optional<QString> {
        const auto kind = kelvari::refdata::HintKindForLabel(
            kelvari::refdata::HintWindow::kCaseEditor, object_name.toStdString());
        if (kind == kelvari::refdata::HintKind::kNone) return std::nullopt;
        const std::optional<std::string> bytes = ToGbk(caption);
        if (!bytes) return std::nullopt;
        const std::optional<std::string> hint = kelvari::refdata::HoverHint(dir, kind, *bytes);
        if (!hint) return std::nullopt;
        return FromGbk(*hint);
      });

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  BuildToolBar();
  root->addWidget(tool_bar_);
  BuildHeader();

  // The interpretation text fills the rest, on a silver ground.
  auto* ground = new QWidget(this);
  ground->setObjectName(QStringLiteral("Panel3"));
  Fill(ground, kSilver);
  auto* ground_layout = new QVBoxLayout(ground);
  ground_layout->setContentsMargins(4, 4, 4, 4);
  text_edit_ = new QPlainTextEdit(ground);
  text_edit_->setObjectName(QStringLiteral("Memo1"));
  text_edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_edit_->setFont(kelvari::widgets::ChartPixelFont(15));
  text_edit_->setTabChangesFocus(false);
  ground_layout->addWidget(text_edit_);
  root->addWidget(ground, 1);

  // The style from the option; the button then offers the other one.
  ShowStyle(display_.gu_shi);

  LoadCategories();
  for (const std::string& m : cases::CastingMethods()) method_box_->addItem(FromGbk(m));
  method_box_->setCurrentIndex(0);
  for (int i = 0; i < kelvari::qimen::kJuCount; ++i) {
    ju_box_->addItem(FromGbk(kelvari::qimen::JuEntryText(i)));
  }
  ju_box_->setCurrentIndex(-1);

  qimen_panel_->Clear();
  SetQimenMode(false);
  ShowGua();
  BuildNoteMenu();

  // A new case starts at the current moment, whatever hour an earlier time
  // choice or pattern search left in the long-lived time window.
  if (date_ != nullptr) {
    date_->SetToNow();
    moment_ = date_->chosenMoment();
  }
  HexagramTextWindow::CloseOpen();
  InformationBox::CloseShared();

  // In Qi Men mode the plate of that moment is charted at once.
  if (qimen) SetQimenMode(true);
  RefreshFromTimeWindow();
  text_edit_->document()->setModified(false);
  opened_ = Snapshot();
  resize(771, 529);
}

CaseEditor::~CaseEditor() { GiveBackPalaceNotes(); }

// ---------------------------------------------------------------------------
// Building the window.

void CaseEditor::BuildToolBar() {
  tool_bar_ = new QToolBar(this);
  tool_bar_->setObjectName(QStringLiteral("SpeedBar1"));
  tool_bar_->setIconSize(QSize(24, 24));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tool_bar_->setMovable(false);
  auto add = [this](const char* name, const QString& caption, Tool icon,
                    void (CaseEditor::*command)(), QAction** place = nullptr) {
    auto* b = new QToolButton(tool_bar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(kelvari::pictures::ToolIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFont(kelvari::widgets::ChartPixelFont(12));
    // Each command catches its own failures: none may leave through Qt.
    if (command != nullptr) {
      connect(b, &QToolButton::clicked, this, kelvari::ui::Guarded(this, command));
    }
    QAction* a = tool_bar_->addWidget(b);
    if (place != nullptr) *place = a;
    return b;
  };
  auto menu = [this](QToolButton* b, const char* name) {
    auto* m = new QMenu(b);
    m->setObjectName(QString::fromLatin1(name));
    b->setMenu(m);
    b->setPopupMode(QToolButton::InstantPopup);
    return m;
  };

  set_time_button_ =
      add("TimeBtn", QStringLiteral("时间设置"), Tool::kCalendar, &CaseEditor::SetTime);
  time_casting_button_ =
      add("CustomizeBtn", QStringLiteral("时间起卦"), Tool::kTime, &CaseEditor::TimeCasting);
  leave_button_ = add("ExitBtn", QStringLiteral("返回  "), Tool::kExit, &CaseEditor::Leave);
  pick_or_search_button_ = add("GuaBtn", QStringLiteral("手选起卦"), Tool::kPickHexagram, nullptr);
  connect(pick_or_search_button_, &QToolButton::clicked, this, [this] {
    kelvari::ui::RunCommand(this, [this] {
      if (qimen_) {
        SearchPatterns();
      } else {
        PickHexagram();
      }
    });
  });
  note_menu_button_ = add("MenuBtn", QStringLiteral("定义菜单"), Tool::kMenu, nullptr);
  note_menu_ = menu(note_menu_button_, "PopupMenu2");
  two_number_button_ = add("ArrangeBtn", QStringLiteral("双数起卦"), Tool::kTwoNumbers,
                           &CaseEditor::TwoNumberCasting);
  QAction* hidden_place = nullptr;
  hidden_two_number_button_ = add("ArrangeBtn2", QStringLiteral("双数起卦"), Tool::kTwoNumbers,
                                  &CaseEditor::TwoNumberCasting, &hidden_place);
  hidden_place->setVisible(false);
  custom_rule_button_ =
      add("RanBtn", QStringLiteral("定义起卦"), Tool::kCustomRule, &CaseEditor::CustomCasting);
  add_number_button_ =
      add("XingBtn", QStringLiteral("加数起卦"), Tool::kAddNumber, &CaseEditor::AddNumberCasting);
  moving_line_button_ = add("BianBtn", QStringLiteral("设置之卦"), Tool::kMovingLine, nullptr);
  moving_line_menu_ = menu(moving_line_button_, "BianMenu");
  const char* const yao[] = {"六爻发动", "五爻发动", "四爻发动",
                             "三爻发动", "二爻发动", "初爻发动"};
  for (int i = 0; i < 6; ++i) {
    const int line = 6 - i;
    QAction* a = moving_line_menu_->addAction(QString::fromUtf8(yao[i]));
    a->setObjectName(QStringLiteral("Yao%1").arg(line));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, line] { ToggleLine(line); });
    moving_line_items_[static_cast<size_t>(line - 1)] = a;
  }
  coin_button_ = add("CoinBtn", QStringLiteral("铜钱起卦"), Tool::kCoins, nullptr);
  coin_menu_ = menu(coin_button_, "CoinMenu");
  QAction* computer = coin_menu_->addAction(QStringLiteral("电脑起卦"));
  computer->setObjectName(QStringLiteral("ComputerCoins"));
  connect(computer, &QAction::triggered, this,
          kelvari::ui::Guarded(this, &CaseEditor::ComputerCoins));
  QAction* hand = coin_menu_->addAction(QStringLiteral("手工起卦"));
  hand->setObjectName(QStringLiteral("HandCoins"));
  connect(hand, &QAction::triggered, this, kelvari::ui::Guarded(this, &CaseEditor::HandCoins));
  save_button_ = add("SaveBtn", QStringLiteral("保存退出"), Tool::kSave, &CaseEditor::Save);
  mode_button_ = add("SpeedButton2", QStringLiteral("奇门"), Tool::kQimen, &CaseEditor::SwitchMode,
                     &mode_button_place_);
}

void CaseEditor::BuildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("Panel1"));
  header->setFixedHeight(kHeaderHeight);
  Fill(header, Qt::white);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(BuildFields(header));
  row->addWidget(BuildKindStrip(header));

  const kelvari::sixline::ui::SixLineLook six_look = kelvari::sixline::ui::SixLineLook::Editor();
  traditional_panel_ = new kelvari::sixline::ui::TraditionalPanel(six_look, header);
  modern_panel_ = new kelvari::sixline::ui::ModernPanel(six_look, header);
  qimen_panel_ =
      new kelvari::qimen::ui::QimenPanel(kelvari::qimen::ui::PlateLook::Editor(), header);
  for (auto* panel : {static_cast<QWidget*>(traditional_panel_),
                      static_cast<QWidget*>(modern_panel_), static_cast<QWidget*>(qimen_panel_)}) {
    row->addWidget(panel, 1);
  }
  traditional_panel_->BindHints(hints_);
  modern_panel_->BindHints(hints_);
  qimen_panel_->BindHints(hints_);
  header_ = header;
  // The annotations add a summary under the rows: the header grows for it.
  traditional_panel_->SetAnnotationsShown(display_.annotations);
  modern_panel_->SetAnnotationsShown(display_.annotations);
  qimen_panel_->SetAnnotationsShown(display_.annotations);
  if (display_.annotations) {
    header->setFixedHeight(std::max({kHeaderHeight, traditional_panel_->minimumSizeHint().height(),
                                     modern_panel_->minimumSizeHint().height()}));
    // Both styles as wide as the wider, so that the window keeps its size
    // when the style changes.
    const int width = std::max(traditional_panel_->minimumSizeHint().width(),
                               modern_panel_->minimumSizeHint().width());
    traditional_panel_->setMinimumWidth(width);
    modern_panel_->setMinimumWidth(width);
  }
  const std::filesystem::path dir = context_.program_dir;
  qimen_panel_->SetPatternTextLookup([dir](std::string_view caption, bool auspicious) {
    return kelvari::refdata::PatternTextBlock(dir, caption, auspicious);
  });
  qimen_panel_->SetPairLookup([dir](std::string_view upper, std::string_view lower) {
    return kelvari::refdata::FindPairText(dir, upper, lower);
  });
  connect(traditional_panel_, &kelvari::sixline::ui::TraditionalPanel::lineClicked, this,
          &CaseEditor::ToggleLine);
  connect(modern_panel_, &kelvari::sixline::ui::ModernPanel::lineClicked, this,
          &CaseEditor::ToggleLine);
  auto name_clicked = kelvari::ui::Guarded(this, &CaseEditor::NameClicked);
  connect(traditional_panel_, &kelvari::sixline::ui::TraditionalPanel::hexagramNameClicked, this,
          name_clicked);
  connect(modern_panel_, &kelvari::sixline::ui::ModernPanel::hexagramNameClicked, this,
          name_clicked);
  connect(qimen_panel_, &kelvari::qimen::ui::QimenPanel::informationText, this,
          kelvari::ui::Guarded(this, &CaseEditor::ShowInformation));
  connect(qimen_panel_, &kelvari::qimen::ui::QimenPanel::palaceNotesRequested, this,
          kelvari::ui::Guarded(this, &CaseEditor::ShowPalaceNotes));
  connect(qimen_panel_, &kelvari::qimen::ui::QimenPanel::chooserChosen, this,
          kelvari::ui::Guarded(this, &CaseEditor::JuChosen));
  static_cast<QVBoxLayout*>(layout())->addWidget(header);
}

QWidget* CaseEditor::BuildFields(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("FieldPanel"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 2, 6, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);

  auto caption = [panel](const QString& text, const char* name) {
    auto* l = new QLabel(text, panel);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(kelvari::widgets::ChartPixelFont(13));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setContentsMargins(6, 0, 6, 0);
    l->setFixedSize(68, kFieldRowHeight);
    Fill(l, kStripGrey);
    return l;
  };
  auto line = [panel, this](const char* name, const QString& text, int pixels) {
    auto* e = new QLineEdit(text, panel);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(kelvari::widgets::ChartPixelFont(pixels));
    e->setFrame(false);
    e->setFixedHeight(kFieldRowHeight - 4);
    e->installEventFilter(this);
    return e;
  };
  auto box = [panel](const char* name) {
    auto* c = new QComboBox(panel);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(kelvari::widgets::ChartPixelFont(13));
    c->setFixedHeight(kFieldRowHeight - 3);
    c->setMaxVisibleItems(18);
    return c;
  };

  gregorian_edit_ = line("EditTime1", QString(), 13);
  lunar_edit_ = line("EditTime2", QString(), 13);
  asker_edit_ = line("Edit1", QString(), 13);
  interpreter_edit_ = line("Edit2", QString(), 13);
  subject_edit_ = line("Edit3", QString(), 13);
  // The prompts are shown in an empty box and never stored.
  asker_edit_->setPlaceholderText(FromGbk(cases::AskerPrompt()));
  interpreter_edit_->setPlaceholderText(FromGbk(cases::InterpreterPrompt()));
  subject_edit_->setPlaceholderText(FromGbk(cases::SubjectPrompt()));
  editor::LimitToFieldBytes(asker_edit_, kelvari::store::field::kAskerWidth,
                            QStringLiteral("求占人"));
  editor::LimitToFieldBytes(interpreter_edit_, kelvari::store::field::kInterpreterWidth,
                            QStringLiteral("解卦人"));
  editor::LimitToFieldBytes(subject_edit_, kelvari::store::field::kSubjectWidth,
                            QStringLiteral("主题"));
  for (QLineEdit* e : {asker_edit_, interpreter_edit_, subject_edit_}) {
    connect(e, &QLineEdit::textEdited, this, [this, e] { MarkField(e); });
  }
  category_box_ = box("CBox");
  method_box_ = box("GBox");
  ju_box_ = box("CB");
  connect(ju_box_, &QComboBox::activated, this,
          [this] { kelvari::ui::RunCommand(this, [this] { JuChosen(); }); });

  const struct {
    const char* text;
    const char* name;
    QWidget* field;
  } rows[] = {
      {"公历:", "CapLbl1", gregorian_edit_},   {"阴历:", "CapLbl2", lunar_edit_},
      {"求占人:", "CapLbl3", asker_edit_},     {"解卦人:", "CapLbl4", interpreter_edit_},
      {"类别:", "CapLbl5", category_box_},     {"主题:", "CapLbl6", subject_edit_},
      {"起卦方式:", "MethodLbl", method_box_},
  };
  int r = 0;
  for (const auto& row : rows) {
    QLabel* l = caption(QString::fromUtf8(row.text), row.name);
    grid->addWidget(l, r, 0);
    grid->addWidget(row.field, r, 1, Qt::AlignVCenter);
    if (row.field == method_box_) {
      method_caption_ = l;
      grid->addWidget(ju_box_, r, 1, Qt::AlignVCenter);
    }
    ++r;
  }
  conventions_label_ = new QLabel(panel);
  conventions_label_->setObjectName(QStringLiteral("ConventionsLbl"));
  conventions_label_->setFont(kelvari::widgets::ChartPixelFont(12));
  conventions_label_->hide();
  grid->addWidget(conventions_label_, r, 1, Qt::AlignTop);
  grid->setRowStretch(r, 1);
  // The grey strip runs on below the captions.
  auto* rest = new QLabel(panel);
  rest->setFixedWidth(68);
  rest->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  Fill(rest, kStripGrey);
  grid->addWidget(rest, r, 0);
  grid->setColumnMinimumWidth(1, 236);
  return panel;
}

QWidget* CaseEditor::BuildKindStrip(QWidget* parent) {
  auto* strip = new QWidget(parent);
  strip->setObjectName(QStringLiteral("KindPanel"));
  strip->setFixedWidth(62);
  Fill(strip, QColor(0x8c, 0x8c, 0x8c));
  auto* col = new QVBoxLayout(strip);
  col->setContentsMargins(3, 8, 3, 8);
  col->setSpacing(0);
  auto big = [strip](const char* name) {
    auto* l = new QLabel(strip);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(kelvari::widgets::ChartPixelFont(30, true));
    l->setAlignment(Qt::AlignCenter);
    kelvari::widgets::SetInk(l, Qt::white);
    return l;
  };
  kind_top_ = big("KindLbl1");
  kind_bottom_ = big("KindLbl2");
  col->addWidget(kind_top_);
  col->addWidget(kind_bottom_);
  col->addStretch();
  palace_button_ = new QPushButton(strip);
  palace_button_->setObjectName(QStringLiteral("PalaceBtn"));
  palace_button_->setFont(kelvari::widgets::ChartPixelFont(12));
  palace_button_->setAutoDefault(false);
  palace_button_->setCursor(Qt::PointingHandCursor);
  connect(palace_button_, &QPushButton::clicked, this, [this] {
    kelvari::ui::RunCommand(this, [this] { ShowPalaceNotes(palace_button_->text()); });
  });
  style_button_ = new QPushButton(strip);
  style_button_->setObjectName(QStringLiteral("StyleBtn"));
  style_button_->setFont(kelvari::widgets::ChartPixelFont(12));
  style_button_->setAutoDefault(false);
  connect(style_button_, &QPushButton::clicked, this, &CaseEditor::SwitchStyle);
  col->addWidget(palace_button_);
  col->addSpacing(4);
  col->addWidget(style_button_);
  return strip;
}

void CaseEditor::BuildNoteMenu() {
  for (const kelvari::userdata::NoteMenuItem& item :
       kelvari::userdata::ReadNoteMenu(context_.program_dir)) {
    const QString caption = FromGbk(item.caption).trimmed();
    QAction* a = note_menu_->addAction(caption);
    const int number = item.number;
    connect(a, &QAction::triggered, this, [this, caption, number] {
      kelvari::ui::RunCommand(this, [&] { OpenNote(caption, number); });
    });
  }
}

void CaseEditor::LoadCategories() {
  category_box_->clear();
  for (const std::string& c : kelvari::userdata::AllCategories(context_.program_dir)) {
    category_box_->addItem(FromGbk(c));
  }
  category_box_->setCurrentIndex(0);
  kept_category_entry_ = -1;
  kept_category_index_ = -1;
}

// ---------------------------------------------------------------------------
// Opening.

bool CaseEditor::LoadCase(const kelvari::store::DAray& shown, size_t position) {
  kelvari::store::CaseStore store(context_.program_dir);
  std::optional<cases::EditedCase> edited = kelvari::store::ui::RunStoreWork(
      this, [&] { return cases::FindCaseToEdit(store, shown, position); });
  if (!edited) {
    Message(cases::CaseGoneMessage());
    HandOver(QByteArrayLiteral("EDIT"));
    return false;
  }
  BusyCursor busy;
  const cases::EditorValues v = cases::ValuesOfRecord(edited->record);
  setWindowTitle(QStringLiteral("修改卦例"));
  edited_ = edited;

  gregorian_edit_->setText(FromGbk(v.gregorian_time));
  lunar_edit_->setText(FromGbk(v.lunar_time));
  // The stored chart was cast as its text says; that stays until a new time is set.
  cast_with_.reset();
  conventions_label_->hide();
  // A prompt that older versions stored as the text shows as the prompt.
  const auto unless_prompt = [](const std::string& stored, const std::string& prompt) {
    return stored == prompt ? QString() : FromGbk(stored);
  };
  asker_edit_->setText(unless_prompt(v.asker, cases::AskerPrompt()));
  interpreter_edit_->setText(unless_prompt(v.interpreter, cases::InterpreterPrompt()));
  subject_edit_->setText(unless_prompt(v.subject, cases::SubjectPrompt()));

  // The category as stored: the entry that holds it, or, when the list holds
  // it no more, an entry of its own that saves it back unchanged.
  LoadCategories();
  std::vector<std::string> entries;
  for (int i = 0; i < category_box_->count(); ++i) {
    entries.push_back(ToGbk(category_box_->itemText(i)).value_or(std::string()));
  }
  if (auto entry = cases::CategoryEntryOf(entries, v.category_index, v.category)) {
    category_box_->setCurrentIndex(*entry);
  } else if (!v.category.empty()) {
    category_box_->addItem(FromGbk(v.category));
    kept_category_entry_ = category_box_->count() - 1;
    kept_category_index_ = v.category_index;
    category_box_->setCurrentIndex(kept_category_entry_);
  } else {
    category_box_->setCurrentIndex(-1);
  }
  const int method = method_box_->findText(FromGbk(v.method));
  if (method >= 0) {
    method_box_->setCurrentIndex(method);
  } else if (!v.method.empty()) {
    method_box_->addItem(FromGbk(v.method));
    method_box_->setCurrentIndex(method_box_->count() - 1);
  }

  // The chart as stored: the base hexagram, the spirits of the stored day
  // stem and every stored moving line toggled, line 6 first. A Qi Men case
  // keeps its (meaningless) six-line fields the same way.
  state_ = sixline::GuaChartState();
  state_.SetDayStem(sixline::DayStemOfLunarText(v.lunar_time));
  state_.LoadStored(v.gua_code, v.gua_name, v.moving);
  ShowGua();
  if (v.qimen) {
    ju_box_->setCurrentIndex(ju_box_->findText(FromGbk(v.ju_text)));
    SetQimenMode(true);
    ChartQimen(v.ju_text);
    // An edited Qi Men case stays one.
    mode_button_place_->setVisible(false);
    mode_locked_ = true;
  } else {
    SetQimenMode(false);
  }

  text_edit_->setPlainText(FromGbk(cases::BoxTextOfCaseText(store.ReadText(edited->record))));
  text_edit_->document()->setModified(false);
  opened_ = Snapshot();
  return true;
}

bool CaseEditor::NewCase(Context context, bool qimen, QWidget* parent) {
  CaseEditor editor(std::move(context), qimen, parent);
  return editor.exec() == QDialog::Accepted;
}

bool CaseEditor::EditCase(Context context, const kelvari::store::DAray& shown, QWidget* parent,
                          size_t position) {
  CaseEditor editor(std::move(context), shown.kind() != kelvari::store::kKindSixLine, parent);
  if (!editor.LoadCase(shown, position)) return false;
  return editor.exec() == QDialog::Accepted;
}

void CaseEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!first_show_) return;
  first_show_ = false;
  // As large as asked where the screen allows, centred on it.
  if (QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    const QSize size = this->size().boundedTo(avail.size() - QSize(16, 40));
    resize(size);
    move(avail.center() - QPoint(width() / 2, height() / 2));
  }
}

// ---------------------------------------------------------------------------
// The time window.

void CaseEditor::RefreshFromTimeWindow() {
  if (date_ != nullptr) ShowTimeWindowMoment(*date_);
}

void CaseEditor::ShowTimeWindowMoment(const TimeWindow& date) {
  gregorian_edit_->setText(FromGbk(kelvari::almanac::StatusValue(date.gregorianText())));
  lunar_edit_->setText(FromGbk(kelvari::almanac::StatusValue(date.lunarText())));
  // The spirits follow the first character of the calendar's day pillar.
  state_.SetDayStem(date.momentInfo().day_pillar);
  ShowConventions(date);
  ShowGua();
  if (qimen_) ChartTimeWindowJu(date);
}

void CaseEditor::ChartTimeWindowJu(const TimeWindow& date) {
  const std::string entry = cases::JuEntryOfPrefix(date.juText());
  ju_box_->setCurrentIndex(entry.empty() ? -1 : ju_box_->findText(FromGbk(entry)));
  ChartQimen(entry);
}

void CaseEditor::ShowConventions(const TimeWindow& date) {
  // The case keeps the clock time; the time the pillars follow (or else the
  // rules the chart is cast by) shows in one line under the time fields, and
  // everything in its tooltip.
  const kelvari::almanac::MomentInfo& info = date.momentInfo();
  const std::string line = kelvari::almanac::ConventionsLine(date.conventions());
  QString shown = FromGbk(line);
  if (!info.solar_time_text.empty()) {
    // The solar time stands for the longitude; every other rule the chart
    // is cast by is still named after it.
    kelvari::almanac::ChartingConventions others = date.conventions();
    others.longitude.reset();
    others.place_name.clear();
    const std::string rest = kelvari::almanac::ConventionsLine(others);
    shown = QStringLiteral("真太阳时: %1月%2日 %3时%4分")
                .arg(info.pillar_time_date.month)
                .arg(info.pillar_time_date.day)
                .arg(info.pillar_hour)
                .arg(info.pillar_minute, 2, 10, QLatin1Char('0'));
    if (!rest.empty()) shown += QStringLiteral("  ") + FromGbk(rest);
  }
  QString tip = FromGbk(info.solar_time_text);
  if (!line.empty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + FromGbk(line);
  conventions_label_->setText(shown);
  conventions_label_->setToolTip(tip);
  conventions_label_->setVisible(!shown.isEmpty());
  cast_with_ = date.conventions();
}

void CaseEditor::SetTime() {
  if (date_ == nullptr) return;
  // The window opens at the editor's moment, so that confirming it unchanged
  // keeps the time texts, the hour pillar and the ju as they are.
  date_->StandAt(moment_);
  if (date_->exec() != QDialog::Accepted) return;
  moment_ = date_->chosenMoment();
  // The cast hexagram stays; only the moment, the spirits and (in Qi Men
  // mode) the plate follow the new time.
  RefreshFromTimeWindow();
}

std::string CaseEditor::LunarText() const {
  return ToGbk(lunar_edit_->text()).value_or(std::string());
}

// ---------------------------------------------------------------------------
// Casting.

void CaseEditor::ShowGua() {
  const sixline::GuaChart chart = state_.Derive();
  traditional_panel_->ShowChart(chart);
  modern_panel_->ShowChart(chart);
  if (display_.annotations) {
    const sixline::AnnotationDayResult day = sixline::AnnotationDayOfLunarText(LunarText());
    traditional_panel_->ShowAnnotations(chart, day, annotation_settings_);
    modern_panel_->ShowAnnotations(chart, day, annotation_settings_);
  }
  palace_button_->setText(FromGbk(chart.palace_label));
  for (int line = 1; line <= 6; ++line) {
    moving_line_items_[static_cast<size_t>(line - 1)]->setChecked(state_.is_moving(line));
  }
}

void CaseEditor::ToggleLine(int line) {
  if (qimen_) return;
  state_.ToggleLine(line);
  ShowGua();
}

void CaseEditor::TimeCasting() {
  if (qimen_ || date_ == nullptr) return;
  // Solar time or the late 子 hour can move the moment to another day.
  const auto& lunar = date_->momentInfo().lunar;
  const bool moved = !date_->conventions().IsDefault() && lunar;
  const int month = moved ? lunar->month : date_->ca()->lMonth();
  const int day = moved ? lunar->day : date_->ca()->lDay();
  Cast(sixline::TimeGua(state_, LunarText(), month, day));
}

void CaseEditor::Cast(bool cast) {
  if (cast) {
    ShowGua();
  } else {
    // The chart on screen is not this casting's: say so rather than let it
    // pass for one.
    Message(cases::CastFailedMessage());
  }
}

void CaseEditor::AddNumberCasting() {
  if (qimen_ || date_ == nullptr) return;
  AddNumberCastingDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  state_.SetExtraNumber(dialog.number());
  TimeCasting();
}

void CaseEditor::TwoNumberCasting() {
  if (qimen_) return;
  TwoNumberCastingDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  Cast(sixline::NumGua(state_, dialog.castNumbers()));
}

void CaseEditor::CustomCasting() {
  if (qimen_ || date_ == nullptr) return;
  sixline::CustomRuleMoment moment;
  moment.lunar_text = LunarText();
  moment.lunar_table_year = date_->ca()->lYear();
  moment.lunar_month = date_->ca()->lMonth();
  moment.lunar_day = date_->ca()->lDay();
  if (const auto& lunar = date_->momentInfo().lunar; lunar && !date_->conventions().IsDefault()) {
    moment.lunar_table_year = lunar->year;
    moment.lunar_month = lunar->month;
    moment.lunar_day = lunar->day;
  }
  moment.year = date_->ca()->year();
  moment.month = date_->ca()->month();
  moment.day = date_->ca()->day();
  RuleCastingDialog dialog(context_.program_dir, moment, this);
  if (dialog.exec() != QDialog::Accepted) return;
  Cast(sixline::NumGua(state_, dialog.castNumbers()));
}

void CaseEditor::ComputerCoins() {
  if (qimen_) return;
  ComputerCoinsDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  Cast(sixline::CodeGua(state_, dialog.yaoCode(), dialog.movingFlags()));
}

void CaseEditor::HandCoins() {
  if (qimen_) return;
  HandCoinsDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  Cast(sixline::CodeGua(state_, dialog.yaoCode(), dialog.movingFlags()));
}

ChooseHexagramDialog* CaseEditor::GuaDialog() {
  if (context_.gua != nullptr) return context_.gua;
  if (auto* g = kelvari::ui::FindTopLevel<ChooseHexagramDialog>()) return g;
  // No long-lived one (a test, a tool): a dialog of the editor's own.
  auto* own = findChild<ChooseHexagramDialog*>(QStringLiteral("FGua"), Qt::FindDirectChildrenOnly);
  return own != nullptr ? own : new ChooseHexagramDialog(this);
}

void CaseEditor::PickHexagram() {
  if (qimen_) return;
  ChooseHexagramDialog* gua = GuaDialog();
  if (gua->Choose(ChooseHexagramDialog::PickCaption()) != QDialog::Accepted) return;
  state_.InstallRow(gua->selectedRow());
  ShowGua();
}

void CaseEditor::SearchPatterns() {
  if (!qimen_ || date_ == nullptr) return;
  // The search shows every moment it reaches here, and at its end leaves the
  // editor at the moment found (or the last one tested).
  date_->StandAt(moment_);
  const auto found = kelvari::qimen::ui::RunPatternSearch(
      this, date_, context_.program_dir,
      [this](const TimeWindow& date) { ShowTimeWindowMoment(date); });
  if (found) moment_ = found->moment;
}

// ---------------------------------------------------------------------------
// Modes and styles.

void CaseEditor::SwitchMode() {
  if (mode_locked_) return;
  SetQimenMode(!qimen_);
  // The first switch to Qi Men charts the editor's moment; a ju already
  // charted (or chosen in the ju box) stays.
  // The time texts stay as they are (an edited case keeps its own); only the
  // ju is looked up at the editor's moment.
  if (qimen_ && ju_box_->currentIndex() < 0 && date_ != nullptr && !editMode()) {
    date_->StandAt(moment_);
    ChartTimeWindowJu(*date_);
  }
}

void CaseEditor::SetQimenMode(bool on) {
  qimen_ = on;
  kind_top_->setText(on ? QStringLiteral("奇") : QStringLiteral("六"));
  kind_bottom_->setText(on ? QStringLiteral("门") : QStringLiteral("爻"));
  mode_button_->setText(on ? QStringLiteral("六爻") : QStringLiteral("奇门"));
  mode_button_->setIcon(kelvari::pictures::ToolIcon(on ? Tool::kSixLine : Tool::kQimen));
  pick_or_search_button_->setText(on ? QStringLiteral("查找格局") : QStringLiteral("手选起卦"));
  pick_or_search_button_->setIcon(
      kelvari::pictures::ToolIcon(on ? Tool::kSearch : Tool::kPickHexagram));
  for (QToolButton* b :
       {time_casting_button_, two_number_button_, hidden_two_number_button_, custom_rule_button_,
        add_number_button_, moving_line_button_, coin_button_}) {
    b->setEnabled(!on);
  }
  palace_button_->setVisible(!on);
  style_button_->setVisible(!on);
  method_box_->setVisible(!on);
  ju_box_->setVisible(on);
  method_caption_->setText(on ? QStringLiteral("所起局数:") : QStringLiteral("起卦方式:"));
  // What goes is hidden before what comes is shown, so that the window
  // never needs room for both.
  if (on) {
    traditional_panel_->hide();
    modern_panel_->hide();
    qimen_panel_->show();
  } else {
    qimen_panel_->hide();
    ShowSixLinePanel();
  }
}

void CaseEditor::ShowSixLinePanel() {
  QWidget* shown = traditional_ ? static_cast<QWidget*>(traditional_panel_) : modern_panel_;
  QWidget* hidden = traditional_ ? static_cast<QWidget*>(modern_panel_) : traditional_panel_;
  hidden->hide();
  shown->show();
}

void CaseEditor::SwitchStyle() { ShowStyle(!traditional_); }

void CaseEditor::ShowStyle(bool traditional) {
  traditional_ = traditional;
  style_button_->setText(traditional_ ? QStringLiteral("新式") : QStringLiteral("古式"));
  qimen_panel_->hide();
  ShowSixLinePanel();
}

// ---------------------------------------------------------------------------
// Qi Men.

void CaseEditor::ChartQimen(const std::string& ju_text) {
  qimen_panel_->SetOptions(display_.qimen_jx, display_.luo_gong);
  qimen_panel_->ShowMoment(ju_text, LunarText());
}

void CaseEditor::JuChosen() {
  // A choice in any of the four choosers charts the editor's moment under
  // the ju box's ju: only the ju can be varied here.
  ChartQimen(ToGbk(ju_box_->currentText()).value_or(std::string()));
}

// ---------------------------------------------------------------------------
// Saving and leaving.

std::optional<cases::EditorValues> CaseEditor::values() {
  struct Field {
    QLineEdit* edit;
    const char* caption;
    std::string cases::EditorValues::*member;
  };
  const Field fields[] = {
      {gregorian_edit_, "公历", &cases::EditorValues::gregorian_time},
      {lunar_edit_, "阴历", &cases::EditorValues::lunar_time},
      {asker_edit_, "求占人", &cases::EditorValues::asker},
      {interpreter_edit_, "解卦人", &cases::EditorValues::interpreter},
      {subject_edit_, "主题", &cases::EditorValues::subject},
  };
  cases::EditorValues v;
  for (const Field& f : fields) {
    auto bytes = ToGbkForField(f.edit->text(), QString::fromUtf8(f.caption), this);
    if (!bytes) {
      f.edit->setFocus();
      return std::nullopt;
    }
    v.*f.member = *bytes;
  }
  auto category = ToGbkForField(category_box_->currentText(), QStringLiteral("类别"), this);
  auto method = ToGbkForField(method_box_->currentText(), QStringLiteral("起卦方式"), this);
  if (!category || !method) return std::nullopt;
  v.category = *category;
  v.category_index = category_box_->currentIndex();
  if (kept_category_entry_ >= 0 && v.category_index == kept_category_entry_) {
    v.category_index = kept_category_index_;
  }
  v.method = *method;
  v.gua_code = state_.gua_code();
  v.gua_name = ToGbk(traditional_panel_->BaseName()).value_or(state_.name());
  v.moving = state_.moving();
  v.qimen = qimen_;
  if (ju_box_->isVisibleTo(this)) v.ju_text = ToGbk(ju_box_->currentText()).value_or(std::string());
  return v;
}

void CaseEditor::Save() {
  const bool text_empty = text_edit_->toPlainText().isEmpty();
  if (auto refusal = cases::CheckSave(qimen_, qimen_panel_->Charted(),
                                      subject_edit_->text().trimmed().isEmpty(), text_empty)) {
    Message(cases::SaveRefusalMessage(*refusal));
    return;
  }
  std::optional<cases::EditorValues> v = values();
  if (!v) return;
  auto text_bytes = ToGbkForField(text_edit_->toPlainText(), QStringLiteral("内容"), this);
  if (!text_bytes) {
    text_edit_->setFocus();
    return;
  }
  kelvari::store::CaseStore store(context_.program_dir);
  std::string case_text = cases::CaseTextOfBoxText(*text_bytes);
  // A chart cast by conventions other than the built-in ones says so in the
  // text's first line, which the case text shows among its header lines. A
  // chart cast by the built-in rules leaves the text as typed.
  if (cast_with_ && !cast_with_->IsDefault()) {
    case_text =
        cases::WithConventionsLine(case_text, kelvari::almanac::ConventionsLine(*cast_with_));
  }
  const cases::SaveResult result = kelvari::store::ui::RunStoreWork(
      this, [&] { return cases::SaveCase(store, *v, case_text, edited_); });
  switch (result.outcome) {
    case cases::SaveOutcome::kGone:
      Message(cases::SaveGoneMessage());
      HandOver(QByteArrayLiteral("EDIT"));
      return;
    case cases::SaveOutcome::kAppended:
      kelvari::store::ui::TellMovedBytes(store, this);
      HandOver(QByteArrayLiteral("WRITE"));
      break;
    case cases::SaveOutcome::kReplaced:
      HandOver(QByteArrayLiteral("EDIT"));
      break;
  }
  accept();
}

QStringList CaseEditor::Snapshot() const {
  QString moving;
  for (bool m : state_.moving()) moving += m ? QLatin1Char('1') : QLatin1Char('0');
  return {gregorian_edit_->text(),
          lunar_edit_->text(),
          asker_edit_->text(),
          interpreter_edit_->text(),
          subject_edit_->text(),
          category_box_->currentText(),
          QString::number(category_box_->currentIndex()),
          method_box_->currentText(),
          ju_box_->currentText(),
          qimen_ ? QStringLiteral("1") : QStringLiteral("0"),
          QString::fromLatin1(state_.gua_code().c_str()),
          moving};
}

bool CaseEditor::hasUnsavedChanges() const {
  return text_edit_->document()->isModified() || Snapshot() != opened_;
}

void CaseEditor::Leave() {
  // Anything a save would store differently from what was opened is lost
  // on leaving: the header fields and the chart as well as the text.
  if (hasUnsavedChanges()) {
    if (!kelvari::ui::AskOkCancel(this, FromGbk(cases::LeaveQuestion()), true)) return;
  }
  QDialog::reject();
}

void CaseEditor::reject() { Leave(); }

void CaseEditor::HandOver(const QByteArray& text) {
  if (context_.hand_over) context_.hand_over(text);
}

void CaseEditor::Message(const std::string& gbk_text) {
  kelvari::ui::ShowInformation(this, FromGbk(gbk_text));
}

// ---------------------------------------------------------------------------
// The other windows.

void CaseEditor::NameClicked(const QString& name) {
  if (name.isEmpty()) return;
  // The editor's rule: an open hexagram text window is closed and a new one
  // opened, as a window of the editor so that it takes input beside it.
  HexagramTextWindow::ShowNew(context_.program_dir, name, this);
}

void CaseEditor::ShowPalaceNotes(const QString& title) {
  PalaceNotesWindow* notes = PalaceNotesWindow::FindInstance();
  if (notes == nullptr) return;
  if (notes->window() != this && notes->parentWidget() != this) {
    // Lent to the editor while it is open: a window of another (blocked)
    // window would take no input beside the modal editor.
    palace_notes_ = notes;
    palace_notes_owner_ = notes->parentWidget();
    palace_notes_flags_ = notes->windowFlags();
    const QRect where = notes->geometry();
    const bool shown = notes->isVisible();
    notes->setParent(this, palace_notes_flags_);
    notes->setGeometry(where);
    if (shown) notes->show();
  }
  notes->ShowTitled(title);
}

void CaseEditor::GiveBackPalaceNotes() {
  if (palace_notes_.isNull()) return;
  PalaceNotesWindow* notes = palace_notes_.data();
  palace_notes_.clear();
  const QRect where = notes->geometry();
  const bool shown = notes->isVisible();
  notes->setParent(palace_notes_owner_.data(), palace_notes_flags_);
  notes->setGeometry(where);
  if (shown) notes->show();
}

void CaseEditor::done(int result) {
  GiveBackPalaceNotes();
  QDialog::done(result);
}

void CaseEditor::ShowInformation(const std::vector<std::string>& lines) {
  InformationBox::ShowShared(context_.program_dir, nullptr)->AppendLines(lines);
}

void CaseEditor::OpenNote(const QString& caption, int number) {
  auto* note = new NoteWindow(context_.program_dir, nullptr);
  note->setWindowTitle(caption.trimmed());
  note->setTag(number);
  note->AppendLines(kelvari::userdata::ReadNoteText(context_.program_dir, number));
  note->show();
}

// ---------------------------------------------------------------------------
// The three text boxes that mark the one being typed in.

void CaseEditor::MarkField(QLineEdit* field) {
  for (QLineEdit* e : {asker_edit_, interpreter_edit_, subject_edit_}) e->setFrame(e == field);
}

bool CaseEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (QLineEdit* e : {asker_edit_, interpreter_edit_, subject_edit_}) {
      if (watched == e) MarkField(e);
    }
  }
  return QDialog::eventFilter(watched, event);
}
