#include "base/ui/qt_text.h"

#include <QMessageBox>

#include "base/encoding.h"
#include "base/ui/message_box.h"

namespace kelvari::ui {

// Both ways go through the core's converter, the one kelvari-cli and the
// full-text search use: a character the windows store is then one that the
// command line prints and finds, and stored bytes that the converter cannot
// decode (the user-defined areas of the code page, unassigned codes) show as
// U+FFFD in both.
QString FromGbk(std::string_view bytes) {
  const std::string utf8 = encoding::GbkToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ToGbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::optional<std::string> bytes =
      encoding::Utf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
  // What does not come back as it went (a lone surrogate) is not stored either.
  if (!bytes || FromGbk(*bytes) != text) return std::nullopt;
  return bytes;
}

std::optional<QString> UnstorableCharacter(const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString one = text.mid(i, n);
    if (!ToGbk(one)) return one;
    i += n;
  }
  return std::nullopt;
}

QString UnstorableCharacterText(const QString& character) {
  return QStringLiteral("“%1”这个字无法保存").arg(character);
}

std::optional<std::string> ToGbkForField(const QString& text, const QString& field_caption,
                                         QWidget* parent) {
  auto bytes = ToGbk(text);
  if (!bytes) {
    // The first character that cannot be stored is named, with its code, so
    // that one that looks like any other (a private-use character) is found.
    const QString bad = UnstorableCharacter(text).value_or(QString());
    const QString code =
        bad.isEmpty()
            ? QString()
            : QStringLiteral("U+%1").arg(bad.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper();
    QMessageBox::warning(parent, kelvari::ui::MessageCaption(),
                         QStringLiteral("“%1”中的%2（%3），请修改后再试。")
                             .arg(field_caption, UnstorableCharacterText(bad), code));
  }
  return bytes;
}

}  // namespace kelvari::ui
