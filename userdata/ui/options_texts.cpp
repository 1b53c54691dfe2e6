// The options dialog's reference-text editors: a text is loaded when its
// item is chosen and written into its record by the page's "存盘".
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <limits>

#include "base/lines.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "refdata/keyed_text.h"
#include "userdata/ui/options_dialog.h"

using kelvari::ui::FromGbk;
namespace refdata = kelvari::refdata;

namespace {

void ShowLines(QPlainTextEdit* memo, const std::optional<std::string>& text) {
  if (!text) return;
  QStringList lines;
  for (const std::string& line : kelvari::lines::SplitRecordText(*text)) lines << FromGbk(line);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// The item chosen in a box over `items`; nothing while none is.
std::optional<std::string> Chosen(const QComboBox* box, const std::vector<std::string>& items) {
  const int i = box->currentIndex();
  if (i < 0 || i >= static_cast<int>(items.size())) return std::nullopt;
  return items[static_cast<size_t>(i)];
}

void ReportFailedSave(QWidget* parent) {
  kelvari::ui::ShowWarning(parent, QStringLiteral("文本没有存盘：参考文件无法读写。"));
}

// An editor's text in code page 936 cut into lines, without the CR of
// pasted CR LF line ends.
std::vector<std::string> EditorTextLines(const std::string& bytes) {
  std::vector<std::string> lines = kelvari::lines::SplitBoxText(bytes);
  for (std::string& line : lines) std::erase(line, '\r');
  return lines;
}

}  // namespace

// Nothing when the text holds what the code page cannot store (the user is
// told, naming the page), or when it is longer than its field and the user,
// asked, keeps it rather than have its end cut off.
std::optional<std::vector<std::string>> OptionsDialog::EditorLines(QPlainTextEdit* memo,
                                                                   size_t limit) {
  const QString field = memo == pair_memo_ ? QStringLiteral("干门克应") : text_heading_->text();
  std::optional<std::string> bytes = kelvari::ui::ToGbkForField(memo->toPlainText(), field, this);
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines = EditorTextLines(*bytes);
  const size_t used = refdata::BuildStoredText(lines, std::numeric_limits<size_t>::max()).size();
  if (used > limit) {
    const QString question =
        QStringLiteral("文本有%1字节，最多只能存%2字节，存盘时超出的部分将被截去。\n仍然存盘吗？")
            .arg(used)
            .arg(limit);
    if (!kelvari::ui::AskOkCancel(this, question, true)) {
      return std::nullopt;
    }
  }
  return lines;
}

// The bytes the text takes when saved, beside the most its field holds; red
// when "存盘" would cut it.
void OptionsDialog::UpdateCount(QPlainTextEdit* memo, QLabel* count, size_t limit) {
  std::optional<std::string> bytes = kelvari::ui::ToGbk(memo->toPlainText());
  QPalette pal = count->palette();
  const QColor quiet = palette().color(QPalette::Disabled, QPalette::WindowText);
  if (!bytes) {
    count->setText(QStringLiteral("含无法存盘的字符"));
    pal.setColor(QPalette::WindowText, Qt::red);
    count->setPalette(pal);
    return;
  }
  const size_t used =
      refdata::BuildStoredText(EditorTextLines(*bytes), std::numeric_limits<size_t>::max()).size();
  count->setText(QStringLiteral("%1/%2 字节").arg(used).arg(limit));
  pal.setColor(QPalette::WindowText, used > limit ? QColor(Qt::red) : quiet);
  count->setPalette(pal);
}

// The editors take text only while their item is chosen, since choosing
// one replaces whatever they hold.
void OptionsDialog::LoadPairText() {
  pair_memo_->clear();
  const std::vector<std::string> items = refdata::PairItems();
  const std::optional<std::string> upper = Chosen(upper_box_, items);
  const std::optional<std::string> lower = Chosen(lower_box_, items);
  pair_memo_->setEnabled(upper && lower);
  pair_save_->setEnabled(upper && lower);
  if (!upper || !lower) return;
  ShowLines(pair_memo_, refdata::FindPairText(program_dir_, *upper, *lower));
}

void OptionsDialog::SavePairText() {
  const std::vector<std::string> items = refdata::PairItems();
  const std::optional<std::string> upper = Chosen(upper_box_, items);
  const std::optional<std::string> lower = Chosen(lower_box_, items);
  if (!upper || !lower) return;
  std::optional<std::vector<std::string>> lines =
      EditorLines(pair_memo_, refdata::kQiMenLayout.text_limit());
  if (!lines) return;
  if (!refdata::SavePairText(program_dir_, *upper, *lower, *lines)) ReportFailedSave(this);
}

void OptionsDialog::LoadItemText() {
  item_memo_->clear();
  const std::optional<std::string> key =
      text_page_ ? Chosen(item_box_, refdata::PageItems(*text_page_)) : std::nullopt;
  item_memo_->setEnabled(key.has_value());
  item_save_->setEnabled(key.has_value());
  if (!key) return;
  ShowLines(item_memo_, refdata::FindKeyedText(program_dir_, refdata::PageFile(*text_page_), *key));
}

void OptionsDialog::SaveItemText() {
  if (!text_page_) return;
  const std::optional<std::string> key = Chosen(item_box_, refdata::PageItems(*text_page_));
  if (!key) return;
  std::optional<std::vector<std::string>> lines =
      EditorLines(item_memo_, refdata::kGanZhiLayout.text_limit());
  if (!lines) return;
  if (!refdata::SaveKeyedText(program_dir_, refdata::PageFile(*text_page_), *key, *lines)) {
    ReportFailedSave(this);
  }
}
