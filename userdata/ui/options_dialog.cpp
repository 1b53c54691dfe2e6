// The options dialog: its pages, the settings it reads at opening and the
// Confirm that writes them.
#include "userdata/ui/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "pictures/pictures.h"
#include "refdata/keyed_text.h"
#include "userdata/categories.h"

using kelvari::ui::FromGbk;
namespace refdata = kelvari::refdata;
namespace userdata = kelvari::userdata;
using kelvari::pictures::Tool;

namespace {

// The notebook's pages; the four single-key text items share one.
enum NotebookPage { kPersonalPage, kSystemPage, kPairPage, kTextPage, kMenuPage };

// Ties a row of the list to the notebook page it opens; the caption also serves as the heading of
// that page.
struct ListItem {
  const char* caption;
  Tool icon;
  NotebookPage page;
};
// The position here is the row number that ShowItem receives. The four text items must stay next
// to each other and in the order of kKinds in ShowItem, and the constants used as kItems[...] must
// keep pointing at their own rows.
constexpr ListItem kItems[] = {
    {"个人信息", Tool::kPersonal, kPersonalPage}, {"系统设置", Tool::kSystem, kSystemPage},
    {"干门克应", Tool::kPairTexts, kPairPage},    {"天干地支", Tool::kStemTexts, kTextPage},
    {"天星八门", Tool::kStarTexts, kTextPage},    {"吉格凶格", Tool::kPatternTexts, kTextPage},
    {"六神六亲", Tool::kSpiritTexts, kTextPage},  {"菜单设置", Tool::kMenu, kMenuPage},
};

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  // Push buttons in a dialog are auto-default, so Enter would press the one with the focus.
  // Turning this off leaves Enter to the default button, 确定.
  b->setAutoDefault(false);
  return b;
}

QComboBox* ItemBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(false);
  box->setMaxVisibleItems(18);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The placeholder shows while the current index is -1, so the code that fills the box has to
  // reset the index.
  box->setPlaceholderText(QStringLiteral("请选择"));
  return box;
}

QPlainTextEdit* Memo(const char* name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

QLabel* CountLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setToolTip(QStringLiteral("已用字节数/最多可存字节数"));
  QPalette pal = label->palette();
  // Borrows the disabled text colour so that the counter looks subdued while the label itself
  // stays enabled.
  pal.setColor(QPalette::WindowText, pal.color(QPalette::Disabled, QPalette::WindowText));
  label->setPalette(pal);
  return label;
}

}  // namespace

