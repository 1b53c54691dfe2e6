// The main window's work on cases: selection, navigation, delete, find,
// statistics, the hand-over and import.
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "base/file_util.h"
#include "base/instance_link.h"
#include "base/io_error.h"
#include "base/lines.h"
#include "base/program_dir.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "base/ui/safe_links.h"
#include "cases/case_counts.h"
#include "cases/case_text.h"
#include "mainwin/case_tree.h"
#include "mainwin/chart_find_dialog.h"
#include "mainwin/chart_panel.h"
#include "mainwin/main_window.h"
#include "print/print_preview.h"
#include "qimen/ui/qimen_panel.h"
#include "store/exchange.h"
#include "store/ui/moved_bytes_notice.h"
#include "store/ui/store_wait.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

using kelvari::store::DAray;
using kelvari::store::ui::RunStoreWork;

namespace {

namespace field = kelvari::store::field;

kelvari::mainwin::CaseHeaderView HeaderOf(const DAray& r) {
  kelvari::mainwin::CaseHeaderView h;
  h.gregorian = r.Text(field::kGregorianOffset, field::kGregorianWidth);
  h.lunar = r.Text(field::kLunarOffset, field::kLunarWidth);
  h.asker = r.Text(field::kAskerOffset, field::kAskerWidth);
  h.interpreter = r.Text(field::kInterpreterOffset, field::kInterpreterWidth);
  h.category = r.Text(field::kCategoryOffset, field::kCategoryWidth);
  h.subject = r.Text(field::kSubjectOffset, field::kSubjectWidth);
  h.casting_method = r.Text(field::kMethodOffset, field::kMethodWidth);
  return h;
}

void ShowChartOf(kelvari::mainwin::ChartPanel& panel, const DAray& r) {
  const kelvari::store::CaseIndexRecord d = r.Decode();
  if (r.kind() != kelvari::store::kKindSixLine) {
    panel.ShowQimenCase({HeaderOf(r), d.ju_prefix});
    return;
  }
  kelvari::mainwin::SixLineCaseView v;
  v.header = HeaderOf(r);
  v.gua_code = d.gua_code;
  v.name = d.gua_name;
  for (size_t k = 0; k < 6; ++k) v.moving[k] = d.moving_flags[k] == 1;
  panel.ShowSixLineCase(v);
}

bool ContainsCaseFileSuffix(const QByteArray& text) { return text.toUpper().contains(".TSD"); }

}  // namespace

void MainWindow::OnSelectionChanged() {
  // Errors while showing a case are swallowed: the window keeps what it
  // showed so far.
  try {
    ShowSelection();
  } catch (const std::exception&) {
  }
}

void MainWindow::ShowSelection() {
  if (tree_changing_) return;
  const QModelIndex item = tree_->currentIndex();
  if (tree_->IsCaseLeaf(item)) {
    if (QPersistentModelIndex(item) != shown_leaf_) {
      current_ = *tree_->RecordOf(item);
      shown_leaf_ = item;
      ShowChartOf(*chart_area_, *current_);
      viewer_->LoadFromFile(program_dir_ / std::string(kelvari::store::kContentFileName),
                            current_->text_offset(), current_->text_length());
    }
  }
  const QModelIndex root = CaseTree::RootOf(item);
  const bool qimen = root.isValid() && root == tree_->qimenRoot();
  if (!tree_->IsCaseLeaf(item) && (shown_leaf_.isValid() || qimen)) {
    // Before any case was shown the chart area keeps the empty panel of the
    // configured style (the tree makes its first node current by itself when
    // it first takes the focus).
    ClearShownCase();
  }
  kind_is_qimen_ = qimen;
  chart_area_->SetKind(kind_is_qimen_);
}

// A change to the tree's model can move the selection before the model holds
// the store's new offsets (a removed row hands the selection on while the
// later texts still carry their old places). Nothing is read meanwhile; the
// selected case is read afresh once the change is done.
void MainWindow::ShowSelectionAfterTreeChange(const std::function<void()>& change) {
  tree_changing_ = true;
  try {
    change();
  } catch (...) {
    tree_changing_ = false;
    throw;
  }
  tree_changing_ = false;
  shown_leaf_ = QPersistentModelIndex();
  current_.reset();
  ShowSelection();
}

void MainWindow::ClearShownCase() {
  shown_leaf_ = QPersistentModelIndex();
  chart_area_->ClearDisplay();
  viewer_->Clear();
}

void MainWindow::NextCase() {
  const QModelIndex item = tree_->currentIndex();
  if (!item.isValid()) return;
  QModelIndex next = tree_->NodeAfter(item);
  while (next.isValid() && tree_->model()->hasChildren(next)) next = tree_->NodeAfter(next);
  if (next.isValid() && next.parent().isValid()) tree_->setCurrentIndex(next);
}

