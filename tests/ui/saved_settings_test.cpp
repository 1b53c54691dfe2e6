// Settings a user already has on disk: the layout file and the private
// profile as the released program wrote them, sections named after the
// forms ("TForm1", "TFMsgDlg"), come back in the windows, and the windows
// write them back under the same sections, never under a class's name.
#include <QApplication>
#include <QDialog>
#include <QSplitter>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/file_util.h"
#include "mainwin/case_tree.h"
#include "mainwin/main_window.h"
#include "userdata/ini_profile.h"
#include "viewer/ui/text_viewer.h"
#include "widgets/information_box.h"

namespace fs = std::filesystem;

namespace {

// A window's place in the form saveGeometry() gives, base64 as the layout
// file holds it.
std::string PlaceOf(const QRect& rect) {
  QDialog probe;
  probe.setGeometry(rect);
  return probe.saveGeometry().toBase64().toStdString();
}

}  // namespace

class SavedSettingsTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;

  fs::path ConfigDir() const { return dir_ / "config" / "Kelvari"; }
  fs::path LayoutFile() const { return ConfigDir() / "TESSLI.INI"; }

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-saved-XXXXXX";
    dir_ = mkdtemp(tmpl);
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    fs::create_directories(ConfigDir());
    fs::create_directories(dir_ / "DAT");
  }
  void cleanup() { fs::remove_all(dir_); }

  void theReleasedProgramsSettingsComeBack() {
    const QRect main_place(40, 30, 700, 520);
    const QRect box_place(300, 200, 320, 240);
    kelvari::ReplaceFileAtomically(ConfigDir() / "TESSLI",
                                   "[TForm1]\r\nTV_WIDTH=150\r\n"
                                   "[TESSLY]\r\nGuShi=0\r\nQiMenJX=0\r\nLUOGONG=1\r\n");
    kelvari::ReplaceFileAtomically(LayoutFile(), "[TForm1]\r\nGeometry=" + PlaceOf(main_place) +
                                                     "\r\nTv.Width=260\r\n"
                                                     "BigTxt.Color=#fff8e0\r\n"
                                                     "Tv.Color=#e0f0ff\r\n"
                                                     "Toolbar.Align=8\r\n"
                                                     "[TFMsgDlg]\r\nGeometry=" +
                                                     PlaceOf(box_place) + "\r\n");

    auto window = std::make_unique<MainWindow>(dir_);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The options of the private profile.
    QVERIFY(!window->displaySettings().gu_shi);
    QVERIFY(!window->displaySettings().qimen_jx);
    QVERIFY(window->displaySettings().luo_gong);
    // The layout file's values, which win over the profile's start width.
    QCOMPARE(window->geometry().size(), main_place.size());
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("RxSplitter1"));
    QVERIFY(splitter != nullptr);
    QCOMPARE(splitter->sizes().value(0), 260);
    QCOMPARE(window->viewer()->Color(), QColor(QStringLiteral("#fff8e0")));
    QCOMPARE(window->tree()->palette().color(QPalette::Base), QColor(QStringLiteral("#e0f0ff")));
    auto* tool_bar = window->findChild<QToolBar*>();
    QVERIFY(tool_bar != nullptr);
    QCOMPARE(window->toolBarArea(tool_bar), Qt::BottomToolBarArea);

    // The shared information box opens where it was last put.
    InformationBox* box = InformationBox::ShowShared(dir_, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->geometry().size(), box_place.size());
    QCOMPARE(box->objectName(), QStringLiteral("FMsgDlg"));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));

    // Moved and closed, both are stored again under the form sections.
    const QRect box_moved(280, 180, 330, 250);
    box->setGeometry(box_moved);
    box->close();
    QApplication::processEvents();
    window->close();
    window.reset();
    const kelvari::userdata::IniDocument doc = kelvari::userdata::IniProfile(LayoutFile()).Load();
    QCOMPARE(doc.Get("TForm1", "Tv.Width").value_or(""), std::string("260"));
    QCOMPARE(doc.Get("TForm1", "BigTxt.Color").value_or(""), std::string("#fff8e0"));
    QDialog probe;
    QVERIFY(probe.restoreGeometry(QByteArray::fromBase64(
        QByteArray::fromStdString(doc.Get("TFMsgDlg", "Geometry").value_or("")))));
    QCOMPARE(probe.geometry().size(), box_moved.size());
    const std::string text = kelvari::ReadFileIfExists(LayoutFile()).value_or("");
    for (const char* name : {"[MainWindow]", "[InformationBox]", "[NoteWindow]"}) {
      QVERIFY2(text.find(name) == std::string::npos, name);
    }
  }
};

QTEST_MAIN(SavedSettingsTest)
#include "saved_settings_test.moc"
