#ifndef KELVARI_USERDATA_UI_ADDRESS_BOOK_WINDOW_H_
#define KELVARI_USERDATA_UI_ADDRESS_BOOK_WINDOW_H_

#include <QDialog>
#include <filesystem>

class QAction;
class QListWidget;

namespace kelvari::userdata {
class AddressFields;
}

// The address book "通讯录", created for each use and shown modally. The
// list `BmpListBox1` shows every entry's ID of User.DAT in file order; the
// selected entry's fields show read-only on the three tab pages. The tool
// bar adds ("增加") and modifies ("修改", also a double click on the list)
// through AddressEntryDialog, deletes ("删除") and closes ("退出"). The book holds
// nothing of its own: the list and the fields are read from User.DAT each
// time, and after every change the list is read again and its first entry
// shown.
class AddressBookWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AddressBookWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  kelvari::userdata::AddressFields* fields() const { return fields_; }

  // The tool bar's commands.
  void AddEntry();
  void ModifyEntry();
  void DeleteEntry();

  // Reads the list again from User.DAT and shows its first entry (empty
  // fields when there is none).
  void LoadList();

 private:
  void ShowEntry(int row);

  std::filesystem::path program_dir_;
  QListWidget* list_;
  kelvari::userdata::AddressFields* fields_;
};

#endif  // KELVARI_USERDATA_UI_ADDRESS_BOOK_WINDOW_H_
