#include "userdata/ui/note_menus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "base/ui/error_box.h"
#include "base/ui/qt_text.h"
#include "userdata/note_menu.h"
#include "widgets/information_box.h"

namespace kelvari::userdata {

namespace {

// Marks the items this builder made, so that a rebuild removes only those.
constexpr char kNoteItemProperty[] = "kelvariNoteNumber";

bool IsNoteItem(const QAction* a) { return a->property(kNoteItemProperty).isValid(); }

// A menu caption shows '&' as a shortcut mark; a note's name shows as typed.
QString MenuCaption(const QString& name) {
  QString text = name;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void FillNoteMenu(QMenu* menu, const std::filesystem::path& program_dir,
                  QWidget* parent_for_windows) {
  for (QAction* a : menu->actions()) {
    if (!IsNoteItem(a)) continue;
    menu->removeAction(a);
    // A rebuild may run from inside one of these items' own click.
    a->deleteLater();
  }
  QPointer<QWidget> parent(parent_for_windows);
  for (const NoteMenuItem& item : ReadNoteMenu(program_dir)) {
    const QString caption = ui::FromGbk(item.caption);
    QAction* a = menu->addAction(MenuCaption(caption));
    a->setProperty(kNoteItemProperty, item.number);
    const int number = item.number;
    QObject::connect(a, &QAction::triggered, menu, [program_dir, caption, number, parent] {
      ui::RunCommand(parent.data(),
                     [&] { OpenNoteWindow(program_dir, caption, number, parent.data()); });
    });
  }
}

int NoteItemCount(const QMenu* menu) {
  int n = 0;
  for (const QAction* a : menu->actions()) n += IsNoteItem(a) ? 1 : 0;
  return n;
}

NoteWindow* OpenNoteWindow(const std::filesystem::path& program_dir, const QString& caption,
                           int number, QWidget* parent) {
  const std::vector<std::string> lines = ReadNoteText(program_dir, number);
  auto* window = new NoteWindow(program_dir, parent);
  window->setWindowTitle(caption.trimmed());
  window->setTag(number);
  window->AppendLines(lines);
  window->show();
  return window;
}

}  // namespace kelvari::userdata
