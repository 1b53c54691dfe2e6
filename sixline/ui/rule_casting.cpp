#include "sixline/ui/rule_casting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "base/ui/qt_text.h"

namespace sixline = kelvari::sixline;
using kelvari::ui::FromGbk;

namespace {

// The boxes' object names, in the order of the stored record.
constexpr std::array<const char*, sixline::kCustomBoxCount> kBoxNames = {
    "B1", "B2", "B3", "b4", "bb1", "bb2", "bb3", "bb4", "DBox"};
constexpr std::array<const char*, 4> kFreeNames = {"e1", "e2", "ee1", "ee2"};

QLabel* Caption(const QString& text, QWidget* parent,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(align);
  return l;
}

}  // namespace

RuleCastingDialog::RuleCastingDialog(const std::filesystem::path& program_dir,
                                     const sixline::CustomRuleMoment& moment, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir), moment_(moment) {
  setObjectName(QStringLiteral("FGuaRan"));
  setWindowTitle(QStringLiteral("定义起卦"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  for (int box = 0; box < sixline::kCustomBoxCount; ++box) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(kBoxNames[static_cast<size_t>(box)]));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < sixline::CustomBoxChoiceCount(box); ++i) {
      combo->addItem(FromGbk(sixline::CustomBoxChoice(box, i)));
    }
    boxes_[static_cast<size_t>(box)] = combo;
  }
  for (size_t i = 0; i < free_numbers_.size(); ++i) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(kFreeNames[i]));
    e->setFixedWidth(72);
    free_numbers_[i] = e;
  }

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignBottom;
  const char* headings[] = {"年", "月", "日", "时", "任意数1", "任意数2"};
  for (int c = 0; c < 6; ++c)
    grid->addWidget(Caption(QString::fromUtf8(headings[c]), this, centred), 0, c + 1);
  grid->addWidget(Caption(QStringLiteral("上卦:"), this), 1, 0);
  grid->addWidget(Caption(QStringLiteral("下卦:"), this), 2, 0);
  for (int c = 0; c < 4; ++c) {
    grid->addWidget(boxes_[static_cast<size_t>(sixline::kUpperYearBox + c)], 1, c + 1);
    grid->addWidget(boxes_[static_cast<size_t>(sixline::kLowerYearBox + c)], 2, c + 1);
  }
  grid->addWidget(free_numbers_[0], 1, 5);
  grid->addWidget(free_numbers_[1], 1, 6);
  grid->addWidget(free_numbers_[2], 2, 5);
  grid->addWidget(free_numbers_[3], 2, 6);
  grid->addWidget(Caption(QStringLiteral("动爻:"), this), 3, 0);
  grid->addWidget(boxes_[sixline::kMovingBox], 3, 1, 1, 3);

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("BitBtn1"),
                                     QStringLiteral("放弃"), QStringLiteral("BitBtn2"));
  connect(ok, &QPushButton::clicked, this, &RuleCastingDialog::Confirm);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addLayout(grid);
  layout->addSpacing(12);
  layout->addLayout(buttons);

  const sixline::CustomRuleRecord stored = sixline::LoadCustomRule(program_dir_);
  for (int box = 0; box < sixline::kCustomBoxCount; ++box) {
    boxes_[static_cast<size_t>(box)]->setCurrentIndex(stored.selection[static_cast<size_t>(box)]);
  }
  setFixedSize(sizeHint());
}

sixline::CustomRuleRecord RuleCastingDialog::rule() const {
  sixline::CustomRuleRecord r;
  for (size_t box = 0; box < boxes_.size(); ++box) {
    const int i = boxes_[box]->currentIndex();
    r.selection[box] = i < 0 ? sixline::kNoSelection : i;
  }
  return r;
}

void RuleCastingDialog::Confirm() {
  std::array<std::string, 4> free{};
  for (size_t i = 0; i < free.size(); ++i) {
    // A text the code page cannot hold is no integer: it counts 0 like any other.
    free[i] = kelvari::ui::ToGbk(free_numbers_[i]->text()).value_or(std::string());
  }
  const sixline::CustomRuleRecord r = rule();
  numbers_ = sixline::CustomRuleNumbers(r, moment_, free);
  (void)sixline::SaveCustomRule(program_dir_, r);  // the casting goes on without the saved rule
  accept();
}
