/*
 * Runs the window in which a date and an hour are chosen, and keeps its texts in step with the
 * calendar widget. Two times of day live side by side: hour_ and minute_ belong to the chosen
 * moment, while the calendar model holds its own hour and minute for the solar terms and the ju.
 * Buttons, menu and year chooser change the calendar, whose changed signal leads to
 * RefreshTimeTexts; that method combines both times with the date, stores the result in info_ and
 * fills the caption and labels. Code that sets hour_ or minute_ directly has to call
 * RefreshTimeTexts afterwards, since no signal reports those fields.
 */
#include "almanac/ui/time_window.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "almanac/calendar_range.h"
#include "almanac/moment.h"
#include "almanac/sexagenary.h"
#include "almanac/ui/month_calendar.h"
#include "almanac/ui/term_setup_dialog.h"
#include "base/ui/error_box.h"
#include "base/ui/message_box.h"
#include "base/ui/qt_text.h"
#include "pictures/calendar_icons.h"
#include "pictures/pictures.h"

using kelvari::almanac::CivilDate;
using kelvari::pictures::CalendarIcon;
using kelvari::pictures::CalendarToolIcon;
using kelvari::ui::FromGbk;

namespace {

// Not owning: the constructor sets it and the destructor clears it.
TimeWindow* g_instance = nullptr;

// Lies outside the hours 0 to 23, so it cannot be mistaken for the tag of an hour item.
constexpr int kNowTag = 99;

}  // namespace

// ---------------------------------------------------------------------------

TimeWindowToolBar::TimeWindowToolBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel1"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("Panel1Caption"));
  caption_->setAlignment(Qt::AlignCenter);
  // Presses on the label fall through to the panel, so that a click on the year reaches
  // mousePressEvent below and emits clicked().
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->setToolTip(QStringLiteral("选择年份"));
  QFont f = caption_->font();
  f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(18);
  f.setBold(true);
  caption_->setFont(f);
  caption_->setCursor(Qt::PointingHandCursor);
}

QString TimeWindowToolBar::caption() const { return caption_->text(); }
void TimeWindowToolBar::setCaption(const QString& caption) { caption_->setText(caption); }
QRect TimeWindowToolBar::captionRect() const { return caption_->geometry(); }

void TimeWindowToolBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QFrame::mousePressEvent(event);
}

// ---------------------------------------------------------------------------