// The order matters: the pages are built first because the Load functions write into their
// controls, and the signals are connected before the first row is selected so that this selection
// already reaches ShowItem.
OptionsDialog::OptionsDialog(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("FSetup"));
  setWindowTitle(QStringLiteral("选项"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  page_list_ = new QListWidget(this);
  page_list_->setObjectName(QStringLiteral("BLBox"));
  page_list_->setIconSize(QSize(32, 32));
  page_list_->setSpacing(2);
  page_list_->setUniformItemSizes(true);
  for (const ListItem& item : kItems) {
    auto* row = new QListWidgetItem(kelvari::pictures::ToolIcon(item.icon),
                                    QString::fromUtf8(item.caption));
    page_list_->addItem(row);
  }
  // The widest caption with its icon, the frame on both sides and 12 pixels of slack give a fixed
  // width, so the notebook takes all extra space.
  page_list_->setFixedWidth(page_list_->sizeHintForColumn(0) + 2 * page_list_->frameWidth() + 12);

  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Nb"));
  // ShowItem uses the NotebookPage value as the stack index. The pages are inserted in enum order
  // because an index beyond the current count would just append, and the numbers would no longer
  // agree.
  notebook_->insertWidget(kPersonalPage, BuildPersonalPage());
  notebook_->insertWidget(kSystemPage, BuildSystemPage());
  notebook_->insertWidget(kPairPage, BuildPairPage());
  notebook_->insertWidget(kTextPage, BuildTextPage());
  notebook_->insertWidget(kMenuPage, BuildMenuPage());

  QPushButton* ok = Button("确定", "OKBtn", this);
  ok->setDefault(true);
  QPushButton* cancel = Button("放弃", "CancelBtn", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* body = new QHBoxLayout;
  body->addWidget(page_list_);
  body->addWidget(notebook_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addSpacing(4);
  layout->addLayout(buttons);

  connect(page_list_, &QListWidget::currentRowChanged, this,
          kelvari::ui::Guarded(this, &OptionsDialog::ShowItem));
  connect(ok, &QPushButton::clicked, this, kelvari::ui::Guarded(this, &OptionsDialog::Confirm));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  LoadSettings();
  LoadConventions();
  LoadAnnotationSettings();
  // A new list has no current row, so this emits currentRowChanged and opens the first page
  // through ShowItem.
  page_list_->setCurrentRow(kPersonal);
  LoadCategories();
  LoadNoteMenus();
  resize(640, 440);
}

OptionsDialog::~OptionsDialog() = default;

// A page: the caption of its list item as a heading over a rule, then the
// content.
QWidget* OptionsDialog::Page(QWidget* content, QLabel** heading_out) {
  auto* page = new QWidget(this);
  auto* heading = new QLabel(page);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.15);
  heading->setFont(f);
  auto* rule = new QFrame(page);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 0, 0, 0);
  layout->addWidget(heading);
  layout->addWidget(rule);
  layout->addWidget(content, 1);
  // The builders create content without a parent. From here page owns it, and as page belongs to
  // the dialog, both are destroyed with it.
  content->setParent(page);
  // The heading is handed out without text. The fixed pages set it once, while the shared text
  // page keeps the pointer and changes the caption with each item.
  if (heading_out) *heading_out = heading;
  return page;
}

// Leaves the edits empty; LoadSettings fills them once all the pages exist.
QWidget* OptionsDialog::BuildPersonalPage() {
  auto* content = new QWidget;
  name_edit_ = new QLineEdit(content);
  name_edit_->setObjectName(QStringLiteral("NameEdt"));
  unit_edit_ = new QLineEdit(content);
  unit_edit_->setObjectName(QStringLiteral("DWEdit"));
  mail_edit_ = new QLineEdit(content);
  mail_edit_->setObjectName(QStringLiteral("MailEdit"));
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->addRow(QStringLiteral("姓名"), name_edit_);
  form->addRow(QStringLiteral("单位"), unit_edit_);
  form->addRow(QStringLiteral("EMail地址"), mail_edit_);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(form);
  layout->addStretch(1);
  QLabel* heading = nullptr;
  QWidget* page = Page(content, &heading);
  heading->setText(QString::fromUtf8(kItems[kPersonal].caption));
  return page;
}

QWidget* OptionsDialog::BuildSystemPage() {
  auto* content = new QWidget;

  auto* rg = new QGroupBox(QStringLiteral(" 卦例显示方式 "), content);
  rg->setObjectName(QStringLiteral("rg"));
  // Both radio buttons have rg as their parent, which makes them exclude each other.
  gu_shi_button_ = new QRadioButton(QStringLiteral("古式"), rg);
  gu_shi_button_->setObjectName(QStringLiteral("rgGuShi"));
  xin_shi_button_ = new QRadioButton(QStringLiteral("新式"), rg);
  xin_shi_button_->setObjectName(QStringLiteral("rgXinShi"));
  auto* rg_layout = new QHBoxLayout(rg);
  rg_layout->addWidget(gu_shi_button_);
  rg_layout->addWidget(xin_shi_button_);
  rg_layout->addStretch(1);

  colour_box_ = new QCheckBox(QStringLiteral("不同颜色表示奇门吉凶"), content);
  colour_box_->setObjectName(QStringLiteral("CBox"));
  trigram_box_ = new QCheckBox(QStringLiteral("显示落宫名称"), content);
  trigram_box_->setObjectName(QStringLiteral("cbox4"));
  QPushButton* password = Button("设置运行密码", "PwdBtn", content);

  auto* left = new QVBoxLayout;
  left->addWidget(rg);
  left->addSpacing(6);
  left->addWidget(colour_box_);
  left->addWidget(trigram_box_);
  left->addSpacing(10);
  auto* password_row = new QHBoxLayout;
  password_row->addWidget(password);
  password_row->addStretch(1);
  left->addLayout(password_row);
  left->addSpacing(6);
  // Creates the controls that LoadConventions, LoadAnnotationSettings and Confirm use, so the
  // system page must be built before any of them runs.
  left->addWidget(BuildConventionsGroup(content));
  left->addStretch(1);

  auto* categories = new QGroupBox(QStringLiteral("卦例类别"), content);
  category_list_ = new QListWidget(categories);
  category_list_->setObjectName(QStringLiteral("LB"));
  QPushButton* add = Button("增加", "AddCategoryBtn", categories);
  QPushButton* remove = Button("删除", "DeleteCategoryBtn", categories);
  auto* category_buttons = new QVBoxLayout;
  category_buttons->addWidget(add);
  category_buttons->addWidget(remove);
  category_buttons->addStretch(1);
  auto* category_layout = new QHBoxLayout(categories);
  category_layout->addWidget(category_list_, 1);
  category_layout->addLayout(category_buttons);

  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(left, 1);
  layout->addSpacing(8);
  layout->addWidget(categories, 1);

  connect(add, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::AddCategory));
  connect(remove, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::DeleteCategory));
  connect(password, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::SetRunPassword));

  QLabel* heading = nullptr;
  QWidget* page = Page(content, &heading);
  heading->setText(QString::fromUtf8(kItems[kSystem].caption));
  return page;
}

