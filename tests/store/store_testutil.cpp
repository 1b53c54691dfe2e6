#include "store/store_testutil.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace kelvari::store::testing {
namespace fs = std::filesystem;

DAray MakeRecord(const std::string& subject, uint8_t kind, const std::string& category) {
  CaseIndexRecord r;
  r.gregorian_time = "2024年5月6日 7时8分";
  r.lunar_time = "甲辰年, 己巳月, 丙子日, 壬辰时(申酉空)";
  r.asker = "求占者";
  r.interpreter = "解卦人";
  r.category = category;
  r.subject = subject;
  r.gua_code = "11111114";
  r.gua_name = "乾为天";
  r.moving_flags = {0, 0, 1, 0, 0, 0};
  r.category_index = 3;
  r.method = "摇钱起卦";
  r.kind = kind;
  if (kind == kKindQimen) r.ju_prefix = "阳一";
  return DAray(r);
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/kelvari-store-XXXXXX";
  path_ = mkdtemp(tmpl);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ContiguityProblem(CaseStore& store) {
  int64_t expect = 0;
  std::ostringstream out;
  size_t i = 0;
  for (const DAray& r : store.LoadAll()) {
    if (r.text_offset() != expect) {
      out << "record " << i << " at " << r.text_offset() << ", expected " << expect << "; ";
    }
    expect = static_cast<int64_t>(r.text_offset()) + r.text_length();
    ++i;
  }
  auto size = store.env().FileSize(store.dir() / std::string(kContentFileName));
  if (i > 0 && (!size || static_cast<int64_t>(*size) != expect)) {
    out << "content file size " << (size ? static_cast<int64_t>(*size) : -1) << ", expected "
        << expect;
  }
  return out.str();
}

}  // namespace kelvari::store::testing
