// The desktop program.
#include <QApplication>
#include <QMessageBox>

#include "base/io_error.h"
#include "base/program_dir.h"
#include "mainwin/ui/main_window.h"

int main(int argc, char** argv) {
  // None or exactly three arguments (a file association repeats the path
  // three times); any other count ends the program at once.
  if (argc != 1 && argc != 4) return 0;
  QApplication app(argc, argv);
  std::filesystem::path dir;
  try {
    dir = kelvari::OpenProgramDir();
  } catch (const kelvari::IoError& e) {
    QMessageBox::critical(nullptr, QString::fromUtf8("信息框"), QString::fromLocal8Bit(e.what()));
    return 1;
  }
  TForm1 w(dir);
  w.show();
  return app.exec();
}