QWidget* OptionsDialog::BuildPairPage() {
  auto* content = new QWidget;
  upper_box_ = ItemBox("CBox1", content);
  lower_box_ = ItemBox("CBox2", content);
  for (const std::string& item : refdata::PairItems()) {
    upper_box_->addItem(FromGbk(item));
    lower_box_->addItem(FromGbk(item));
  }
  // Adding the first item to an empty box selects it. Going back to -1 shows the placeholder, and
  // doing so before the connections below keeps LoadPairText from running for these changes.
  upper_box_->setCurrentIndex(-1);
  lower_box_->setCurrentIndex(-1);
  auto* plus = new QLabel(QStringLiteral("+"), content);
  plus->setObjectName(QStringLiteral("PlusLbl"));
  auto* pick = new QHBoxLayout;
  pick->addWidget(upper_box_);
  pick->addWidget(plus);
  pick->addWidget(lower_box_);
  pick->addStretch(1);

  pair_memo_ = Memo("M1", content);
  pair_count_ = CountLabel("M1Count", content);
  pair_save_ = Button("存盘", "SaveBtn1", content);
  QPushButton* save = pair_save_;
  auto* foot = new QHBoxLayout;
  foot->addWidget(pair_count_);
  foot->addStretch(1);
  foot->addWidget(save);

  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(pick);
  layout->addWidget(pair_memo_, 1);
  layout->addLayout(foot);

  const size_t limit = refdata::kQiMenLayout.text_limit();
  connect(upper_box_, &QComboBox::currentIndexChanged, this,
          kelvari::ui::Guarded(this, &OptionsDialog::LoadPairText));
  connect(lower_box_, &QComboBox::currentIndexChanged, this,
          kelvari::ui::Guarded(this, &OptionsDialog::LoadPairText));
  // limit is captured by value because the lambda outlives this function.
  connect(pair_memo_, &QPlainTextEdit::textChanged, this,
          [this, limit] { UpdateCount(pair_memo_, pair_count_, limit); });
  // Confirm has no step for this editor, so closing the dialog with 确定 does not store its text;
  // that is left to this button.
  connect(save, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::SavePairText));
  // An untouched editor has not emitted textChanged and the boxes have not reported a change since
  // they were connected, so the counter and the state for "nothing chosen" are set up by hand.
  UpdateCount(pair_memo_, pair_count_, limit);
  LoadPairText();

  QLabel* heading = nullptr;
  QWidget* page = Page(content, &heading);
  heading->setText(QString::fromUtf8(kItems[kPairs].caption));
  return page;
}

QWidget* OptionsDialog::BuildTextPage() {
  auto* content = new QWidget;
  item_box_ = ItemBox("CBox3", content);
  // The box is empty until ShowItem fills it, so a width of eight characters is reserved to keep
  // it from starting out too narrow.
  item_box_->setMinimumContentsLength(8);
  auto* pick = new QHBoxLayout;
  pick->addWidget(item_box_);
  pick->addStretch(1);

  item_memo_ = Memo("M2", content);
  item_count_ = CountLabel("M2Count", content);
  item_save_ = Button("存盘", "SaveBtn2", content);
  QPushButton* save = item_save_;
  auto* foot = new QHBoxLayout;
  foot->addWidget(item_count_);
  foot->addStretch(1);
  foot->addWidget(save);

  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(pick);
  layout->addWidget(item_memo_, 1);
  layout->addLayout(foot);

  // The text fields of GanZhi.DAT, GEDIM.DAT and QinShen.DAT are alike.
  const size_t limit = refdata::kGanZhiLayout.text_limit();
  connect(item_box_, &QComboBox::currentIndexChanged, this,
          kelvari::ui::Guarded(this, &OptionsDialog::LoadItemText));
  connect(item_memo_, &QPlainTextEdit::textChanged, this,
          [this, limit] { UpdateCount(item_memo_, item_count_, limit); });
  connect(save, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::SaveItemText));
  UpdateCount(item_memo_, item_count_, limit);
  // This runs before ShowItem has assigned text_page_, so LoadItemText has to cope with no kind
  // and no item being chosen.
  LoadItemText();

  // The heading stays in text_heading_ without text, since four list items share this page and
  // ShowItem sets the caption of the current one.
  return Page(content, &text_heading_);
}

