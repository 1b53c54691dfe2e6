/*
 * Collects one address entry from the user and writes it to the address book in program_dir_. Both
 * constructors run Build first; the modify one also sets index_, and its presence later makes
 * Confirm replace an entry instead of appending one. Confirm converts the fields, checks the ID
 * and the notes, and reaches the write and accept() only when each check has passed.
 */
#include "userdata/ui/address_entry_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "base/ui/dialog_buttons.h"
#include "base/ui/message_box.h"
#include "userdata/ui/address_fields.h"

using kelvari::userdata::AddressEntry;
using kelvari::userdata::AddressFields;

AddressEntryDialog::AddressEntryDialog(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  Build();
  setWindowTitle(QStringLiteral("增加记录"));
}

AddressEntryDialog::AddressEntryDialog(const std::filesystem::path& program_dir, size_t index,
                                       const AddressEntry& entry, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir), index_(index) {
  Build();
  setWindowTitle(QStringLiteral("修改记录"));
  // SetEntry writes into the widgets that Build created, so it has to come after Build.
  fields_->SetEntry(entry);
}

void AddressEntryDialog::Build() {
  setObjectName(QStringLiteral("AddUserDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  fields_ = new AddressFields(false, this);

  auto [ok, cancel, buttons] =
      kelvari::ui::MakeDialogButtons(this, QStringLiteral("正确"), QStringLiteral("OKBtn"),
                                     QStringLiteral("放弃"), QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, &AddressEntryDialog::Confirm);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(fields_);
  layout->addLayout(buttons);
  resize(440, 330);
  fields_->edit(1)->setFocus();
}

void AddressEntryDialog::Confirm() {
  // Entry has already told the user about a character that cannot be stored, so an empty result
  // needs no second message.
  std::optional<AddressEntry> entry = fields_->Entry(this);
  if (!entry) return;
  // The book lists entries by their ID, so a new entry needs one; the
  // dialog stays open with what was typed.
  if (!index_ && entry->id.empty()) {
    kelvari::ui::ShowInformation(this, QStringLiteral("请输入ID，没有ID的记录无法保存。"));
    fields_->setCurrentIndex(0);
    fields_->edit(1)->setFocus();
    return;
  }
  if (std::optional<size_t> line = kelvari::userdata::SeparatorLineInNotes(*entry)) {
    kelvari::ui::ShowInformation(
        this,
        QStringLiteral(
            "附加信息的第%1行与记录分隔行“%2”相同，这样的一行会把记录分成两个，请修改这一行。")
            .arg(*line + 1)
            .arg(QString::fromLatin1(kelvari::userdata::kAddressSeparatorLine)));
    // The parent of the notes editor is its tab page. That page is brought to the front first, so
    // that the selected line and the focus are visible.
    fields_->setCurrentWidget(fields_->notes()->parentWidget());
    QTextCursor at(fields_->notes()->document()->findBlockByNumber(static_cast<int>(*line)));
    at.select(QTextCursor::LineUnderCursor);
    fields_->notes()->setTextCursor(at);
    fields_->notes()->setFocus();
    return;
  }
  if (index_) {
    kelvari::userdata::ModifyAddressEntry(program_dir_, *index_, *entry);
  } else {
    kelvari::userdata::AddAddressEntry(program_dir_, *entry);
  }
  accept();
}
