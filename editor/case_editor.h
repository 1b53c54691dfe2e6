#ifndef KELVARI_EDITOR_CASE_EDITOR_H_
#define KELVARI_EDITOR_CASE_EDITOR_H_

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "almanac/conventions.h"
#include "almanac/moment.h"
#include "cases/editor_record.h"
#include "editor/case_editor_context.h"
#include "sixline/annotations.h"
#include "sixline/chart_state.h"
#include "store/index_record.h"
#include "userdata/settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TimeWindow;
class PalaceNotesWindow;
class ChooseHexagramDialog;

namespace kelvari::widgets {
class HintBinder;
}  // namespace kelvari::widgets
namespace kelvari::qimen::ui {
class QimenPanel;
}  // namespace kelvari::qimen::ui
namespace kelvari::sixline::ui {
class ModernPanel;
class TraditionalPanel;
}  // namespace kelvari::sixline::ui

// The case editor "撰写卦例" ("修改卦例" while a stored case is edited): the
// window in which a case is written. The user sets the moment in the time
// window, casts a hexagram (or, in Qi Men mode, has the plate charted for the
// moment's ju), fills in asker, interpreter, category, subject and casting
// method, writes the interpretation and saves. Saving appends the case to the
// store (or replaces the edited one) and hands "WRITE" (or "EDIT") over to the
// main window; leaving saves nothing.
//
// The editor is modal to its parent (the main window) only, so that the
// information box, the note windows and the reference windows it opens take
// input beside it. It relies on the long-lived time window (TimeWindow::instance() unless given)
// and uses the long-lived choose-hexagram dialog (the top-level ChooseHexagramDialog unless
// given; a private one when there is none). A click on a hexagram name opens
// the hexagram text window (closing an open one); the palace button and a
// palace box's "九宫数理" show the long-lived palace notes window, which the
// editor keeps usable beside itself while it is open.
class CaseEditor : public QDialog {
  Q_OBJECT

 public:
  using Context = CaseEditorContext;

  // A new case, in Qi Men mode when `qimen` (the main window shows the Qi
  // Men kind). The moment starts as the time window's, on today's date.
  CaseEditor(Context context, bool qimen, QWidget* parent = nullptr);
  ~CaseEditor() override;

  // Loads the case that the main window shows as `shown` for editing (title
  // "修改卦例"). False, after telling the user and having the main window
  // reload its tree, when the store no longer holds that case byte for byte
  // as shown; the window must then not be shown.
  // `position`: where the main window's tree has the case in the index (the
  // store looks there first).
  bool LoadCase(const kelvari::store::DAray& shown, size_t position = 0);

  // The main window's "增加卦例" and "编辑卦例": the editor made, shown
  // modally and destroyed. True when a case was saved.
  static bool NewCase(Context context, bool qimen, QWidget* parent);
  static bool EditCase(Context context, const kelvari::store::DAray& shown, QWidget* parent,
                       size_t position = 0);

  bool editMode() const { return edited_.has_value(); }
  bool qimenMode() const { return qimen_; }
  // True while the traditional panel is the one shown in six-line mode.
  bool traditionalStyle() const { return traditional_; }
  const kelvari::sixline::GuaChartState& chartState() const { return state_; }
  kelvari::sixline::GuaChart chart() const { return state_.Derive(); }
  kelvari::qimen::ui::QimenPanel* qimenPanel() const { return qimen_panel_; }
  // Whether leaving now would drop something: a header field, the chart or
  // the text differs from what the window opened with.
  bool hasUnsavedChanges() const;
  // The values a save would store now, when every field can be stored.
  std::optional<kelvari::cases::EditorValues> values();

  // Copies the time window's moment into the two time fields and places the
  // spirits from its day stem; in Qi Men mode the plate is charted again
  // from the calendar's ju. (The pattern search shows each moment so.)
  void RefreshFromTimeWindow();
  // The same from a time window standing at a moment (the pattern search's
  // moments).
  void ShowTimeWindowMoment(const TimeWindow& date);
  void ShowConventions(const TimeWindow& date);

  // The commands.
  void SetTime();           // "时间设置"
  void TimeCasting();       // "时间起卦"
  void Leave();             // "返回  ", the close box and Esc
  void PickHexagram();      // "手选起卦"
  void SearchPatterns();    // "查找格局" (Qi Men mode)
  void TwoNumberCasting();  // "双数起卦"
  void CustomCasting();     // "定义起卦"
  void AddNumberCasting();  // "加数起卦"
  void ComputerCoins();     // "铜钱起卦" / "电脑起卦"
  void HandCoins();         // "铜钱起卦" / "手工起卦"
  void Save();              // "保存退出"
  void SwitchMode();        // "奇门" / "六爻" (not for an edited Qi Men case)
  void SwitchStyle();       // "古式" / "新式"
  // Toggles the moving state of line 1..6 ("设置之卦", a line picture, a
  // base line text or a symbol).
  void ToggleLine(int line);
  // A choice in the ju box or another chooser of the plate: the plate
  // charted for the ju box's ju and the moment.
  void JuChosen();

