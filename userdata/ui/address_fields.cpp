/*
 * Shows and edits an address entry as eleven one-line fields and a notes editor on three tab
 * pages. One field number, 1 to 11, selects the caption, the edit and, through Field, the member
 * of the entry, so SetEntry and Entry each walk the fields in a single loop. The entry holds GBK
 * bytes and the widgets hold QString; the conversion back in Entry can fail, and then no entry is
 * returned.
 */
#include "userdata/ui/address_fields.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/ui/qt_text.h"
#include "refdata/ui/memo_lines.h"

namespace kelvari::userdata {

namespace {

// The captions of Edit1..Edit11, in field order.
const char* const kCaptions[AddressFields::kEditCount] = {
    "ID: (&N)",    "姓名:",     "电子邮件地址:", "家庭电话:", "工作电话:", "传真:",
    "Bp机或手机:", "邮政编码:", "单位名称:",     "地址:",     "网页:"};

// Field n (1..11) of an entry.
std::string* Field(AddressEntry& e, int n) {
  // The order must match kCaptions: Field(e, 8) takes fields[7], the post code, and kCaptions[7]
  // is its caption. A number outside 1..11 would read past the array.
  std::string* const fields[AddressFields::kEditCount] = {
      &e.id,     &e.name,      &e.email,   &e.home_tel, &e.work_tel, &e.fax_tel,
      &e.bp_tel, &e.post_code, &e.company, &e.address,  &e.home_page};
  return fields[n - 1];
}

// The caption as the user reads it, for messages: no shortcut mark.
QString PlainCaption(int n) {
  // "ID: (&N)" becomes "ID:"; trimmed() drops the blank that stood before the mark.
  QString c = QString::fromUtf8(kCaptions[n - 1]);
  c.remove(QStringLiteral("(&N)"));
  return c.trimmed();
}

}  // namespace

AddressFields::AddressFields(bool read_only, QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("TabbedNotebook1"));
  QWidget* pages[2] = {new QWidget(this), new QWidget(this)};
  QFormLayout* forms[2];
  for (int p = 0; p < 2; ++p) {
    forms[p] = new QFormLayout(pages[p]);
    forms[p]->setContentsMargins(14, 14, 14, 10);
    forms[p]->setHorizontalSpacing(10);
    forms[p]->setVerticalSpacing(8);
    forms[p]->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms[p]->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  }
  for (int n = 1; n <= kEditCount; ++n) {
    QWidget* page = pages[n <= 7 ? 0 : 1];
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("Edit%1").arg(n));
    edit->setReadOnly(read_only);
    edit->setMinimumWidth(220);
    auto* label = new QLabel(QString::fromUtf8(kCaptions[n - 1]), page);
    label->setObjectName(QStringLiteral("Label%1").arg(n));
    // The buddy is what lets the &N in the first caption move the focus to the ID edit.
    label->setBuddy(edit);
    forms[n <= 7 ? 0 : 1]->addRow(label, edit);
    edits_[static_cast<size_t>(n - 1)] = edit;
  }
  auto* notes_page = new QWidget(this);
  auto* notes_layout = new QVBoxLayout(notes_page);
  notes_layout->setContentsMargins(8, 8, 8, 8);
  notes_edit_ = new QPlainTextEdit(notes_page);
  notes_edit_->setObjectName(QStringLiteral("Memo1"));
  notes_edit_->setReadOnly(read_only);
  // Without wrapping, a line on screen is a whole line of the notes, which the entry dialog relies
  // on when it selects LineUnderCursor.
  notes_edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  notes_layout->addWidget(notes_edit_);

  addTab(pages[0], QStringLiteral("基本信息"));
  addTab(pages[1], QStringLiteral("联系信息"));
  addTab(notes_page, QStringLiteral("附加信息"));
}

void AddressFields::SetEntry(const AddressEntry& entry) {
  // Field needs a non-const entry, so the loop reads from a copy.
  AddressEntry copy = entry;
  for (int n = 1; n <= kEditCount; ++n) {
    edit(n)->setText(ui::FromGbk(*Field(copy, n)));
    // setText leaves the cursor at the end; moving it back shows the start of a long text.
    edit(n)->setCursorPosition(0);
  }
  refdata::SetMemoLines(notes_edit_, entry.notes);
}

void AddressFields::Clear() {
  for (QLineEdit* e : edits_) e->clear();
  notes_edit_->clear();
}

std::optional<AddressEntry> AddressFields::Entry(QWidget* parent_for_messages) const {
  AddressEntry entry;
  for (int n = 1; n <= kEditCount; ++n) {
    QString text = edit(n)->text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The first field that fails ends the loop, and the partly filled entry is dropped.
    auto bytes = ui::ToGbkForField(text, PlainCaption(n), parent_for_messages);
    if (!bytes) return std::nullopt;
    *Field(entry, n) = std::move(*bytes);
  }
  auto notes = refdata::MemoLines(notes_edit_, QStringLiteral("附加信息"), parent_for_messages);
  if (!notes) return std::nullopt;
  entry.notes = std::move(*notes);
  return entry;
}

}  // namespace kelvari::userdata
