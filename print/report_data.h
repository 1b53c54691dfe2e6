#ifndef KELVARI_PRINT_REPORT_DATA_H_
#define KELVARI_PRINT_REPORT_DATA_H_

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>

// What the two printed reports show, copied by the main window from what it
// shows at the moment the report is produced. The reports compute nothing
// from a case: they lay these values out on paper.
namespace kelvari::print {

// The header bar of the main window, each value as shown there.
struct CaseHeader {
  QString gregorian;    // "公历" time text
  QString lunar;        // "阴历" text (pillars and void branches)
  QString asker;        // "求占人"
  QString interpreter;  // "解卦人"
  QString category;     // "类别"
  QString subject;      // "主题"
};

// One row of the main window's modern six-line panel, the eight texts as the
// panel shows them, left to right.
struct ModernLineRow {
  QString hidden;          // hidden-line text, e.g. "伏寅木妻财"
  QString text;            // base line text: relative, branch, phase ("父母戌土")
  QString symbol;          // "/", "//", "O" or "X"
  QString mark;            // world or response mark "世" / "应", or empty
  QString changed_text;    // changed line text, empty when no line moves
  QString changed_symbol;  // changed line symbol, empty when no line moves
  QString changed_mark;    // changed hexagram's world or response mark
  QString spirit;          // the line's spirit ("青龙" ...), empty when unplaced
};

// The eight printed columns of a row. Columns 1 to 4 are the hidden text, the
// base text, the symbol and the mark; a row with a changed line text prints
// it with its symbol and mark in columns 5 to 7 and the spirit in column 8;
// a row without one prints the spirit in column 5 and leaves 6 to 8 empty.
std::array<QString, 8> PrintedColumns(const ModernLineRow& row);

// The six-line report ("（六爻）").
struct SixLineReportData {
  CaseHeader header;
  QString casting_method;             // "起卦方式"
  QString base_heading;               // modern panel heading, "<< 乾为天 >>"
  QString changed_heading;            // "<< 巽为风 >>", empty when no line moves
  std::array<ModernLineRow, 6> rows;  // line 6 (top) first
  // The chart's annotations as the case text appends them, printed under
  // the rows; empty while the window hides them.
  QStringList annotations;
  QStringList text_lines;  // every line of the viewer, in order
  QFont text_font;         // the viewer's font
};

// The cells of one palace box of the Qi Men panel, as shown.
struct PalaceCells {
  QString void_mark;           // top left, e.g. "戌亥空"
  QString spirit;              // top centre (eight-spirit)
  QString second_heaven_stem;  // middle left
  QString door;                // middle centre
  QString heaven_stem;         // middle right
  QString qin_mark;            // bottom left, "禽" or empty
  QString star;                // bottom centre
  QString earth_stem;          // bottom right
};

// The Qi Men report ("（奇门）").
struct QimenReportData {
  CaseHeader header;
  // The four summary texts in the order the main window shows them from top
  // to bottom (the 值符 line, the 值使 line, the 遁 line, the 旬 line).
  std::array<QString, 4> summaries;
  // palaces[p - 1] holds palace p of the Luo Shu numbering (4 9 2 / 3 5 7 /
  // 8 1 6). Of the centre (palace 5) only the earth stem is printed.
  std::array<PalaceCells, 9> palaces;
  QStringList text_lines;  // every line of the viewer, in order
  QFont text_font;         // the viewer's font
};

}  // namespace kelvari::print

#endif  // KELVARI_PRINT_REPORT_DATA_H_
