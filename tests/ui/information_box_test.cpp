// The information box and the note window: appending, saving to the note file.
#include "widgets/information_box.h"

#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "base/encoding.h"
#include "base/file_util.h"
#include "refdata/note_menu.h"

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
    const fs::path file = kelvari::refdata::NoteFilePath(dir_, 3);
    QVERIFY(note.Save());
    QCOMPARE(*kelvari::ReadFileIfExists(file), std::string());
    note.AppendLines({kelvari::encoding::Gbk("甲"), kelvari::encoding::Gbk("乙")});
    QVERIFY(note.Save());
    QCOMPARE(*kelvari::ReadFileIfExists(file), kelvari::encoding::Gbk("甲\r\n乙\r\n"));
  }
};

QTEST_MAIN(InformationBoxTest)
#include "information_box_test.moc"
