#ifndef KELVARI_USERDATA_UI_OPTIONS_DIALOG_H_
#define KELVARI_USERDATA_UI_OPTIONS_DIALOG_H_

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "refdata/option_items.h"
#include "userdata/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The options dialog "选项", modal, created for each use. The page list
// `BLBox` on the left chooses a page of the notebook `Nb`:
//
//   "个人信息"  the user's name, organisation and mail address
//   "系统设置"  the six-line style `rg`, the category list `LB` with "增加"
//               and "删除", the Qi Men colour box `CBox`, the trigram name
//               box `cbox4` and "设置运行密码"
//   "干门克应"  a pairing `CBox1` + `CBox2` and its text `M1` (QiMen.DAT)
//   "天干地支", "天星八门", "吉格凶格", "六神六亲"
//               one shared page: an item `CBox3` and its text `M2`
//               (GanZhi.DAT, GanZhi.DAT, GEDIM.DAT, QinShen.DAT)
//   "菜单设置"  the user's note menus `MLB` with "增加" and "删除"
// The system page also holds the group " 排盘规则 ": the charting
// conventions (the ju method, the day change at 子时, true solar time).
//
// The settings (private profile, section "TESSLY") and the categories
// (LeiBie.DAT) are written by "确定" only. A reference text is written at once
// by its page's "存盘", the startup password by its button's procedure, and a
// note menu at once by its "增加" or "删除": those survive "放弃".
//
// After exec() returned Accepted, displaySettings() holds the options just
// written, which the caller makes the program's current ones.
class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `program_dir` holds the data files; the settings live in ConfigDir().
  // Throws kelvari::IoError when a file that exists cannot be read.
  explicit OptionsDialog(const std::filesystem::path& program_dir, QWidget* parent = nullptr);
  ~OptionsDialog() override;

  // The display options as confirmed (before a Confirm: as read at opening).
  const kelvari::userdata::DisplaySettings& displaySettings() const { return display_; }
  const kelvari::userdata::PersonalDetails& personalDetails() const { return details_; }
  const kelvari::almanac::ChartingConventions& chartingConventions() const { return conventions_; }
  const kelvari::sixline::AnnotationSettings& annotationSettings() const {
    return annotation_settings_;
  }

  // The pages of `BLBox`, in list order.
  enum Item {
    kPersonal,
    kSystem,
    kPairs,
    kStemsBranches,
    kStarsDoors,
    kPatterns,
    kSpirits,
    kMenus
  };

  // What "确定" does: writes the settings and the categories and accepts;
  // false (the dialog stays open) when a personal field holds a character
  // that the code page cannot store.
  bool Confirm();

 private:
  QWidget* BuildPersonalPage();
  QWidget* BuildSystemPage();
  QWidget* BuildPairPage();
  QWidget* BuildTextPage();
  QWidget* BuildMenuPage();
  QWidget* Page(QWidget* content, QLabel** heading_out = nullptr);
  void LoadSettings();
  void ShowItem(int row);

  // Categories (setup_lists.cpp).
  void LoadCategories();
  void AddCategory();
  void DeleteCategory();
  // Note menus (setup_lists.cpp).
  void LoadNoteMenus();
  void AddNoteMenu();
  void DeleteNoteMenu();

  // Reference texts (setup_texts.cpp).
  void LoadPairText();
  void SavePairText();
  void LoadItemText();
  void SaveItemText();
  void UpdateCount(QPlainTextEdit* memo, QLabel* count, size_t limit);
  std::optional<std::vector<std::string>> EditorLines(QPlainTextEdit* memo, size_t limit);

  // The charting conventions (setup_conventions.cpp).
  QWidget* BuildConventionsGroup(QWidget* parent);
  void LoadConventions();
  kelvari::almanac::ChartingConventions ConventionsFromControls() const;
  void PlaceChosen(int index);
  void LongitudeEdited(double longitude);
  // The schools' choices for the chart annotations, in the same group.
  void LoadAnnotationSettings();
  kelvari::sixline::AnnotationSettings AnnotationSettingsFromControls() const;

  // The startup password procedure (setup_password.cpp).
  void SetRunPassword();

  std::filesystem::path program_dir_;
  kelvari::userdata::DisplaySettings display_;
  kelvari::userdata::PersonalDetails details_;
  // The item kind page 4 shows now; nothing before one of its items was chosen.
  std::optional<kelvari::refdata::TextPage> text_page_;
  // The code page 936 names beside the rows of `LB` and `MLB`, as read or
  // added, so that a stored name goes back to its file byte for byte.
  std::vector<std::string> categories_;
  std::vector<std::string> note_names_;

  QListWidget* page_list_;
  QStackedWidget* notebook_;
  QLineEdit* name_edit_;
  QLineEdit* unit_edit_;
  QLineEdit* mail_edit_;
  QRadioButton* gu_shi_button_;
  QRadioButton* xin_shi_button_;
  QListWidget* category_list_;
  QCheckBox* colour_box_;
  QCheckBox* trigram_box_;
  QComboBox* upper_box_;
  QComboBox* lower_box_;
  QPlainTextEdit* pair_memo_;
  QLabel* pair_count_;
  QPushButton* pair_save_;
  QLabel* text_heading_;
  QComboBox* item_box_;
  QPlainTextEdit* item_memo_;
  QLabel* item_count_;
  QPushButton* item_save_;
  QListWidget* menu_list_;
  kelvari::almanac::ChartingConventions conventions_;
  QComboBox* ju_method_box_ = nullptr;
  QComboBox* day_change_box_ = nullptr;
  QCheckBox* solar_time_box_ = nullptr;
  QComboBox* place_box_ = nullptr;
  QDoubleSpinBox* longitude_box_ = nullptr;
  kelvari::sixline::AnnotationSettings annotation_settings_;
  QComboBox* tomb_school_box_ = nullptr;
  QComboBox* guiren_box_ = nullptr;
  QComboBox* yangren_box_ = nullptr;
  QComboBox* fanyin_box_ = nullptr;
  QCheckBox* void_qualifier_box_ = nullptr;
};

#endif  // KELVARI_USERDATA_UI_OPTIONS_DIALOG_H_