void MainWindow::PreviousCase() {
  const QModelIndex item = tree_->currentIndex();
  if (!item.isValid()) return;
  QModelIndex prev = tree_->NodeBefore(item);
  if (!prev.isValid()) return;
  const QModelIndex first = tree_->sixLineRoot();
  while (prev != first && tree_->model()->hasChildren(prev)) prev = tree_->NodeBefore(prev);
  if (prev.isValid() && !tree_->model()->hasChildren(prev)) tree_->setCurrentIndex(prev);
}

void MainWindow::DeleteCase() {
  const QModelIndex item = tree_->currentIndex();
  if (!item.isValid() || !item.parent().isValid() || tree_->model()->hasChildren(item)) return;
  const std::optional<size_t> position = tree_->cases()->PositionOf(item);
  if (!position) return;
  if (!kelvari::ui::AskOkCancel(this, QStringLiteral("真的要删除该卦例吗？"))) {
    return;
  }
  const DAray doomed = *tree_->RecordOf(item);
  // A damaged record goes without moving any text: the tree's offsets then
  // stay as they are, and the tree is simply read again.
  bool damaged = false;
  const bool deleted = RunStoreWork(this, [&] {
    damaged = store_.IsDamaged(doomed);
    return store_.DeleteCase(doomed, *position);
  });
  if (!deleted || damaged) {
    // The store no longer holds the case as the tree shows it (another
    // program changed it): the tree is rebuilt from the store.
    ReloadTree();
    if (!deleted) {
      kelvari::ui::ShowInformation(
          this,
          QStringLiteral("该卦例在卦例库中已被改动或删除（也许是另一个程序所为），没有删除。\n"
                         "卦例树已按卦例库重新读入。"));
    }
    return;
  }
  // Removing the leaf moves the selection on, to the node shown next.
  ShowSelectionAfterTreeChange([&] { tree_->RemoveCase(*position); });
}

void MainWindow::FindCase() {
  ChartFindDialog dialog(windows_.gua, this);
  if (dialog.exec() != QDialog::Accepted) return;
  FindWith(dialog.criteria());
}

void MainWindow::FindWith(const kelvari::cases::FindCriteria& criteria) {
  criteria_ = criteria;
  SearchFrom(tree_->sixLineRoot());
}

void MainWindow::FindNext() {
  const QModelIndex item = tree_->currentIndex();
  if (!item.isValid()) {
    SearchFrom(tree_->sixLineRoot());
    return;
  }
  const QModelIndex next = tree_->NodeAfter(item);
  if (next.isValid()) SearchFrom(next);
}

void MainWindow::SearchFrom(const QModelIndex& start) {
  if (criteria_.empty() || !start.isValid()) return;
  for (QModelIndex node = start; node.isValid(); node = tree_->NodeAfter(node)) {
    const DAray* r = tree_->RecordOf(node);
    if (r != nullptr && kelvari::cases::RecordMatches(*r, criteria_)) {
      tree_->setCurrentIndex(node);
      return;
    }
  }
}

void MainWindow::CountCases() {
  kelvari::cases::CaseCounts counts;
  for (const DAray& r : tree_->cases()->records()) counts.Add(r.kind());
  InformationBox::ShowShared(program_dir_, this)
      ->AppendLines(kelvari::cases::CaseCountLines(counts));
  ShowStatisticsWindow();
}

void MainWindow::ReloadTree() {
  // Disabling the tree would hand its focus on to the viewer for good.
  const bool had_focus = focusWidget() == tree_;
  tree_->setEnabled(false);
  shown_leaf_ = QPersistentModelIndex();
  current_.reset();
  viewer_->Clear();
  // The user's place is kept: the selected case is shown again as stored now.
  tree_->Reload(RunStoreWork(this, [&] { return store_.LoadRecords(); }));
  tree_->setEnabled(true);
  if (had_focus) tree_->setFocus(Qt::OtherFocusReason);
  // A case gone from the store leaves nothing of it on the screen.
  if (!tree_->IsCaseLeaf(tree_->currentIndex())) ClearShownCase();
  ShowSelection();
}

void MainWindow::AddLastRecord() {
  if (std::optional<DAray> last = RunStoreWork(this, [&] { return store_.ReadLastRecord(); }))
    tree_->AddCase(*last);
}

