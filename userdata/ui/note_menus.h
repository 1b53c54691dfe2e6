#ifndef KELVARI_USERDATA_UI_NOTE_MENUS_H_
#define KELVARI_USERDATA_UI_NOTE_MENUS_H_

#include <QString>
#include <filesystem>

class QMenu;
class QWidget;
class NoteWindow;

// The user's notes as menu commands: the main window's "自定义" and the
// editor's "定义菜单" list one item per note of DimMenu.CFG, and a click
// opens the note in a note window of its own.
namespace kelvari::userdata {

// (Re)builds the note items of `menu` from DimMenu.CFG in `program_dir`:
// first removes the items an earlier call put there (any other item of the
// menu stays), then appends one item per stored note in file order, its
// caption the note's trimmed name. Without DimMenu.CFG the menu gets no note
// items. A click opens the note (OpenNoteWindow) with `parent_for_windows` as
// the window's parent. Throws IoError when DimMenu.CFG cannot be read.
void FillNoteMenu(QMenu* menu, const std::filesystem::path& program_dir,
                  QWidget* parent_for_windows);

// The number of note items FillNoteMenu put into `menu`.
int NoteItemCount(const QMenu* menu);

// Opens note `number` in a new note window, whatever windows are open
// already: titled `caption` trimmed, tagged with the number (its "存盘" writes
// that note's file), its text the lines of the note's file (empty when the
// file is missing), shown without blocking. Throws IoError when the file
// exists but cannot be read.
NoteWindow* OpenNoteWindow(const std::filesystem::path& program_dir, const QString& caption,
                           int number, QWidget* parent);

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_UI_NOTE_MENUS_H_
