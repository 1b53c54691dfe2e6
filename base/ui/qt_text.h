#ifndef KELVARI_BASE_UI_QT_TEXT_H_
#define KELVARI_BASE_UI_QT_TEXT_H_

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// The window side's one crossing between QString and the stored code page 936
// bytes of the core.
namespace kelvari::ui {

QString FromGbk(std::string_view bytes);

// Nothing when the text holds a character that the code page cannot hold.
std::optional<std::string> ToGbk(const QString& text);

// The first character of `text` that ToGbk refuses (a surrogate pair as one
// character); nothing when every one is stored.
std::optional<QString> UnstorableCharacter(const QString& text);

// "“字”这个字无法保存": how every window names a character that cannot be
// stored, in the user's words (the code page goes unnamed).
QString UnstorableCharacterText(const QString& character);

// ToGbk for a text the user typed into the named field: when the code page
// cannot hold it, tells the user which field holds which character that
// cannot be stored, and returns nothing (the caller then stops; nothing is
// stored as '?').
std::optional<std::string> ToGbkForField(const QString& text, const QString& field_caption,
                                         QWidget* parent);

}  // namespace kelvari::ui

#endif  // KELVARI_BASE_UI_QT_TEXT_H_
