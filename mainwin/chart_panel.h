#ifndef KELVARI_MAINWIN_CHART_PANEL_H_
#define KELVARI_MAINWIN_CHART_PANEL_H_

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mainwin/chart_view.h"
#include "print/report_data.h"
#include "sixline/annotations.h"
#include "sixline/gua_chart.h"
#include "userdata/settings.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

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

namespace kelvari::mainwin {

class HeaderBar;

// The chart panel of the main window: a strip on the left with the kind
// title (two characters, one over the other: "六" "爻" or "奇" "门"), the
// palace button (the palace label of the base hexagram, e.g. 乾宫属金) and
// the style button; beside it one of the traditional six-line panel, the
// modern one or the Qi Men panel, or nothing.
//
// Nothing shown is stored: each Show derives the chart again from the case's
// stored inputs. The six spirits follow the day stem of the case's lunar
// text (the two bytes four before its first "日"); a text without a stem
// there leaves them as the previous case placed them.
//
// The style button's caption names the style a click switches to: a click
// on "古式" shows the traditional panel and makes the caption "新式", a click
// on "新式" shows the modern panel and makes it "古式". SetOptions sets the
// caption from the GuShi option and clicks once.
//
// The panel gives way on a narrow window: the chart beside the strip
// scrolls sideways (`ChartScroll`) when it is wider than the room it has, and
// the panel grows by the scroll bar's height meanwhile, so that no row of the
// chart is hidden. Only the chart that shows counts for its width.
//
// The labels carry the hover hints of the reference files in the program
// directory, looked up afresh from their captions whenever the pointer rests
// on them; the pattern menus and the palace commands send their texts out
// through informationText() for the information box.
class ChartPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ChartPanel(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
  ~ChartPanel() override;

  // The header bar that Show and ClearDisplay fill and empty along with the
  // chart; none (the default) leaves the header to the caller.
  void AttachHeaderBar(HeaderBar* bar) { header_bar_ = bar; }

  // The chart of a six-line case in the current style, with the palace and
  // style buttons; the header with the casting method.
  void ShowSixLineCase(const SixLineCaseView& view);
  // The plate of a Qi Men case; hides the six-line panels and both buttons.
  // The header without the casting method.
  void ShowQimenCase(const QimenCaseView& view);
  // Empties every chart and header text and hides all three panels.
  void ClearDisplay();

  // The kind title for the root of the selection; Qi Men also hides the
  // style button.
  void SetKind(bool qimen);
  // The display options, at start and after the options dialog: empties the
  // captions inside the nine palace boxes, shows or hides the trigram names,
  // sets the colour rule and the style button's caption from `gu_shi` and
  // clicks it once. The caller then shows the selected case again.
  // Also shows or hides the annotations as `options.annotations` says.
  void SetOptions(const userdata::DisplaySettings& options);
  const userdata::DisplaySettings& options() const { return options_; }

  // The annotations of the charts (the marks beside the six-line rows, the
  // summary under them, the marked palaces of the plate): hidden, the panel
  // is exactly as without them. The chart shown follows at once.
  void SetAnnotationsShown(bool shown);
  bool annotationsShown() const { return options_.annotations; }
  // The schools' choices the annotations follow; the chart shown follows.
  void SetAnnotationSettings(const sixline::AnnotationSettings& settings);
  const sixline::AnnotationSettings& annotationSettings() const { return annotation_settings_; }

  // The panel's height (the stored layout value): at least what the chart
  // needs, plus the scroll bar while the chart scrolls.
  void SetPanelHeight(int height);
  // The height set, raised to what the chart needs, without the scroll bar.
  int panelHeight() const;
  // The least height the chart area takes in a squeezed window.
  static constexpr int kSqueezedHeight = 140;
  // The chart's full height: what the layout gives it unless squeezed.
  QSize sizeHint() const override;
  // "六" or "奇" (empty before any SetKind): what other commands read.
  QString kindTitle() const;
  // Which panel shows now.
  bool traditionalShown() const;
  bool modernShown() const;
  bool qimenShown() const;

  // The six-line chart shown; nothing while none is.
  const std::optional<sixline::GuaChart>& sixLineChart() const { return six_chart_; }
  kelvari::qimen::ui::QimenPanel* qimenPanel() const { return qimen_; }
  kelvari::sixline::ui::ModernPanel* modernPanel() const { return modern_; }
  kelvari::sixline::ui::TraditionalPanel* traditionalPanel() const { return traditional_; }

  // The values the printed reports copy, from what is shown (the modern
  // panel's rows whichever style shows). The viewer's lines and font are the
  // caller's to add.
  print::SixLineReportData SixLineReport() const;
  print::QimenReportData QimenReport() const;

 signals:
  // A click on a hexagram name label or heading: the bare name.
  void hexagramNameClicked(const QString& name);
  // A click on the palace button: the case's GuaCode, base name and palace
  // label (the title of the palace notes window).
  void palaceButtonClicked(const QString& gua_code, const QString& name,
                           const QString& palace_label);
  // "九宫数理" on a palace box: the title for the palace notes window, empty
  // for the centre (the window keeps its title).
  void palaceNotesRequested(const QString& title);
  // Lines (code page 936) to append to the information box
  // (InformationBox::AppendLines).
  void informationText(const std::vector<std::string>& lines);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ClickStyleButton();
  void ShowPage(QWidget* page);
  void FitToChart();
  void WireReferenceTexts();
  void ShowAnnotations();

  std::filesystem::path program_dir_;
  HeaderBar* header_bar_ = nullptr;
  widgets::HintBinder* hints_;
  QLabel* kind_top_;
  QLabel* kind_bottom_;
  QPushButton* palace_button_;
  QPushButton* style_button_;
  QScrollArea* scroll_;
  QStackedWidget* stack_;
  QWidget* blank_;
  kelvari::sixline::ui::TraditionalPanel* traditional_;
  kelvari::sixline::ui::ModernPanel* modern_;
  kelvari::qimen::ui::QimenPanel* qimen_;

  userdata::DisplaySettings options_;
  bool traditional_style_ = true;
  int requested_height_ = 0;
  int spirit_start_ = 0;  // 1..6; 0 before any day stem was read
  std::optional<sixline::GuaChart> six_chart_;
  sixline::AnnotationDayResult six_day_;  // the day of the chart shown
  sixline::AnnotationSettings annotation_settings_;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_CHART_PANEL_H_
