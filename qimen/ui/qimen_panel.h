#ifndef KELVARI_QIMEN_UI_QIMEN_PANEL_H_
#define KELVARI_QIMEN_UI_QIMEN_PANEL_H_

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/report_data.h"
#include "qimen/chart.h"
#include "qimen/interactions.h"

class QComboBox;
class QMenu;
class QPushButton;

namespace kelvari::widgets {
class ChartLabel;
class HintBinder;
}  // namespace kelvari::widgets

namespace kelvari::qimen::ui {

// How a window draws the Qi Men plate. The main window gives the plate room:
// ruled single lines, the trigrams behind the boxes, every summary and all
// four choosers, which vary the chart. The case editor fits it into its
// header: framed fixed-size boxes, pixel fonts, three summaries, and choosers
// that only show the moment's inputs (the editor's own ju box varies it).
struct PlateLook {
  // The boxes.
  const char* box_name_prefix = "";  // the object name is prefix + palace number
  bool ruled = true;                 // one grid of single lines, else a frame per box
  QColor box_background;
  QColor centre_background;
  QColor frame_ink;  // the lines between and around the boxes
  QSize box_size;    // the least size; with fixed_box_size the size
  bool fixed_box_size = false;
  QMargins box_margins;
  QFont cell_font;
  QFont void_font;
  QColor void_ink;
  bool trigrams = true;           // the faint trigram behind each box's cells
  bool spirit_in_corner = false;  // the spirit to the right of the void mark, else above the door

  // Beside the plate.
  QMargins margins;
  int summary_spacing = 4;
  QFont summary_font;  // the 值符 and 值使 lines are bold
  bool decade_line_bold = false;
  QColor summary_ink;
  int summary_min_width = 0;
  bool full_summaries = true;       // also the 遁 line and the lead and door summaries
  bool ju_chooser = true;           // the ju chooser `CB` is part of the panel
  bool choosers_vary_chart = true;  // else a choice is only reported (chooserChosen)
  QFont chooser_font;
  int chooser_height = 0;                 // 0: as tall as the font wants
  bool controls_beside_summaries = true;  // else under them, the pattern buttons at the bottom
  QFont button_font;
  int button_height = 0;
  bool buttons_need_chart = true;  // the pattern buttons hide while no chart shows
  std::optional<QFont> menu_font;  // else the menus take the application's font
  bool notes_apart = true;         // a line between the interactions and the palace notes

  static PlateLook MainWindow();
  static PlateLook Editor();
};

// One palace box of the plate: the void mark, the spirit, the second heaven
// stem, the door, the heaven stem, the 禽 mark, the star and the earth stem
// (the centre holds the void mark and the earth stem only), over the faint
// trigram of the palace where the look has trigrams. The cells keep the
// object names the hover hints are keyed by.
class PalaceBox : public QFrame {
  Q_OBJECT

 public:
  PalaceBox(int palace, const PlateLook& look, QWidget* parent = nullptr);

  int palace() const { return palace_; }
  void SetTrigramShown(bool shown);
  bool trigramShown() const;

  // Cell texts (code page 936).
  void ShowCells(const qimen::PalaceTexts& texts);
  // Text colours of the star, door, spirit and 禽 cells.
  void SetColours(const QColor& star, const QColor& door, const QColor& spirit, const QColor& qin);
  // Empties every cell's caption.
  void ClearCells();
  // The annotations of the palace: the hour's 马星 (a ringed "马" at the top
  // right) and a void branch of the day's decade ("日空" beside it),
  // drawn over the box; each says what it is on hover.
  void SetMarks(bool horse, bool day_void);
  bool horseMarked() const { return horse_; }
  bool dayVoidMarked() const { return day_void_; }
  print::PalaceCells Cells() const;
  // The cells back in code page 936, for the case text.
  qimen::PalaceTexts CellTexts() const;

  void BindHints(widgets::HintBinder* hints);

 signals:
  void menuRequested(int palace, const QPoint& global_pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int palace_;
  bool ruled_;
  QColor frame_ink_;
  widgets::ChartLabel* trigram_ = nullptr;
  widgets::ChartLabel* void_mark_ = nullptr;
  widgets::ChartLabel* spirit_ = nullptr;
  widgets::ChartLabel* second_heaven_ = nullptr;
  widgets::ChartLabel* door_ = nullptr;
  widgets::ChartLabel* heaven_ = nullptr;
  widgets::ChartLabel* qin_ = nullptr;
  widgets::ChartLabel* star_ = nullptr;
  widgets::ChartLabel* earth_ = nullptr;
  bool horse_ = false;
  bool day_void_ = false;
};

// The Qi Men chart: the nine boxes (4 9 2 / 3 5 7 / 8 1 6), the summaries of
// the case's moment, the choosers of the chart's inputs and the two pattern
// menus "常用吉格" and "常用凶格".
//
// Where the choosers vary the chart, a change of any of them charts the plate
// again from the choosers as they stand: the cells, their colours and the
// lead and door summaries follow; the moment's summaries and the pattern
// menus stay, and the void marks are cleared. A box's pop-up menu offers the
// stem and door interaction texts ("十干克应", "八门克应") and the palace
// notes ("九宫数理"); a reference file that cannot be read ends the command in
// the error box.
class QimenPanel : public QWidget {
  Q_OBJECT

