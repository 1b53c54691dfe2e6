#include "store/ui/moved_bytes_notice.h"

#include <QFile>
#include <QMessageBox>

#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"

namespace kelvari::store::ui {

void TellMovedBytes(CaseStore& store, QWidget* parent) {
  std::optional<CaseStore::MovedBytes> moved = store.TakeMovedBytes();
  if (!moved) return;
  kelvari::ui::ShowInformation(parent, kelvari::ui::FromGbk(MovedBytesText(moved->count)) +
                                           QStringLiteral("\n") +
                                           QFile::decodeName(moved->file.c_str()));
}

void TellDamagedStore(CaseStore& store, QWidget* parent) {
  if (!store.TakeDamageNotice()) return;
  const std::optional<std::filesystem::path> journal = store.DamagedJournal();
  if (!journal) return;
  QMessageBox::warning(parent, QStringLiteral("信息框"),
                       kelvari::ui::FromGbk(DamagedStoreText()) + QStringLiteral("\n") +
                           QFile::decodeName(journal->c_str()));
}

}  // namespace kelvari::store::ui
