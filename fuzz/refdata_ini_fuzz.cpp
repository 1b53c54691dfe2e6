// The INI profiles: parsing, reading keys, setting and removing keys and
// writing the text again. The input is the profile; its first line's bytes
// also serve as a section, key and value.
#include "fuzz/refdata_fuzz_util.h"
#include "userdata/ini_profile.h"
#include "userdata/settings.h"

using namespace kelvari::userdata;

__AFL_FUZZ_INIT();

int main() {
  const std::filesystem::path dir = kelvari::fuzz::MakeProgramDir();
  __AFL_INIT();
  unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(2000)) {
    auto in = kelvari::fuzz::SplitInput(buf, static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN));
    kelvari::fuzz::Reset(dir);
    kelvari::fuzz::Put(dir, kPrivateProfileName, in.rest);
    IniProfile tessli = PrivateProfile(dir);
    (void)ReadDisplaySettings(tessli);
    (void)ReadPersonalDetails(tessli);
    (void)ReadMainWindowSettings(tessli);
    (void)ParseProfileInteger(in.rest.substr(0, 24));

    IniDocument doc(in.rest);
    const std::string once = doc.Serialize();
    // Writing a document out and reading it again changes nothing.
    KELVARI_FUZZ_CHECK(IniDocument(once).Serialize() == once);
    const size_t third = in.rest.size() / 3;
    std::string section(in.rest.substr(0, std::min<size_t>(third, 12)));
    std::string key(in.rest.substr(third, std::min<size_t>(third, 12)));
    std::string value(in.rest.substr(2 * third, 16));
    if (doc.Set(section, key, value)) {
      auto got = IniDocument(doc.Serialize()).Get(section, key);
      KELVARI_FUZZ_CHECK(got.has_value());
      KELVARI_FUZZ_CHECK(*got == *doc.Get(section, key));
      KELVARI_FUZZ_CHECK(got->find_first_of("\r\n") == std::string::npos);
      KELVARI_FUZZ_CHECK(doc.Remove(section, key));
      KELVARI_FUZZ_CHECK(!doc.Get(section, key).has_value() || doc.Remove(section, key));
    }
    if (in.selector == 0x5A) {  // now and then the whole options write
      WriteOptions(tessli, PersonalDetails{value, key, section}, DisplaySettings{});
      KELVARI_FUZZ_CHECK(ReadDisplaySettings(tessli) == DisplaySettings{});
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
