// The options dialog on a fresh program directory and configuration
// directory: the settings it writes on Confirm, the categories with their
// rules, the reference-text editors and their saves, the note menus and the
// startup password procedure.
#include "userdata/ui/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/file_util.h"
#include "options_testutil.h"
#include "refdata/keyed_text.h"
#include "refdata/option_items.h"
#include "userdata/categories.h"
#include "userdata/note_menu.h"
#include "userdata/password.h"
#include "userdata/settings.h"

namespace fs = std::filesystem;
namespace refdata = kelvari::refdata;
namespace userdata = kelvari::userdata;
using options_test::Child;
using options_test::FileBytes;
using options_test::Gbk;
using options_test::ModalScript;

// QTest carries data columns in a QVariant, so the enum is declared as a metatype before
// aSavedTextGoesIntoTheRecordOfItsItem can use it as a column type.
Q_DECLARE_METATYPE(refdata::KeyedFile)

namespace {

// Uses the count constructor because a string literal passed as a C string would end at its first
// zero byte, and the expected file contents are full of them.
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// A record of a single-key file as the dialog must write it.
std::string KeyedRecord(const refdata::RecordLayout& layout, const std::string& key,
                        const std::string& text) {
  // The key is padded to the layout's key width and the text follows at once. For 丙 in a 6-byte
  // key field that is 2 GBK bytes, then 4 zeros. A key longer than its field would make the
  // unsigned subtraction wrap to a huge count.
  std::string r = key + Zeros(layout.key_width - key.size()) + text;
  // The rest of the record is zeros, so comparing whole records also proves that no bytes of an
  // earlier, longer text are left behind.
  return r + Zeros(layout.record_size - r.size());
}

}  // namespace

// A QtTest class: the private slots are the tests, and a slot ending in _data supplies the rows
// for the slot of the same name. init and cleanup run around each row, so no test or row sees
// files written by another. Tests drive the dialog through its named widgets and then check the
// bytes on disk or what a newly opened dialog shows.
class OptionsSetupTest : public QObject {
  Q_OBJECT

 private:
  // The temporary directory that holds everything a test writes; cleanup removes it whole.
  fs::path root_;
  // The program directory, where the categories, reference texts and notes are stored.
  fs::path dir_;
  // Holds the profiles TESSLI and WIN.INI. init does not create this directory, so a test that
  // plants a profile by hand has to make it first, and the dialog has to cope without it.
  fs::path config_;
  // Owns the dialog under test. Resetting it and calling Open again stands for closing and
  // reopening the options.
  std::unique_ptr<OptionsDialog> dialog_;

  // A failing QVERIFY returns from this helper, not from the test that called it; the failure is
  // still recorded.
  void Open() {
    // The new dialog is built before the assignment destroys an old one. A test that reopens
    // therefore resets dialog_ first, so that the two never exist side by side.
    dialog_ = std::make_unique<OptionsDialog>(dir_);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // Looks the widget up by type and name in the current dialog. A pointer kept from it is good
  // only while that dialog lives, so fetch it again after a reopening.
  template <typename T>
  T* Control(const char* name) {
    return Child<T>(dialog_.get(), name);
  }
  // click() runs the button's slot at once, and any modal box the slot opens must be answered
  // before the call returns. A ModalScript with its steps therefore has to be in place before the
  // click.
  void Click(const char* name) { Control<QPushButton>(name)->click(); }
  // Changing the current row switches the page, just as a user's choice would. Rows are the
  // OptionsDialog constants, such as kPatterns.
  void ChooseItem(int row) { Control<QListWidget>("BLBox")->setCurrentRow(row); }
  QStringList Rows(const char* list) {
    QStringList rows;
    auto* w = Control<QListWidget>(list);
    for (int i = 0; i < w->count(); ++i) rows << w->item(i)->text();
    return rows;
  }
  // The raw bytes of the private profile, so that line ends and the GBK encoding are checked
  // without help from the profile reader.
  std::string Tessli() { return FileBytes(config_ / "TESSLI"); }

 private slots:
  void init() {
    // mkdtemp overwrites the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kelvari-options-XXXXXX";
    root_ = mkdtemp(tmpl);
    dir_ = root_ / "home";
    config_ = root_ / "config" / "Kelvari";
    fs::create_directories(dir_);
    // Both variables are set before any dialog or profile exists, since PrivateProfile() and
    // SystemProfile() take no path and must end up under root_. XDG_CONFIG_HOME names the parent;
    // the Kelvari directory comes below it.
    qputenv("KELVARI_HOME", QByteArray(dir_.c_str()));
    qputenv("XDG_CONFIG_HOME", QByteArray((root_ / "config").c_str()));
  }
  void cleanup() {
    // The dialog goes first, so that it is not alive while its directories are removed.
    dialog_.reset();
    fs::remove_all(root_);
  }

  // ---- opening and the settings ----

  void openingWithNothingStoredShowsTheDefaults() {
    Open();
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("选项"));
    QCOMPARE(Rows("BLBox"), QStringList({"个人信息", "系统设置", "干门克应", "天干地支", "天星八门",
                                         "吉格凶格", "六神六亲", "菜单设置"}));
    // Row and page number agree here, but not throughout: the four text items share page 3.
    QCOMPARE(Control<QListWidget>("BLBox")->currentRow(), 0);
    QCOMPARE(Control<QStackedWidget>("Nb")->currentIndex(), 0);
    // With no profile, all three display options count as on; the two radio buttons are one option
    // between them.
    QVERIFY(Control<QRadioButton>("rgGuShi")->isChecked());
    QVERIFY(!Control<QRadioButton>("rgXinShi")->isChecked());
    QVERIFY(Control<QCheckBox>("CBox")->isChecked());
    QVERIFY(Control<QCheckBox>("cbox4")->isChecked());
    QVERIFY(Control<QLineEdit>("NameEdt")->text().isEmpty());
    // The ten built-in categories fill rows 0 to 9. User categories therefore start at row 10,
    // which is why other tests look at Rows("LB").mid(10).
    QCOMPARE(Rows("LB"), QStringList({"天气", "年时", "学业", "事业", "婚姻", "子嗣", "病伤",
                                      "行人", "股市", "财运"}));
    QCOMPARE(Control<QListWidget>("MLB")->count(), 0);
    // Opening writes nothing.
    QVERIFY(!fs::exists(config_ / "TESSLI"));
    QVERIFY(!fs::exists(dir_ / "LeiBie.DAT"));
  }

