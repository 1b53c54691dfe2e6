#include "refdata/ui/palace_notes_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/error_box.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "base/ui/top_level.h"
#include "base/ui/unsaved_question.h"
#include "refdata/palace_notes.h"
#include "refdata/ui/memo_lines.h"

namespace notes = kelvari::refdata;

PalaceNotesWindow::PalaceNotesWindow(const std::filesystem::path& program_dir, QWidget* parent)
    : QDialog(parent), program_dir_(program_dir) {
  setObjectName(QStringLiteral("FGongGua"));
  // A dialog window like the editor and the time window, so that every
  // window manager gives it a title bar, also while it is lent to the editor.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(kelvari::ui::FromGbk(notes::PalaceTitle(0)));

  auto* palace_label = new QLabel(QStringLiteral("宫:"), this);
  palace_box_ = new QComboBox(this);
  palace_box_->setObjectName(QStringLiteral("c"));
  for (int i = 0; i < notes::kPalaceCount; ++i)
    palace_box_->addItem(kelvari::ui::FromGbk(notes::PalaceName(i)));
  palace_box_->setMinimumWidth(70);
  palace_label->setBuddy(palace_box_);
  save_button_ = new QPushButton(QStringLiteral("存盘"), this);
  save_button_->setObjectName(QStringLiteral("SaveBtn"));
  save_button_->setMinimumWidth(80);
  save_button_->setAutoDefault(false);

  topic_list_ = new QListWidget(this);
  topic_list_->setObjectName(QStringLiteral("lb"));
  for (const std::string& t : notes::PalaceTopics()) topic_list_->addItem(kelvari::ui::FromGbk(t));
  topic_list_->setFixedWidth(
      topic_list_->fontMetrics().horizontalAdvance(QStringLiteral("正象正象")) + 36);
  notes_edit_ = new QPlainTextEdit(this);
  notes_edit_->setObjectName(QStringLiteral("M"));
  // Reading text: a little larger than the controls' own font.
  QFont memo_font = notes_edit_->font();
  memo_font.setPointSizeF(memo_font.pointSizeF() * 1.15);
  notes_edit_->setFont(memo_font);
  notes_edit_->setPlaceholderText(QStringLiteral("GUA.DAT 中没有此项内容"));

  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  top->addWidget(palace_label);
  top->addWidget(palace_box_);
  top->addStretch();
  top->addWidget(save_button_);
  auto* body = new QHBoxLayout;
  body->setSpacing(6);
  body->addWidget(topic_list_);
  body->addWidget(notes_edit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  resize(480, 400);

  connect(palace_box_, &QComboBox::currentIndexChanged, this,
          kelvari::ui::Guarded(this, &PalaceNotesWindow::PalaceChosen));
  connect(topic_list_, &QListWidget::currentRowChanged, this,
          kelvari::ui::Guarded(this, &PalaceNotesWindow::TopicChosen));
  connect(save_button_, &QPushButton::clicked, this,
          kelvari::ui::Guarded(this, &PalaceNotesWindow::Save));
}

PalaceNotesWindow* PalaceNotesWindow::FindInstance() {
  return kelvari::ui::FindTopLevel<PalaceNotesWindow>();
}

void PalaceNotesWindow::ShowFor(const QString& /*gua_code*/, const QString& /*name*/,
                                const QString& palace_label) {
  ShowTitled(palace_label);
}

void PalaceNotesWindow::ShowTitled(const QString& title) {
  const bool retitled = !title.isEmpty() && title != windowTitle();
  // Another palace would replace edits not yet stored; the user may keep
  // them (the window then stays on its palace).
  if (retitled && isVisible() && !MayDropEdits()) {
    raise();
    activateWindow();
    return;
  }
  if (!title.isEmpty()) setWindowTitle(title);
  if (isVisible()) {
    // Already showing: a new palace loads afresh; the same one keeps what
    // the user is typing.
    if (retitled) Prepare();
    if (isMinimized()) showNormal();
  } else {
    show();  // prepares in showEvent
  }
  raise();
  activateWindow();
}

void PalaceNotesWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Prepare();
}

void PalaceNotesWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Back to the window: the file may have changed meanwhile, but edits the
  // user has not stored yet are not thrown away for it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() &&
      !notes_edit_->document()->isModified()) {
    LoadTopic();
  }
}

