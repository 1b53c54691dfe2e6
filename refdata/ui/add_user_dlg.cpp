#include "base/ui/dialog_buttons.h"
#include "refdata/ui/add_user_dlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "refdata/ui/address_fields.h"

using kelvari::refdata::AddressEntry;
using kelvari::refdata::AddressFields;

TAddUserDlg::TAddUserDlg(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  Build();
  setWindowTitle(QStringLiteral("增加记录"));
}

TAddUserDlg::TAddUserDlg(const std::filesystem::path& program_dir, size_t index, const AddressEntry& entry,
                         QWidget* parent)
    : QDialog(parent), program_dir_(program_dir), index_(index) {
  Build();
  setWindowTitle(QStringLiteral("修改记录"));
  fields_->SetEntry(entry);
}

void TAddUserDlg::Build() {
  setObjectName(QStringLiteral("AddUserDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  fields_ = new AddressFields(false, this);

  auto [ok, cancel, buttons] = kelvari::ui::MakeDialogButtons(this, QStringLiteral("正确"), QStringLiteral("OKBtn"),
                                                              QStringLiteral("放弃"), QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, &TAddUserDlg::Confirm);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(fields_);
  layout->addLayout(buttons);
  resize(440, 330);
  fields_->edit(1)->setFocus();
}

void TAddUserDlg::Confirm() {
  std::optional<AddressEntry> entry = fields_->Entry(this);
  if (!entry) return;
  if (index_) {
    kelvari::refdata::ModifyAddressEntry(program_dir_, *index_, *entry);
  } else {
    // An entry without an ID is not stored; the dialog still closes as
    // confirmed, and the book reloads as after any add.
    kelvari::refdata::AddAddressEntry(program_dir_, *entry);
  }
  accept();
}
