#ifndef KELVARI_EDITOR_CASE_EDITOR_CONTEXT_H_
#define KELVARI_EDITOR_CASE_EDITOR_CONTEXT_H_

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <optional>

#include "userdata/settings.h"

class TimeWindow;
class ChooseHexagramDialog;

// What the case editor is given by the window that opens it: kept apart from
// the editor's own header so that the main window can make one without
// depending on the editor's widgets.
struct CaseEditorContext {
  std::filesystem::path program_dir;
  // The display options (GuShi for the style, QiMenJX for the plate's
  // colours); empty: read from the private profile in ConfigDir().
  std::optional<kelvari::userdata::DisplaySettings> display;
  TimeWindow* date = nullptr;           // empty: TimeWindow::instance()
  ChooseHexagramDialog* gua = nullptr;  // empty: the top-level ChooseHexagramDialog
  // How "WRITE" (a case was added) and "EDIT" (a case was changed) reach the
  // main window; empty: nobody is told.
  std::function<void(const QByteArray&)> hand_over;
};

#endif  // KELVARI_EDITOR_CASE_EDITOR_CONTEXT_H_
