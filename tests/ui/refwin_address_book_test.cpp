// The address book and its entry dialog over User.DAT: loading and showing,
// adding, modifying and deleting entries.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "refwin_testutil.h"
#include "userdata/address_book.h"
#include "userdata/ui/address_book_window.h"
#include "userdata/ui/address_entry_dialog.h"
#include "userdata/ui/address_fields.h"

using kelvari::userdata::AddressEntry;
using refwin_test::BoxAnswerer;
using refwin_test::Gbk;
using refwin_test::GbkFile;
using refwin_test::ReadBytes;
using refwin_test::WhenShown;

namespace {

AddressEntry Entry(const char* id, const char* name, std::vector<const char*> notes = {}) {
  AddressEntry e;
  e.id = Gbk(id);
  e.name = Gbk(name);
  e.email = "a@b.c";
  e.home_tel = "010-1";
  e.work_tel = "010-2";
  e.fax_tel = "010-3";
  e.bp_tel = "139";
  e.post_code = "100000";
  e.company = Gbk("某单位");
  e.address = Gbk("某地");
  e.home_page = "http://example.org:8080/x";
  for (const char* n : notes) e.notes.push_back(Gbk(n));
  return e;
}

QStringList ListIds(const AddressBookWindow& book) {
  QStringList ids;
  for (int i = 0; i < book.list()->count(); ++i) ids << book.list()->item(i)->text();
  return ids;
}

void Click(QWidget* dlg, const char* button) {
  QPushButton* b = dlg->findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY(b);
  b->click();
}

}  // namespace

class RefwinAddressBookTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<refwin_test::TempHome> home_;
  std::filesystem::path dir() const { return home_->dir(); }
  std::filesystem::path file() const { return dir() / "User.DAT"; }
  void Store(std::initializer_list<AddressEntry> entries) {
    for (const AddressEntry& e : entries) QVERIFY(kelvari::userdata::AddAddressEntry(dir(), e));
  }

 private slots:
  void init() { home_ = std::make_unique<refwin_test::TempHome>(); }
  void cleanup() { home_.reset(); }

  // The list holds every ID in file order, the first entry is selected and
  // shown read-only, and a field holding ":" comes back whole.
  void opensWithTheFirstEntryShown() {
    Store({Entry("张三", "张某", {"第一行", "第二行"}), Entry("李四", "李某")});
    AddressBookWindow book(dir());
    book.show();
    QCOMPARE(book.windowTitle(), QStringLiteral("通讯录"));
    QCOMPARE(ListIds(book), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QCOMPARE(book.list()->currentRow(), 0);
    QVERIFY(!book.list()->item(0)->icon().isNull());
    auto* f = book.fields();
    QCOMPARE(f->edit(2)->text(), QStringLiteral("张某"));
    QCOMPARE(f->edit(11)->text(), QStringLiteral("http://example.org:8080/x"));
    QCOMPARE(f->notes()->toPlainText(), QStringLiteral("第一行\n第二行"));
    QVERIFY(f->edit(1)->isReadOnly() && f->notes()->isReadOnly());
    QCOMPARE(f->count(), 3);
    QCOMPARE(f->tabText(0), QStringLiteral("基本信息"));
    QCOMPARE(f->tabText(1), QStringLiteral("联系信息"));
    QCOMPARE(f->tabText(2), QStringLiteral("附加信息"));
    refwin_test::GrabIfAsked(&book, QStringLiteral("refwin_id_book"));

    book.list()->setCurrentRow(1);
    QCOMPARE(f->edit(1)->text(), QStringLiteral("李四"));
    QCOMPARE(f->notes()->toPlainText(), QString());
  }

  void noFileMeansAnEmptyBook() {
    AddressBookWindow book(dir());
    QCOMPARE(book.list()->count(), 0);
    book.ModifyEntry();  // nothing to modify: no dialog opens
    book.DeleteEntry();
    QVERIFY(!std::filesystem::exists(file()));
  }

  // "增加" with notes appends exactly the separator, the eleven labelled
  // lines, the notes and one empty line, creating the file.
  void addAppendsTheEntry() {
    AddressBookWindow book(dir());
    book.show();
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("增加记录"));
      QVERIFY(!dlg->modifying());
      auto* f = dlg->fields();
      f->edit(1)->setText(QStringLiteral("王五"));
      f->edit(2)->setText(QStringLiteral("王某"));
      f->edit(11)->setText(QStringLiteral("http://w.cn"));
      f->notes()->setPlainText(QStringLiteral("x\ny"));
      refwin_test::GrabIfAsked(dlg, QStringLiteral("refwin_add_user"));
      f->setCurrentIndex(1);
      refwin_test::GrabIfAsked(dlg, QStringLiteral("refwin_add_user_page2"));
      Click(dlg, "OKBtn");
    });
    book.AddEntry();
    QCOMPARE(ReadBytes(file()),
             GbkFile({"<<<<<<<<$$$>>>>>>>>", "ID:王五", "Name:王某",
                      "Email:", "HomeTel:", "WorkTel:", "FaxTel:", "BpTel:", "PostCode:",
                      "Company:", "Address:", "HomePage:http://w.cn", "x", "y", ""}));
    QCOMPARE(ListIds(book), QStringList{QStringLiteral("王五")});
    QCOMPARE(book.fields()->edit(2)->text(), QStringLiteral("王某"));

    // A second entry goes after the first; the first stays selected.
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      dlg->fields()->edit(1)->setText(QStringLiteral("赵六"));
      Click(dlg, "OKBtn");
    });
    book.AddEntry();
    QCOMPARE(ListIds(book), (QStringList{QStringLiteral("王五"), QStringLiteral("赵六")}));
    QCOMPARE(book.list()->currentRow(), 0);
  }

  // Without an ID the user is told and the dialog stays open with what was
  // typed; with "放弃" nothing is written.
  void addWithoutIdOrCancelledWritesNothing() {
    Store({Entry("张三", "张某")});
    const std::string before = ReadBytes(file());
    AddressBookWindow book(dir());
    book.show();
    BoxAnswerer boxes(QMessageBox::Ok);
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      dlg->fields()->setCurrentIndex(1);
      dlg->fields()->edit(2)->setText(QStringLiteral("无名"));
      Click(dlg, "OKBtn");
      QVERIFY(dlg->isVisible());
      QCOMPARE(dlg->fields()->currentIndex(), 0);
      QCOMPARE(dlg->fields()->edit(2)->text(), QStringLiteral("无名"));
      Click(dlg, "CancelBtn");
    });
    book.AddEntry();
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("信息框"));
    QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("ID")));
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      dlg->fields()->edit(1)->setText(QStringLiteral("有名"));
      Click(dlg, "CancelBtn");
    });
    book.AddEntry();
    QCOMPARE(ReadBytes(file()), before);
    QCOMPARE(book.list()->count(), 1);
  }

  // A character the code page cannot hold is refused, naming the field, and
  // the dialog stays open for a fix.
  void unstorableTextIsRefused() {
    AddressBookWindow book(dir());
    book.show();
    BoxAnswerer boxes(QMessageBox::Ok);
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      dlg->fields()->edit(1)->setText(QStringLiteral("王五"));
      dlg->fields()->edit(10)->setText(QStringLiteral("北京\U0001F600"));
      Click(dlg, "OKBtn");
      QVERIFY(dlg->isVisible());
      dlg->fields()->edit(10)->setText(QStringLiteral("北京"));
      Click(dlg, "OKBtn");
    });
    book.AddEntry();
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("地址")));
    QCOMPARE(book.fields()->edit(10)->text(), QStringLiteral("北京"));
  }

  // A notes line that is the separator line is refused with a message that
  // names the line, in add and in modify mode; the file keeps its entries.
  void notesLineEqualToTheSeparatorIsRefused() {
    Store({Entry("张三", "张某", {"甲"}), Entry("李四", "李某")});
    const std::string before = ReadBytes(file());
    AddressBookWindow book(dir());
    book.show();
    BoxAnswerer boxes(QMessageBox::Ok);
    const QString splitting = QStringLiteral("第一行\n<<<<<<<<$$$>>>>>>>>\nID:幻影");
    WhenShown<AddressEntryDialog>([splitting](AddressEntryDialog* dlg) {
      dlg->fields()->edit(1)->setText(QStringLiteral("王五"));
      dlg->fields()->notes()->setPlainText(splitting);
      Click(dlg, "OKBtn");
      QVERIFY(dlg->isVisible());
      QCOMPARE(dlg->fields()->currentIndex(), 2);
      QCOMPARE(dlg->fields()->notes()->textCursor().selectedText(),
               QStringLiteral("<<<<<<<<$$$>>>>>>>>"));
      Click(dlg, "CancelBtn");
    });
    book.AddEntry();
    book.list()->setCurrentRow(0);
    WhenShown<AddressEntryDialog>([splitting](AddressEntryDialog* dlg) {
      dlg->fields()->notes()->setPlainText(splitting);
      Click(dlg, "OKBtn");
      QVERIFY(dlg->isVisible());
      Click(dlg, "CancelBtn");
    });
    book.ModifyEntry();
    QCOMPARE(boxes.boxes().size(), 2);
    QVERIFY(boxes.boxes()[0].text.contains(QStringLiteral("第2行")));
    QCOMPARE(ReadBytes(file()), before);
    QCOMPARE(ListIds(book), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
  }

  // "修改" hands the entry over whole, notes included, without touching the
  // clipboard; confirming unchanged leaves the file byte-identical, and a
  // change replaces only that entry.
  void modifyKeepsNotesAndTheClipboard() {
    Store({Entry("张三", "张某", {"甲", "", "乙"}), Entry("李四", "李某", {"丙"}),
           Entry("王五", "王某")});
    const std::string before = ReadBytes(file());
    QApplication::clipboard()->setText(QStringLiteral("用户自己的剪贴板"));
    AddressBookWindow book(dir());
    book.show();
    book.list()->setCurrentRow(1);
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("修改记录"));
      QCOMPARE(dlg->index(), std::optional<size_t>(1));
      QCOMPARE(dlg->fields()->edit(1)->text(), QStringLiteral("李四"));
      QCOMPARE(dlg->fields()->notes()->toPlainText(), QStringLiteral("丙"));
      Click(dlg, "OKBtn");
    });
    book.ModifyEntry();
    QCOMPARE(ReadBytes(file()), before);
    QCOMPARE(book.list()->currentRow(), 0);  // the first entry after any change

    book.list()->setCurrentRow(0);
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      QCOMPARE(dlg->fields()->notes()->toPlainText(), QStringLiteral("甲\n\n乙"));
      dlg->fields()->edit(2)->setText(QStringLiteral("张大"));
      Click(dlg, "OKBtn");
    });
    book.ModifyEntry();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("用户自己的剪贴板"));
    AddressEntry changed = Entry("张三", "张大", {"甲", "", "乙"});
    QCOMPARE(kelvari::userdata::ReadAddressEntry(dir(), 0), std::optional<AddressEntry>(changed));
    QCOMPARE(kelvari::userdata::ReadAddressEntry(dir(), 1),
             std::optional<AddressEntry>(Entry("李四", "李某", {"丙"})));
    QCOMPARE(kelvari::userdata::ReadAddressEntry(dir(), 2),
             std::optional<AddressEntry>(Entry("王五", "王某")));
    QCOMPARE(ListIds(book).size(), 3);
  }

  // A double click on the list modifies as well; emptying the ID there is
  // allowed.
  void doubleClickModifies() {
    Store({Entry("张三", "张某"), Entry("李四", "李某")});
    AddressBookWindow book(dir());
    book.show();
    book.list()->setCurrentRow(1);
    WhenShown<AddressEntryDialog>([](AddressEntryDialog* dlg) {
      dlg->fields()->edit(1)->clear();
      Click(dlg, "OKBtn");
    });
    emit book.list()->itemDoubleClicked(book.list()->item(1));
    QCOMPARE(ListIds(book), (QStringList{QStringLiteral("张三"), QString()}));
  }

  // "删除" asks in a "消息框" (question, Cancel by default); Cancel keeps the
  // entry, OK removes only it and shows the first entry.
  void deleteAsksFirst() {
    Store({Entry("张三", "张某", {"甲"}), Entry("李四", "李某", {"乙"}), Entry("王五", "王某")});
    const std::string before = ReadBytes(file());
    AddressBookWindow book(dir());
    book.show();
    book.list()->setCurrentRow(2);
    {
      BoxAnswerer cancel(QMessageBox::Cancel);
      book.DeleteEntry();
      QCOMPARE(cancel.boxes().size(), 1);
      const BoxAnswerer::Box& box = cancel.boxes()[0];
      QCOMPARE(box.title, QStringLiteral("消息框"));
      QCOMPARE(box.text, QStringLiteral("是否真的删除该记录?"));
      QCOMPARE(box.icon, QMessageBox::Question);
      QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
      QCOMPARE(box.default_button, QMessageBox::Cancel);
    }
    QCOMPARE(ReadBytes(file()), before);
    QCOMPARE(book.list()->count(), 3);
    {
      BoxAnswerer ok(QMessageBox::Ok);
      book.DeleteEntry();  // the last entry: every line before it stays
    }
    QCOMPARE(ListIds(book), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QCOMPARE(book.list()->currentRow(), 0);
    QCOMPARE(book.fields()->edit(1)->text(), QStringLiteral("张三"));
    QVERIFY(before.starts_with(ReadBytes(file())));
    {
      BoxAnswerer ok(QMessageBox::Ok);
      book.list()->setCurrentRow(0);
      book.DeleteEntry();
    }
    QCOMPARE(kelvari::userdata::ReadAddressEntry(dir(), 0),
             std::optional<AddressEntry>(Entry("李四", "李某", {"乙"})));
  }

  // The only entry goes without a question, with the file; the fields empty.
  void deletingTheOnlyEntryRemovesTheFile() {
    Store({Entry("张三", "张某", {"甲"})});
    AddressBookWindow book(dir());
    book.show();
    BoxAnswerer boxes(QMessageBox::Ok);
    book.DeleteEntry();
    QVERIFY(boxes.boxes().isEmpty());
    QVERIFY(!std::filesystem::exists(file()));
    QCOMPARE(book.list()->count(), 0);
    for (int n = 1; n <= 11; ++n) QCOMPARE(book.fields()->edit(n)->text(), QString());
    QCOMPARE(book.fields()->notes()->toPlainText(), QString());
  }
};

QTEST_MAIN(RefwinAddressBookTest)
#include "refwin_address_book_test.moc"
