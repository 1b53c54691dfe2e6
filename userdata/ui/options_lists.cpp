// The options dialog's two lists: the case categories (written on confirm)
// and the note menus (written at once).
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>

#include "base/gbk.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "userdata/categories.h"
#include "userdata/note_menu.h"
#include "userdata/ui/options_dialog.h"

using kelvari::ui::FromGbk;
namespace userdata = kelvari::userdata;
namespace gbk = kelvari::gbk;

namespace {

const QString kInputCaption = QStringLiteral("输入框");

// The name typed into the input box, in code page 936 and without the
// blanks around it; nothing when the box was cancelled, left blank, or holds
// what the code page cannot store (the user is told).
std::optional<std::string> AskName(QWidget* parent, const QString& prompt) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent, kInputCaption, prompt, QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  std::optional<std::string> bytes = kelvari::ui::ToGbkForField(text.trimmed(), prompt, parent);
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

}  // namespace

void OptionsDialog::LoadCategories() {
  categories_ = userdata::AllCategories(program_dir_);
  category_list_->clear();
  for (const std::string& name : categories_) category_list_->addItem(FromGbk(name));
}

void OptionsDialog::AddCategory() {
  std::optional<std::string> name = AskName(this, QStringLiteral("类别名"));
  if (!name) return;
  // The list shows the name as it will be stored, so that two long names
  // that agree in their first 24 bytes are caught as one.
  const std::string stored = gbk::CutToWidth(*name, userdata::kCategoryNameWidth);
  if (!userdata::CanAddCategory(categories_, stored)) return;
  categories_.push_back(stored);
  category_list_->addItem(FromGbk(stored));
  category_list_->setCurrentRow(category_list_->count() - 1);
}

void OptionsDialog::DeleteCategory() {
  const int row = category_list_->currentRow();
  if (row < 0 || row >= static_cast<int>(categories_.size())) return;
  if (userdata::IsBuiltInCategory(categories_[static_cast<size_t>(row)])) {
    kelvari::ui::ShowInformation(this, QStringLiteral("这是系统内定的类别,不能删除"));
    return;
  }
  categories_.erase(categories_.begin() + row);
  delete category_list_->takeItem(row);
}

void OptionsDialog::LoadNoteMenus() {
  note_names_ = userdata::ReadNoteNames(program_dir_);
  menu_list_->clear();
  for (const std::string& name : note_names_) menu_list_->addItem(FromGbk(name));
}

void OptionsDialog::AddNoteMenu() {
  std::optional<std::string> name = AskName(this, QStringLiteral("菜单名"));
  if (!name) return;
  for (const std::string& listed : note_names_) {
    if (gbk::Trim(listed) == *name) return;
  }
  // Nothing is added when the file already holds the name as stored (cut to
  // its width) or when all note numbers are taken.
  std::optional<userdata::AddedNote> added = userdata::AddNote(program_dir_, *name);
  if (!added) return;
  note_names_.push_back(added->name);
  menu_list_->addItem(FromGbk(added->name));
  menu_list_->setCurrentRow(menu_list_->count() - 1);
}

void OptionsDialog::DeleteNoteMenu() {
  const int row = menu_list_->currentRow();
  if (row < 0 || row >= static_cast<int>(note_names_.size())) return;
  if (!kelvari::ui::AskOkCancel(this, QStringLiteral("真的删除该菜单吗？"), true)) {
    return;
  }
  // The files first: should they fail, the list still shows what they hold.
  // A name without a record in DimMenu.CFG leaves the list only.
  userdata::DeleteNote(program_dir_, note_names_[static_cast<size_t>(row)]);
  note_names_.erase(note_names_.begin() + row);
  delete menu_list_->takeItem(row);
}
