#ifndef KELVARI_MAINWIN_CASE_SEARCH_PANEL_H_
#define KELVARI_MAINWIN_CASE_SEARCH_PANEL_H_

// The full-text search of the main window: a query field with its limits
// (field, kind, a range of days) and the list of the cases found. The search
// runs on a worker thread once typing has paused; a newer query cancels the
// one still running, and results arrive in batches while it runs.
//
// Enter and F3 in the panel step to the next result, Shift+Enter and
// Shift+F3 to the previous one (elsewhere in the window F3 repeats the
// hexagram find).
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases/search_query.h"
#include "mainwin/case_results.h"
#include "store/index_record.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace kelvari::mainwin {

class CaseSearchPanel : public QWidget {
  Q_OBJECT

 public:
  // At most this many cases are listed; the count goes on past it.
  static constexpr int kMaxListed = 50000;
  // Typing pauses this long before the search starts.
  static constexpr int kPauseMs = 300;

  explicit CaseSearchPanel(std::filesystem::path program_dir, QWidget* parent = nullptr);
  ~CaseSearchPanel() override;

  // Puts the keyboard focus into the query field with its text selected.
  void FocusQuery();
  // Starts the search for what the panel shows now, without waiting.
  void SearchNow();
  // The store changed (a save, an import, a delete, another program's
  // change): the results are searched again, the chosen case staying chosen.
  // While the panel is hidden this waits until it is shown.
  void StoreChanged();
  bool IsSearching() const { return running_; }

  CaseResultList* results() const { return results_; }
  QLineEdit* queryField() const { return query_; }
  // The words of the query as last searched (code page 936).
  const std::vector<std::string>& words() const { return words_; }
  QString statusText() const;

 signals:
  void caseChosen(const kelvari::store::DAray& record, size_t position);
  // The words whose occurrences the viewer marks (none when the query is empty).
  void wordsChanged(const std::vector<std::string>& words);
  void searchFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Schedule();
  // The query the controls describe; nothing, with the reason shown, when
  // they describe none.
  std::optional<cases::SearchQuery> QueryOfControls();
  void Received(int generation, std::vector<CaseResultRow> rows, size_t hits, bool done,
                const QString& error);
  void CancelRunning();

  std::filesystem::path program_dir_;
  QLineEdit* query_ = nullptr;
  QComboBox* field_ = nullptr;
  QComboBox* kind_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLabel* status_ = nullptr;
  CaseResultList* results_ = nullptr;
  QTimer* pause_ = nullptr;

  std::vector<std::string> words_;
  int generation_ = 0;
  bool running_ = false;
  int pending_step_ = 0;  // Enter pressed before the first result came
  bool stale_ = false;    // the store changed while the panel was hidden
  // The case chosen before a refresh, chosen again once the results are in.
  std::optional<CaseResultRow> keep_chosen_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QThreadPool pool_;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_CASE_SEARCH_PANEL_H_