  // Each row is one set of options to confirm. "no trigrams", for example, must give GuShi=1,
  // QiMenJX=1 and LUOGONG=0 in the file.
  void confirmWritesTheOptionsAsOneAndZero_data() {
    QTest::addColumn<bool>("gu_shi");
    QTest::addColumn<bool>("qimen_jx");
    QTest::addColumn<bool>("luo_gong");
    QTest::newRow("all on") << true << true << true;
    QTest::newRow("modern, plain") << false << false << true;
    QTest::newRow("no trigrams") << true << true << false;
    QTest::newRow("all off") << false << false << false;
  }
  void confirmWritesTheOptionsAsOneAndZero() {
    QFETCH(bool, gu_shi);
    QFETCH(bool, qimen_jx);
    QFETCH(bool, luo_gong);
    Open();
    Control<QLineEdit>("NameEdt")->setText(QStringLiteral("张三"));
    Control<QLineEdit>("DWEdit")->setText(QStringLiteral("易学会"));
    Control<QLineEdit>("MailEdit")->setText(QStringLiteral("zs@example.org"));
    // The wanted radio button is switched on, not the other one off: in an exclusive group,
    // unchecking the checked button has no effect.
    Control<QRadioButton>(gu_shi ? "rgGuShi" : "rgXinShi")->setChecked(true);
    Control<QCheckBox>("CBox")->setChecked(qimen_jx);
    Control<QCheckBox>("cbox4")->setChecked(luo_gong);
    Click("OKBtn");
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    // The initialiser relies on the member order of DisplaySettings: verse style, pattern reading,
    // trigrams, matching the three data columns.
    const userdata::DisplaySettings want{gu_shi, qimen_jx, luo_gong};
    QVERIFY(dialog_->displaySettings() == want);

    const std::string file = Tessli();
    // The line end is part of the search, so a value with something after it, such as GuShi=10,
    // does not pass for GuShi=1.
    auto has = [&file](const std::string& line) {
      return file.find(line + "\r\n") != std::string::npos;
    };
    QVERIFY(has("[TESSLY]"));
    QVERIFY(has(std::string("GuShi=") + (gu_shi ? "1" : "0")));
    QVERIFY(has(std::string("QiMenJX=") + (qimen_jx ? "1" : "0")));
    QVERIFY(has(std::string("LUOGONG=") + (luo_gong ? "1" : "0")));
    // Names are stored as GBK bytes, not UTF-8, so the expected line is converted before the
    // comparison.
    QVERIFY(has("FromName=" + Gbk(QStringLiteral("张三"))));
    QVERIFY(has("DanWei=" + Gbk(QStringLiteral("易学会"))));
    QVERIFY(has("EMailName=zs@example.org"));

    // What the main window reads at start, and what the next opening shows.
    QVERIFY(userdata::ReadDisplaySettings(userdata::PrivateProfile()) == want);
    // A new dialog has nothing but the file to go by, so the checks below cover the reading side
    // of the same keys.
    dialog_.reset();
    Open();
    QCOMPARE(Control<QRadioButton>("rgGuShi")->isChecked(), gu_shi);
    QCOMPARE(Control<QRadioButton>("rgXinShi")->isChecked(), !gu_shi);
    QCOMPARE(Control<QCheckBox>("CBox")->isChecked(), qimen_jx);
    QCOMPARE(Control<QCheckBox>("cbox4")->isChecked(), luo_gong);
    QCOMPARE(Control<QLineEdit>("NameEdt")->text(), QStringLiteral("张三"));
    QCOMPARE(Control<QLineEdit>("DWEdit")->text(), QStringLiteral("易学会"));
    QCOMPARE(Control<QLineEdit>("MailEdit")->text(), QStringLiteral("zs@example.org"));
  }

  void confirmKeepsTheOtherKeysOfTheProfile() {
    fs::create_directories(config_);
    // Plants a key in a foreign section and one in the dialog's own section that it has no control
    // for. Confirm must change GuShi in place and carry both of the others over; rewriting the
    // file from the controls alone would lose them.
    kelvari::ReplaceFileAtomically(
        config_ / "TESSLI",
        "[TForm1]\r\nTV_WIDTH=200\r\n[TESSLY]\r\nHomePage=https://x.example/\r\nGuShi=1\r\n");
    Open();
    Control<QRadioButton>("rgXinShi")->setChecked(true);
    Click("OKBtn");
    const userdata::IniProfile tessli = userdata::PrivateProfile();
    QCOMPARE(tessli.ReadInteger("TForm1", "TV_WIDTH", 0), 200);
    QCOMPARE(tessli.ReadString("TESSLY", "HomePage", ""), std::string("https://x.example/"));
    QCOMPARE(tessli.ReadString("TESSLY", "GuShi", ""), std::string("0"));
  }