TimeWindow::TimeWindow(const std::filesystem::path& program_dir, QWidget* parent,
                       kelvari::almanac::Clock clock)
    : QDialog(parent),
      program_dir_(program_dir),
      clock_(clock ? std::move(clock) : kelvari::almanac::Clock(kelvari::almanac::LocalNow)) {
  setObjectName(QStringLiteral("FDate"));
  setWindowTitle(QStringLiteral("时间设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(535, 400);

  const std::filesystem::path term_file = program_dir_ / kelvari::almanac::kTermFileName;
  std::error_code ec;
  // Looked up once and kept for the window's lifetime. While it is false, RefreshTimeTexts passes
  // no terms to DescribeMoment. An error during the lookup also gives false.
  term_flag_ = std::filesystem::exists(term_file, ec);

  ca_ = new MonthCalendar(term_file, this, clock_);
  ca_->setObjectName(QStringLiteral("ca"));
  QFont f;
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(24);
  ca_->setFont(f);
  ca_->setStartOfWeek(0);
  ca_->setUseCurrentDate(false);

  CreateToolBar();
  CreateHourMenu();

  status_bar_ = new QStatusBar(this);
  status_bar_->setObjectName(QStringLiteral("SB"));
  status_bar_->setSizeGripEnabled(false);
  // The first panel 250 pixels wide, the second at least 245 and taking the
  // rest, so that the longest lunar text stays whole.
  QFont status_font;
  status_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
  status_font.setPixelSize(12);
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(status_bar_);
    panels_[i]->setObjectName(QStringLiteral("SBPanel%1").arg(i));
    panels_[i]->setFont(status_font);
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    panels_[i]->setContentsMargins(4, 0, 4, 0);
    panels_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  panels_[0]->setFixedWidth(250);
  panels_[1]->setMinimumWidth(245);
  status_bar_->addWidget(panels_[0]);
  status_bar_->addWidget(panels_[1], 1);

  conventions_label_ = new QLabel(this);
  conventions_label_->setObjectName(QStringLiteral("ConventionsLbl"));
  conventions_label_->setFont(status_font);
  conventions_label_->setContentsMargins(6, 2, 6, 2);
  conventions_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  conventions_label_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel_);
  layout->addWidget(ca_, 1);
  layout->addWidget(status_bar_);
  layout->addWidget(conventions_label_);

  // Connected only now because RefreshTimeTexts uses panel_, both status labels and
  // conventions_label_; a change signalled before they exist would reach null pointers.
  connect(ca_, &MonthCalendar::changed, this,
          [this] { kelvari::ui::RunCommand(this, [this] { RefreshTimeTexts(); }); });
  connect(ca_, &MonthCalendar::doubleClicked, this, &QDialog::accept);

  // Today, in the calendar's own order of parts; the calendar already stands
  // on today (or on the nearest day the tables cover) when today lies beyond.
  const kelvari::almanac::LocalTime now = clock_();
  if (kelvari::almanac::IsCalendarDate(now.date)) {
    ca_->setDay(now.date.day);
    ca_->setYear(now.date.year);
    ca_->setMonth(now.date.month);
  }
  // Only the hour of the texts is taken from the clock here; the calendar's own hour and minute
  // are not set.
  hour_ = now.hour;
  minute_ = now.minute;
  // Any refresh set off by the date setters above still used hour 0 and minute 0, so the texts are
  // computed again with the real time.
  RefreshTimeTexts();
  ca_->setFocus();
  g_instance = this;
}

TimeWindow::~TimeWindow() {
  // A later window may have taken the place. With A built before B, destroying A leaves B
  // registered, while destroying B leaves nullptr and does not bring A back.
  if (g_instance == this) g_instance = nullptr;
}

TimeWindow* TimeWindow::instance() { return g_instance; }

QString TimeWindow::TableEndMessage() {
  return QStringLiteral("对不起，算法的限制，不能再往下了！以后的版本将改正!");
}

void TimeWindow::CreateToolBar() {
  panel_ = new TimeWindowToolBar(this);
  panel_->setFixedHeight(40);
  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(1);

  // With a null text the button shows its icon alone and the hint doubles as its text; otherwise
  // the text stands beside the icon.
  auto button = [this](const char* name, const char* hint, const QIcon& icon, const char* text) {
    auto* b = new QToolButton(panel_);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    // Clicking a button leaves the keyboard focus where it was, normally on the calendar, so its
    // keys go on working.
    b->setFocusPolicy(Qt::NoFocus);
    if (text != nullptr) {
      b->setText(QString::fromUtf8(text));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
      b->setText(QString::fromUtf8(hint));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    return b;
  };
  auto separator = [this] {
    auto* s = new QFrame(panel_);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    return s;
  };

  QToolButton* prev_year =
      button("SpeedButton6", "上一年", CalendarToolIcon(CalendarIcon::kPrevYear), nullptr);
  QToolButton* prev_month =
      button("SpeedButton8", "上一月", CalendarToolIcon(CalendarIcon::kPrevMonth), nullptr);
  QToolButton* next_month =
      button("SpeedButton7", "下一月", CalendarToolIcon(CalendarIcon::kNextMonth), nullptr);
  QToolButton* next_year =
      button("SpeedButton5", "下一年", CalendarToolIcon(CalendarIcon::kNextYear), nullptr);
  QToolButton* time = button("TimeBtn", "时间",
                             kelvari::pictures::ToolIcon(kelvari::pictures::Tool::kTime), "时间");
  QToolButton* terms =
      button("SpeedButton3", "节气设置", CalendarToolIcon(CalendarIcon::kTerms), "节气");
  QToolButton* ok = button("SpeedButton1", "确定", CalendarToolIcon(CalendarIcon::kOk), "确定");
  QToolButton* cancel =
      button("SpeedButton2", "放弃", CalendarToolIcon(CalendarIcon::kCancel), "放弃");

  row->addWidget(prev_year);
  row->addWidget(prev_month);
  // The only item with a stretch factor: the caption takes the spare width, and the button groups
  // stay at the sides.
  row->addWidget(panel_->captionLabel(), 1);
  row->addWidget(next_month);
  row->addWidget(next_year);
  row->addSpacing(4);
  row->addWidget(separator());
  row->addSpacing(4);
  row->addWidget(time);
  row->addWidget(terms);
  row->addSpacing(4);
  row->addWidget(separator());
  row->addSpacing(4);
  row->addWidget(ok);
  row->addWidget(cancel);

  // A child of the panel but not part of its layout. It stays hidden until PanelClicked places it
  // over the caption by hand.
  year_chooser_ = new QComboBox(panel_);
  year_chooser_->setObjectName(QStringLiteral("YCB"));
  year_chooser_->setMaxVisibleItems(16);
  year_chooser_->hide();

  connect(next_year, &QToolButton::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::NextYearClicked));
  connect(prev_year, &QToolButton::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::PreviousYearClicked));
  connect(next_month, &QToolButton::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::NextMonthClicked));
  connect(prev_month, &QToolButton::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::PreviousMonthClicked));
  connect(time, &QToolButton::clicked, this, kelvari::ui::Guarded(this, &TimeWindow::TimeClicked));
  connect(terms, &QToolButton::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::TermsClicked));
  connect(ok, &QToolButton::clicked, this, &QDialog::accept);
  connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
  connect(panel_, &TimeWindowToolBar::clicked, this,
          kelvari::ui::Guarded(this, &TimeWindow::PanelClicked));
  // activated is emitted for a choice by the user and not for setCurrentIndex, so preselecting the
  // shown year in PanelClicked does not run YearChosen.
  connect(year_chooser_, &QComboBox::activated, this,
          kelvari::ui::Guarded(this, &TimeWindow::YearChosen));
}

