// The main window's full-text search (the dock with the query and its
// results), the statistics window, and choosing a found case in the tree.
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "base/ui/error_box.h"
#include "mainwin/case_search_panel.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "mainwin/practice_statistics_window.h"
#include "viewer/ui/text_viewer.h"

using kelvari::mainwin::CaseSearchPanel;
using kelvari::store::DAray;

void MainWindow::CreateSearchDock() {
  search_dock_ = new QDockWidget(QStringLiteral("全文查找"), this);
  search_dock_->setObjectName(QStringLiteral("SearchDock"));
  search_panel_ = new CaseSearchPanel(program_dir_, search_dock_);
  search_dock_->setWidget(search_panel_);
  addDockWidget(Qt::BottomDockWidgetArea, search_dock_);
  search_dock_->hide();
  connect(search_panel_, &CaseSearchPanel::caseChosen, this,
          [this](const DAray& record, size_t position) {
            kelvari::ui::RunCommand(this, [&] { SelectCase(record, position); });
          });
  connect(search_panel_, &CaseSearchPanel::wordsChanged, this,
          [this](const std::vector<std::string>& words) { viewer_->SetMarkedWords(words); });
  // Whatever changes the tree (a save, an import, a delete, another program's
  // change followed) searches the found cases again, once the change is done.
  auto* refresh = new QTimer(this);
  refresh->setSingleShot(true);
  refresh->setInterval(0);
  connect(refresh, &QTimer::timeout, search_panel_, &CaseSearchPanel::StoreChanged);
  const auto* model = tree_->cases();
  auto later = [refresh] { refresh->start(); };
  connect(model, &QAbstractItemModel::rowsInserted, refresh, later);
  connect(model, &QAbstractItemModel::rowsRemoved, refresh, later);
  connect(model, &QAbstractItemModel::dataChanged, refresh, later);
  connect(model, &QAbstractItemModel::modelReset, refresh, later);
  // The viewer marks the words only while the search is open.
  connect(search_dock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    viewer_->SetMarkedWords(visible ? search_panel_->words() : std::vector<std::string>{});
  });
}

void MainWindow::ShowFullTextSearch() {
  const bool was_shown = search_dock_->isVisible();
  search_dock_->show();
  search_dock_->raise();
  search_panel_->FocusQuery();
  if (!was_shown && !search_dock_->isFloating()) {
    // The panel takes at least a third of the height it shares with the
    // chart area (more if the user dragged it so, which the layout keeps),
    // whatever is left for the list after the query row.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int shared = search_dock_->height() + centralWidget()->height();
    if (search_dock_->height() < shared / 3) {
      resizeDocks({search_dock_}, {shared / 3}, Qt::Vertical);
    }
  }
}

void MainWindow::ShowStatisticsWindow() {
  if (statistics_window_ == nullptr) {
    statistics_window_ = new kelvari::mainwin::PracticeStatisticsWindow(program_dir_, this);
    connect(statistics_window_, &kelvari::mainwin::PracticeStatisticsWindow::caseChosen, this,
            [this](const DAray& record, size_t position) {
              kelvari::ui::RunCommand(this, [&] { SelectCase(record, position); });
            });
  }
  statistics_window_->Refresh();
  statistics_window_->show();
  statistics_window_->raise();
}

bool MainWindow::SelectCase(const DAray& record, size_t position) {
  const kelvari::store::RecordArray& records = tree_->cases()->records();
  if (records.empty()) return false;
  if (position >= records.size() || records[position] != record) {
    // The store changed since the case was found. A delete or an edit of
    // another case moves this one's text (and its place, by the cases deleted
    // before it) but leaves the rest of its record: the nearest record at or
    // before its old place that agrees in all but the text offset is it.
    auto same_case = [&record](const DAray& r) { return r.SameCaseAs(record); };
    std::optional<size_t> found;
    for (size_t i = std::min(position, records.size() - 1) + 1; i-- > 0 && !found;) {
      if (same_case(records[i])) found = i;
    }
    for (size_t i = position + 1; i < records.size() && !found; ++i) {
      if (same_case(records[i])) found = i;
    }
    if (!found) return false;
    position = *found;
  }
  if (!tree_->SelectCase(position)) return false;
  // The found words are in view.
  const int line = viewer_->FirstMarkedLine();
  if (line >= 0) viewer_->ScrollTo(0, std::max(0, line - 2));
  return true;
}