  void cancelWritesNeitherSettingsNorCategories() {
    Open();
    Control<QRadioButton>("rgXinShi")->setChecked(true);
    Control<QLineEdit>("NameEdt")->setText(QStringLiteral("李四"));
    ModalScript script;
    // Steps are used up in order, one for each modal box that opens.
    script.Then(ModalScript::Answer(QStringLiteral("出行")));
    Click("AddCategoryBtn");
    // The list grows at once, from 10 to 11, while the file waits for Confirm. That is what lets
    // Cancel drop the addition.
    QCOMPARE(Control<QListWidget>("LB")->count(), 11);
    Click("CancelBtn");
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    QVERIFY(!fs::exists(config_ / "TESSLI"));
    QVERIFY(!fs::exists(dir_ / "LeiBie.DAT"));
  }

  void aPersonalFieldThatCannotBeStoredKeepsTheDialogOpen() {
    Open();
    // The emoji has no GBK form, so this text cannot be converted for the profile.
    Control<QLineEdit>("DWEdit")->setText(QStringLiteral("易学会\U0001F600"));
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    // Confirm is called directly, not through OKBtn, to see its return value: false means that the
    // dialog stays open.
    QVERIFY(!dialog_->Confirm());
    QCOMPARE(script.seen().size(), 1);
    // The message has to name the field at fault, here the one edited in DWEdit.
    QVERIFY(script.seen()[0].text.contains(QStringLiteral("单位")));
    QVERIFY(dialog_->isVisible());
    // One bad field holds back the whole profile; nothing is written in part.
    QVERIFY(!fs::exists(config_ / "TESSLI"));
    // Once mended, the field is stored (a refused text leaves no trace in
    // the conversion of later ones).
    Control<QLineEdit>("DWEdit")->setText(QStringLiteral("易学会"));
    QVERIFY(dialog_->Confirm());
    // The count is still 1, so the second Confirm opened no box.
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(userdata::ReadPersonalDetails(userdata::PrivateProfile()).dan_wei,
             Gbk(QStringLiteral("易学会")));
  }

  // ---- categories ----

  void addedCategoriesAreStoredWithTheirPositions() {
    Open();
    // Six answers for six clicks. Only the first two add a row; the duplicate, the built-in name,
    // the blank answer and the cancel are dropped without a box of their own, which would have
    // needed a step too.
    ModalScript script;
    script.Then(ModalScript::Answer(QStringLiteral("求财")))
        .Then(ModalScript::Answer(QStringLiteral("  出行 ")))  // blanks around go
        .Then(ModalScript::Answer(QStringLiteral("求财")))     // already listed
        .Then(ModalScript::Answer(QStringLiteral("天气")))     // built in
        .Then(ModalScript::Answer(QStringLiteral("   ")))      // blank
        .Then(ModalScript::Cancel());
    for (int i = 0; i < 6; ++i) Click("AddCategoryBtn");
    QVERIFY(script.done());
    QCOMPARE(script.seen()[0].title, QStringLiteral("输入框"));
    QCOMPARE(script.seen()[0].text, QStringLiteral("类别名"));
    QCOMPARE(Rows("LB").mid(10), QStringList({"求财", "出行"}));
    Click("OKBtn");
    // A record is one position byte and a 24-byte name field. 求财 sits in row 10, so it is 0x0a, 4
    // GBK bytes and 20 zeros, 25 bytes in all; 出行 follows with 0x0b.
    const std::string want = std::string(1, '\x0a') + Gbk(QStringLiteral("求财")) + Zeros(20) +
                             std::string(1, '\x0b') + Gbk(QStringLiteral("出行")) + Zeros(20);
    QCOMPARE(FileBytes(dir_ / "LeiBie.DAT"), want);
  }

  void aStoredCategoryTypedAgainIsAddedOnce() {
    // The stored 天气 is also a built-in name. It must not be listed a second time, so only 求财
    // appears after the ten built-in rows.
    userdata::WriteCategories(dir_, {Gbk(QStringLiteral("天气")), Gbk(QStringLiteral("求财"))});
    Open();
    QCOMPARE(Rows("LB").mid(10), QStringList({"求财"}));
    ModalScript script;
    script.Then(ModalScript::Answer(QStringLiteral("求财")));
    Click("AddCategoryBtn");
    QCOMPARE(Control<QListWidget>("LB")->count(), 11);
  }

