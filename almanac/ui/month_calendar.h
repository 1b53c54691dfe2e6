#ifndef KELVARI_ALMANAC_UI_MONTH_CALENDAR_H_
#define KELVARI_ALMANAC_UI_MONTH_CALENDAR_H_

#include <QDate>
#include <QString>
#include <QWidget>
#include <filesystem>

#include "almanac/calendar_clock.h"
#include "almanac/calendar_grid.h"
#include "almanac/calendar_model.h"

// The month calendar of the time-setting window: a seven by seven grid, the
// weekday names in the first row, one Gregorian month below, each day cell
// showing the day number (top left), the day pillar (top right), the lunar
// day or, on its first day, the lunar month (bottom right), the solar term
// beginning that day (bottom left, blue) and the day's ju (right, blue); the
// Sunday column in red. All state and rules live in CalendarModel; this
// widget paints it and turns mouse and keys into selections.
//
// Properties carry the names the rest of the program knows them by (Year,
// Month, Day, LYear, LMonth, LDay, LYearName, LMonthName, LDateName, JuShu,
// Hour, Min, StartOfWeek, UseCurrentDate, ReadOnly, GridLineWidth). Texts are
// QStrings here; model() gives the code page 936 bytes that cases store.
class MonthCalendar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Year READ year WRITE setYear)
  Q_PROPERTY(int Month READ month WRITE setMonth)
  Q_PROPERTY(int Day READ day WRITE setDay)
  Q_PROPERTY(int LYear READ lYear WRITE setLYear)
  Q_PROPERTY(int LMonth READ lMonth WRITE setLMonth)
  Q_PROPERTY(int LDay READ lDay WRITE setLDay)
  Q_PROPERTY(QString LYearName READ lYearName)
  Q_PROPERTY(QString LMonthName READ lMonthName)
  Q_PROPERTY(QString LDateName READ lDateName)
  Q_PROPERTY(QString JuShu READ juShu)
  Q_PROPERTY(int Hour READ hour WRITE setHour)
  Q_PROPERTY(int Min READ min WRITE setMin)
  Q_PROPERTY(int StartOfWeek READ startOfWeek WRITE setStartOfWeek)
  Q_PROPERTY(bool UseCurrentDate READ useCurrentDate WRITE setUseCurrentDate)
  Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
  Q_PROPERTY(int GridLineWidth READ gridLineWidth WRITE setGridLineWidth)

 public:
  // `term_file` is the program directory's JieQi2.DAT (it may be missing);
  // `clock` tells today (the system clock when empty).
  explicit MonthCalendar(const std::filesystem::path& term_file, QWidget* parent = nullptr,
                         kelvari::almanac::Clock clock = {});

  kelvari::almanac::CalendarModel& model() { return model_; }
  const kelvari::almanac::CalendarModel& model() const { return model_; }

  int year() const { return model_.Year(); }
  int month() const { return model_.Month(); }
  int day() const { return model_.Day(); }
  void setYear(int year) { model_.SetYear(year); }
  void setMonth(int month) { model_.SetMonth(month); }
  void setDay(int day) { model_.SetDay(day); }
  QDate calendarDate() const;
  // Ignored (false) for a date the lunar table does not cover.
  bool setCalendarDate(const QDate& date);

  int lYear() const { return model_.LYear(); }
  int lMonth() const { return model_.LMonth(); }
  int lDay() const { return model_.LDay(); }
  void setLYear(int table_year) { model_.SetLYear(table_year); }
  void setLMonth(int month) { model_.SetLMonth(month); }
  void setLDay(int day) { model_.SetLDay(day); }
  QString lYearName() const;
  QString lMonthName() const;
  QString lDateName();
  QString juShu() const;

  int hour() const { return model_.Hour(); }
  int min() const { return model_.Min(); }
  void setHour(int hour) { model_.SetHour(hour); }
  void setMin(int minute) { model_.SetMin(minute); }
  int startOfWeek() const { return model_.StartOfWeek(); }
  void setStartOfWeek(int start_of_week) { model_.SetStartOfWeek(start_of_week); }
  bool useCurrentDate() const { return model_.UseCurrentDate(); }
  void setUseCurrentDate(bool use) { model_.SetUseCurrentDate(use); }
  bool readOnly() const { return model_.ReadOnly(); }
  void setReadOnly(bool read_only) { model_.SetReadOnly(read_only); }
  int gridLineWidth() const { return grid_line_width_; }
  void setGridLineWidth(int width);

  // Each returns whether the date moved (false at the end of the tables).
  bool ChangeMonth(int delta) { return model_.ChangeMonth(delta); }
  bool NextMonth() { return model_.NextMonth(); }
  bool PreviousMonth() { return model_.PrevMonth(); }
  bool NextYear() { return model_.NextYear(); }
  bool PreviousYear() { return model_.PrevYear(); }
  void UpdateCalendar() { model_.UpdateCalendar(); }

  static int DaysPerMonth(int year, int month) {
    return kelvari::almanac::CalendarModel::DaysPerMonth(year, month);
  }
  int daysThisMonth() const { return model_.DaysThisMonth(); }
  static bool IsLeapYear(int year) { return kelvari::almanac::CalendarModel::IsLeapYear(year); }

  // The text of a cell as the model states it, and where the cell is drawn.
  QString CellText(int col, int row);
  QRect CellRect(int col, int row) const;

  QSize sizeHint() const override { return QSize(535, 346); }

 signals:
  // The date was changed by a setter, a move or a click on another day.
  void changed();
  // The click handling ran (a click on a day, or the end of a rebuild).
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kelvari::almanac::GridGeometry CellGrid() const;
  void PaintCell(QPainter& p, const kelvari::almanac::CalendarCell& cell, const QRect& r);

  kelvari::almanac::CalendarModel model_;
  int grid_line_width_ = 1;
};

#endif  // KELVARI_ALMANAC_UI_MONTH_CALENDAR_H_
