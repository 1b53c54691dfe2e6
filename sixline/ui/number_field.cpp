#include "sixline/ui/number_field.h"

#include <QLineEdit>
#include <QMessageBox>

#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "sixline/casting.h"

namespace kelvari::sixline::ui {

std::optional<long> ParseNumberField(const QString& text) {
  // A character that the code page cannot hold is no digit either.
  const auto bytes = kelvari::ui::ToGbk(text);
  if (!bytes) return std::nullopt;
  return ParseCastingNumber(*bytes);
}

void RefuseNumberField(QWidget* parent, QLineEdit* field) {
  kelvari::ui::ShowInformation(parent, kelvari::ui::FromGbk(NotAnIntegerMessage()));
  if (field) {
    field->setFocus();
    field->selectAll();
  }
}

}  // namespace kelvari::sixline::ui
