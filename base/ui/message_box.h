#ifndef KELVARI_BASE_UI_MESSAGE_BOX_H_
#define KELVARI_BASE_UI_MESSAGE_BOX_H_

// The program's message boxes: every one is captioned "信息框" and has the
// buttons named here, so a window says what it has to say in one call
// (failures nobody handles go to the error box, error_box.h).
#include <QString>

class QWidget;

namespace kelvari::ui {

// The caption every message box of the program carries.
QString MessageCaption();

// A note with one OK button.
void ShowInformation(QWidget* parent, const QString& text);
// The same with the warning sign: what the user did was not done.
void ShowWarning(QWidget* parent, const QString& text);
// A question with OK and Cancel; true when the user chose OK. `cancel_first`
// makes Cancel the default button, for questions whose OK loses something.
bool AskOkCancel(QWidget* parent, const QString& text, bool cancel_first = false);

}  // namespace kelvari::ui

#endif  // KELVARI_BASE_UI_MESSAGE_BOX_H_
