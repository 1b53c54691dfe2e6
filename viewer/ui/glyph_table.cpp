#include "viewer/ui/glyph_table.h"

#include <QString>
#include <string>

#include "base/ui/qt_text.h"

namespace kelvari::viewer::ui {

namespace {

constexpr int kFirstLead = 0x81, kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40, kLastTrail = 0xFE;

std::vector<char16_t> SingleBytes() {
  std::vector<char16_t> t(65536, u'\uFFFD');
  for (int b = 0; b < 0x80; ++b) t[b] = (b < 0x20 || b == 0x7F) ? u' ' : static_cast<char16_t>(b);
  return t;
}

char16_t DecodeOne(std::string_view bytes) {
  const QString s = kelvari::ui::FromGbk(bytes);
  return (s.size() == 1 && !s[0].isSurrogate()) ? s[0].unicode() : u'\uFFFD';
}

// The double-byte codes of one lead byte, one at a time.
void DecodeRowByCode(int lead, std::vector<char16_t>& t) {
  for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
    if (trail == 0x7F) continue;
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    t[(lead << 8) | trail] = DecodeOne(std::string_view(pair, 2));
  }
}

}  // namespace

const std::vector<char16_t>& GlyphTable() {
  // The first paint of a case text waits for this table, so each lead byte's
  // 190 codes go to the converter (the program's one, see qt_text.h) in one
  // call rather than 190. A row whose result is anything but one plain
  // character per code (an undecodable code, a surrogate) is decoded again
  // code by code, so the table is the same as decoding each code alone.
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> t = SingleBytes();
    t[0x80] = DecodeOne("\x80");
    std::string row;
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
      row.clear();
      for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (trail == 0x7F) continue;
        row += static_cast<char>(lead);
        row += static_cast<char>(trail);
      }
      const QString s = kelvari::ui::FromGbk(row);
      bool plain = s.size() == static_cast<qsizetype>(row.size() / 2);
      for (qsizetype i = 0; plain && i < s.size(); ++i) {
        plain = s[i] != QChar(0xFFFD) && !s[i].isSurrogate();
      }
      if (!plain) {
        DecodeRowByCode(lead, t);
        continue;
      }
      qsizetype i = 0;
      for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (trail == 0x7F) continue;
        t[(lead << 8) | trail] = s[i++].unicode();
      }
    }
    return t;
  }();
  return table;
}

}  // namespace kelvari::viewer::ui
