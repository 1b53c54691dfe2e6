#include "almanac/ui/term_setup_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "almanac/calendar_term_input.h"
#include "almanac/solar_terms.h"
#include "base/ui/error_box.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"

using kelvari::ui::FromGbk;

namespace {

constexpr const char* kFieldPrefix[4] = {"m", "d", "h", "c"};

}  // namespace

TermSetupDialog::TermSetupDialog(const std::filesystem::path& term_file, int year, QWidget* parent)
    : QDialog(parent), term_file_(term_file), year_(year) {
  setObjectName(QStringLiteral("FDateSet"));
  setWindowTitle(QStringLiteral("节气设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  // Two blocks of columns: term name, month, day, hour, minute; a gap between.
  for (int block = 0; block < 2; ++block) {
    const int base = block * 6;
    for (int f = 0; f < 4; ++f) {
      auto* head = new QLabel(
          FromGbk(kelvari::almanac::TermFieldHeading(static_cast<kelvari::almanac::TermField>(f))),
          this);
      head->setAlignment(Qt::AlignCenter);
      grid->addWidget(head, 0, base + 1 + f);
    }
    for (int r = 0; r < 12; ++r) {
      const int index = block * 12 + r + 1;
      auto* name = new QLabel(FromGbk(kelvari::almanac::TermNameAt(index)), this);
      name->setObjectName(QStringLiteral("Label%1").arg(index));
      grid->addWidget(name, r + 1, base);
      for (int f = 0; f < 4; ++f) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(kFieldPrefix[f])).arg(index));
        e->setFixedWidth(44);
        e->setAlignment(Qt::AlignRight);
        grid->addWidget(e, r + 1, base + 1 + f);
        edits_[static_cast<size_t>(index - 1)][static_cast<size_t>(f)] = e;
      }
    }
  }
  grid->setColumnMinimumWidth(5, 24);

  auto* note = new QLabel(QStringLiteral("注意：请填上公历日期"), this);
  note->setObjectName(QStringLiteral("Note"));
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("放弃"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(note);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, kelvari::ui::Guarded(this, &TermSetupDialog::Save));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Load();
}

QLineEdit* TermSetupDialog::edit(int term_index, int field) const {
  if (term_index < 1 || term_index > 24 || field < 0 || field > 3) return nullptr;
  return edits_[static_cast<size_t>(term_index - 1)][static_cast<size_t>(field)];
}

void TermSetupDialog::Load() {
  for (auto& row : edits_) {
    for (QLineEdit* e : row) e->clear();
  }
  auto terms = kelvari::almanac::ReadYearTerms(term_file_, year_);
  if (!terms) return;
  for (size_t i = 0; i < terms->size() && i < 24; ++i) {
    const auto& t = (*terms)[i];
    const int values[4] = {t.month, t.day, t.hour, t.minute};
    for (int f = 0; f < 4; ++f)
      edits_[i][static_cast<size_t>(f)]->setText(QString::number(values[f]));
  }
}

void TermSetupDialog::showEvent(QShowEvent* event) {
  setWindowTitle(QStringLiteral("%1年的节气设置").arg(year_));
  QDialog::showEvent(event);
}

bool TermSetupDialog::Save() {
  std::error_code ec;
  if (!std::filesystem::exists(term_file_, ec)) {
    // The table ships with the program; without it there is no table to
    // correct, and the user is told so instead of seeing the input vanish.
    kelvari::ui::ShowInformation(this,
                                 QStringLiteral("找不到节气文件 JieQi2.DAT，节气设置没有保存。"));
    reject();
    return false;
  }
  std::array<kelvari::almanac::TermInputRow, 24> rows;
  for (size_t i = 0; i < 24; ++i) {
    for (size_t f = 0; f < 4; ++f) rows[i][f] = edits_[i][f]->text().toStdString();
  }
  const auto result = kelvari::almanac::ParseTermInput(year_, rows);
  if (result.error) {
    QLineEdit* bad = edit(result.error->index, static_cast<int>(result.error->field));
    kelvari::ui::ShowWarning(this, FromGbk(kelvari::almanac::TermInputErrorText(*result.error)));
    bad->setFocus();
    bad->selectAll();
    return false;
  }
  if (!kelvari::almanac::WriteYearTerms(term_file_, year_, result.moments)) {
    kelvari::ui::ShowInformation(this,
                                 QStringLiteral("找不到节气文件 JieQi2.DAT，节气设置没有保存。"));
    reject();
    return false;
  }
  accept();
  return true;
}
