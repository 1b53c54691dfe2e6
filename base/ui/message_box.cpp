#include "base/ui/message_box.h"

#include <QMessageBox>

namespace kelvari::ui {

QString MessageCaption() { return QStringLiteral("信息框"); }

void ShowInformation(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, MessageCaption(), text, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, MessageCaption(), text, QMessageBox::Ok);
}

bool AskOkCancel(QWidget* parent, const QString& text, bool cancel_first) {
  return QMessageBox::question(
             parent, MessageCaption(), text, QMessageBox::Ok | QMessageBox::Cancel,
             cancel_first ? QMessageBox::Cancel : QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace kelvari::ui
