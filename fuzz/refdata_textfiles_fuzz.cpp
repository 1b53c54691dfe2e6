// The plain-text reference files: GUACI.DAT lookups, GUA.DAT lookups and the
// topic save through GUA.DA~. The first input byte picks a hexagram name,
// a palace and a topic; the rest is the file.
#include "fuzz/refdata_fuzz_util.h"
#include "refdata/hexagram_text.h"
#include "refdata/palace_notes.h"

using namespace kelvari::refdata;

__AFL_FUZZ_INIT();

int main() {
  const std::filesystem::path dir = kelvari::fuzz::MakeProgramDir();
  const std::vector<std::string> topics = PalaceTopics();
  const char* const names[] = {"乾为天", "山风盅", "天风妒", "泽天决", "地雷复", "火水未济", ""};
  __AFL_INIT();
  unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(2000)) {
    auto in = kelvari::fuzz::SplitInput(buf, static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN));
    kelvari::fuzz::Reset(dir);
    kelvari::fuzz::Put(dir, kGuaCiFileName, in.rest);
    kelvari::fuzz::Put(dir, kGuaFileName, in.rest);
    (void)FindHexagramText(dir, names[in.selector % 7]);
    (void)HexagramNameFromCaption(in.rest.substr(0, 30));

    const std::string palace = PalaceName((in.selector >> 3) & 7);
    const std::string& topic = topics[in.selector % topics.size()];
    const auto bytes_before = std::filesystem::file_size(dir / kGuaFileName);
    std::vector<std::string> memo;
    if (in.selector & 0x80) memo = {"x", std::string(in.rest.substr(0, 8))};
    if (SavePalaceTopic(dir, palace, topic, memo)) {
      KELVARI_FUZZ_CHECK(!std::filesystem::exists(dir / kGuaCopyName));
      // The saved topic reads back as the memo (one blank for an empty memo),
      // unless a memo line itself starts a new topic or breaks into lines.
      auto after = FindPalaceTopic(dir, palace, topic);
      KELVARI_FUZZ_CHECK(after.has_value());
      bool plain = true;
      for (const std::string& l : memo) {
        if (l.starts_with("<<<") || l.find_first_of("\r\n") != std::string::npos) plain = false;
      }
      if (plain) {
        KELVARI_FUZZ_CHECK(*after == (memo.empty() ? std::vector<std::string>{" "} : memo));
      }
    } else {
      // Nothing written when the markers are missing.
      KELVARI_FUZZ_CHECK(std::filesystem::file_size(dir / kGuaFileName) == bytes_before);
      KELVARI_FUZZ_CHECK(!std::filesystem::exists(dir / kGuaCopyName));
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
