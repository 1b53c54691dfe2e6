#include "sixline/chart_rows.h"

#include "base/gbk.h"

namespace kelvari::sixline {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchesAt(std::string_view text, size_t at, std::string_view pattern) {
  if (at + pattern.size() > text.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (AsciiUpper(text[at + i]) != AsciiUpper(pattern[i])) return false;
  }
  return true;
}

std::string OrDefault(std::string value, std::string_view fallback) {
  return value.empty() ? std::string(fallback) : value;
}

std::string Cut4(std::string_view value) { return gbk::CutToWidth(value, 4); }

}  // namespace

std::string SubstitutePlaceholder(std::string_view text, std::string_view placeholder,
                                  std::string_view value) {
  if (placeholder.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + value.size());
  size_t copied = 0;  // text[copied, i) is still to be copied
  size_t i = 0;
  while (i < text.size()) {
    if (MatchesAt(text, i, placeholder)) {
      out.append(text, copied, i - copied);
      out.append(value);
      i += placeholder.size();
      copied = i;
      continue;
    }
    i += (gbk::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  out.append(text, copied, text.size() - copied);
  return out;
}

std::string CaseTextSymbol(std::string_view symbol) {
  if (symbol == "/") return "  ／";
  if (symbol == "//") return "／／";
  if (symbol == "X") return "  Ｘ";
  if (symbol == "O") return "  Ｏ";
  return Cut4(symbol);
}

std::string ModernRow(const GuaChart& chart, int line) {
  const GuaLine& l = chart.line(line);
  std::string row = "1111   22222222  3333  44  55555555  6666  77   8888888888";
  row = SubstitutePlaceholder(row, "1111", l.spirit_text);
  row = SubstitutePlaceholder(row, "22222222", l.line_text);
  row = SubstitutePlaceholder(row, "3333", CaseTextSymbol(l.symbol));
  row = SubstitutePlaceholder(row, "44", OrDefault(Cut4(l.mark), "  "));
  row = SubstitutePlaceholder(row, "55555555", l.changed_line_text);
  row = SubstitutePlaceholder(row, "6666", CaseTextSymbol(l.changed_symbol));
  row = SubstitutePlaceholder(row, "77", OrDefault(Cut4(l.changed_mark), "  "));
  row = SubstitutePlaceholder(row, "8888888888", OrDefault(l.hidden, "          "));
  return row;
}

std::string TraditionalRow(const GuaChart& chart, int line) {
  const GuaLine& l = chart.line(line);
  std::string row;
  row += OrDefault(Cut4(l.spirit_text), "    ");
  row += "   ";
  row += OrDefault(Cut4(l.moved_relative), "    ");
  row += "   ";
  row += OrDefault(Cut4(l.relative_text), "    ");
  row += "   ";
  row += CaseTextSymbol(LineSymbol(LineStateOf(l.digit, l.moving)));
  row += "  ";
  row += OrDefault(Cut4(l.mark), "  ");
  row += "  ";
  row += OrDefault(Cut4(l.branch_text), "  ");
  row += "  ";
  row += OrDefault(Cut4(l.moved_branch), "  ");
  row += "  ";
  row += OrDefault(l.hidden, "  ");
  return row;
}

std::array<std::string, kLineCount> ChartRows(const GuaChart& chart, bool traditional) {
  std::array<std::string, kLineCount> rows;
  for (int line = kLineCount; line >= 1; --line) {
    rows[static_cast<size_t>(kLineCount - line)] =
        traditional ? TraditionalRow(chart, line) : ModernRow(chart, line);
  }
  return rows;
}

std::string TraditionalTitle(const GuaChart& chart) {
  return chart.changed ? chart.name + "之" + chart.changed->name : chart.name;
}

}  // namespace kelvari::sixline
