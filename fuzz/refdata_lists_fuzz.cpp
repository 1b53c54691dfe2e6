// The small record lists: LeiBie.DAT (categories) and DimMenu.CFG (note
// menus), read, rewritten, added to and deleted from. The first input byte
// picks the file and the operation.
#include "base/file_lock.h"
#include "fuzz/refdata_fuzz_util.h"
#include "userdata/categories.h"
#include "userdata/note_menu.h"

using namespace kelvari::userdata;

__AFL_FUZZ_INIT();

int main() {
  const std::filesystem::path dir = kelvari::fuzz::MakeProgramDir();
  __AFL_INIT();
  unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(2000)) {
    auto in = kelvari::fuzz::SplitInput(buf, static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN));
    kelvari::fuzz::Reset(dir);
    if (in.selector & 1) {
      kelvari::fuzz::Put(dir, kCategoryFileName, in.rest);
      std::vector<std::string> all = AllCategories(dir);
      KELVARI_FUZZ_CHECK(all.size() >= static_cast<size_t>(kBuiltInCategoryCount));
      WriteCategories(dir, all);
      // Rewriting what was read keeps every non-built-in name (cut to 24).
      std::vector<std::string> expect;
      for (size_t i = kBuiltInCategoryCount; i < all.size(); ++i) {
        if (!IsBuiltInCategory(all[i])) expect.push_back(all[i]);
      }
      KELVARI_FUZZ_CHECK(ReadUserCategories(dir) == expect);
      continue;
    }
    kelvari::fuzz::Put(dir, kNoteMenuFileName, in.rest);
    std::vector<NoteMenuItem> items = ReadNoteMenu(dir);
    std::vector<std::string> names = ReadNoteNames(dir);
    KELVARI_FUZZ_CHECK(items.size() == names.size());
    for (const NoteMenuItem& i : items) (void)ReadNoteText(dir, i.number);
    if (in.selector & 2) {
      auto added = AddNote(dir, in.rest.substr(0, 40));
      if (added) {
        KELVARI_FUZZ_CHECK(added->number >= 1 && added->number <= kMaxNoteNumber);
        KELVARI_FUZZ_CHECK(ReadNoteMenu(dir).size() == items.size() + 1);
        KELVARI_FUZZ_CHECK(std::filesystem::exists(NoteFilePath(dir, added->number)));
      }
    } else if (!names.empty()) {
      KELVARI_FUZZ_CHECK(DeleteNote(dir, names[in.selector % names.size()]));
      KELVARI_FUZZ_CHECK(ReadNoteMenu(dir).size() == items.size() - 1);
      // Nothing outside the note directory is touched.
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        KELVARI_FUZZ_CHECK(n == kNoteMenuFileName || n == kNoteDirName ||
                           n == kelvari::kUserFileLockName);
      }
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