  // The limit is in GBK bytes, not characters. In the second row A and eleven characters make 1 +
  // 22 = 23 bytes; the next one would need bytes 24 and 25, so it goes entirely and one byte of
  // the field stays zero.
  void aLongCategoryIsCutToTwentyFourBytes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("30 ascii bytes") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234")
                                    << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
    // 1 + 15 x 2 bytes: the twelfth character would straddle byte 24.
    QTest::newRow("character at the cut") << QStringLiteral("A甲乙丙丁戊己庚辛壬癸子丑寅卯辰")
                                          << QStringLiteral("A甲乙丙丁戊己庚辛壬癸子");
  }
  void aLongCategoryIsCutToTwentyFourBytes() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Open();
    ModalScript script;
    // The second answer differs only beyond the cut. It is recognised as a duplicate only if the
    // name is cut before it is compared with the list.
    script.Then(ModalScript::Answer(typed))
        .Then(ModalScript::Answer(typed + QStringLiteral("又一")));
    Click("AddCategoryBtn");
    Click("AddCategoryBtn");  // the same first 24 bytes: the same category
    QCOMPARE(Rows("LB").mid(10), QStringList({stored}));
    Click("OKBtn");
    // Reading back gives the name without its zero padding, and the file holds a single record.
    QCOMPARE(userdata::ReadUserCategories(dir_), std::vector<std::string>{Gbk(stored)});
    QCOMPARE(FileBytes(dir_ / "LeiBie.DAT").size(), userdata::kCategoryRecordSize);
  }

  void aBuiltInCategoryCannotBeDeleted() {
    Open();
    // Row 4 is one of the built-in rows 0 to 9. The refusal shows a message and leaves the list at
    // ten.
    Control<QListWidget>("LB")->setCurrentRow(4);
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("DeleteCategoryBtn");
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(script.seen()[0].title, QStringLiteral("信息框"));
    QCOMPARE(script.seen()[0].text, QStringLiteral("这是系统内定的类别,不能删除"));
    QCOMPARE(Control<QListWidget>("LB")->count(), 10);
  }

  void deletingEveryUserCategoryLeavesAnEmptyFile() {
    userdata::WriteCategories(dir_, {Gbk(QStringLiteral("求财")), Gbk(QStringLiteral("出行"))});
    Open();
    auto* lb = Control<QListWidget>("LB");
    QCOMPARE(lb->count(), 12);
    ModalScript script;  // no box may open
    // Row 10 is the first user category. Deleting it moves 出行 up from row 11 to row 10 and selects
    // it, so the second click deletes that one without a new choice.
    lb->setCurrentRow(10);
    Click("DeleteCategoryBtn");
    QCOMPARE(lb->currentRow(), 10);  // the next one is chosen
    Click("DeleteCategoryBtn");
    QCOMPARE(lb->count(), 10);
    QVERIFY(script.seen().isEmpty());
    Click("OKBtn");
    // With no user category left, the file is kept at zero bytes, and the next opening must take
    // that as an empty list.
    QVERIFY(fs::exists(dir_ / "LeiBie.DAT"));
    QCOMPARE(fs::file_size(dir_ / "LeiBie.DAT"), uintmax_t{0});
    dialog_.reset();
    Open();
    QCOMPARE(Control<QListWidget>("LB")->count(), 10);
  }

  // ---- reference texts ----

  void eachTextItemFillsTheSharedPageAfresh_data() {
    // Both columns are plain int: the enum values are cast on the way in, and kind is cast back to
    // TextPage where it is used.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::newRow("天干地支") << int(OptionsDialog::kStemsBranches)
                              << int(refdata::TextPage::kStemsBranches);
    QTest::newRow("天星八门") << int(OptionsDialog::kStarsDoors)
                              << int(refdata::TextPage::kStarsDoorsSpirits);
    QTest::newRow("吉格凶格") << int(OptionsDialog::kPatterns) << int(refdata::TextPage::kPatterns);
    QTest::newRow("六神六亲") << int(OptionsDialog::kSpirits)
                              << int(refdata::TextPage::kSpiritsRelatives);
  }
  void eachTextItemFillsTheSharedPageAfresh() {
    QFETCH(int, row);
    QFETCH(int, kind);
    Open();
    // Start on another text item with a chosen entry and unsaved text.
    ChooseItem(row == OptionsDialog::kPatterns ? OptionsDialog::kSpirits
                                               : OptionsDialog::kPatterns);
    auto* box = Control<QComboBox>("CBox3");
    auto* memo = Control<QPlainTextEdit>("M2");
    box->setCurrentIndex(2);
    // No ModalScript is set up here, so the switch has to discard this text without asking.
    memo->setPlainText(QStringLiteral("没有存盘"));

    ChooseItem(row);
    QCOMPARE(Control<QStackedWidget>("Nb")->currentIndex(), 3);
    // The expected entries are GBK strings from the reference data, so the combo texts are
    // converted to GBK before the comparison.
    const std::vector<std::string> items = refdata::PageItems(static_cast<refdata::TextPage>(kind));
    QCOMPARE(box->count(), int(items.size()));
    for (int i = 0; i < box->count(); ++i) QCOMPARE(Gbk(box->itemText(i)), items[size_t(i)]);
    // No entry is preselected, so the editor starts empty whatever the files hold.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(!box->isEditable());
  }

  void aSavedTextGoesIntoTheRecordOfItsItem_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("item");
    // Page and file are not one to one: stems and stars sit on different pages but are both stored
    // in the kGanZhi file.
    QTest::addColumn<refdata::KeyedFile>("file");
    QTest::newRow("stem") << int(OptionsDialog::kStemsBranches) << QStringLiteral("丙")
                          << refdata::KeyedFile::kGanZhi;
    QTest::newRow("star") << int(OptionsDialog::kStarsDoors) << QStringLiteral("天心星")
                          << refdata::KeyedFile::kGanZhi;
    QTest::newRow("pattern") << int(OptionsDialog::kPatterns) << QStringLiteral("贵人升于乙卯正殿")
                             << refdata::KeyedFile::kGeDim;
    QTest::newRow("relative") << int(OptionsDialog::kSpirits) << QStringLiteral("父母")
                              << refdata::KeyedFile::kQinShen;
  }
  void aSavedTextGoesIntoTheRecordOfItsItem() {
    QFETCH(int, row);
    QFETCH(QString, item);
    QFETCH(refdata::KeyedFile, file);
    Open();
    ChooseItem(row);
    auto* box = Control<QComboBox>("CBox3");
    auto* memo = Control<QPlainTextEdit>("M2");
    box->setCurrentIndex(box->findText(item));
    QVERIFY(memo->toPlainText().isEmpty());  // no file yet
    // Covers the rules for storing a text: lines that are empty or hold only blanks are dropped,
    // leading blanks of other lines stay, and each kept line ends in CR LF. These four lines
    // become two.
    memo->setPlainText(QStringLiteral("甲木\n\n   \n  参天"));
    Click("SaveBtn2");

    const refdata::RecordLayout& layout = refdata::LayoutOf(file);
    const std::string want =
        KeyedRecord(layout, Gbk(item), Gbk(QStringLiteral("甲木\r\n  参天\r\n")));
    // The whole file is compared, so it must hold exactly this one record, in the file that
    // belongs to the page.
    QCOMPARE(FileBytes(dir_ / refdata::FileName(file)), want);

    // Saving again overwrites the same record; the file does not grow.
    memo->setPlainText(QStringLiteral("改过"));
    Click("SaveBtn2");
    QCOMPARE(FileBytes(dir_ / refdata::FileName(file)),
             KeyedRecord(layout, Gbk(item), Gbk(QStringLiteral("改过\r\n"))));

    // Choosing the item again loads what was saved.
    box->setCurrentIndex(box->findText(item) == 0 ? 1 : 0);
    QVERIFY(memo->toPlainText().isEmpty());
    box->setCurrentIndex(box->findText(item));
    QCOMPARE(memo->toPlainText(), QStringLiteral("改过"));
  }

  void aTextLoadsFromTheFirstMatchingRecord() {
    // Records are found by their key in file order; a stored text without
    // its last line end loses that fragment in the editor.
    kelvari::ReplaceFileAtomically(
        dir_ / "GanZhi.DAT", KeyedRecord(refdata::kGanZhiLayout, Gbk(QStringLiteral("丁")),
                                         Gbk(QStringLiteral("丁火\r\n"))) +
                                 KeyedRecord(refdata::kGanZhiLayout, Gbk(QStringLiteral("丙")),
                                             Gbk(QStringLiteral("太阳之火\r\n丙辛合\r\n残片"))));
    Open();
    ChooseItem(OptionsDialog::kStemsBranches);
    auto* box = Control<QComboBox>("CBox3");
    box->setCurrentIndex(box->findText(QStringLiteral("丙")));
    QCOMPARE(Control<QPlainTextEdit>("M2")->toPlainText(), QStringLiteral("太阳之火\n丙辛合"));
    // The counter measures the text as it would be stored: 8 + 2 bytes for the first line and 6 +
    // 2 for the second, with CR LF counted, make 18.
    QCOMPARE(Control<QLabel>("M2Count")->text(), QStringLiteral("18/999 字节"));
    // Saving 丁 again rewrites its record in place, ahead of 丙.
    box->setCurrentIndex(box->findText(QStringLiteral("丁")));
    Control<QPlainTextEdit>("M2")->setPlainText(QStringLiteral("阴火"));
    Click("SaveBtn2");
    // Still two records, so the save replaced the one for 丁 and did not append a third.
    QCOMPARE(FileBytes(dir_ / "GanZhi.DAT").size(), 2 * refdata::kGanZhiLayout.record_size);
    QCOMPARE(refdata::FindKeyedText(dir_, refdata::KeyedFile::kGanZhi, Gbk(QStringLiteral("丁")))
                 .value(),
             Gbk(QStringLiteral("阴火\r\n")));
  }

  // A text over its field is not cut without a word: "存盘" asks first, and
  // only OK stores the text's first bytes.
  void aTextOverItsFieldKeepsItsFirstBytes() {
    Open();
    ChooseItem(OptionsDialog::kStemsBranches);
    Control<QComboBox>("CBox3")->setCurrentIndex(0);
    Control<QPlainTextEdit>("M2")->setPlainText(QString(1200, QLatin1Char('x')));
    // 1200 letters and the CR LF that a save adds make 1202 bytes, against 999 that the field
    // takes.
    QCOMPARE(Control<QLabel>("M2Count")->text(), QStringLiteral("1202/999 字节"));
    {
      // The block ends this script before the next one is set up, so one script at a time answers
      // the boxes.
      ModalScript script;
      script.Then(ModalScript::Press(QMessageBox::Cancel));
      Click("SaveBtn2");
      QCOMPARE(script.seen().size(), 1);
      // The question has to give both sizes, so the user can see how much would be lost.
      QVERIFY(script.seen()[0].text.contains(QStringLiteral("1202")));
      QVERIFY(script.seen()[0].text.contains(QStringLiteral("999")));
      QVERIFY(!fs::exists(dir_ / "GanZhi.DAT"));
    }
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("SaveBtn2");
    QCOMPARE(script.seen().size(), 1);
    const std::string bytes = FileBytes(dir_ / "GanZhi.DAT");
    QCOMPARE(bytes.size(), refdata::kGanZhiLayout.record_size);
    // The key field takes the first 6 bytes. Of the text 999 letters are kept, and the last byte
    // of the 1000-byte field remains zero; the CR LF falls beyond the cut.
    QCOMPARE(bytes.substr(6), std::string(999, 'x') + Zeros(1));
  }

  void aTextThatCannotBeStoredIsRefused() {
    Open();
    ChooseItem(OptionsDialog::kPatterns);
    Control<QComboBox>("CBox3")->setCurrentIndex(0);
    Control<QPlainTextEdit>("M2")->setPlainText(QStringLiteral("吉\U0001F600"));
    // A text that GBK cannot express has no stored size, so the counter shows a notice in place of
    // a number.
    QCOMPARE(Control<QLabel>("M2Count")->text(), QStringLiteral("含无法存盘的字符"));
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("SaveBtn2");
    QCOMPARE(script.seen().size(), 1);
    // The message names the page the text belongs to, and no file is created for it.
    QVERIFY(script.seen()[0].text.contains(QStringLiteral("吉格凶格")));
    QVERIFY(!fs::exists(dir_ / "GEDIM.DAT"));
  }

  void aSaveThatFailsIsReported() {
    Open();
    ChooseItem(OptionsDialog::kStemsBranches);
    Control<QComboBox>("CBox3")->setCurrentIndex(0);
    Control<QPlainTextEdit>("M2")->setPlainText(QStringLiteral("乙木"));
    // A directory under the file's name makes the write fail whatever rights the test runs with.
    // It is made after the item was chosen, so the load at that choice is not affected.
    fs::create_directory(dir_ / "GanZhi.DAT");  // in the way of the file
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("SaveBtn2");
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(script.seen()[0].text, QStringLiteral("文本没有存盘：参考文件无法读写。"));
    // The failed save must leave what was in the way untouched.
    QVERIFY(fs::is_directory(dir_ / "GanZhi.DAT"));
  }

  void aPairTextNeedsBothItems() {
    Open();
    // The pairs page has its own two combos, editor and save button; a record here is keyed by
    // both choices together.
    ChooseItem(OptionsDialog::kPairs);
    auto* upper = Control<QComboBox>("CBox1");
    auto* lower = Control<QComboBox>("CBox2");
    auto* memo = Control<QPlainTextEdit>("M1");
    QCOMPARE(upper->count(), 17);
    QCOMPARE(upper->currentIndex(), -1);
    // Only the upper half is chosen, so there is no complete key. The save must do nothing, and it
    // must open no box, as no script is there to answer one.
    upper->setCurrentIndex(upper->findText(QStringLiteral("乙")));
    memo->setPlainText(QStringLiteral("日奇伏吟"));
    Click("SaveBtn1");
    QVERIFY(!fs::exists(dir_ / "QiMen.DAT"));

    lower->setCurrentIndex(lower->findText(QStringLiteral("开门")));
    QVERIFY(memo->toPlainText().isEmpty());  // a new choice loads afresh
    memo->setPlainText(QStringLiteral("日奇伏吟\n\n利见贵人"));
    Click("SaveBtn1");
    const std::string key1 = Gbk(QStringLiteral("乙")), key2 = Gbk(QStringLiteral("开门"));
    const std::string text = Gbk(QStringLiteral("日奇伏吟\r\n利见贵人\r\n"));
    // Two 6-byte key fields come before the text: 乙 is 2 bytes and 4 zeros, 开门 is 4 bytes and 2
    // zeros, so the text starts at byte 12. The empty line typed above is gone.
    std::string want = key1 + Zeros(6 - key1.size()) + key2 + Zeros(6 - key2.size()) + text;
    want += Zeros(refdata::kQiMenLayout.record_size - want.size());
    QCOMPARE(FileBytes(dir_ / "QiMen.DAT"), want);

    // The reverse pair is another record, and empty.
    upper->setCurrentIndex(upper->findText(QStringLiteral("开门")));
    lower->setCurrentIndex(lower->findText(QStringLiteral("乙")));
    QVERIFY(memo->toPlainText().isEmpty());
    upper->setCurrentIndex(upper->findText(QStringLiteral("乙")));
    lower->setCurrentIndex(lower->findText(QStringLiteral("开门")));
    QCOMPARE(memo->toPlainText(), QStringLiteral("日奇伏吟\n利见贵人"));
  }

  // Unlike settings and categories, a reference text goes to disk on its own save button, so
  // Cancel does not undo it.
  void textSavesSurviveCancel() {
    Open();
    ChooseItem(OptionsDialog::kSpirits);
    Control<QComboBox>("CBox3")->setCurrentIndex(0);
    Control<QPlainTextEdit>("M2")->setPlainText(QStringLiteral("青龙主喜"));
    Click("SaveBtn2");
    Click("CancelBtn");
    QCOMPARE(refdata::FindKeyedText(dir_, refdata::KeyedFile::kQinShen, Gbk(QStringLiteral("青龙")))
                 .value(),
             Gbk(QStringLiteral("青龙主喜\r\n")));
  }

  // ---- note menus ----

  void theFirstNoteIsNumberOne() {
    Open();
    ChooseItem(OptionsDialog::kMenus);
    ModalScript script;
    // The blanks in front of the name are stripped before it is listed and stored.
    script.Then(ModalScript::Answer(QStringLiteral("  六爻断法")));
    Click("AddMenuBtn");
    QCOMPARE(script.seen()[0].title, QStringLiteral("输入框"));
    QCOMPARE(script.seen()[0].text, QStringLiteral("菜单名"));
    QCOMPARE(Rows("MLB"), QStringList({"六爻断法"}));
    const std::string name = Gbk(QStringLiteral("六爻断法"));
    // A menu record is a 32-byte name field and the name of the note's file: here 8 GBK bytes, 24
    // zeros, then M with the number 1 in seven digits.
    QCOMPARE(FileBytes(dir_ / "DimMenu.CFG"), name + Zeros(32 - name.size()) + "M0000001");
    QVERIFY(fs::exists(dir_ / "DAT" / "M0000001.DAT"));
    // Adding a note also creates its file under DAT, empty and ready for editing.
    QCOMPARE(fs::file_size(dir_ / "DAT" / "M0000001.DAT"), uintmax_t{0});
    // Notes are written at once: a cancel keeps them.
    Click("CancelBtn");
    QCOMPARE(userdata::ReadNoteNames(dir_), std::vector<std::string>{name});
  }

  void deletingANoteAsksAndItsNumberIsReused() {
    Open();
    ChooseItem(OptionsDialog::kMenus);
    ModalScript script;
    script.Then(ModalScript::Answer(QStringLiteral("甲")))
        .Then(ModalScript::Answer(QStringLiteral("乙")))
        .Then(ModalScript::Answer(QStringLiteral("丙")))
        .Then(ModalScript::Answer(QStringLiteral("乙")))  // already listed
        .Then(ModalScript::Answer(QString()));            // empty
    // Five clicks, three notes: the repeated name and the empty answer add nothing. The notes get
    // the numbers 1, 2 and 3.
    for (int i = 0; i < 5; ++i) Click("AddMenuBtn");
    QCOMPARE(Rows("MLB"), QStringList({"甲", "乙", "丙"}));
    // Gives note 2 some content, so that a later file with the same number can be seen to start
    // empty.
    kelvari::ReplaceFileAtomically(userdata::NoteFilePath(dir_, 2),
                                   Gbk(QStringLiteral("乙的笔记\r\n")));

    auto* mlb = Control<QListWidget>("MLB");
    mlb->setCurrentRow(1);
    // The same script serves to the end of the test: its earlier steps are used up, and new ones
    // are added just before the click that needs them.
    script.Then(ModalScript::Press(QMessageBox::Cancel));
    Click("DeleteMenuBtn");
    const ModalScript::Seen question = script.seen().last();
    QCOMPARE(question.title, QStringLiteral("信息框"));
    QCOMPARE(question.text, QStringLiteral("真的删除该菜单吗？"));
    // Cancel is the default button, so pressing Enter without reading does not delete a note.
    QVERIFY(question.cancel_is_default);
    QCOMPARE(Rows("MLB"), QStringList({"甲", "乙", "丙"}));
    QVERIFY(fs::exists(userdata::NoteFilePath(dir_, 2)));

    script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("DeleteMenuBtn");
    // Deleting removes the list row, the menu record and the note's file together.
    QCOMPARE(Rows("MLB"), QStringList({"甲", "丙"}));
    QVERIFY(!fs::exists(userdata::NoteFilePath(dir_, 2)));
    QCOMPARE(FileBytes(dir_ / "DimMenu.CFG").size(), 2 * userdata::kNoteRecordSize);

    script.Then(ModalScript::Answer(QStringLiteral("丁")));
    Click("AddMenuBtn");
    QVERIFY(script.done());
    QCOMPARE(Rows("MLB"), QStringList({"甲", "丙", "丁"}));
    std::vector<int> numbers;
    for (const userdata::NoteMenuItem& item : userdata::ReadNoteMenu(dir_))
      numbers.push_back(item.number);
    // Number 2 became free with 乙, and 丁 takes it although it is listed last. A row in the list
    // therefore says nothing about a note's number; the number has to be read from the menu
    // record.
    QCOMPARE(numbers, std::vector<int>({1, 3, 2}));
    QCOMPARE(fs::file_size(userdata::NoteFilePath(dir_, 2)), uintmax_t{0});

    // With nothing chosen, "删除" asks nothing.
    mlb->setCurrentRow(-1);
    const qsizetype asked = script.seen().size();
    Click("DeleteMenuBtn");
    QCOMPARE(script.seen().size(), asked);
  }

  void theNoteListIsReadAtOpening() {
    // Both notes are stored before the dialog exists, so the list can only come from the files.
    userdata::AddNote(dir_, Gbk(QStringLiteral("一")));
    userdata::AddNote(dir_, Gbk(QStringLiteral("二")));
    Open();
    QCOMPARE(Rows("MLB"), QStringList({"一", "二"}));
  }

  // ---- the startup password ----

  void aPasswordSetWhenNoneIsSkipsTheOldOne() {
    Open();
    ChooseItem(OptionsDialog::kSystem);
    ModalScript script;
    // With no password stored, the procedure goes straight to the new password, its repetition and
    // the closing message.
    script.Then(ModalScript::TypePassword(QStringLiteral("abc12")))
        .Then(ModalScript::TypePassword(QStringLiteral("abc12")))
        .Then(ModalScript::Press(QMessageBox::Ok));
    Click("PwdBtn");
    QVERIFY(script.done());
    // The blanks inside the titles belong to them and are compared exactly.
    QCOMPARE(script.titles(), QStringList({" 请输入密码 ", " 请再输入一次 ", "消息框"}));
    // The hint appears at the prompt for the new password, not at its repetition.
    QVERIFY(script.seen()[0].hint_shown);
    QVERIFY(!script.seen()[1].hint_shown);
    QCOMPARE(script.seen()[2].text, QStringLiteral("密码设置成功"));
    QCOMPARE(script.seen()[2].icon, QMessageBox::Information);

    const std::string stored = userdata::ReadStoredPassword(userdata::SystemProfile());
    QVERIFY(userdata::PasswordMatches(stored, "abc12"));
    // Only the digest is kept.
    QVERIFY(FileBytes(config_ / "WIN.INI").find("abc12") == std::string::npos);
    // The stored value is an Argon2id hash string, whose prefix names the algorithm.
    QVERIFY(stored.starts_with("$argon2id$"));
    // The password takes effect without a Confirm.
    Click("CancelBtn");
    QVERIFY(userdata::PasswordMatches(userdata::ReadStoredPassword(userdata::SystemProfile()),
                                      "abc12"));
  }

  void aPasswordIsChangedAfterTheOldOneIsChecked() {
    // This profile object is older than the dialog's change, yet the reads through it further down
    // must return the new value.
    userdata::IniProfile win_ini = userdata::SystemProfile();
    QVERIFY(userdata::SetPassword(win_ini, "old"));
    Open();
    ModalScript script;
    script.Then(ModalScript::TypePassword(QStringLiteral("old")))
        .Then(ModalScript::TypePassword(QStringLiteral("新密码")))
        .Then(ModalScript::TypePassword(QStringLiteral("新密码")))
        .Then(ModalScript::Press(QMessageBox::Ok));
    Click("PwdBtn");
    QVERIFY(script.done());
    QCOMPARE(script.titles(),
             QStringList({" 请输入原来的密码", " 请输入密码 ", " 请再输入一次 ", "消息框"}));
    QVERIFY(!script.seen()[0].hint_shown);
    const std::string stored = userdata::ReadStoredPassword(win_ini);
    // A password is matched in its GBK bytes, so one that is not ASCII has to be converted first.
    QVERIFY(userdata::PasswordMatches(stored, Gbk(QStringLiteral("新密码"))));
    QVERIFY(!userdata::PasswordMatches(stored, "old"));
  }

  // Every way the procedure stops early leaves the stored value as it was.
  void aStoppedProcedureChangesNothing_data() {
    // One row for each way to stop. Answers are given prompt by prompt, titles lists the boxes
    // expected to open, and an empty message means that no message box closes the procedure.
    QTest::addColumn<QStringList>("answers");  // "<cancel>" cancels that prompt
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("message");
    const QString cancel = QStringLiteral("<cancel>");
    QTest::newRow("wrong old password")
        << QStringList({"wrong"}) << QStringList({" 请输入原来的密码", "信息框"})
        << QStringLiteral("密码不对！");
    // An empty answer is checked like any other wrong password and gets the message; only a real
    // cancel ends without one.
    QTest::newRow("empty old password")
        << QStringList({""}) << QStringList({" 请输入原来的密码", "信息框"})
        << QStringLiteral("密码不对！");
    QTest::newRow("old prompt cancelled")
        << QStringList({cancel}) << QStringList({" 请输入原来的密码"}) << QString();
    QTest::newRow("new prompt cancelled")
        << QStringList({"old", cancel}) << QStringList({" 请输入原来的密码", " 请输入密码 "})
        << QString();
    // Two differing entries end the procedure silently, with no message and no second try.
    QTest::newRow("repetition differs")
        << QStringList({"old", "one", "two"})
        << QStringList({" 请输入原来的密码", " 请输入密码 ", " 请再输入一次 "}) << QString();
    QTest::newRow("repetition cancelled")
        << QStringList({"old", "one", cancel})
        << QStringList({" 请输入原来的密码", " 请输入密码 ", " 请再输入一次 "}) << QString();
  }
  void aStoppedProcedureChangesNothing() {
    QFETCH(QStringList, answers);
    QFETCH(QStringList, titles);
    QFETCH(QString, message);
    userdata::IniProfile win_ini = userdata::SystemProfile();
    QVERIFY(userdata::SetPassword(win_ini, "old"));
    // The whole file is kept for the comparison at the end, so a change to any other part of the
    // profile would show as well.
    const std::string before = FileBytes(config_ / "WIN.INI");
    Open();
    ModalScript script;
    for (const QString& a : answers) {
      script.Then(a == QStringLiteral("<cancel>") ? ModalScript::Cancel()
                                                  : ModalScript::TypePassword(a));
    }
    // The extra step presses OK on the message box, in the rows that expect one.
    if (!message.isEmpty()) script.Then(ModalScript::Press(QMessageBox::Ok));
    Click("PwdBtn");
    QVERIFY(script.done());
    QCOMPARE(script.titles(), titles);
    if (!message.isEmpty()) QCOMPARE(script.seen().last().text, message);
    QCOMPARE(FileBytes(config_ / "WIN.INI"), before);
  }

  void anEmptyPasswordTypedTwiceRemovesIt() {
    userdata::IniProfile win_ini = userdata::SystemProfile();
    QVERIFY(userdata::SetPassword(win_ini, "old"));
    Open();
    {
      ModalScript script;
      // The old password is still asked for before it can be removed. Two empty entries agree, so
      // they count as a change and get the usual success message.
      script.Then(ModalScript::TypePassword(QStringLiteral("old")))
          .Then(ModalScript::TypePassword(QString()))
          .Then(ModalScript::TypePassword(QString()))
          .Then(ModalScript::Press(QMessageBox::Ok));
      Click("PwdBtn");
      QVERIFY(script.done());
      QCOMPARE(script.seen().last().text, QStringLiteral("密码设置成功"));
    }
    QVERIFY(!userdata::IsPasswordSet(win_ini));
    // With none set, the next change asks for no old password.
    ModalScript again;
    again.Then(ModalScript::Cancel());
    Click("PwdBtn");
    // Without a stored password the first prompt is the one for the new password; cancelling there
    // ends the procedure.
    QCOMPARE(again.titles(), QStringList({" 请输入密码 "}));
  }

  // ---- pictures of every page, for a look ----

  void pagesForALook() {
    // Fills the lists, so that the pictures show the pages in use and not empty.
    userdata::WriteCategories(dir_, {Gbk(QStringLiteral("求财")), Gbk(QStringLiteral("出行"))});
    userdata::AddNote(dir_, Gbk(QStringLiteral("六爻断法")));
    userdata::AddNote(dir_, Gbk(QStringLiteral("奇门笔记")));
    Open();
    Control<QLineEdit>("NameEdt")->setText(QStringLiteral("张三"));
    // Indexed by row, so the order must follow the item list of the dialog; a new item needs a
    // name here and a higher loop limit.
    const char* names[] = {"personal", "system",   "pairs",   "stems",
                           "stars",    "patterns", "spirits", "menus"};
    for (int row = 0; row < 8; ++row) {
      ChooseItem(row);
      if (row == OptionsDialog::kPairs) {
        Control<QComboBox>("CBox1")->setCurrentIndex(0);
        // Index 16 is the last of the 17 entries in the combo.
        Control<QComboBox>("CBox2")->setCurrentIndex(16);
        Control<QPlainTextEdit>("M1")->setPlainText(
            QStringLiteral("乙加开门：日奇得使，百事皆吉。"));
      }
      if (row == OptionsDialog::kPatterns) {
        Control<QComboBox>("CBox3")->setCurrentIndex(13);
        Control<QPlainTextEdit>("M2")->setPlainText(QStringLiteral("乙奇临震宫，贵人升殿。"));
      }
      QCOMPARE(Control<QListWidget>("BLBox")->currentRow(), row);
      options_test::GrabIfAsked(dialog_.get(),
                                QStringLiteral("options_%1").arg(QLatin1String(names[row])));
    }
    ModalScript script;
    // A step may be any callable that gets the open box. This one has to close the prompt itself,
    // or the click below would not return; rejecting it also ends the procedure before a password
    // is set.
    script.Then([](QWidget* w) {
      options_test::GrabIfAsked(w, QStringLiteral("options_password_new"));
      qobject_cast<QDialog*>(w)->reject();
    });
    Click("PwdBtn");
    QVERIFY(script.done());
  }
};

// Supplies main() with an application object and runs the slots. As the Q_OBJECT class is defined
// in this .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(OptionsSetupTest)
#include "options_dialog_test.moc"
