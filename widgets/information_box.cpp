/*
 * Shows program text in a read-only box that can be switched to editing, saves it as note text,
 * and builds note windows on the same base. The plain box is found by its title and reused, and
 * its window geometry is kept in a settings file between showings. Both ways of closing, reject()
 * and closeEvent(), ask MayDropText() first, which may in turn run Save(). The document's modified
 * flag is the shared state behind this: typing sets it, and a completed save clears it.
 */
#include "widgets/information_box.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/lines.h"
#include "base/program_dir.h"
#include "base/ui/error_box.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "base/ui/top_level.h"
#include "base/ui/unsaved_question.h"
#include "userdata/ini_profile.h"
#include "userdata/note_menu.h"
#include "userdata/settings.h"

namespace {

constexpr const char* kPlaceSection = "TFMsgDlg";
constexpr const char* kPlaceKey = "Geometry";
// Used both as the box's title and as the search key of FindShared() and CloseShared(); a box
// retitled otherwise is no longer found.
const QString kTitle = kelvari::ui::MessageCaption();

kelvari::userdata::IniProfile PlaceFile() {
  return kelvari::userdata::IniProfile(kelvari::ConfigDir() / kelvari::userdata::kLayoutFileName);
}

}  // namespace

InformationBox::InformationBox(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("FMsgDlg"));
  setWindowTitle(kTitle);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  // The box deletes itself once a close is accepted, so a pointer from ShowShared() must not be
  // kept past that.
  setAttribute(Qt::WA_DeleteOnClose);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("M"));
  memo_->setReadOnly(true);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* edit = menu_->addAction(QStringLiteral("编辑"));
  edit->setObjectName(QStringLiteral("N1"));
  connect(edit, &QAction::triggered, this, [this] { setEditable(true); });
  QAction* save = menu_->addAction(QStringLiteral("存盘"));
  save->setObjectName(QStringLiteral("N2"));
  connect(save, &QAction::triggered, this, &InformationBox::Save);
  connect(memo_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(memo_->mapToGlobal(at)); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(memo_);
  resize(360, 260);
}

// Searches the open top-level windows on each call instead of keeping a pointer, so a box that has
// deleted itself leaves nothing stale behind. Null when there is none.
InformationBox* InformationBox::FindShared() {
  for (InformationBox* box : kelvari::ui::TopLevelWindows<InformationBox>(kTitle)) {
    // A note window is made from the information box and carries the note's
    // name as its title; only the plain information box is shared.
    if (qobject_cast<NoteWindow*>(box) == nullptr) return box;
  }
  return nullptr;
}

void InformationBox::CloseShared() {
  for (InformationBox* box : kelvari::ui::TopLevelWindows<InformationBox>(kTitle)) {
    // close() passes through closeEvent(), so a box with unsaved text asks first and may stay
    // open.
    if (qobject_cast<NoteWindow*>(box) == nullptr && box->isVisible()) box->close();
  }
}

InformationBox* InformationBox::ShowShared(const std::filesystem::path& program_dir,
                                           QWidget* parent) {
  // A box that already exists is reused as it stands; program_dir and parent then have no effect.
  if (InformationBox* box = FindShared()) {
    box->show();
    box->raise();
    return box;
  }
  auto* box = new InformationBox(program_dir, parent);
  box->remembers_place_ = true;
  try {
    const kelvari::userdata::IniDocument doc = PlaceFile().Load();
    if (auto v = doc.Get(kPlaceSection, kPlaceKey)) {
      // The geometry is binary, so it is stored as base64 text. It is restored before show(), and
      // without a stored entry the constructor's 360 by 260 size remains.
      box->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*v)));
    }
  } catch (const std::exception&) {
    // Without its stored place the box opens where the window system puts it.
  }
  box->show();
  return box;
}

void InformationBox::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!remembers_place_) return;
  const std::string place = saveGeometry().toBase64().toStdString();
  try {
    PlaceFile().Update([&place](kelvari::userdata::IniDocument& doc) {
      doc.Set(kPlaceSection, kPlaceKey, place);
    });
  } catch (const std::exception&) {
    // A place that cannot be stored is not worth a message.
  }
}

void InformationBox::AppendLines(const std::vector<std::string>& lines) {
  // What the program appends is not the user's unsaved typing.
  const bool typed = memo_->document()->isModified();
  for (const std::string& l : lines) memo_->appendPlainText(kelvari::ui::FromGbk(l));
  // Puts back the flag read before the loop: with no typing before, two appended lines leave it
  // false and closing asks nothing; with typing before, it stays true.
  memo_->document()->setModified(typed);
}

bool InformationBox::hasUnsavedText() const { return memo_->document()->isModified(); }

bool InformationBox::MayDropText() {
  if (!hasUnsavedText()) return true;
  switch (kelvari::ui::AskAboutUnsavedText(this, windowTitle())) {
    case kelvari::ui::UnsavedChoice::kSave:
      // A save that fails returns false here, which keeps the window open.
      return Save();
    case kelvari::ui::UnsavedChoice::kDiscard:
      return true;
    case kelvari::ui::UnsavedChoice::kKeep:
      return false;
  }
  return false;
}

void InformationBox::reject() {
  closing_.Run([this] { return MayDropText(); }, [this] { QDialog::reject(); });
}

void InformationBox::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent() calls the virtual reject() on a visible dialog, so one close can enter
  // closing_ again from inside this call; both paths therefore use the same closing_.
  const bool closed =
      closing_.Run([this] { return MayDropText(); }, [this, event] { QDialog::closeEvent(event); });
  if (!closed) event->ignore();
}

QString InformationBox::text() const { return memo_->toPlainText(); }

void InformationBox::setEditable(bool on) { memo_->setReadOnly(!on); }

bool InformationBox::Save() {
  // Saving also runs from closing (the unsaved-text question): a note file
  // that cannot be written ends here, in the error box, and the window stays
  // open with the text still unsaved.
  bool saved = false;
  kelvari::ui::RunCommand(this, [&] {
    const std::optional<std::string> bytes =
        kelvari::ui::ToGbkForField(memo_->toPlainText(), windowTitle(), this);
    if (!bytes) return;
    // An empty text is a note without lines, not one empty line.
    kelvari::userdata::SaveNoteText(program_dir_, tag_, kelvari::lines::SplitBoxList(*bytes));
    // Reached only after SaveNoteText() has returned. An exception or a refused conversion skips
    // these lines, so the text stays editable and still counts as unsaved.
    memo_->document()->setModified(false);
    setEditable(false);
    saved = true;
  });
  return saved;
}

NoteWindow::NoteWindow(const std::filesystem::path& program_dir, QWidget* parent)
    : InformationBox(program_dir, parent) {
  setObjectName(QStringLiteral("FMsgDlg1"));
  // Both new actions are inserted before this one, in turn, so the menu reads copy, paste, edit,
  // save. Paste changes nothing while the memo is read-only.
  QAction* first = popupMenu()->actions().value(0);
  QAction* copy = new QAction(QStringLiteral("复制"), this);
  copy->setObjectName(QStringLiteral("N3"));
  connect(copy, &QAction::triggered, memo(), &QPlainTextEdit::copy);
  QAction* paste = new QAction(QStringLiteral("粘贴"), this);
  paste->setObjectName(QStringLiteral("N4"));
  connect(paste, &QAction::triggered, memo(), &QPlainTextEdit::paste);
  popupMenu()->insertAction(first, copy);
  popupMenu()->insertAction(first, paste);
}
