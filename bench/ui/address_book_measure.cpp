// Measures the address book over a large User.DAT: opening the book (the
// list read and the first entry shown), selecting the last entry (the file
// read from the start to it), and an add (the file rewritten, the list read
// again), for books of 100, 1000 and 5000 entries. Run by hand under
// QT_QPA_PLATFORM=offscreen:
//   address_book_measure

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "base/ui/qt_text.h"
#include "userdata/address_book.h"
#include "userdata/ui/address_book_window.h"

namespace {

std::string Gbk(const QString& text) { return kelvari::ui::ToGbk(text).value_or(std::string()); }

kelvari::userdata::AddressEntry Entry(int n) {
  kelvari::userdata::AddressEntry e;
  e.id = Gbk(QStringLiteral("联系人%1").arg(n));
  e.name = Gbk(QStringLiteral("姓名%1").arg(n));
  e.email = "user" + std::to_string(n) + "@example.org";
  e.home_tel = "010-" + std::to_string(10000000 + n);
  e.company = Gbk(QStringLiteral("某某单位"));
  e.address = Gbk(QStringLiteral("某省某市某街%1号").arg(n));
  e.home_page = "http://example.org/" + std::to_string(n);
  e.notes = {Gbk(QStringLiteral("第一行备注")), Gbk(QStringLiteral("第二行备注"))};
  return e;
}

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  for (int count : {100, 1000, 5000}) {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    std::string bytes;
    for (int n = 0; n < count; ++n) {
      for (const std::string& l : kelvari::userdata::AddressEntryLines(Entry(n)))
        bytes += l + "\r\n";
    }
    kelvari::userdata::AddAddressEntry(home, Entry(0));  // creates the file
    FILE* f = std::fopen((home / "User.DAT").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    QElapsedTimer t;
    t.start();
    AddressBookWindow book(home);
    const double open_ms = Ms(t);
    t.restart();
    book.list()->setCurrentRow(count - 1);
    const double select_ms = Ms(t);
    t.restart();
    kelvari::userdata::AddAddressEntry(home, Entry(count));
    book.LoadList();
    const double add_ms = Ms(t);
    std::printf(
        "%5d entries (%7zu bytes): open %7.2f ms, select last %6.2f ms, add and reload %7.2f ms\n",
        count, bytes.size(), open_ms, select_ms, add_ms);
  }
  return 0;
}