void TimeWindow::CreateHourMenu() {
  hour_menu_ = new QMenu(this);
  hour_menu_->setObjectName(QStringLiteral("PopMenu"));
  // The tag is the clock hour at which the period starts, and it is what HourChosen applies. The
  // first period begins before midnight, hence 23.
  static const struct {
    const char* text;
    int tag;
  } kItems[] = {
      {"23点----1点(子时)", 23},  {"1点----3点(丑时)", 1},    {"3点----5点(寅时)", 3},
      {"5点----7点(卯时)", 5},    {"7点----9点(辰时)", 7},    {"9点----11点(巳时)", 9},
      {"11点----13点(午时)", 11}, {"13点----15点(未时)", 13}, {"15点----17点(申时)", 15},
      {"17点----19点(酉时)", 17}, {"19点----21点(戌时)", 19}, {"21点----23点(亥时)", 21},
  };
  for (const auto& item : kItems) {
    QAction* a = hour_menu_->addAction(QString::fromUtf8(item.text));
    a->setData(item.tag);
  }
  hour_menu_->addSeparator();
  QAction* now = hour_menu_->addAction(QStringLiteral("现在时间"));
  now->setData(kNowTag);
  connect(hour_menu_, &QMenu::triggered, this, kelvari::ui::Guarded(this, &TimeWindow::HourChosen));
  // The captions depend on the date and the conventions, so they are rewritten at each opening;
  // the literals above are only starting texts.
  connect(hour_menu_, &QMenu::aboutToShow, this, &TimeWindow::UpdateHourCaptions);
}

void TimeWindow::RefreshTimeTexts(std::optional<int> hour) {
  panel_->setCaption(QStringLiteral("%1年").arg(ca_->year()));
  // An hour outside 0 to 23 is ignored like an absent one, but the texts are still recomputed. A
  // valid hour starts at minute 0, so a caller that needs another minute has to set hour_ and
  // minute_ itself.
  if (hour && *hour >= 0 && *hour <= 23) {
    hour_ = *hour;
    minute_ = 0;
  }
  const auto& m = ca_->model();
  // The order is easy to get wrong: the chosen hour, then the calendar's hour and minute, then the
  // chosen minute. With 15:20 chosen and the calendar at 9:30 the last four values are 15, 9, 30,
  // 20. chosenMoment builds the same sequence and must stay in step.
  kelvari::almanac::Moment moment{m.Year(), m.Month(), m.Day(), hour_, m.Hour(), m.Min(), minute_};
  info_ = kelvari::almanac::DescribeMoment(term_flag_ ? m.Terms() : nullptr, moment, conventions_);
  panels_[0]->setText(FromGbk(info_.gregorian_text));
  panels_[1]->setText(FromGbk(info_.lunar_text));
  std::string note = info_.solar_time_text;
  const std::string line = kelvari::almanac::ConventionsLine(conventions_);
  // The four spaces separate two parts; a conventions line standing alone gets none.
  if (!line.empty()) note += (note.empty() ? "" : "    ") + line;
  conventions_label_->setText(FromGbk(note));
  const bool show = !note.empty();
  // True exactly when the visibility has to change. isHidden() reports the label's own state,
  // whereas isVisible() would also be false while the whole window is closed, as it is during
  // construction.
  if (show == conventions_label_->isHidden()) {
    conventions_label_->setVisible(show);
    // The window has a fixed size, so it must grow by the label's height: a hint of 20 makes it
    // 420 high, and hiding the label brings it back to 400.
    setFixedSize(535, 400 + (show ? conventions_label_->sizeHint().height() : 0));
  }
}

