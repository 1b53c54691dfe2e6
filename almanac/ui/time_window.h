#ifndef KELVARI_ALMANAC_UI_TIME_WINDOW_H_
#define KELVARI_ALMANAC_UI_TIME_WINDOW_H_

#include <QDialog>
#include <QFrame>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "almanac/calendar_clock.h"
#include "almanac/moment.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class MonthCalendar;

// The tool bar panel of the time-setting window: the navigation buttons at
// its sides and its caption (the displayed year) in the middle. A click on
// the panel outside its buttons emits clicked().
class TimeWindowToolBar : public QFrame {
  Q_OBJECT

 public:
  explicit TimeWindowToolBar(QWidget* parent = nullptr);
  QString caption() const;
  void setCaption(const QString& caption);
  // Where the caption stands (the year chooser opens over it).
  QRect captionRect() const;
  QLabel* captionLabel() const { return caption_; }

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* caption_;
};

// The time-setting window "时间设置" (also the perpetual calendar "万年历"):
// the one window in which the moment of a case is chosen. Created once for
// the whole run and opened modally by every user; its date, hour and year
// chooser persist between openings.
//
// After it closes with "确定" (exec() returns Accepted) callers read
//  - gregorianText(): "公历: Y年, M月, D日, H时" and lunarText():
//    "阴历: 年柱年, 月柱月, 日柱日, 时柱时(空亡空)" in code page 936 (the text
//    after the first ':' is what a case stores, almanac::StatusValue);
//  - ca()->model().JuShu(): the ju of the selected day (bytes), or
//    ca()->juShu() as a QString;
//  - ca()->year(), month(), day(), hour(), min(), lYear(), lMonth(), lDay().
// Callers may set ca()->setHour() and ca()->setMin() (the moment against which
// solar terms are compared) before opening it. The pattern search steps it
// with RefreshTimeTexts(hour), NextDate() and PreviousDate().
class TimeWindow : public QDialog {
  Q_OBJECT

 public:
  // `program_dir` holds JieQi2.DAT; `clock` tells today and the hour (the
  // system clock when empty). Throws kelvari::IoError when the term file
  // exists but cannot be read.
  explicit TimeWindow(const std::filesystem::path& program_dir, QWidget* parent = nullptr,
                      kelvari::almanac::Clock clock = {});
  ~TimeWindow() override;

  // The window created for this run (the last one constructed and not yet
  // destroyed), or nullptr.
  static TimeWindow* instance();

  MonthCalendar* ca() const { return ca_; }

  // The clock hour of the chosen moment (0..23) as the status texts show it.
  int hour() const { return hour_; }
  // Its minute: what true solar time converts together with the hour (the
  // current minute at "现在时间", 0 when an hour was chosen or applied).
  int minute() const { return minute_; }

  // The charting conventions the texts and the calendar's ju follow (the
  // built-in rules unless set). Setting them recomputes the texts.
  const kelvari::almanac::ChartingConventions& conventions() const { return conventions_; }
  void setConventions(const kelvari::almanac::ChartingConventions& conventions);
  // The ju of the moment shown, for charting it: the calendar's ju of the
  // selected day (ca()->model().JuShu()) under the built-in rules, else the
  // ju that the conventions give the moment's own pillar day and hour.
  std::string juText() const;

  // Recomputes the tool bar caption and both status texts; with an hour
  // (0..23) that hour becomes the moment's hour first. The calendar's own
  // Hour and Min, which decide the solar term and the ju, are left alone.
  void RefreshTimeTexts(std::optional<int> hour = std::nullopt);

  // The day after / before the calendar's date (crossing months and years);
  // the calendar rebuilds and the texts are recomputed. False, and nothing
  // moves, at the end of the tables.
  bool NextDate();
  bool PreviousDate();

  // Sets the calendar to today (or the nearest day the tables cover) and
  // recomputes the texts; the hour stays.
  void SetCalendarToToday();

  // The moment the window stands at: the calendar's date, the hour and
  // minute of the status texts, and the calendar's own hour and minute
  // (term_hour, term_minute), which decide the solar term and the ju.
  kelvari::almanac::Moment chosenMoment() const;
  // Stands the window at a moment (date, calendar hour and minute, hour) and
  // recomputes the texts. False, and nothing moves, for a date the calendar
  // does not cover.
  bool StandAt(const kelvari::almanac::Moment& moment);
  // Today (or the nearest day the tables cover) at the clock's hour and
  // minute, for the hour of the texts and the calendar's own alike.
  void SetToNow();

  // The two status texts in code page 936, with their leading labels.
  const std::string& gregorianText() const { return info_.gregorian_text; }
  const std::string& lunarText() const { return info_.lunar_text; }
  // Everything computed for the moment shown (pillars, void, term, ju).
  const kelvari::almanac::MomentInfo& momentInfo() const { return info_; }
  // Status panel 0 or 1 as shown.
  QString statusText(int panel) const;

  // Whether JieQi2.DAT existed when the window was created.
  bool hasTermTable() const { return term_flag_; }

  // The main window's perpetual-calendar command: the window stands at the
  // clock's present moment and is shown modally under the caption "万年历", which goes back to
  // "时间设置" when it closes (every other user opens it to set a time).
  int ShowPerpetualCalendar();

  // The message shown where the tables end.
  static QString TableEndMessage();

 protected:
  // Enter confirms the chosen day, as a double click does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateToolBar();
  void CreateHourMenu();
  void UpdateHourCaptions();
  void NextYearClicked();
  void PreviousYearClicked();
  void NextMonthClicked();
  void PreviousMonthClicked();
  void PanelClicked();
  void YearChosen(int index);
  void TimeClicked();
  void HourChosen(QAction* action);
  void TermsClicked();
  void ShowTableEnd();

  std::filesystem::path program_dir_;
  kelvari::almanac::Clock clock_;
  bool term_flag_ = false;
  int hour_ = 0;
  int minute_ = 0;
  kelvari::almanac::ChartingConventions conventions_;
  kelvari::almanac::MomentInfo info_;

  MonthCalendar* ca_ = nullptr;
  TimeWindowToolBar* panel_ = nullptr;
  QComboBox* year_chooser_ = nullptr;
  QMenu* hour_menu_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  // Under the status bar while a convention is not the default: the solar
  // time and the conventions line.
  QLabel* conventions_label_ = nullptr;
};

#endif  // KELVARI_ALMANAC_UI_TIME_WINDOW_H_
