#ifndef KELVARI_USERDATA_UI_PASSWORD_PROMPT_H_
#define KELVARI_USERDATA_UI_PASSWORD_PROMPT_H_

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt: one masked entry of at most 8 characters. Enter
// anywhere in the dialog confirms. Used at start-up and by the options
// dialog when the password is changed.
class PasswordPrompt : public QDialog {
  Q_OBJECT

 public:
  explicit PasswordPrompt(QWidget* parent = nullptr);

  // What the user confirmed; empty until the dialog was confirmed.
  QString typedText() const { return confirmed_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Confirm();

  QLineEdit* password_edit_;
  QLabel* hint_;
  QString confirmed_;
};

#endif  // KELVARI_USERDATA_UI_PASSWORD_PROMPT_H_
