#include "base/ui/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kelvari::ui {

DialogButtons MakeDialogButtons(QDialog* dialog, const QString& ok_caption, const QString& ok_name,
                                const QString& cancel_caption, const QString& cancel_name) {
  auto* ok = new QPushButton(ok_caption, dialog);
  ok->setObjectName(ok_name);
  ok->setDefault(true);
  auto* cancel = new QPushButton(cancel_caption, dialog);
  cancel->setObjectName(cancel_name);
  cancel->setAutoDefault(false);
  for (QPushButton* b : {ok, cancel}) b->setMinimumWidth(88);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return {ok, cancel, row};
}

}  // namespace kelvari::ui