 public slots:
  void reject() override;
  // Closing, however it happens, gives the palace notes window back.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBar();
  void BuildHeader();
  QWidget* BuildFields(QWidget* parent);
  QWidget* BuildKindStrip(QWidget* parent);
  void BuildNoteMenu();
  void LoadCategories();
  void SetQimenMode(bool on);
  // The ju box and the plate at the time window's ju, charting the lunar
  // time field.
  void ChartTimeWindowJu(const TimeWindow& date);
  // The traditional panel when `traditional`, else the modern one; the style
  // button then names the other style.
  void ShowStyle(bool traditional);
  void ShowSixLinePanel();
  void ShowGua();
  // After a casting: the new chart shown, or the user told that nothing was cast.
  void Cast(bool cast);
  QStringList Snapshot() const;
  void ChartQimen(const std::string& ju_text);
  void MarkField(QLineEdit* field);
  void ShowInformation(const std::vector<std::string>& lines);
  void OpenNote(const QString& caption, int number);
  void NameClicked(const QString& name);
  void ShowPalaceNotes(const QString& title);
  void GiveBackPalaceNotes();
  void HandOver(const QByteArray& text);
  void Message(const std::string& gbk_text);
  std::string LunarText() const;
  ChooseHexagramDialog* GuaDialog();

  Context context_;
  TimeWindow* date_ = nullptr;
  // The moment of the case as last chosen (the current moment for a new
  // case); the time window is stood at it whenever it is opened from here.
  kelvari::almanac::Moment moment_;
  // What the window opened with (Snapshot), to tell whether leaving drops a change.
  QStringList opened_;
  kelvari::userdata::DisplaySettings display_;
  kelvari::sixline::AnnotationSettings annotation_settings_;
  kelvari::sixline::GuaChartState state_;
  std::optional<kelvari::cases::EditedCase> edited_;
  bool qimen_ = false;
  bool mode_locked_ = false;  // an edited Qi Men case stays one
  bool traditional_ = true;
  bool first_show_ = true;
  // A stored category or method that the boxes do not list: the entry added
  // for it and, for the category, the index byte it was stored with.
  int kept_category_entry_ = -1;
  int kept_category_index_ = -1;
  // The palace notes window, lent to the editor while it is open so that it
  // takes input beside the modal editor, and its owner to give it back to.
  QPointer<PalaceNotesWindow> palace_notes_;
  QPointer<QWidget> palace_notes_owner_;
  Qt::WindowFlags palace_notes_flags_;

  kelvari::widgets::HintBinder* hints_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  QToolButton* set_time_button_ = nullptr;
  QToolButton* time_casting_button_ = nullptr;
  QToolButton* leave_button_ = nullptr;
  QToolButton* pick_or_search_button_ = nullptr;
  QToolButton* note_menu_button_ = nullptr;
  QToolButton* two_number_button_ = nullptr;
  QToolButton* hidden_two_number_button_ = nullptr;
  QToolButton* custom_rule_button_ = nullptr;
  QToolButton* add_number_button_ = nullptr;
  QToolButton* moving_line_button_ = nullptr;
  QToolButton* coin_button_ = nullptr;
  QToolButton* save_button_ = nullptr;
  QToolButton* mode_button_ = nullptr;
  QAction* mode_button_place_ = nullptr;  // the mode button's place on the tool bar
  QMenu* note_menu_ = nullptr;
  QMenu* moving_line_menu_ = nullptr;
  std::array<QAction*, 6> moving_line_items_{};  // [k - 1] toggles line k
  QMenu* coin_menu_ = nullptr;

  QLineEdit* gregorian_edit_ = nullptr;
  QLabel* conventions_label_ = nullptr;  // solar time and conventions, when not the defaults
  // The conventions of the time window when the moment was last taken from
  // it; nothing for a stored case whose time was not set again.
  std::optional<kelvari::almanac::ChartingConventions> cast_with_;
  QLineEdit* lunar_edit_ = nullptr;
  QLineEdit* asker_edit_ = nullptr;
  QLineEdit* interpreter_edit_ = nullptr;
  QLineEdit* subject_edit_ = nullptr;
  QComboBox* category_box_ = nullptr;
  QComboBox* method_box_ = nullptr;
  QComboBox* ju_box_ = nullptr;
  QLabel* method_caption_ = nullptr;
  QLabel* kind_top_ = nullptr;
  QLabel* kind_bottom_ = nullptr;
  QPushButton* palace_button_ = nullptr;
  QPushButton* style_button_ = nullptr;
  QWidget* header_ = nullptr;
  kelvari::sixline::ui::TraditionalPanel* traditional_panel_ = nullptr;
  kelvari::sixline::ui::ModernPanel* modern_panel_ = nullptr;
  kelvari::qimen::ui::QimenPanel* qimen_panel_ = nullptr;
  QPlainTextEdit* text_edit_ = nullptr;
};

#endif  // KELVARI_EDITOR_CASE_EDITOR_H_
