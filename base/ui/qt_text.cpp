#include "base/ui/qt_text.h"

#include <QMessageBox>
#include <QStringDecoder>
#include <QStringEncoder>

#include "base/ui/message_box.h"

namespace kelvari::ui {

QString FromGbk(std::string_view bytes) {
  // Opening a converter is costly next to converting a short field: one
  // stateless decoder serves every call of the thread.
  thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
  return dec.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> ToGbk(const QString& text) {
  thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
  QByteArray out = enc.encode(text);
  if (enc.hasError()) {
    // Once it has met a character it cannot hold, this converter reports an
    // error for every later text, resetState() or not: a fresh one replaces it.
    enc = QStringEncoder("GBK", QStringConverter::Flag::Stateless);
    return std::nullopt;
  }
  // The converter may substitute instead of failing: a round trip tells.
  if (FromGbk(std::string_view(out.constData(), static_cast<size_t>(out.size()))) != text) {
    return std::nullopt;
  }
  return std::string(out.constData(), static_cast<size_t>(out.size()));
}

std::optional<std::string> ToGbkForField(const QString& text, const QString& field_caption,
                                         QWidget* parent) {
  auto bytes = ToGbk(text);
  if (!bytes) {
    kelvari::ui::ShowWarning(
        parent, QStringLiteral("“%1”中有无法保存的字符（如表情符号或生僻字），请修改后再试。")
                    .arg(field_caption));
  }
  return bytes;
}

}  // namespace kelvari::ui
