// The information box and the note window: appending, saving to the note file.
#include "widgets/information_box.h"

#include <QByteArray>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/encoding.h"
#include "base/file_util.h"
#include "userdata/note_menu.h"

namespace fs = std::filesystem;

class InformationBoxTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;

 private slots:
  void init() {
    char tmpl[] = "/tmp/kelvari-msg-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ / "DAT");
  }
  void cleanup() { fs::remove_all(dir_); }

  void saveWritesTheLinesAndAnEmptyTextAsAnEmptyFile() {
    NoteWindow note(dir_);
    note.setTag(3);
    const fs::path file = kelvari::userdata::NoteFilePath(dir_, 3);
    QVERIFY(note.Save());
    QCOMPARE(*kelvari::ReadFileIfExists(file), std::string());
    note.AppendLines({kelvari::encoding::Gbk("甲"), kelvari::encoding::Gbk("乙")});
    QVERIFY(note.Save());
    QCOMPARE(*kelvari::ReadFileIfExists(file), kelvari::encoding::Gbk("甲\r\n乙\r\n"));
  }

  // A note window is made from the information box; even under the box's own
  // title it is never taken for the shared box.
  void theSharedBoxIsNeverANoteWindow() {
    qputenv("XDG_CONFIG_HOME", QByteArray((dir_ / "config").c_str()));
    auto* note = new NoteWindow(dir_);
    note->setWindowTitle(QStringLiteral("信息框"));
    note->show();
    QCOMPARE(InformationBox::FindShared(), nullptr);
    InformationBox* box = InformationBox::ShowShared(dir_, nullptr);
    QVERIFY(box != note);
    QCOMPARE(InformationBox::FindShared(), box);
    QCOMPARE(InformationBox::ShowShared(dir_, nullptr), box);
    InformationBox::CloseShared();
    QVERIFY(note->isVisible());
    QVERIFY(!box->isVisible());
    note->close();
  }
};

QTEST_MAIN(InformationBoxTest)
#include "information_box_test.moc"