// After the editor replaced the case at `position`: the store differs from
// the tree in that record and in the offsets of the texts after it, which the
// tree follows without reading the index again. When the store shows other
// changes as well, the tree is reloaded.
void MainWindow::FollowEditedCase(size_t position) {
  const kelvari::store::RecordArray& held = tree_->cases()->records();
  std::optional<DAray> now;
  const bool only_this = RunStoreWork(this, [&] {
    now = store_.ReadRecord(position);
    bool same = now && position < held.size() && store_.Count() == held.size() &&
                now->text_offset() == held[position].text_offset();
    const int64_t delta =
        now ? static_cast<int64_t>(now->text_length()) - held[position].text_length() : 0;
    for (size_t j : {position + 1, held.size() - 1}) {
      if (!same || j <= position || j >= held.size()) continue;
      const std::optional<DAray> later = store_.ReadRecord(j);
      same = later && static_cast<int64_t>(later->text_offset()) == held[j].text_offset() + delta;
    }
    return same;
  });
  if (!only_this) {
    ReloadTree();
    return;
  }
  const bool shown = tree_->cases()->LeafOf(position) == QModelIndex(shown_leaf_);
  if (shown || !shown_leaf_.isValid()) {
    // The edited case is shown again as stored.
    ShowSelectionAfterTreeChange([&] { tree_->ReplaceCase(position, *now); });
    return;
  }
  tree_changing_ = true;
  tree_->ReplaceCase(position, *now);
  tree_changing_ = false;
  if (const DAray* r = tree_->RecordOf(shown_leaf_)) {
    // Another case is shown: its text may have moved in the content file, and
    // the viewer reads it there again when it rewraps.
    current_ = *r;
    viewer_->FollowMovedText(r->text_offset());
  }
}

// "EDIT" from elsewhere (a case stored by the command line): one case added
// at the end is added as "WRITE" adds it; any other change reloads the tree.
void MainWindow::FollowStoreChange() {
  const kelvari::store::RecordArray& held = tree_->cases()->records();
  const bool one_added = RunStoreWork(this, [&] {
    return store_.Count() == held.size() + 1 &&
           (held.empty() || store_.ReadRecord(held.size() - 1) == held.back());
  });
  if (one_added) {
    AddLastRecord();
    return;
  }
  ReloadTree();
}

kelvari::store::ImportResult MainWindow::ImportFile(const std::filesystem::path& path,
                                                    bool message_later) {
  kelvari::store::ImportResult r = RunStoreWork(this, [&] {
    return kelvari::store::ImportCaseFile(store_, path, kelvari::PrivateTempDir());
  });
  // A message at once, or (`message_later`) once the caller has returned.
  auto tell = [this, message_later](std::function<void()> show) {
    if (message_later) {
      QTimer::singleShot(0, this, show);
    } else {
      show();
    }
  };
  switch (r.outcome) {
    case kelvari::store::ImportOutcome::kImported:
      ShowSelectionAfterTreeChange([&] {
        tree_->AddCase(r.record);
        tree_->SelectCase(tree_->cases()->records().size() - 1);
      });
      tell([this] { kelvari::store::ui::TellMovedBytes(store_, this); });
      break;
    case kelvari::store::ImportOutcome::kFormatError:
      tell([this] {
        kelvari::ui::ShowInformation(this, kelvari::ui::FromGbk(kelvari::store::FormatErrorText()));
      });
      break;
    case kelvari::store::ImportOutcome::kNotAFile:
      tell([this] {
        kelvari::ui::ShowInformation(this, kelvari::ui::FromGbk(kelvari::store::NotAFileText()));
      });
      break;
    case kelvari::store::ImportOutcome::kNotOpened:
      break;
  }
  return r;
}

QByteArray MainWindow::HandOver(const QByteArray& text) {
  namespace link = kelvari::instance_link;
  Wake();
  link::Answer answer;
  if (text.isEmpty()) {
    // Only woken.
  } else if (ContainsCaseFileSuffix(text)) {
    // A case file's path. File managers here name case files in lower case,
    // so the suffix is matched in either case. The path comes as the file
    // system's bytes, whatever their encoding. The sender waits for the
    // answer: a message box comes after it.
    const kelvari::store::ImportResult r =
        ImportFile(std::filesystem::path(text.toStdString()), true);
    if (r.outcome == kelvari::store::ImportOutcome::kImported) {
      answer = {link::Outcome::kDone, r.record.Decode().subject};
    } else if (r.outcome == kelvari::store::ImportOutcome::kFormatError) {
      answer = {link::Outcome::kRefused, kelvari::store::FormatErrorText()};
    } else if (r.outcome == kelvari::store::ImportOutcome::kNotAFile) {
      answer = {link::Outcome::kRefused, kelvari::store::NotAFileText()};
    } else {
      answer = {link::Outcome::kRefused, "the file cannot be opened"};
    }
  } else if (text == "WRITE") {
    const bool both =
        std::filesystem::exists(program_dir_ / std::string(kelvari::store::kIndexFileName)) &&
        std::filesystem::exists(program_dir_ / std::string(kelvari::store::kContentFileName));
    if (both) AddLastRecord();
  } else if (editing_) {
    FollowEditedCase(*editing_);
  } else {
    FollowStoreChange();
  }
  return QByteArray::fromStdString(link::EncodeAnswer(answer));
}

