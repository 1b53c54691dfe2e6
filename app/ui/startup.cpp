#include "app/ui/startup.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "almanac/ui/time_window.h"
#include "app/file_association.h"
#include "app/ui/instance_channel.h"
#include "app/ui/kelvari_application.h"
#include "app/ui/password_gate.h"
#include "base/instance_link.h"
#include "base/io_error.h"
#include "base/program_dir.h"
#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "base/visible_text.h"
#include "mainwin/main_window.h"
#include "mainwin/splash.h"
#include "print/print_preview.h"
#include "refdata/ui/hexagram_text_window.h"
#include "refdata/ui/palace_notes_window.h"
#include "sixline/ui/choose_hexagram.h"
#include "userdata/settings.h"

namespace kelvari::app {

namespace {

// A second start waits this long for the running program to import the file
// it hands over (a long case text takes a while).
constexpr int kHandOverTimeoutMs = 60000;

// A file name or message on its way to stderr: a name may hold any byte, and
// its control characters must not drive the terminal.
std::string Visible(std::string_view text) { return VisibleControls(text, false); }

// Hands `text` to the program running on the same program directory; the
// exit status when one took it (after telling on stderr what did not work),
// nothing when none runs.
std::optional<int> HandOverToRunningInstance(const std::filesystem::path& socket_path,
                                             const QByteArray& text) {
  namespace link = instance_link;
  try {
    const std::optional<link::Answer> answer = link::SendToRunningInstance(
        socket_path, std::string_view(text.constData(), static_cast<size_t>(text.size())),
        kHandOverTimeoutMs);
    if (!answer) return std::nullopt;
    if (answer->outcome == link::Outcome::kDone) return 0;
    const QString message = ui::FromGbk(answer->message);
    std::fprintf(stderr, "kelvari: the running program did not import %s: %s\n",
                 Visible(text.toStdString()).c_str(),
                 Visible(message.toLocal8Bit().toStdString()).c_str());
    return 1;
  } catch (const link::NoAnswer& e) {
    std::fprintf(stderr, "kelvari: %s%s\n", Visible(e.what()).c_str(),
                 e.may_still_happen() ? " (the running program may still carry it out)" : "");
  } catch (const IoError& e) {
    std::fprintf(stderr, "kelvari: %s\n", Visible(e.what()).c_str());
  }
  return 1;
}

}  // namespace

int RunStartup(KelvariApplication& app, const QByteArray& argument) {
  // A path relative to the folder the second start was run in means nothing
  // to a running program elsewhere: it is made absolute here, byte for byte.
  QByteArray pending = argument;
  if (!pending.isEmpty()) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(argument.toStdString(), ec);
    if (!ec) pending = QByteArray::fromStdString(absolute.native());
  }

  // The program running on the same program directory takes over: it is
  // woken and raised, and gets the path to import. No password is asked for
  // then. The path crosses as the file system's bytes, so that any name the
  // file system holds arrives whole.
  try {
    const std::filesystem::path socket_path = instance_link::SocketPathFor(ResolveProgramDir());
    if (std::optional<int> status = HandOverToRunningInstance(socket_path, pending)) return *status;
  } catch (const IoError&) {
    // No program directory: nothing can run on it; the full start reports it.
  }

  if (!PasswordGate()) return 0;

  SplashWindow* splash =
      new SplashWindow(SplashWindow::Mode::kSplash, SplashWindow::ConfiguredLinks());
  splash->show();
  app.processEvents();

  std::filesystem::path dir;
  try {
    dir = OpenProgramDir();
  } catch (const IoError& e) {
    kelvari::ui::ShowErrorBox(nullptr, e.what());
    return 1;
  }

  // The desktop learns that case files open here, unless the program was
  // installed with its own entries; a per-user registration that names
  // another or a deleted program is replaced, and an installed program
  // removes the one it supersedes.
  try {
    const std::filesystem::path exe = QCoreApplication::applicationFilePath().toStdString();
    if (app::RegisterFileAssociation(app::UserDataHome(), exe,
                                     app::InstalledEntryPresent(exe.parent_path()),
                                     app::ProgramIsInstalled(exe.parent_path()))) {
      const QString data = QString::fromStdString(app::UserDataHome().string());
      QProcess::startDetached(QStringLiteral("update-mime-database"),
                              {data + QStringLiteral("/mime")});
      QProcess::startDetached(QStringLiteral("update-desktop-database"),
                              {data + QStringLiteral("/applications")});
    }
  } catch (const IoError&) {
    // Without the association the program works all the same.
  }

  MainWindow main_window(dir);
  InstanceServer server(
      [&main_window](const QByteArray& text) { return main_window.HandOver(text); });
  server.Listen(InstanceSocketPath(dir));
  main_window.showMaximized();

  // The windows that live for the whole run, in their order. A solar-term
  // table that exists but cannot be read leaves the program unable to tell
  // any moment: the user is told and the program ends.
  std::unique_ptr<TimeWindow> time_window;
  try {
    time_window = std::make_unique<TimeWindow>(dir);
    time_window->setConventions(
        kelvari::userdata::ReadChartingConventions(kelvari::userdata::PrivateProfile()));
  } catch (const IoError& e) {
    kelvari::ui::ShowErrorBox(nullptr, e.what());
    return 1;
  }
  ChooseHexagramDialog gua_dialog(&main_window);
  QObject::connect(
      &gua_dialog, &ChooseHexagramDialog::guaCiRequested, &gua_dialog, [&dir](const QString& name) {
        QWidget* over = QApplication::activeModalWidget();
        kelvari::ui::RunCommand(over, [&] { HexagramTextWindow::ShowNew(dir, name, over); });
      });
  PalaceNotesWindow gong_gua(dir, &main_window);
  QPrinter printer(QPrinter::HighResolution);
  QimenReportForm qimen_report(&printer);
  SixLineReportForm sixline_report(&printer);
  main_window.SetLongLivedWindows(
      {time_window.get(), &gua_dialog, &qimen_report, &sixline_report, &printer});

  if (!pending.isEmpty()) {
    main_window.SetPendingPath(pending);
    QMetaObject::invokeMethod(&main_window, &MainWindow::ImportPendingPath, Qt::QueuedConnection);
  }

  splash->repaint();
  splash->close();
  return app.exec();
}

}  // namespace kelvari::app
