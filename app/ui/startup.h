#ifndef KELVARI_APP_UI_STARTUP_H_
#define KELVARI_APP_UI_STARTUP_H_

#include <QByteArray>

class KelvariApplication;

namespace kelvari::app {

// Everything after the argument rule: hand over to a running instance (and
// end), or check the password, show the splash, build the windows, run the
// event loop. `pending` is argument 1 of a start with three arguments (a case
// file to import), else empty. Returns the process exit status.
int RunStartup(KelvariApplication& app, const QByteArray& pending);

}  // namespace kelvari::app

#endif  // KELVARI_APP_UI_STARTUP_H_