 public:
  // The lines (code page 936) a pattern menu item sends to the information
  // box for its caption; nothing when no text is stored for the pattern.
  using PatternTextLookup = std::function<std::optional<std::vector<std::string>>(
      std::string_view caption, bool auspicious)>;

  explicit QimenPanel(const PlateLook& look, QWidget* parent = nullptr);

  // Charts the moment of a case (ju text "阳一" or "阳一局", lunar text with
  // the hour pillar before its first "时"): cells with void marks, the
  // summaries, the choosers, the colours and the pattern menus. False (and an
  // empty plate, choosers disabled) when the ju or the hour pillar is none.
  bool ShowMoment(std::string_view ju_text, std::string_view lunar_text);
  // Empties the plate, the summaries and the menus.
  void Clear();
  // Empties every caption inside the nine boxes.
  void ClearPalaceCells();

  // `colours`: the star, door, spirit and 禽 cells in their colours, else all
  // black. `trigrams`: the trigram names behind the boxes.
  void SetOptions(bool colours, bool trigrams);
  // The marked palaces of the moment's chart (马星, the day's void); hidden,
  // the boxes are exactly as without them.
  void SetAnnotationsShown(bool shown);

  void SetPatternTextLookup(PatternTextLookup lookup) { pattern_text_ = std::move(lookup); }
  // The pairing texts for the interaction commands; without one they do nothing.
  void SetPairLookup(qimen::PairLookup lookup) { pair_lookup_ = std::move(lookup); }
  void BindHints(widgets::HintBinder* hints);

  // The chart shown (after any chooser change); nothing while none is.
  const std::optional<qimen::QimenChart>& chart() const { return chart_; }
  // Whether the plate shows a chart: its first box's spirit holds a text.
  bool Charted() const;
  PalaceBox* box(int palace) const { return boxes_[static_cast<size_t>(palace)]; }

  // Read-outs of what is shown: palaces[p - 1] is palace p.
  std::array<print::PalaceCells, 9> Cells() const;
  // [1..9] in code page 936 ([0] empty), as the case text's box takes them.
  std::array<qimen::PalaceTexts, 10> CellTexts() const;
  // The 值符, 值使, 遁 and 旬 lines, top to bottom (the 遁 line empty where
  // the look leaves it out).
  std::array<QString, 4> Summaries() const;
  qimen::ChartSummaries SummaryTexts() const;
  QStringList AuspiciousEntries() const;
  QStringList InauspiciousEntries() const;
  QMenu* AuspiciousMenu() const { return auspicious_menu_; }
  QMenu* InauspiciousMenu() const { return inauspicious_menu_; }

  // The palace commands, as the pop-up menu runs them (the centre has no
  // interactions). They throw what the lookup throws.
  void RunStemInteraction(int palace);
  void RunDoorInteraction(int palace);
  void RunPalaceNotes(int palace);

 signals:
  // Lines (code page 936) to append to the information box.
  void informationText(const std::vector<std::string>& lines);
  // The palace notes window should show with this title; an empty title
  // (the centre) shows it with the title it has.
  void palaceNotesRequested(const QString& title);
  // The user chose in a chooser that does not vary the chart itself.
  void chooserChosen();

 private:
  void BuildSummaries(const PlateLook& look);
  void BuildChoosers(const PlateLook& look);
  void BuildPatternButtons(const PlateLook& look);
  void Arrange(const PlateLook& look, QWidget* plate);
  void ChooserChanged();
  void ShowPlate();
  void ApplyColours();
  void ShowChoosers(const qimen::QimenInputs* inputs);
  void ShowPatternButtons();
  void ShowPalaceMenu(int palace, const QPoint& global_pos);
  void ShowPatternText(const QString& caption, bool auspicious);
  static void FillMenu(QMenu* menu, const QStringList& entries);

  std::array<PalaceBox*, 10> boxes_{};
  widgets::ChartLabel* lead_line_ = nullptr;
  widgets::ChartLabel* door_line_ = nullptr;
  widgets::ChartLabel* dun_line_ = nullptr;
  widgets::ChartLabel* decade_line_ = nullptr;
  widgets::ChartLabel* lead_summary_ = nullptr;
  widgets::ChartLabel* door_summary_ = nullptr;
  QComboBox* ju_ = nullptr;
  QComboBox* decade_ = nullptr;
  QComboBox* target_ = nullptr;
  QComboBox* hour_ = nullptr;
  QPushButton* auspicious_button_ = nullptr;
  QPushButton* inauspicious_button_ = nullptr;
  QMenu* auspicious_menu_ = nullptr;
  QMenu* inauspicious_menu_ = nullptr;

  bool choosers_vary_chart_;
  bool buttons_need_chart_;
  std::optional<QFont> menu_font_;
  bool notes_apart_;
  std::optional<qimen::QimenChart> chart_;
  bool colours_ = true;
  bool trigrams_ = true;
  bool annotations_ = false;
  void ShowMarks();
  PatternTextLookup pattern_text_;
  qimen::PairLookup pair_lookup_;
};

}  // namespace kelvari::qimen::ui

#endif  // KELVARI_QIMEN_UI_QIMEN_PANEL_H_
