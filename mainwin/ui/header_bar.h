#ifndef KELVARI_MAINWIN_UI_HEADER_BAR_H_
#define KELVARI_MAINWIN_UI_HEADER_BAR_H_

#include <QLabel>
#include <QString>
#include <QWidget>

#include "mainwin/ui/chart_view.h"
#include "print/ui/report_data.h"

class QToolButton;

namespace kelvari::mainwin {

// A label that shows as much of its text as fits, ending in an ellipsis,
// while text() keeps the whole value; a value cut so has itself as its hint.
class ValueLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ValueLabel(const QString& object_name, QWidget* parent = nullptr);
  void SetValue(const QString& text);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateHint();
};

// The bar above the viewer with the header fields of the shown case, caption
// beside value:
//
//   公历:    GongLiLbl     阴历:   YinLiLbl     起卦方式: QiGuaLbl
//   求占人:  QiuZhanLbl    解卦人: JieGuaLbl    类别:     LeiBieLbl
//   主题:    ZhuTiLbl                                       SBtn1 SBtn2
//
// (object names of the values; each caption is the value's name with "Cap"
// in place of "Lbl"). Values show their record field up to the first zero
// byte. SBtn1 steps to the next case and SBtn2 to the previous one; the main
// window connects nextClicked() and previousClicked().
class HeaderBar : public QWidget {
  Q_OBJECT

 public:
  explicit HeaderBar(QWidget* parent = nullptr);

  // Fills the values from the record's fields; the casting method (caption
  // and value) shows only when `with_casting_method` (six-line cases).
  void ShowHeader(const CaseHeaderView& header, bool with_casting_method);
  // Empties every value.
  void Clear();

  // The values as shown.
  print::CaseHeader Header() const;
  QString CastingMethod() const;

  QToolButton* nextButton() const { return next_; }
  QToolButton* previousButton() const { return previous_; }

 signals:
  void nextClicked();
  void previousClicked();

 private:
  ValueLabel* gregorian_;
  ValueLabel* lunar_;
  ValueLabel* asker_;
  ValueLabel* interpreter_;
  ValueLabel* category_;
  ValueLabel* subject_;
  ValueLabel* method_;
  QLabel* method_caption_;
  QToolButton* next_;
  QToolButton* previous_;
};

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_UI_HEADER_BAR_H_
