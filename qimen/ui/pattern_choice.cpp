#include "qimen/ui/pattern_choice.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "pictures/pictures.h"
#include "qimen/patterns.h"
#include "qimen/ui/search_options.h"
#include "refdata/hints.h"
#include "widgets/information_box.h"

using kelvari::ui::FromGbk;

namespace {

// Both pages hold the same grid: three columns of as many rows as the longer
// list needs, so that switching pages moves nothing.
constexpr int kColumns = 3;

int RowsNeeded() {
  const size_t longest = std::max(kelvari::qimen::AuspiciousPatternNames().size(),
                                  kelvari::qimen::InauspiciousPatternNames().size());
  return static_cast<int>((longest + kColumns - 1) / kColumns);
}

}  // namespace

PatternChoiceDialog::PatternChoiceDialog(const std::filesystem::path& program_dir,
                                         TimeWindow* time_window, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir), time_window_(time_window) {
  setObjectName(QStringLiteral("FFindGEJU"));
  setWindowTitle(QStringLiteral("查找格局"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  struct PageDef {
    const char* tab;
    const char* group;
    const char* page_name;
    const char* list_name;
    std::vector<std::string> names;
  };
  const PageDef defs[2] = {
      {"吉格", "吉格列表", "TabSheet1", "CheckListBox1", kelvari::qimen::AuspiciousPatternNames()},
      {"凶格", "凶格列表", "TabSheet2", "CheckListBox2",
       kelvari::qimen::InauspiciousPatternNames()},
  };
  for (int i = 0; i < 2; ++i) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromLatin1(defs[i].page_name));
    auto* group = new QGroupBox(QString::fromUtf8(defs[i].group), page);
    group->setObjectName(QStringLiteral("GroupBox%1").arg(i + 1));
    lists_[i] = MakeList(defs[i].names, defs[i].list_name);
    lists_[i]->setParent(group);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(8, 6, 8, 8);
    group_layout->addWidget(lists_[i]);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(8, 8, 8, 8);
    page_layout->addWidget(group);
    pages_->addTab(page, QString::fromUtf8(defs[i].tab));
  }

  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(80);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* details = button(QStringLiteral("详细"), "BitBtn3");
  details->setIcon(kelvari::pictures::ToolIcon(kelvari::pictures::Tool::kAbout));
  details->setToolTip(QStringLiteral("选中格局的说明"));
  QPushButton* options = button(QStringLiteral("高级"), "BitBtn4");
  options->setIcon(kelvari::pictures::ToolIcon(kelvari::pictures::Tool::kOptions));
  options->setToolTip(QStringLiteral("开始时间和查找方向"));
  QPushButton* ok = button(QStringLiteral("确定"), "BitBtn1");
  ok->setDefault(true);
  QPushButton* cancel = button(QStringLiteral("放弃"), "BitBtn2");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(details);
  buttons->addWidget(options);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(pages_);
  layout->addLayout(buttons);

  connect(details, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &PatternChoiceDialog::ShowDetails));
  connect(options, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &PatternChoiceDialog::ShowOptions));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(sizeHint());
}

QListWidget* PatternChoiceDialog::MakeList(const std::vector<std::string>& names,
                                           const char* object_name) {
  auto* list = new QListWidget(this);
  list->setObjectName(QString::fromLatin1(object_name));
  // Column by column, as a check list with columns reads.
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Fixed);
  list->setMovement(QListView::Static);
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  const QFontMetrics fm(list->font());
  // The cell fits the longest name of either page.
  int widest = 0;
  for (const auto& page_names :
       {kelvari::qimen::AuspiciousPatternNames(), kelvari::qimen::InauspiciousPatternNames()}) {
    for (const std::string& n : page_names)
      widest = std::max(widest, fm.horizontalAdvance(FromGbk(n)));
  }
  const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 10;
  const QSize cell(widest + indicator + 18, std::max(fm.height() + 8, 22));
  list->setGridSize(cell);
  for (const std::string& n : names) {
    auto* item = new QListWidgetItem(FromGbk(n), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(cell);
  }
  const int frame = 2 * list->frameWidth();
  list->setFixedSize(kColumns * cell.width() + frame + 2, RowsNeeded() * cell.height() + frame + 2);
  return list;
}

std::vector<std::string> PatternChoiceDialog::wantedNames() const {
  std::vector<std::string> out;
  for (QListWidget* list : lists_) {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      if (item->checkState() == Qt::Checked)
        out.push_back(kelvari::ui::ToGbk(item->text()).value_or(""));
    }
  }
  return out;
}

bool PatternChoiceDialog::SetTicked(const std::string& name, bool ticked) {
  const QString text = FromGbk(name);
  for (QListWidget* list : lists_) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == text) {
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        return true;
      }
    }
  }
  return false;
}

void PatternChoiceDialog::ShowDetails() {
  const int page = pages_->currentIndex();
  QListWidget* list = this->list(page);
  QListWidgetItem* item = list->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  const auto name = kelvari::ui::ToGbk(item->text());
  if (!name) return;
  const auto block = kelvari::refdata::PatternTextBlock(program_dir_, *name, page == 0);
  if (!block) return;
  InformationBox* box = InformationBox::ShowShared(program_dir_, this);
  box->AppendLines(*block);
}

void PatternChoiceDialog::ShowOptions() {
  SearchOptionsDialog options(time_window_, this);
  options.exec();
}

void PatternChoiceDialog::done(int result) {
  InformationBox::CloseShared();
  QDialog::done(result);
}
