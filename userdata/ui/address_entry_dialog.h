#ifndef KELVARI_USERDATA_UI_ADDRESS_ENTRY_DIALOG_H_
#define KELVARI_USERDATA_UI_ADDRESS_ENTRY_DIALOG_H_

#include <QDialog>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "userdata/address_book.h"

namespace kelvari::userdata {
class AddressFields;
}

// The entry dialog of the address book, created for one add or modify and
// shown modally: "增加记录" starts empty and appends the entry to User.DAT,
// "修改记录" starts with an entry's fields and replaces entry `index` by
// what the fields hold then. "正确" writes and closes with the confirm
// result. "放弃" writes nothing. The dialog tells the user and stays open,
// writing nothing, when a field holds a character the code page cannot hold
// (naming the field), when a new entry has no ID, or when a notes line is
// the book's separator line.
class AddressEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // Add mode.
  explicit AddressEntryDialog(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
  // Modify mode for entry `index`, its fields (notes included) from `entry`.
  AddressEntryDialog(const std::filesystem::path& program_dir, size_t index,
                     const kelvari::userdata::AddressEntry& entry, QWidget* parent = nullptr);

  bool modifying() const { return index_.has_value(); }
  std::optional<size_t> index() const { return index_; }
  kelvari::userdata::AddressFields* fields() const { return fields_; }

 private:
  void Build();
  void Confirm();

  std::filesystem::path program_dir_;
  std::optional<size_t> index_;
  kelvari::userdata::AddressFields* fields_ = nullptr;
};

#endif  // KELVARI_USERDATA_UI_ADDRESS_ENTRY_DIALOG_H_