// The conventions are held twice, here for DescribeMoment and in the model for the calendar's ju.
// Both have to be set together, or the texts and the cells would follow different rules.
void TimeWindow::setConventions(const kelvari::almanac::ChartingConventions& conventions) {
  conventions_ = conventions;
  ca_->model().SetConventions(conventions);
  RefreshTimeTexts();
}

std::string TimeWindow::juText() const {
  if (conventions_.IsDefault()) return ca_->model().JuShu();
  // Taken from the last RefreshTimeTexts, so it is as current as the texts shown.
  return info_.ju;
}

QString TimeWindow::statusText(int panel) const {
  if (panel < 0 || panel > 1) return QString();
  return panels_[panel]->text();
}

// Neither step refreshes the texts itself; that is left to the calendar's changed signal,
// connected in the constructor.
bool TimeWindow::NextDate() { return ca_->model().NextDay(); }
bool TimeWindow::PreviousDate() { return ca_->model().PrevDay(); }

void TimeWindow::SetCalendarToToday() {
  ca_->model().SetCalendarDate(kelvari::almanac::ClampToCalendar(clock_().date));
  RefreshTimeTexts();
}

kelvari::almanac::Moment TimeWindow::chosenMoment() const {
  const auto& m = ca_->model();
  return {m.Year(), m.Month(), m.Day(), hour_, m.Hour(), m.Min(), minute_};
}

bool TimeWindow::StandAt(const kelvari::almanac::Moment& moment) {
  // Tested before anything is assigned, so a refused moment leaves the date and both times as they
  // were.
  if (!kelvari::almanac::IsCalendarDate({moment.year, moment.month, moment.day})) return false;
  ca_->model().SetCalendarDate({moment.year, moment.month, moment.day});
  ca_->setHour(moment.term_hour);
  ca_->setMin(moment.term_minute);
  hour_ = moment.hour;
  minute_ = moment.minute;
  // Setting the date may already have refreshed the texts with the old times. This last call sees
  // the date and all four time values in place.
  RefreshTimeTexts();
  return true;
}

void TimeWindow::SetToNow() {
  // The clock is read once, so date and time belong together even if midnight passes while the
  // method runs.
  const kelvari::almanac::LocalTime now = clock_();
  ca_->model().SetCalendarDate(kelvari::almanac::ClampToCalendar(now.date));
  ca_->setHour(now.hour);
  ca_->setMin(now.minute);
  hour_ = now.hour;
  minute_ = now.minute;
  RefreshTimeTexts();
}

int TimeWindow::ShowPerpetualCalendar() {
  // The window lives for the whole run; a calendar opened to look things up
  // starts at this moment, not at whatever moment it last stood.
  SetToNow();
  setWindowTitle(QStringLiteral("万年历"));
  // Blocks until the window closes, so the caption is put back after confirming and cancelling
  // alike.
  const int result = exec();
  setWindowTitle(QStringLiteral("时间设置"));
  return result;
}

void TimeWindow::keyPressEvent(QKeyEvent* event) {
  // Handled here because QDialog's own treatment of Enter clicks a default QPushButton, and this
  // window's buttons are QToolButtons. While the year chooser has the focus, Enter must not close
  // the window.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !year_chooser_->hasFocus()) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TimeWindow::ShowTableEnd() {
  QMessageBox box(QMessageBox::Information, kelvari::ui::MessageCaption(), TableEndMessage(),
                  QMessageBox::Ok, this);
  box.exec();
}

void TimeWindow::NextYearClicked() {
  // A successful move needs nothing more here, because the changed signal refreshes the texts. The
  // other three navigation handlers work the same way.
  if (!ca_->NextYear()) ShowTableEnd();
}

void TimeWindow::PreviousYearClicked() {
  if (!ca_->PreviousYear()) ShowTableEnd();
}

void TimeWindow::NextMonthClicked() {
  if (!ca_->NextMonth()) ShowTableEnd();
}

void TimeWindow::PreviousMonthClicked() {
  if (!ca_->PreviousMonth()) ShowTableEnd();
}

