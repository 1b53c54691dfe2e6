// 文件 → 备份卦例库 and 文件 → 合并卦例库: the command-line tool's backup and
// merge, from the main window.
#include <QFileDialog>
#include <ctime>

#include "backup/backup.h"
#include "base/program_dir.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "cases/store_merge.h"
#include "mainwin/main_window.h"
#include "store/ui/store_wait.h"

namespace {

// Runs the two store commands, which both start by asking for a directory and end quietly when
// none is chosen. Backup writes once and reports the resulting file and its member count. Merge
// calls MergeStore twice on the same directory: the first report supplies the counts for the
// question, and the second call follows only when the user agrees. All store work goes through
// RunStoreWork, and the message boxes come after it has returned.
QString ChooseDirectory(QWidget* parent, const QString& caption) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

void MainWindow::BackupStore() {
  const QString dir = ChooseDirectory(this, QStringLiteral("备份卦例库到"));
  if (dir.isEmpty()) return;
  const kelvari::backup::BackupMade made = kelvari::store::ui::RunStoreWork(this, [&] {
    return kelvari::backup::WriteBackup(program_dir_, kelvari::ConfigDir(),
                                        std::filesystem::path(dir.toStdString()),
                                        std::time(nullptr));
  });
  kelvari::ui::ShowInformation(this, QStringLiteral("卦例库已备份到：\n%1\n（%2 个文件）")
                                         .arg(QString::fromStdString(made.file.string()))
                                         .arg(made.members));
}

void MainWindow::MergeStores() {
  const QString dir = ChooseDirectory(this, QStringLiteral("合并另一个程序目录中的卦例"));
  if (dir.isEmpty()) return;
  const std::filesystem::path other(dir.toStdString());
  kelvari::cases::MergeReport counted;
  try {
    // A refusal surfaces here, before any question is asked, and ends the command with the tree
    // left as it was.
    counted = kelvari::store::ui::RunStoreWork(
        this, [&] { return kelvari::cases::MergeStore(store_, other, true); });
  } catch (const kelvari::cases::MergeRefused& e) {
    kelvari::ui::ShowInformation(
        this, QStringLiteral("无法合并：%1").arg(QString::fromStdString(e.what())));
    return;
  }
  const QString counts = QStringLiteral(
                             "新加入 %1 个卦例，相同的 %2 个，两边都改过而两个版本都保留的 %3 个"
                             "（后加的一个在主题后注明“（另一版本）”）。")
                             .arg(counted.added)
                             .arg(counted.same)
                             .arg(counted.both_kept);
  // Cases that are the same on both sides do not count as work: 0 added, 12 same and 0 kept twice
  // stops here, while 0 added and 2 kept twice still asks.
  if (counted.added + counted.both_kept == 0) {
    kelvari::ui::ShowInformation(this, counts + QStringLiteral("没有要加入的卦例。"));
    return;
  }
  if (!kelvari::ui::AskOkCancel(this, counts + QStringLiteral("现在合并吗？"))) return;
  const kelvari::cases::MergeReport done = kelvari::store::ui::RunStoreWork(
      this, [&] { return kelvari::cases::MergeStore(store_, other, false); });
  // The tree still holds the records from before the merge, so it is read again before the result
  // is announced.
  ReloadTree();
  kelvari::ui::ShowInformation(this, QStringLiteral("已合并：新加入 %1 个，两个版本都保留 %2 个。")
                                         .arg(done.added)
                                         .arg(done.both_kept));
}
