#include "base/ui/error_box.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "base/ui/message_box.h"
#include "base/visible_text.h"

namespace kelvari::ui {

void ShowErrorBox(QWidget* parent, const std::string& detail) {
  // A file name in the detail may hold any byte: its control characters must
  // not drive the terminal.
  if (!detail.empty())
    std::fprintf(stderr, "kelvari: %s\n", kelvari::VisibleControls(detail, false).c_str());
  QString text = QStringLiteral("软件发生非法错误，请及时联系作者！");
  // File names come in the file system's bytes; the reasons are plain ASCII.
  if (!detail.empty()) text += QLatin1Char('\n') + QString::fromLocal8Bit(detail.c_str());
  QMessageBox::critical(parent, kelvari::ui::MessageCaption(), text, QMessageBox::Ok);
}

}  // namespace kelvari::ui
