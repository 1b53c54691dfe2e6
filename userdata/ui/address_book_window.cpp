/*
 * Shows the address book as a list of IDs beside the selected entry's fields, and runs the
 * commands that change it. A list row doubles as the entry's index in the file, so the list must
 * be reloaded after each change before a row is used again. LoadList rebuilds the rows and ends in
 * ShowEntry, which reads one entry and fills or clears the fields. Tool bar actions and list
 * signals reach the methods through the Guarded wrapper.
 */
#include "userdata/ui/address_book_window.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "pictures/pictures.h"
#include "userdata/address_book.h"
#include "userdata/ui/address_entry_dialog.h"
#include "userdata/ui/address_fields.h"

using kelvari::userdata::AddressFields;

namespace {

// The small card that stands beside every ID in the list.
QIcon EntryIcon() {
  QIcon icon;
  for (int size : {16, 20, 32}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Most shapes are fractions of the icon size, so one drawing serves all three. At size 20 the
    // card starts at y = 2.4 and is 15.2 high, which leaves equal margins above and below.
    const qreal s = size;
    p.setPen(QPen(QColor(0x5a, 0x66, 0x78), 1));
    p.setBrush(QColor(0xe9, 0xf0, 0xf8));
    p.drawRoundedRect(QRectF(0.5, s * 0.12, s - 1, s * 0.76), s * 0.1, s * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3f, 0x6f, 0xa8));
    p.drawEllipse(QPointF(s * 0.3, s * 0.4), s * 0.12, s * 0.12);
    // Qt counts angles in sixteenths of a degree, from three o'clock and counter-clockwise, so 0
    // to 180 * 16 fills the upper half of the ellipse: the shoulders under the round head.
    p.drawPie(QRectF(s * 0.12, s * 0.52, s * 0.36, s * 0.36), 0, 180 * 16);
    p.setBrush(QColor(0x8a, 0x94, 0xa3));
    p.drawRect(QRectF(s * 0.56, s * 0.34, s * 0.32, s * 0.07));
    p.drawRect(QRectF(s * 0.56, s * 0.52, s * 0.26, s * 0.07));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// The hourglass while the book reads its file.
class BusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // does it on every way out, exceptions included, and copying is deleted because a copy would
  // restore a second time.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

AddressBookWindow::AddressBookWindow(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("IdBookDlg"));
  setWindowTitle(QStringLiteral("通讯录"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  using kelvari::pictures::Tool;
  using kelvari::pictures::ToolIcon;
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("SpeedBar1"));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(24, 24));
  bar->setMovable(false);
  struct Item {
    const char* caption;
    const char* name;
    Tool icon;
    void (AddressBookWindow::*run)();
  };
  const Item items[] = {
      {"增加", "AddItem", Tool::kAddCase, &AddressBookWindow::AddEntry},
      {"修改", "ModifyItem", Tool::kEditCase, &AddressBookWindow::ModifyEntry},
      {"删除", "DeleteItem", Tool::kDeleteCase, &AddressBookWindow::DeleteEntry},
  };
  for (const Item& it : items) {
    QAction* a = bar->addAction(ToolIcon(it.icon), QString::fromUtf8(it.caption));
    a->setObjectName(QString::fromLatin1(it.name));
    connect(a, &QAction::triggered, this, kelvari::ui::Guarded(this, it.run));
  }
  bar->addSeparator();
  QAction* quit = bar->addAction(ToolIcon(Tool::kExit), QStringLiteral("退出"));
  quit->setObjectName(QStringLiteral("ExitItem"));
  connect(quit, &QAction::triggered, this, &QDialog::reject);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("BmpListBox1"));
  list_->setIconSize(QSize(20, 20));
  list_->setFixedWidth(160);
  list_->setSpacing(1);
  fields_ = new AddressFields(true, this);

  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  body->addWidget(list_);
  body->addWidget(fields_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 10, 10);
  layout->setSpacing(6);
  layout->addWidget(bar);
  layout->addLayout(body, 1);
  resize(620, 340);

  // Connected only after list_ and fields_ both exist, since ShowEntry and ModifyEntry use them.
  connect(list_, &QListWidget::currentRowChanged, this,
          kelvari::ui::Guarded(this, &AddressBookWindow::ShowEntry));
  connect(list_, &QListWidget::itemDoubleClicked, this,
          kelvari::ui::Guarded(this, &AddressBookWindow::ModifyEntry));
  LoadList();
}

void AddressBookWindow::LoadList() {
  BusyCursor busy;
  const QIcon icon = EntryIcon();
  const std::vector<std::string> ids = kelvari::userdata::ListAddressIds(program_dir_);
  // Clearing the list and selecting a row would each emit currentRowChanged and so read entries
  // while the list is being rebuilt. With the signals blocked, the explicit ShowEntry call at the
  // end does this once.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const std::string& id : ids)
    list_->addItem(new QListWidgetItem(icon, kelvari::ui::FromGbk(id)));
  if (list_->count() > 0) list_->setCurrentRow(0);
  // In an empty list currentRow() is -1, which makes ShowEntry clear the fields.
  ShowEntry(list_->currentRow());
}

void AddressBookWindow::ShowEntry(int row) {
  std::optional<kelvari::userdata::AddressEntry> entry;
  // A negative row must be caught before the cast, which would turn -1 into a huge index.
  if (row >= 0) entry = kelvari::userdata::ReadAddressEntry(program_dir_, static_cast<size_t>(row));
  if (entry) {
    fields_->SetEntry(*entry);
  } else {
    fields_->Clear();
  }
}

void AddressBookWindow::AddEntry() {
  AddressEntryDialog dlg(program_dir_, this);
  // A cancelled dialog causes no reload, so the current selection stays.
  if (dlg.exec() == QDialog::Accepted) LoadList();
}

void AddressBookWindow::ModifyEntry() {
  const int row = list_->currentRow();
  if (list_->count() == 0 || row < 0) return;
  // The entry goes to the dialog whole, its notes included, straight from
  // the file; the user's clipboard is not used for it.
  auto entry = kelvari::userdata::ReadAddressEntry(program_dir_, static_cast<size_t>(row));
  // No entry could be read at this row, so there is nothing to edit and no dialog opens.
  if (!entry) return;
  AddressEntryDialog dlg(program_dir_, static_cast<size_t>(row), *entry, this);
  if (dlg.exec() == QDialog::Accepted) LoadList();
}

void AddressBookWindow::DeleteEntry() {
  if (list_->count() == 1) {
    kelvari::userdata::DeleteAddressEntry(program_dir_, 0);
    fields_->Clear();
    LoadList();
    return;
  }
  const int row = list_->currentRow();
  if (row < 0 || !std::filesystem::exists(program_dir_ / kelvari::userdata::kAddressBookFileName))
    return;
  QMessageBox ask(QMessageBox::Question, QStringLiteral("消息框"),
                  QStringLiteral("是否真的删除该记录?"), QMessageBox::Ok | QMessageBox::Cancel,
                  this);
  // Cancel is the default button, so pressing Enter at once keeps the entry.
  ask.setDefaultButton(QMessageBox::Cancel);
  if (ask.exec() != QMessageBox::Ok) return;
  kelvari::userdata::DeleteAddressEntry(program_dir_, static_cast<size_t>(row));
  LoadList();
}
