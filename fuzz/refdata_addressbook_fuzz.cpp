// The address book User.DAT: the list, each entry, modifying an entry with
// its own contents and deleting one. The first input byte picks the entry.
#include "fuzz/refdata_fuzz_util.h"
#include "userdata/address_book.h"

using namespace kelvari::userdata;

__AFL_FUZZ_INIT();

int main() {
  const std::filesystem::path dir = kelvari::fuzz::MakeProgramDir();
  __AFL_INIT();
  unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(2000)) {
    auto in = kelvari::fuzz::SplitInput(buf, static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN));
    kelvari::fuzz::Reset(dir);
    kelvari::fuzz::Put(dir, kAddressBookFileName, in.rest);
    const std::vector<std::string> ids = ListAddressIds(dir);
    for (size_t i = 0; i < ids.size() && i < 8; ++i) {
      auto e = ReadAddressEntry(dir, i);
      KELVARI_FUZZ_CHECK(e.has_value() && e->id == ids[i]);
    }
    KELVARI_FUZZ_CHECK(!ReadAddressEntry(dir, ids.size()).has_value());
    if (ids.empty()) continue;
    const size_t index = in.selector % ids.size();
    auto e = ReadAddressEntry(dir, index);
    if (in.selector & 0x80) {
      // Writing an entry back as read keeps the book's entries and reads
      // back the same entry.
      KELVARI_FUZZ_CHECK(ModifyAddressEntry(dir, index, *e));
      KELVARI_FUZZ_CHECK(ListAddressIds(dir).size() == ids.size());
      auto again = ReadAddressEntry(dir, index);
      KELVARI_FUZZ_CHECK(again.has_value());
      KELVARI_FUZZ_CHECK(*again == *e);
    } else {
      KELVARI_FUZZ_CHECK(DeleteAddressEntry(dir, index));
      KELVARI_FUZZ_CHECK(ListAddressIds(dir).size() == ids.size() - 1);
    }
    KELVARI_FUZZ_CHECK(!std::filesystem::exists(dir / kAddressBookCopyName));
    AddressEntry add;
    add.id = std::string(in.rest.substr(0, 4));
    add.notes = {"n"};
    if (AddAddressEntry(dir, add)) {
      const std::vector<std::string> now = ListAddressIds(dir);
      KELVARI_FUZZ_CHECK(!now.empty());
      auto last = ReadAddressEntry(dir, now.size() - 1);
      KELVARI_FUZZ_CHECK(last.has_value());
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
