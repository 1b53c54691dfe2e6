#include "base/ui/unsaved_question.h"

#include <QMessageBox>
#include <QPushButton>

#include "base/ui/message_box.h"

namespace kelvari::ui {

UnsavedChoice AskAboutUnsavedText(QWidget* parent, const QString& what) {
  QMessageBox box(QMessageBox::Question, kelvari::ui::MessageCaption(),
                  QStringLiteral("“%1”的内容已经修改，还没有存盘。\n要存盘吗？").arg(what),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Save)->setText(QStringLiteral("存盘"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("不存盘"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::kSave;
    case QMessageBox::Discard:
      return UnsavedChoice::kDiscard;
    default:
      return UnsavedChoice::kKeep;
  }
}

}  // namespace kelvari::ui