void MainWindow::ImportPendingPath() {
  if (pending_path_.isEmpty()) return;
  const QByteArray path = pending_path_;
  pending_path_.clear();
  ImportFile(std::filesystem::path(path.toStdString()));
}

void MainWindow::ImportCase() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Several case files may be chosen at once; each is imported in turn, in
  // the order shown, and a file refused says so and leaves the others.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("TSD"));
  dialog.setNameFilter(QStringLiteral("卦例数据文件 (*.TSD *.tsd)"));
  if (dialog.exec() != QDialog::Accepted) return;
  for (const QString& file : dialog.selectedFiles()) {
    ImportFile(std::filesystem::path(file.toStdString()));
  }
}

void MainWindow::ExportCase() {
  if (viewer_->Count() == 0 || !current_) return;
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("TSD"));
  dialog.setNameFilter(QStringLiteral("TSD FILE (*.TSD *.tsd)"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::vector<std::string> lines;
  for (int i = 0; i < viewer_->Count(); ++i) lines.push_back(viewer_->GetLine(i));
  kelvari::store::ExportCaseFile(
      store_.env(), *current_, lines,
      std::filesystem::path(dialog.selectedFiles().first().toStdString()),
      kelvari::PrivateTempDir());
}

void MainWindow::OpenViewerLink(const QString& link) { kelvari::ui::OpenSafeLink(link); }

std::vector<std::string> MainWindow::RenderShownCase(bool qimen_layout) const {
  std::vector<std::string> lines;
  for (int i = 0; i < viewer_->Count(); ++i) lines.push_back(viewer_->GetLine(i));
  const kelvari::cases::CaseTextInputs in =
      kelvari::cases::CaseTextInputsOf(*current_, std::move(lines));
  // The text shows what the chart display shows.
  if (qimen_layout) {
    kelvari::cases::QimenPanelTexts panel;
    panel.cells = chart_area_->qimenPanel()->CellTexts();
    panel.summaries = chart_area_->qimenPanel()->SummaryTexts();
    return kelvari::cases::QimenCaseText(in, panel);
  }
  const std::optional<kelvari::sixline::GuaChart>& chart = chart_area_->sixLineChart();
  return kelvari::cases::SixLineCaseText(
      in, chart ? *chart : kelvari::cases::CaseGuaChart(*current_), display_.gu_shi);
}

void MainWindow::SaveAs() {
  if (viewer_->Count() == 0 || !current_) return;
  const bool qimen = kind_is_qimen_;
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  dialog.setNameFilter(QStringLiteral("文本文件 (*.TXT *.txt)"));
  // The overwrite question is the program's own, below.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::filesystem::path file = dialog.selectedFiles().first().toStdString();
  if (std::filesystem::exists(file) &&
      !kelvari::ui::AskOkCancel(this, QStringLiteral("覆盖该文件吗?"))) {
    return;
  }
  SaveRenderedCase(file, qimen);
}

void MainWindow::SaveRenderedCase(const std::filesystem::path& file, bool qimen_layout) {
  kelvari::ReplaceFileAtomically(file,
                                 kelvari::lines::JoinCrLfLines(RenderShownCase(qimen_layout)));
}

void MainWindow::CopyCase() {
  if (viewer_->Count() == 0 || !current_) return;
  const std::string text = kelvari::lines::JoinCrLfLines(RenderShownCase(kind_is_qimen_));
  QGuiApplication::clipboard()->setText(kelvari::ui::FromGbk(text));
}

void MainWindow::PreviewAndPrint() {
  if (viewer_->Count() == 0) return;
  QStringList lines;
  for (int i = 0; i < viewer_->Count(); ++i) lines << kelvari::ui::FromGbk(viewer_->GetLine(i));
  if (kind_is_qimen_) {
    if (windows_.qimen_report == nullptr) return;
    kelvari::print::QimenReportData data = chart_area_->QimenReport();
    data.text_lines = lines;
    data.text_font = viewer_->font();
    windows_.qimen_report->Preview(data, this);
  } else {
    if (windows_.sixline_report == nullptr) return;
    kelvari::print::SixLineReportData data = chart_area_->SixLineReport();
    data.text_lines = lines;
    data.text_font = viewer_->font();
    windows_.sixline_report->Preview(data, this);
  }
}
