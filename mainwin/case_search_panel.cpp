#include "mainwin/case_search_panel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "base/io_error.h"
#include "base/ui/qt_text.h"
#include "cases/case_search.h"
#include "mainwin/case_results.h"
#include "store/case_store.h"

namespace kelvari::mainwin {
namespace {

using cases::Field;
using cases::FieldBit;

// Results go to the window in batches of this many, or after this long.
constexpr size_t kBatchRows = 500;
constexpr qint64 kBatchMs = 100;

struct FieldChoice {
  const char* caption;
  uint32_t fields;
};
const FieldChoice kFieldChoices[] = {
    {"全部", cases::kAllFields},
    {"求占人", FieldBit(Field::kAsker)},
    {"解卦人", FieldBit(Field::kInterpreter)},
    {"主题", FieldBit(Field::kSubject)},
    {"类别", FieldBit(Field::kCategory)},
    {"起卦方式", FieldBit(Field::kMethod)},
    {"公历时间", FieldBit(Field::kGregorian)},
    {"阴历时间", FieldBit(Field::kLunar)},
    {"卦名", FieldBit(Field::kHexagram)},
    {"内容", FieldBit(Field::kText)},
};

bool IsStepKey(const QKeyEvent* k) {
  return k->key() == Qt::Key_F3 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

}  // namespace

CaseSearchPanel::CaseSearchPanel(std::filesystem::path program_dir, QWidget* parent)
    : QWidget(parent), program_dir_(std::move(program_dir)) {
  setObjectName(QStringLiteral("CaseSearch"));
  pool_.setMaxThreadCount(1);

  query_ = new QLineEdit(this);
  query_->setObjectName(QStringLiteral("SearchEdit"));
  query_->setPlaceholderText(QStringLiteral("查找卦例中的字词，多个字词以空格分开"));
  query_->setClearButtonEnabled(true);
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("SearchField"));
  for (const FieldChoice& f : kFieldChoices)
    field_->addItem(QString::fromUtf8(f.caption), f.fields);
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("SearchKind"));
  kind_->addItem(QStringLiteral("六爻和奇门"), static_cast<int>(cases::KindFilter::kAny));
  kind_->addItem(QStringLiteral("六爻"), static_cast<int>(cases::KindFilter::kSixLine));
  kind_->addItem(QStringLiteral("奇门"), static_cast<int>(cases::KindFilter::kQimen));
  from_ = new QLineEdit(this);
  from_->setObjectName(QStringLiteral("SearchFrom"));
  to_ = new QLineEdit(this);
  to_->setObjectName(QStringLiteral("SearchTo"));
  for (QLineEdit* e : {from_, to_}) {
    e->setPlaceholderText(QStringLiteral("年-月"));
    e->setMaximumWidth(90);
    e->setToolTip(QStringLiteral("公历日期：年、年-月 或 年-月-日"));
  }
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("SearchStatus"));
  results_ = new CaseResultList(this);
  // Two rows under the header at the least: on a small screen the panel and
  // the chart area above it then leave each other room to share.
  results_->setMinimumHeight(3 * results_->fontMetrics().height() + 12);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->addWidget(query_, 0, 0);
  grid->addWidget(field_, 0, 1);
  grid->addWidget(kind_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("从"), this), 0, 3);
  grid->addWidget(from_, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("到"), this), 0, 5);
  grid->addWidget(to_, 0, 6);
  grid->addWidget(status_, 1, 0, 1, 7);
  grid->addWidget(results_, 2, 0, 1, 7);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(2, 1);

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(kPauseMs);
  connect(pause_, &QTimer::timeout, this, &CaseSearchPanel::SearchNow);
  for (QLineEdit* e : {query_, from_, to_})
    connect(e, &QLineEdit::textChanged, this, &CaseSearchPanel::Schedule);
  for (QComboBox* c : {field_, kind_}) {
    connect(c, &QComboBox::currentIndexChanged, this, &CaseSearchPanel::SearchNow);
  }
  connect(results_, &CaseResultList::caseChosen, this, &CaseSearchPanel::caseChosen);
  for (QWidget* w : {static_cast<QWidget*>(query_), static_cast<QWidget*>(from_),
                     static_cast<QWidget*>(to_), static_cast<QWidget*>(results_)}) {
    w->installEventFilter(this);
  }
}

CaseSearchPanel::~CaseSearchPanel() {
  CancelRunning();
  pool_.waitForDone();
}

void CaseSearchPanel::FocusQuery() {
  query_->setFocus(Qt::ShortcutFocusReason);
  query_->selectAll();
}

QString CaseSearchPanel::statusText() const { return status_->text(); }

void CaseSearchPanel::Schedule() { pause_->start(); }

