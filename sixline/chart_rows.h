#ifndef KELVARI_SIXLINE_CHART_ROWS_H_
#define KELVARI_SIXLINE_CHART_ROWS_H_

#include <array>
#include <string>
#include <string_view>

#include "sixline/gua_chart.h"

// The six chart rows of a six-line case as the case text writes them (also
// the command-line tool's chart), in the modern (新式) and the traditional
// (古式) layout, byte for byte in code page 936 for a fixed-pitch font.
namespace kelvari::sixline {

// Replaces every occurrence of `placeholder` in `text` (ASCII letters compared
// without regard to case, characters matched whole) by `value`; replaced text
// is not searched again. An empty value removes the placeholder.
std::string SubstitutePlaceholder(std::string_view text, std::string_view placeholder,
                                  std::string_view value);

// Case-text form of a line symbol: "/" "//" "X" "O" become the full-width
// four-byte forms ("  ／", "／／", "  Ｘ", "  Ｏ"); other text is cut to 4 bytes.
std::string CaseTextSymbol(std::string_view symbol);

// The row of line k (1..6).
// Modern: template "1111   22222222  3333  44  55555555  6666  77   8888888888"
// filled with spirit, base line text, symbol, mark, changed line text,
// changed symbol, changed mark and hidden line.
std::string ModernRow(const GuaChart& chart, int line);
// Traditional: spirit, moved relative, relative (each 4 bytes), symbol,
// mark, branch, moved branch (2 bytes) and the hidden line, with fixed blanks
// between and blanks for empty values.
std::string TraditionalRow(const GuaChart& chart, int line);

// The six rows, line 6 first.
std::array<std::string, kLineCount> ChartRows(const GuaChart& chart, bool traditional);

// The name above the traditional rows: the base name, then 之 and the
// changed name while a line moves.
std::string TraditionalTitle(const GuaChart& chart);

}  // namespace kelvari::sixline

#endif  // KELVARI_SIXLINE_CHART_ROWS_H_
