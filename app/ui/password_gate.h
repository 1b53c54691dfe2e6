#ifndef KELVARI_APP_UI_PASSWORD_GATE_H_
#define KELVARI_APP_UI_PASSWORD_GATE_H_

namespace kelvari::app {

// The start-up password check: passes at once when no password is stored;
// otherwise asks with PasswordPrompt and, when the typed password does not match
// (or the dialog was cancelled), shows the wrong-password message. Returns
// whether the program may go on.
bool PasswordGate();

}  // namespace kelvari::app

#endif  // KELVARI_APP_UI_PASSWORD_GATE_H_