bool CaseSearchPanel::eventFilter(QObject* watched, QEvent* event) {
  // F3 belongs to the hexagram find elsewhere in the window; here it steps
  // through the results, so the panel claims it before the window's shortcut.
  if (event->type() == QEvent::ShortcutOverride && IsStepKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (IsStepKey(k)) {
      // A query still waiting for its pause is searched first; while the
      // first results are still coming, the step waits for them.
      if (pause_->isActive()) SearchNow();
      const int delta = (k->modifiers() & Qt::ShiftModifier) ? -1 : 1;
      if (running_ && results_->results()->rowCount() == 0) {
        pending_step_ = delta;
      } else {
        results_->Step(delta);
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

std::optional<cases::SearchQuery> CaseSearchPanel::QueryOfControls() {
  cases::SearchQuery q;
  const std::string typed = query_->text().toStdString();
  const cases::ConvertedText converted = cases::ConvertTypedText(typed);
  if (!converted.ok()) {
    status_->setText(QStringLiteral("%1，没有卦例能含有它，请换一种写法。")
                         .arg(kelvari::ui::UnstorableCharacterText(
                             QString::fromStdString(converted.unencodable))));
    return std::nullopt;
  }
  q.words = cases::SplitQueryWords(converted.gbk);
  if (q.words.size() > cases::kMaxWords) {
    status_->setText(QStringLiteral("一次最多查找 %1 个字词。").arg(cases::kMaxWords));
    return std::nullopt;
  }
  q.fields = field_->currentData().toUInt();
  q.kind = static_cast<cases::KindFilter>(kind_->currentData().toInt());
  struct Bound {
    QLineEdit* edit;
    std::optional<int32_t>* day;
    cases::DayBound bound;
  };
  for (const Bound& b : {Bound{from_, &q.from_day, cases::DayBound::kFirst},
                         Bound{to_, &q.to_day, cases::DayBound::kLast}}) {
    const QString text = b.edit->text().trimmed();
    if (text.isEmpty()) continue;
    *b.day = cases::ParseDayBound(text.toStdString(), b.bound);
    if (!*b.day) {
      status_->setText(QStringLiteral("日期“%1”写作 2019、2019-05 或 2019-05-06。").arg(text));
      return std::nullopt;
    }
  }
  if (q.words.empty() && !q.from_day && !q.to_day && q.kind == cases::KindFilter::kAny) {
    status_->clear();
    return std::nullopt;
  }
  return q;
}

void CaseSearchPanel::CancelRunning() {
  if (cancel_) cancel_->store(true);
  cancel_.reset();
}

void CaseSearchPanel::StoreChanged() {
  if (query_->text().trimmed().isEmpty()) return;
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  std::optional<CaseResultRow> chosen = results_->ChosenRow();
  if (!chosen && keep_chosen_) chosen = keep_chosen_;  // a refresh still running
  SearchNow();
  keep_chosen_ = std::move(chosen);
}

void CaseSearchPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) {
    stale_ = false;
    StoreChanged();
  }
}

void CaseSearchPanel::SearchNow() {
  pause_->stop();
  keep_chosen_.reset();
  CancelRunning();
  pending_step_ = 0;
  const int generation = ++generation_;
  results_->results()->Clear();
  std::optional<cases::SearchQuery> query = QueryOfControls();
  const std::vector<std::string> words = query ? query->words : std::vector<std::string>{};
  if (words != words_) {
    words_ = words;
    emit wordsChanged(words_);
  }
  if (!query) {
    running_ = false;
    emit searchFinished();
    return;
  }
  running_ = true;
  status_->setText(QStringLiteral("正在查找……"));
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  pool_.start([this, generation, q = *query, cancel = cancel_, dir = program_dir_] {
    std::vector<CaseResultRow> batch;
    size_t hits = 0;
    QElapsedTimer since;
    since.start();
    auto send = [&](bool done, const QString& error) {
      QMetaObject::invokeMethod(
          this,
          [this, generation, rows = std::move(batch), hits, done, error]() mutable {
            Received(generation, std::move(rows), hits, done, error);
          },
          Qt::QueuedConnection);
      batch.clear();
      since.restart();
    };
    QString error;
    try {
      store::CaseStore store(dir);
      cases::SearchStore(
          store, q,
          [&](const cases::SearchHit& h) {
            if (++hits <= static_cast<size_t>(kMaxListed)) batch.push_back(ResultRowOf(h));
            if (batch.size() >= kBatchRows || (!batch.empty() && since.elapsed() >= kBatchMs))
              send(false, {});
          },
          cancel.get());
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    }
    if (!cancel->load()) send(true, error);
  });
}

void CaseSearchPanel::Received(int generation, std::vector<CaseResultRow> rows, size_t hits,
                               bool done, const QString& error) {
  if (generation != generation_) return;  // a query since replaced
  results_->results()->Append(std::move(rows));
  if (keep_chosen_ && results_->ChooseQuietly(*keep_chosen_)) keep_chosen_.reset();
  if (pending_step_ != 0 && results_->results()->rowCount() > 0) {
    results_->Step(pending_step_);
    pending_step_ = 0;
  }
  if (!error.isEmpty()) {
    status_->setText(QStringLiteral("读取卦例文件出错：%1").arg(error));
  } else if (hits == 0) {
    status_->setText(done ? QStringLiteral("没有找到卦例。") : QStringLiteral("正在查找……"));
  } else if (hits > static_cast<size_t>(kMaxListed)) {
    status_->setText(QStringLiteral("%1找到 %2 个卦例，列出前 %3 个。")
                         .arg(done ? QString() : QStringLiteral("正在查找……已"))
                         .arg(hits)
                         .arg(kMaxListed));
  } else {
    status_->setText(QStringLiteral("%1找到 %2 个卦例。")
                         .arg(done ? QString() : QStringLiteral("正在查找……已"))
                         .arg(hits));
  }
  if (done) {
    keep_chosen_.reset();
    running_ = false;
    emit searchFinished();
  }
}

}  // namespace kelvari::mainwin