QWidget* OptionsDialog::BuildMenuPage() {
  auto* content = new QWidget;
  menu_list_ = new QListWidget(content);
  menu_list_->setObjectName(QStringLiteral("MLB"));
  QPushButton* add = Button("增加", "AddMenuBtn", content);
  QPushButton* remove = Button("删除", "DeleteMenuBtn", content);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addWidget(menu_list_, 1);
  layout->addLayout(buttons);

  // Confirm writes the categories but has no step for the note menus, so whatever these two
  // handlers change does not wait for 确定.
  connect(add, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::AddNoteMenu));
  connect(remove, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &OptionsDialog::DeleteNoteMenu));

  QLabel* heading = nullptr;
  QWidget* page = Page(content, &heading);
  heading->setText(QString::fromUtf8(kItems[kMenus].caption));
  return page;
}

// Reads the stored settings into details_ and display_ and shows them. The texts are GBK bytes
// there and become QString for the edits; Confirm converts them back.
void OptionsDialog::LoadSettings() {
  const userdata::IniProfile tessli = userdata::PrivateProfile();
  details_ = userdata::ReadPersonalDetails(tessli);
  display_ = userdata::ReadDisplaySettings(tessli);
  name_edit_->setText(FromGbk(details_.from_name));
  unit_edit_->setText(FromGbk(details_.dan_wei));
  mail_edit_->setText(FromGbk(details_.email_name));
  // Both buttons are set so that one of them ends up chosen: with gu_shi false, the first call
  // changes nothing and the second checks 新式.
  gu_shi_button_->setChecked(display_.gu_shi);
  xin_shi_button_->setChecked(!display_.gu_shi);
  colour_box_->setChecked(display_.qimen_jx);
  trigram_box_->setChecked(display_.luo_gong);
}

void OptionsDialog::ShowItem(int row) {
  // The list reports row -1 when it has no current item, which must not be used as an index into
  // kItems.
  if (row < 0 || row >= static_cast<int>(std::size(kItems))) return;
  const ListItem& item = kItems[row];
  notebook_->setCurrentIndex(item.page);
  // The other pages keep what they hold when the user leaves and returns; only the shared text
  // page is refilled below.
  if (item.page != kTextPage) return;

  // Each text item fills the shared page afresh: its own list, nothing
  // chosen, an empty editor (unsaved edits of the previous item are gone).
  static constexpr refdata::TextPage kKinds[] = {
      refdata::TextPage::kStemsBranches, refdata::TextPage::kStarsDoorsSpirits,
      refdata::TextPage::kPatterns, refdata::TextPage::kSpiritsRelatives};
  // kStemsBranches has to equal the row of 天干地支, which is 3 in kItems. Row 5, 吉格凶格, then gives
  // index 2, kPatterns. text_page_ is set first because the item list below and LoadItemText
  // depend on it.
  text_page_ = kKinds[row - kStemsBranches];
  text_heading_->setText(QString::fromUtf8(item.caption));
  {
    // Clearing the box, adding its first item and resetting the index can each emit
    // currentIndexChanged, and LoadItemText would then run on a half-filled list. The inner scope
    // ends the blocking before the user can choose.
    const QSignalBlocker block(item_box_);
    item_box_->clear();
    for (const std::string& key : refdata::PageItems(*text_page_)) item_box_->addItem(FromGbk(key));
    item_box_->setCurrentIndex(-1);
  }
  // With the signals blocked above nothing has called this yet, so the editor would still show the
  // text of the previous item.
  LoadItemText();
}

// Converts all three texts before it changes anything. If one cannot be stored, the dialog stays
// open and neither the members nor the profile have been touched. True is returned only after the
// writes and accept().
bool OptionsDialog::Confirm() {
  using kelvari::ui::ToGbkForField;
  auto name = ToGbkForField(name_edit_->text(), QStringLiteral("姓名"), this);
  if (!name) return false;
  auto unit = ToGbkForField(unit_edit_->text(), QStringLiteral("单位"), this);
  if (!unit) return false;
  auto mail = ToGbkForField(mail_edit_->text(), QStringLiteral("EMail地址"), this);
  if (!mail) return false;

  // The values are assigned by position, so their order must follow the members of the struct:
  // from_name, dan_wei, email_name.
  details_ = {*name, *unit, *mail};
  // Reading 古式 alone is enough, because 新式 is its opposite.
  display_.gu_shi = gu_shi_button_->isChecked();
  display_.qimen_jx = colour_box_->isChecked();
  display_.luo_gong = trigram_box_->isChecked();
  userdata::IniProfile tessli = userdata::PrivateProfile();
  // The options, the charting conventions and the annotation settings all go through the same
  // profile object; the categories below go to program_dir_ instead.
  userdata::WriteOptions(tessli, details_, display_);
  // The members are refreshed from the controls before each write, so they match what was written
  // when the dialog closes.
  conventions_ = ConventionsFromControls();
  userdata::WriteChartingConventions(tessli, conventions_);
  annotation_settings_ = AnnotationSettingsFromControls();
  userdata::WriteAnnotationSettings(tessli, annotation_settings_);
  userdata::WriteCategories(program_dir_, categories_);
  accept();
  return true;
}