void PalaceNotesWindow::Prepare() {
  if (topic_list_->currentRow() < 0) {
    const QSignalBlocker block(topic_list_);
    topic_list_->setCurrentRow(0);
  }
  LoadTopic();
  if (auto bytes = kelvari::ui::ToGbk(windowTitle())) {
    if (auto index = notes::PalaceIndexOfTitle(*bytes)) {
      const QSignalBlocker block(palace_box_);
      palace_box_->setCurrentIndex(*index);
    }
  }
  palace_index_ = palace_box_->currentIndex();
}

bool PalaceNotesWindow::MayDropEdits() {
  if (!notes_edit_->document()->isModified()) return true;
  const QListWidgetItem* topic = topic_row_ >= 0 ? topic_list_->item(topic_row_) : nullptr;
  const QString what =
      topic ? windowTitle() + QStringLiteral(" · ") + topic->text() : windowTitle();
  switch (kelvari::ui::AskAboutUnsavedText(this, what)) {
    case kelvari::ui::UnsavedChoice::kSave: {
      // The memo belongs to the topic it was loaded for, whatever the list
      // shows by now.
      const QSignalBlocker block(topic_list_);
      const int shown = topic_list_->currentRow();
      topic_list_->setCurrentRow(topic_row_);
      const bool saved = Save();
      topic_list_->setCurrentRow(shown);
      return saved;
    }
    case kelvari::ui::UnsavedChoice::kDiscard:
      return true;
    case kelvari::ui::UnsavedChoice::kKeep:
      return false;
  }
  return false;
}

void PalaceNotesWindow::TopicChosen(int row) {
  if (row == topic_row_) return;
  if (!MayDropEdits()) {
    const QSignalBlocker block(topic_list_);
    topic_list_->setCurrentRow(topic_row_);
    return;
  }
  LoadTopic();
}

void PalaceNotesWindow::reject() {
  closing_.Run([this] { return MayDropEdits(); }, [this] { QDialog::reject(); });
}

void PalaceNotesWindow::closeEvent(QCloseEvent* event) {
  const bool closed = closing_.Run([this] { return MayDropEdits(); },
                                   [this, event] { QDialog::closeEvent(event); });
  if (!closed) event->ignore();
}

std::string PalaceNotesWindow::PalaceBytes() const {
  return notes::PalaceOfTitle(kelvari::ui::ToGbk(windowTitle()).value_or(std::string()));
}

std::optional<std::string> PalaceNotesWindow::TopicBytes() const {
  const QListWidgetItem* item = topic_list_->currentItem();
  if (!item) return std::nullopt;
  return kelvari::ui::ToGbk(item->text());
}

void PalaceNotesWindow::LoadTopic() {
  std::optional<std::vector<std::string>> text;
  if (auto topic = TopicBytes()) text = notes::FindPalaceTopic(program_dir_, PalaceBytes(), *topic);
  // Without a text for this palace and topic the memo is emptied rather than
  // left holding another palace's or topic's notes under this title.
  if (text) {
    kelvari::refdata::SetMemoLines(notes_edit_, *text);
  } else {
    notes_edit_->clear();
  }
  notes_edit_->document()->setModified(false);
  topic_row_ = topic_list_->currentRow();
}

void PalaceNotesWindow::PalaceChosen(int index) {
  if (index < 0) return;
  // The title still names the palace the memo belongs to, so a save here
  // goes to that palace.
  if (index != palace_index_ && !MayDropEdits()) {
    const QSignalBlocker block(palace_box_);
    palace_box_->setCurrentIndex(palace_index_);
    return;
  }
  palace_index_ = index;
  setWindowTitle(kelvari::ui::FromGbk(notes::PalaceTitle(index)));
  LoadTopic();
}

bool PalaceNotesWindow::Save() {
  const std::optional<std::string> topic = TopicBytes();
  if (!topic) return false;
  auto lines = kelvari::refdata::MemoLines(notes_edit_, windowTitle(), this);
  if (!lines) return false;
  if (!notes::SavePalaceTopic(program_dir_, PalaceBytes(), *topic, *lines)) {
    const QString where =
        std::filesystem::exists(program_dir_ / notes::kGuaFileName)
            ? QStringLiteral("GUA.DAT 中没有“%1”宫的“%2”一项，")
                  .arg(kelvari::ui::FromGbk(PalaceBytes()), topic_list_->currentItem()->text())
            : QStringLiteral("没有找到 GUA.DAT，");
    kelvari::ui::ShowInformation(this, where + QStringLiteral("未能存盘。"));
    return false;
  }
  notes_edit_->document()->setModified(false);
  return true;
}
