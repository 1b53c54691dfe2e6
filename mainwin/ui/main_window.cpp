#include "mainwin/ui/main_window.h"

#include <QLabel>

TForm1::TForm1(const std::filesystem::path& program_dir, QWidget* parent)
    : QMainWindow(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kelvari"));
  resize(800, 600);
  auto* placeholder = new QLabel(QString::fromStdString(program_dir.string()), this);
  placeholder->setAlignment(Qt::AlignCenter);
  setCentralWidget(placeholder);
}

void TForm1::Wake() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

QByteArray TForm1::HandOver(const QByteArray& text) {
  Wake();
  return QByteArrayLiteral("OK");
}

void TForm1::ImportPendingPath() {}
