#ifndef KELVARI_BASE_UI_DIALOG_BUTTONS_H_
#define KELVARI_BASE_UI_DIALOG_BUTTONS_H_

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace kelvari::ui {

// The confirm and cancel buttons at the foot of a dialog, right-aligned in a
// row: the confirm button is the default one (the caller connects it to its
// confirm step), the cancel button rejects the dialog.
struct DialogButtons {
  QPushButton* ok;
  QPushButton* cancel;
  QHBoxLayout* row;
};
DialogButtons MakeDialogButtons(QDialog* dialog, const QString& ok_caption, const QString& ok_name,
                                const QString& cancel_caption, const QString& cancel_name);

}  // namespace kelvari::ui

#endif  // KELVARI_BASE_UI_DIALOG_BUTTONS_H_