void TimeWindow::PanelClicked() {
  // A second click on the panel closes the chooser without changing the year.
  if (year_chooser_->isVisible()) {
    year_chooser_->hide();
    return;
  }
  // Filled at the first opening and kept from then on, so later openings only move the selection.
  if (year_chooser_->count() == 0) {
    const auto span = kelvari::almanac::ChooserYears(ca_->model().Terms());
    for (int y = span.first; y <= span.last; ++y) year_chooser_->addItem(QString::number(y));
  }
  const int at = year_chooser_->findText(QString::number(ca_->year()));
  // If the shown year is not in the list, the former selection stays.
  if (at >= 0) year_chooser_->setCurrentIndex(at);
  const QRect r = panel_->captionRect();
  const int w = 96;
  // The caption's rectangle and the chooser share the panel's coordinates, so no mapping is
  // needed. The box of 96 by 26 is centred on the caption: a centre at x 200 gives a left edge of
  // 152, and a caption 36 high with its top at 2 gives a top of 7.
  year_chooser_->setGeometry(r.center().x() - w / 2, r.top() + (r.height() - 26) / 2, w, 26);
  year_chooser_->show();
  year_chooser_->raise();
  year_chooser_->setFocus();
  year_chooser_->showPopup();
}

void TimeWindow::YearChosen(int index) {
  bool ok = false;
  int year = year_chooser_->itemText(index).toInt(&ok);
  // Reached when the item's text is no number, for instance for an index outside the list, whose
  // text is empty.
  if (!ok) year = 2000;
  // Day 1 exists in every month, so the change of year cannot meet a missing date: from 29
  // February 2024, going to 2023 passes through 1 February. The month is kept.
  ca_->setDay(1);
  ca_->setYear(year);
  RefreshTimeTexts();
  year_chooser_->hide();
  // Gives the keyboard back to the calendar once the chooser is hidden, so that Enter confirms the
  // window again.
  ca_->setFocus();
}

// popup() returns at once; the choice arrives later through the menu's triggered signal, in
// HourChosen.
void TimeWindow::TimeClicked() { hour_menu_->popup(frameGeometry().topLeft()); }

// Under true solar time a clock hour can fall in another double hour (23:00
// at 87.6 degrees east is 20:50 solar time, 戌时): each item names the double
// hour it gives on the day shown, so that the caption never promises another.
void TimeWindow::UpdateHourCaptions() {
  const auto& m = ca_->model();
  const kelvari::almanac::CivilDate day{m.Year(), m.Month(), m.Day()};
  for (QAction* a : hour_menu_->actions()) {
    // The item for the present time names no period, so its caption stays fixed.
    if (a->isSeparator() || a->data().toInt() == kNowTag) continue;
    const int hour = a->data().toInt();
    const kelvari::almanac::PillarTime pt =
        kelvari::almanac::PillarTimeOf(day, hour, 0, conventions_);
    const int branch = kelvari::almanac::HourBranch(pt.hour);
    // The end of the period wraps at midnight: hour 23 gives (23 + 2) % 24 = 1.
    a->setText(QStringLiteral("%1点----%2点(%3时)")
                   .arg(hour)
                   .arg((hour + 2) % 24)
                   .arg(FromGbk(kelvari::almanac::BranchText(branch))));
  }
}

void TimeWindow::HourChosen(QAction* action) {
  const int tag = action->data().toInt();
  // The calendar's own hour and minute follow the hour chosen, so that the
  // ju and the term pillars are those of the moment the texts name: the
  // current time for "现在时间", the start of the period for an hour item.
  if (tag == kNowTag) {
    const kelvari::almanac::LocalTime now = clock_();
    ca_->setUseCurrentDate(false);  // so that turning it on takes today
    ca_->setUseCurrentDate(true);
    // Assigned directly, because passing the hour to RefreshTimeTexts would reset the minute to 0
    // and lose the clock's.
    hour_ = now.hour;
    minute_ = now.minute;
    ca_->setHour(now.hour);
    ca_->setMin(now.minute);
    RefreshTimeTexts();
    ca_->UpdateCalendar();
    // The flag is on only within this branch, and every path through the handler leaves it off.
    ca_->setUseCurrentDate(false);
    return;
  }
  ca_->setHour(tag);
  ca_->setMin(0);
  // Passing the tag sets hour_ and zeroes minute_, so both times agree: item 13 puts the calendar
  // and the chosen moment at 13:00.
  RefreshTimeTexts(tag);
  ca_->UpdateCalendar();
}

void TimeWindow::TermsClicked() {
  TermSetupDialog dialog(program_dir_ / kelvari::almanac::kTermFileName, ca_->year(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The order matters: the model has to drop its terms before the calendar is rebuilt, and the
  // texts come last because they read the terms from the model.
  ca_->model().InvalidateTerms();
  ca_->UpdateCalendar();
  RefreshTimeTexts();
}
