#ifndef KELVARI_APP_UI_KELVARI_APPLICATION_H_
#define KELVARI_APP_UI_KELVARI_APPLICATION_H_

#include <QApplication>

// The application object. Errors that no operation handles itself (a failed
// read or write of a data file, for example) end up here: the user sees the
// program's one error box and the event loop goes on. The operations make sure
// that nothing stored is left half written before they let an error through.
class KelvariApplication : public QApplication {
  Q_OBJECT

 public:
  KelvariApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The error box of the application-wide handler.
  static void ShowErrorBox(QWidget* parent = nullptr);
};

#endif  // KELVARI_APP_UI_KELVARI_APPLICATION_H_
