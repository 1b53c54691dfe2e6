#include "refdata/ui/hexagram_text_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/qt_text.h"
#include "base/ui/top_level.h"
#include "refdata/hexagram_text.h"
#include "refdata/ui/memo_lines.h"

namespace {

const QString kTitle = QStringLiteral("卦辞窗口");

// The bare name a label caption stands for ("<< 名 >>" gives 名).
QString BareName(const QString& caption) {
  auto bytes = kelvari::ui::ToGbk(caption);
  if (!bytes) return caption.trimmed();
  return kelvari::ui::FromGbk(kelvari::refdata::HexagramNameFromCaption(*bytes));
}

}  // namespace

HexagramTextWindow::HexagramTextWindow(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("FGuaCi"));
  setWindowTitle(kTitle);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);

  name_label_ = new QLabel(this);
  name_label_->setObjectName(QStringLiteral("Label1"));
  QFont name_font = name_label_->font();
  name_font.setPointSizeF(name_font.pointSizeF() * 1.5);
  name_font.setBold(true);
  name_label_->setFont(name_font);
  name_label_->setStyleSheet(QStringLiteral("color: #8a1f1f;"));
  text_view_ = new QPlainTextEdit(this);
  text_view_->setObjectName(QStringLiteral("M"));
  // Reading text: a little larger than the controls' own font.
  QFont memo_font = text_view_->font();
  memo_font.setPointSizeF(memo_font.pointSizeF() * 1.15);
  text_view_->setFont(memo_font);
  text_view_->setReadOnly(true);
  text_view_->setPlaceholderText(QStringLiteral("GUACI.DAT 中没有此卦的卦辞"));
  auto* close = new QPushButton(QStringLiteral("&C关闭"), this);
  close->setObjectName(QStringLiteral("BitBtn1"));
  close->setMinimumWidth(88);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* top = new QHBoxLayout;
  top->addWidget(name_label_, 1);
  top->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 10);
  layout->setSpacing(6);
  layout->addLayout(top);
  layout->addWidget(text_view_, 1);
  resize(420, 320);
}

HexagramTextWindow* HexagramTextWindow::FindOpen() {
  for (HexagramTextWindow* w : kelvari::ui::TopLevelWindows<HexagramTextWindow>(kTitle)) {
    if (!w->isHidden()) return w;
  }
  return nullptr;
}

void HexagramTextWindow::CloseOpen() {
  for (HexagramTextWindow* w : kelvari::ui::TopLevelWindows<HexagramTextWindow>(kTitle)) {
    // Closing hides it at once and destroys it later.
    if (!w->isHidden()) w->close();
  }
}

HexagramTextWindow* HexagramTextWindow::ShowFor(const std::filesystem::path& program_dir,
                                                const QString& caption, QWidget* parent) {
  HexagramTextWindow* w = FindOpen();
  if (!w) w = new HexagramTextWindow(program_dir, parent);
  w->SetName(BareName(caption));
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

HexagramTextWindow* HexagramTextWindow::ShowNew(const std::filesystem::path& program_dir,
                                                const QString& caption, QWidget* parent) {
  CloseOpen();
  auto* w = new HexagramTextWindow(program_dir, parent);
  w->SetName(BareName(caption));
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void HexagramTextWindow::SetName(const QString& name) {
  name_ = name;
  name_label_->setText(name);
  std::optional<std::vector<std::string>> text;
  if (auto bytes = kelvari::ui::ToGbk(name); bytes && !bytes->empty()) {
    text = kelvari::refdata::FindHexagramText(program_dir_, *bytes);
  }
  if (text) {
    kelvari::refdata::SetMemoLines(text_view_, *text);
  } else {
    text_view_->clear();
  }
}

QString HexagramTextWindow::text() const { return text_view_->toPlainText(); }
