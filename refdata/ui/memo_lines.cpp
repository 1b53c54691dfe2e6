#include "refdata/ui/memo_lines.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "base/ui/qt_text.h"

namespace kelvari::refdata {

void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& l : lines) texts << ui::FromGbk(l);
  memo->setPlainText(texts.join(QLatin1Char('\n')));
}

std::optional<std::vector<std::string>> MemoLines(const QPlainTextEdit* memo,
                                                  const QString& field_caption, QWidget* parent) {
  std::vector<std::string> lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& t : text.split(QLatin1Char('\n'))) {
    auto bytes = ui::ToGbkForField(t, field_caption, parent);
    if (!bytes) return std::nullopt;
    lines.push_back(std::move(*bytes));
  }
  return lines;
}

}  // namespace kelvari::refdata
