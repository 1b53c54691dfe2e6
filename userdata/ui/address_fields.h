#ifndef KELVARI_USERDATA_UI_ADDRESS_FIELDS_H_
#define KELVARI_USERDATA_UI_ADDRESS_FIELDS_H_

#include <QTabWidget>
#include <array>
#include <optional>

#include "userdata/address_book.h"

class QLineEdit;
class QPlainTextEdit;

namespace kelvari::userdata {

// The fields of an address entry on three tab pages, shared by the address
// book (read-only) and the entry dialog: "基本信息" with fields 1 (ID) to 7
// (the four telephone numbers), "联系信息" with fields 8 to 11 (postal
// code, organisation, address, home page) and "附加信息" with the notes.
class AddressFields : public QTabWidget {
  Q_OBJECT

 public:
  static constexpr int kEditCount = 11;

  AddressFields(bool read_only, QWidget* parent = nullptr);

  void SetEntry(const AddressEntry& entry);
  void Clear();
  // The fields as typed. Nothing, after telling the user which field holds
  // it, when a field holds a character the code page cannot hold. A line
  // break in a one-line field becomes a blank: each field is one line of the
  // file.
  std::optional<AddressEntry> Entry(QWidget* parent_for_messages) const;

  // Field n, 1..11, in the order of the entry's lines.
  QLineEdit* edit(int n) const { return edits_[static_cast<size_t>(n - 1)]; }
  QPlainTextEdit* notes() const { return notes_edit_; }

 private:
  std::array<QLineEdit*, kEditCount> edits_{};
  QPlainTextEdit* notes_edit_ = nullptr;
};

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_UI_ADDRESS_FIELDS_H_
