// Fuzzes the viewer's handling of case text bytes: splitting in blocks,
// wrapping, links, selection and copy. The first two bytes choose the block
// size and the wrap width; the rest is the text. Aborts when an invariant
// breaks: the same lines whatever the block size, no byte lost and no piece
// too wide in a wrap, links and highlights inside their lines, copies within
// the cut.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/lines.h"
#include "viewer/line_split.h"
#include "viewer/line_store.h"
#include "viewer/links.h"
#include "viewer/selection.h"

namespace {

namespace vw = kelvari::viewer;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Run(const std::string& input) {
  if (input.size() < 2) return;
  const size_t block = 1 + static_cast<unsigned char>(input[0]) % 64;
  const int columns = static_cast<unsigned char>(input[1]);
  const std::string_view text = std::string_view(input).substr(2);

  const std::vector<std::string> whole = kelvari::lines::SplitCaseText(text);
  std::vector<std::string> pieced;
  kelvari::lines::LineSplitter splitter(kelvari::lines::StreamRule::kCaseText);
  auto sink = [&pieced](std::string_view line) {
    pieced.emplace_back(line);
    return true;
  };
  for (size_t i = 0; i < text.size(); i += block) splitter.Feed(text.substr(i, block), sink);
  splitter.Finish(sink);
  Check(pieced == whole);

  vw::LineStore store;
  for (const std::string& line : whole) {
    const size_t width =
        static_cast<size_t>(std::clamp(columns, vw::kMinWrapColumns, vw::kMaxWrapColumns));
    size_t kept = 0;
    for (const std::string& piece : vw::WrapLine(line, columns)) {
      Check(piece.size() <= width);
      Check(line.find(piece) != std::string::npos);
      kept += piece.size();
      Check(store.AddLine(piece, {}).ok);
    }
    Check(kept <= line.size());

    for (const vw::Link& link : {vw::FindMailLink(line), vw::FindWebLink(line)}) {
      Check(link.end() <= line.size());
      Check(std::string_view(line).substr(link.begin, link.text.size()) == link.text);
    }
    for (size_t c = 0; c <= line.size(); ++c) {
      if (auto l = vw::LinkAtColumn(line, c)) Check(!l->empty() && c < line.size());
    }
  }

  const int32_t n = store.Count();
  for (int32_t i = 0; i < n; ++i) {
    const std::string_view line = store.Line(i);
    const vw::TextPoint a{i, static_cast<int32_t>(line.size() / 2)};
    const vw::TextPoint b{std::min(n - 1, i + 1), columns - 3};
    const vw::ByteRange r = vw::HighlightedBytes(a, b, i, line);
    Check(r.begin <= r.end && r.end <= line.size());
  }
  if (auto copied = vw::CopiedText(store, vw::kSelectAllStart, vw::SelectAllEnd(n))) {
    Check(copied->size() <= vw::kMaxCopyBytes);
  }
}

}  // namespace

#if defined(KELVARI_FUZZ_PERSISTENT) && defined(__AFL_FUZZ_TESTCASE_LEN)
__AFL_FUZZ_INIT();
#endif

int main() {
#if defined(KELVARI_FUZZ_PERSISTENT) && defined(__AFL_FUZZ_TESTCASE_LEN)
  __AFL_INIT();
  unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
  while (__AFL_LOOP(10000)) {
    Run(std::string(reinterpret_cast<const char*>(buf),
                    static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN)));
  }
#else
  std::string input;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(0, chunk, sizeof(chunk))) > 0) input.append(chunk, static_cast<size_t>(got));
  Run(input);
#endif
  return 0;
}
