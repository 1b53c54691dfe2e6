// The options dialog's page of charting conventions: how the Qi Men ju is
// found, when the day changes at 子时, and true solar time of a place.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "base/ui/qt_text.h"
#include "userdata/ui/options_dialog.h"

using kelvari::ui::FromGbk;
namespace almanac = kelvari::almanac;
namespace userdata = kelvari::userdata;

namespace {

// The order is that of the rows in ju_method_box_: row 1 stands for kIntercalation. Loading
// searches this table for the row and saving indexes it by the row, so a new method needs its
// entry and its caption at the same position.
constexpr almanac::JuMethod kMethods[] = {
    almanac::JuMethod::kSplitFill, almanac::JuMethod::kIntercalation, almanac::JuMethod::kMaoShan};

// The place list's last row: a longitude typed by hand.
int TypedRow() { return static_cast<int>(almanac::SolarPlaces().size()); }

}  // namespace

// Creates the controls and their connections but sets no stored values. LoadConventions and
// LoadAnnotationSettings fill them in, so both must run after this.
QWidget* OptionsDialog::BuildConventionsGroup(QWidget* parent) {
  auto* content = new QGroupBox(QStringLiteral(" 排盘规则 "), parent);
  content->setObjectName(QStringLiteral("ConventionsGroup"));

  ju_method_box_ = new QComboBox(content);
  ju_method_box_->setObjectName(QStringLiteral("JuMethodBox"));
  ju_method_box_->addItem(QStringLiteral("拆补法 (交节起元)"));
  ju_method_box_->addItem(QStringLiteral("置闰法 (符头定元, 芒种大雪置闰)"));
  ju_method_box_->addItem(QStringLiteral("茅山法 (交节时刻起, 每元五天)"));

  day_change_box_ = new QComboBox(content);
  day_change_box_->setObjectName(QStringLiteral("DayChangeBox"));
  // Row 1 means the day changes at 23:00; loading and saving both test for that row number.
  day_change_box_->addItem(QStringLiteral("0点换日 (23点后的子时仍算当日)"));
  day_change_box_->addItem(QStringLiteral("23点换日 (早子时算次日)"));

  solar_time_box_ = new QCheckBox(QStringLiteral("按真太阳时排盘"), content);
  solar_time_box_->setObjectName(QStringLiteral("SolarTimeBox"));
  place_box_ = new QComboBox(content);
  place_box_->setObjectName(QStringLiteral("PlaceBox"));
  place_box_->setMaxVisibleItems(16);
  for (const almanac::SolarPlace& p : almanac::SolarPlaces()) {
    place_box_->addItem(
        QStringLiteral("%1  %2°E").arg(FromGbk(p.name)).arg(p.longitude, 0, 'f', 1));
  }
  // Added after the places, this row gets the index places.size(), which is what TypedRow()
  // returns.
  place_box_->addItem(QStringLiteral("自定经度"));
  longitude_box_ = new QDoubleSpinBox(content);
  longitude_box_->setObjectName(QStringLiteral("LongitudeBox"));
  // The spin box pulls a value outside the range to the nearest end and rounds to one decimal, so
  // what is read back can differ from what was set.
  longitude_box_->setRange(73.0, 135.0);
  longitude_box_->setDecimals(1);
  longitude_box_->setSingleStep(0.1);
  longitude_box_->setSuffix(QStringLiteral(" °E"));

  // The annotations' schools: where the sheet of rules leaves a choice.
  tomb_school_box_ = new QComboBox(content);
  tomb_school_box_->setObjectName(QStringLiteral("TombSchoolBox"));
  tomb_school_box_->addItem(QStringLiteral("水土同宫 (土墓辰, 绝巳)"));
  tomb_school_box_->addItem(QStringLiteral("火土同宫 (土墓戌, 绝亥)"));
  guiren_box_ = new QComboBox(content);
  guiren_box_->setObjectName(QStringLiteral("GuirenBox"));
  guiren_box_->addItem(QStringLiteral("甲戊兼牛羊 (庚辛逢马虎)"));
  guiren_box_->addItem(QStringLiteral("甲戊庚牛羊 (六辛逢马虎)"));
  yangren_box_ = new QComboBox(content);
  yangren_box_->setObjectName(QStringLiteral("YangrenBox"));
  // These rows are tied to the YinBlade values: loading uses the enum's number as the row, and
  // saving reads row 1 as kBeforeLu and row 2 as kNone.
  yangren_box_->addItem(QStringLiteral("阴干禄后一位 (乙辰 丁己未 辛戌 癸丑)"));
  yangren_box_->addItem(QStringLiteral("阴干禄前一位 (乙寅 丁己巳 辛申 癸亥)"));
  yangren_box_->addItem(QStringLiteral("阴干无羊刃"));
  fanyin_box_ = new QComboBox(content);
  fanyin_box_->setObjectName(QStringLiteral("FanyinBox"));
  fanyin_box_->addItem(QStringLiteral("按后天卦对 (乾巽 坤艮 坎离 兑震)"));
  fanyin_box_->addItem(QStringLiteral("按三爻地支全冲/全同"));
  void_qualifier_box_ = new QCheckBox(QStringLiteral("旬空注明临建不空/冲空/动空/静空"), content);
  void_qualifier_box_->setObjectName(QStringLiteral("VoidQualifierBox"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("奇门起局:"), ju_method_box_);
  form->addRow(QStringLiteral("子时换日:"), day_change_box_);
  form->addRow(solar_time_box_);
  form->addRow(QStringLiteral("地点:"), place_box_);
  form->addRow(QStringLiteral("东经:"), longitude_box_);
  form->addRow(QStringLiteral("土之墓绝:"), tomb_school_box_);
  form->addRow(QStringLiteral("天乙贵人:"), guiren_box_);
  form->addRow(QStringLiteral("羊刃:"), yangren_box_);
  form->addRow(QStringLiteral("卦反伏吟:"), fanyin_box_);
  form->addRow(void_qualifier_box_);

  content->setToolTip(
      QStringLiteral("真太阳时: 北京时间按所在经度与东经120度之差(每度4分钟)及时差修正,\n"
                     "时辰与四柱都按修正后的时间; 卦例仍记钟表时间。\n"
                     "非默认的规则记在卦例内容的第一行, 输出卦例时写在表头。"));
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(form);

  connect(solar_time_box_, &QCheckBox::toggled, this, [this](bool on) {
    place_box_->setEnabled(on);
    longitude_box_->setEnabled(on);
  });
  // activated fires when the user picks a row, not on setCurrentIndex, so moving the row from code
  // does not overwrite the longitude.
  connect(place_box_, &QComboBox::activated, this, &OptionsDialog::PlaceChosen);
  // valueChanged also fires on setValue from code, which is why the callers of setValue block the
  // signals of this box.
  connect(longitude_box_, &QDoubleSpinBox::valueChanged, this, &OptionsDialog::LongitudeEdited);

  return content;
}

void OptionsDialog::LoadConventions() {
  conventions_ = userdata::ReadChartingConventions(userdata::PrivateProfile());
  for (int i = 0; i < static_cast<int>(std::size(kMethods)); ++i) {
    if (kMethods[i] == conventions_.ju_method) ju_method_box_->setCurrentIndex(i);
  }
  day_change_box_->setCurrentIndex(conventions_.day_changes_at_23 ? 1 : 0);
  solar_time_box_->setChecked(conventions_.longitude.has_value());
  // toggled fires only when the check state changes. With no stored longitude the new check box
  // stays unchecked and silent, so both controls are disabled here directly.
  place_box_->setEnabled(conventions_.longitude.has_value());
  longitude_box_->setEnabled(conventions_.longitude.has_value());
  // Keeps setValue from running LongitudeEdited, which would compare the new value with a place
  // row that has not been set yet.
  const QSignalBlocker block(longitude_box_);
  longitude_box_->setValue(conventions_.longitude.value_or(116.4));
  int row = TypedRow();
  const auto& places = almanac::SolarPlaces();
  for (size_t i = 0; i < places.size(); ++i) {
    // A place is found by its stored name. With neither name nor longitude stored, the place at
    // 116.4 is taken, in step with the default above. A longitude without a name, as saved for a
    // typed one, leaves the typed row selected.
    if (places[i].name == conventions_.place_name ||
        (conventions_.place_name.empty() && !conventions_.longitude &&
         places[i].longitude == 116.4)) {
      row = static_cast<int>(i);
    }
  }
  place_box_->setCurrentIndex(row);
}

void OptionsDialog::PlaceChosen(int index) {
  const auto& places = almanac::SolarPlaces();
  // The typed row has the index places.size(), so choosing it stops here and keeps the current
  // longitude.
  if (index < 0 || index >= static_cast<int>(places.size())) return;
  // The box rounds to one decimal. For a place listed with more decimals, LongitudeEdited would
  // see a difference and switch the row just chosen to the typed one.
  const QSignalBlocker block(longitude_box_);
  longitude_box_->setValue(places[static_cast<size_t>(index)].longitude);
}

void OptionsDialog::LongitudeEdited(double longitude) {
  // A longitude typed by hand is no longer the chosen city's.
  const auto& places = almanac::SolarPlaces();
  const int row = place_box_->currentIndex();
  // The tolerance absorbs floating-point noise and is far below the step of 0.1: going from 116.4
  // to 116.5 moves the row, setting 116.4 again does not.
  if (row >= 0 && row < TypedRow() &&
      std::fabs(places[static_cast<size_t>(row)].longitude - longitude) > 1e-6) {
    place_box_->setCurrentIndex(TypedRow());
  }
}

almanac::ChartingConventions OptionsDialog::ConventionsFromControls() const {
  almanac::ChartingConventions c;
  const int method = ju_method_box_->currentIndex();
  // With no row selected the index is -1 and the default method stays.
  if (method >= 0 && method < static_cast<int>(std::size(kMethods))) c.ju_method = kMethods[method];
  c.day_changes_at_23 = day_change_box_->currentIndex() == 1;
  if (solar_time_box_->isChecked()) {
    // Brings the value to the double nearest its one-decimal form: 116.4 gives 1164, then 116.4.
    // An unchecked box leaves longitude empty, which is how "off" is stored.
    c.longitude = std::round(longitude_box_->value() * 10.0) / 10.0;
    const int row = place_box_->currentIndex();
    // The typed row leaves place_name empty; together with the longitude this makes
    // LoadConventions select the typed row again.
    if (row >= 0 && row < TypedRow())
      c.place_name = almanac::SolarPlaces()[static_cast<size_t>(row)].name;
  }
  return c;
}

void OptionsDialog::LoadAnnotationSettings() {
  annotation_settings_ = userdata::ReadAnnotationSettings(userdata::PrivateProfile());
  const auto& a = annotation_settings_;
  // The comparison yields 0 or 1, which is used directly as the row; the boxes for guiren and
  // trigram_echo work the same way.
  tomb_school_box_->setCurrentIndex(a.tomb_school == kelvari::sixline::TombSchool::kFireEarth);
  guiren_box_->setCurrentIndex(a.guiren == kelvari::sixline::GuirenVerse::kJiaWuGeng);
  yangren_box_->setCurrentIndex(static_cast<int>(a.yin_blade));
  fanyin_box_->setCurrentIndex(a.trigram_echo == kelvari::sixline::TrigramEchoReading::kBranches);
  void_qualifier_box_->setChecked(a.void_qualifier);
}

kelvari::sixline::AnnotationSettings OptionsDialog::AnnotationSettingsFromControls() const {
  namespace sixline = kelvari::sixline;
  // Starts from the defaults of the struct. Row 0 of a box assigns nothing, so its caption has to
  // describe the default value.
  sixline::AnnotationSettings a;
  if (tomb_school_box_->currentIndex() == 1) a.tomb_school = sixline::TombSchool::kFireEarth;
  if (guiren_box_->currentIndex() == 1) a.guiren = sixline::GuirenVerse::kJiaWuGeng;
  if (yangren_box_->currentIndex() == 1) a.yin_blade = sixline::YinBlade::kBeforeLu;
  if (yangren_box_->currentIndex() == 2) a.yin_blade = sixline::YinBlade::kNone;
  if (fanyin_box_->currentIndex() == 1) a.trigram_echo = sixline::TrigramEchoReading::kBranches;
  a.void_qualifier = void_qualifier_box_->isChecked();
  return a;
}
