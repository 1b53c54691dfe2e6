// The desktop program: argument rule, one instance per program directory, password check,
// splash window, main window, event loop.
#include <QByteArray>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/ui/instance_channel.h"
#include "app/ui/kelvari_application.h"
#include "app/ui/startup.h"
#include "base/io_error.h"
#include "base/version_text.h"
#include "base/visible_text.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    try {
      std::fputs(kelvari::VersionText("kelvari").c_str(), stdout);
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kelvari: write error\n", stderr);
        return 1;
      }
      return 0;
    } catch (const kelvari::IoError& e) {
      std::fprintf(stderr, "kelvari: %s\n", kelvari::VisibleControls(e.what(), false).c_str());
      return 1;
    }
  }
  // A case file to import comes as "--open FILE" (what desktop launchers
  // pass: one file per field code, and nothing after "--open" when the
  // launcher has no file), or as the path three times, the older file
  // association's form. Any other argument list ends the program at once,
  // showing nothing.
  const bool open_form = argc >= 2 && std::strcmp(argv[1], "--open") == 0;
  if (open_form ? argc > 3 : argc != 1 && argc != 4) return 0;
  const QByteArray pending = open_form && argc == 3 ? QByteArray(argv[2])
                             : argc == 4            ? QByteArray(argv[1])
                                                    : QByteArray();
  KelvariApplication app(argc, argv);
  return kelvari::app::RunStartup(app, pending);
}
