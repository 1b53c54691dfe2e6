#include "print/report_output.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <string>

#include "base/io_error.h"
#include "print/report_pages.h"

namespace kelvari::print {
namespace {

// Widths of the detail text blocks, in design pixels.
constexpr double kSixLineTextWidth = 657;
constexpr double kQimenTextWidth = 665;
// Left edge of the text block below its caption, in design pixels.
constexpr double kTextIndent = 8;

// Left edges of the eight columns of the six-line rows, in design pixels.
constexpr double kSixLineColumns[8] = {0, 110, 200, 250, 320, 410, 460, 530};

// The nine-palace frame and its boxes, in design pixels.
constexpr double kFrameWidth = 268;
constexpr double kFrameHeight = 269;
constexpr double kFrameBorder = 2;
constexpr double kBox = 90;
// Palaces in the order of the printed rows, left to right.
constexpr int kPalaceRows[3][3] = {{4, 9, 2}, {3, 5, 7}, {8, 1, 6}};

// Header field rows: a bold caption followed by its value, 10 points.
class FieldWriter {
 public:
  explicit FieldWriter(ReportPages& pages)
      : pages_(pages), caption_(ReportFont(10, true)), value_(ReportFont(10)) {
    row_ = std::max(pages.LineHeight(caption_), pages.LineHeight(value_)) + pages.Px(3);
  }

  double row() const { return row_; }

  // Caption and value at x (design pixels) on the current row.
  void Field(double x_design, const QString& caption, const QString& value) {
    const double x = pages_.Px(x_design);
    const double caption_width = pages_.Text(caption_, x, pages_.y(), caption);
    pages_.Text(value_, x + caption_width, pages_.y(), value);
  }
  void NextRow() { pages_.MoveDown(row_); }

  // The subject: its value may be long, so it wraps under itself.
  void WrappedField(const QString& caption, const QString& value) {
    const double caption_width = pages_.Text(caption_, 0, pages_.y(), caption);
    if (value.isEmpty()) {
      NextRow();
      return;
    }
    pages_.FlowText({value}, value_, caption_width, pages_.width() - caption_width);
    pages_.MoveDown(row_ - pages_.LineHeight(value_));
  }

 private:
  ReportPages& pages_;
  QFont caption_;
  QFont value_;
  double row_;
};

// The detail band: the caption, then every viewer line in the viewer's font,
// wrapped at the block's width and continued on further pages.
void PaintDetail(ReportPages& pages, const QStringList& lines, const QFont& viewer_font,
                 double block_width_design) {
  const QFont caption = ReportFont(10, true);
  const QFont text = PrintableTextFont(viewer_font);
  pages.MoveDown(pages.Px(10));
  pages.Reserve(pages.LineHeight(caption) + pages.Px(4) + pages.LineHeight(text));
  pages.Text(caption, 0, pages.y(), QStringLiteral("内容分析："));
  pages.MoveDown(pages.LineHeight(caption) + pages.Px(4));
  const double width =
      std::min(pages.Px(block_width_design), pages.width() - pages.Px(kTextIndent));
  pages.FlowText(lines, text, pages.Px(kTextIndent), width);
}

void PaintSixLineTitle(ReportPages& pages, const SixLineReportData& d) {
  FieldWriter fields(pages);
  fields.Field(0, QStringLiteral("公历："), d.header.gregorian);
  fields.NextRow();
  fields.Field(0, QStringLiteral("阴历："), d.header.lunar);
  fields.Field(430, QStringLiteral("起卦方式："), d.casting_method);
  fields.NextRow();
  fields.Field(0, QStringLiteral("求占人："), d.header.asker);
  fields.Field(215, QStringLiteral("解卦人："), d.header.interpreter);
  fields.Field(430, QStringLiteral("类别："), d.header.category);
  fields.NextRow();
  fields.WrappedField(QStringLiteral("主题："), d.header.subject);

  // The modern panel: its two headings side by side over the base and the
  // changed columns, then the rows from line 6 down to line 1.
  const QFont heading = ReportFont(10, true);
  const QFont cell = ReportFont(10);
  const QFont symbol = ReportFont(10, true);
  const double row = pages.LineHeight(cell) + pages.Px(4);
  pages.MoveDown(pages.Px(10));
  pages.Text(heading, pages.Px(kSixLineColumns[1]), pages.y(), d.base_heading);
  pages.Text(heading, pages.Px(kSixLineColumns[4]), pages.y(), d.changed_heading);
  pages.MoveDown(pages.LineHeight(heading) + pages.Px(6));
  for (const ModernLineRow& line : d.rows) {
    const std::array<QString, 8> columns = PrintedColumns(line);
    // The line symbols (columns 3 and 6) in bold, so that "/" and "O" read
    // clearly on paper.
    for (int c = 0; c < 8; ++c) {
      pages.Text(c == 2 || c == 5 ? symbol : cell, pages.Px(kSixLineColumns[c]), pages.y(),
                 columns[c]);
    }
    pages.MoveDown(row);
  }
  if (!d.annotations.isEmpty()) {
    pages.FlowText(d.annotations, ReportFont(9), pages.Px(kSixLineColumns[0]),
                   pages.width() - pages.Px(kSixLineColumns[0]));
  }
}

// One palace box with its top-left corner at (x, y), device units.
void PaintPalace(ReportPages& pages, double x, double y, const PalaceCells& cells, bool centre) {
  const QFont small = ReportFont(8);
  const QFont cell = ReportFont(10);
  auto left = [&](double top, const QString& text) {
    pages.Text(cell, x + pages.Px(6), y + pages.Px(top), text);
  };
  auto middle = [&](double top, const QString& text) {
    pages.Text(cell, x + (pages.Px(kBox) - pages.Advance(cell, text)) / 2, y + pages.Px(top), text);
  };
  auto right = [&](double top, const QString& text) {
    pages.Text(cell, x + pages.Px(kBox - 6) - pages.Advance(cell, text), y + pages.Px(top), text);
  };
  if (centre) {
    right(62, cells.earth_stem);
    return;
  }
  pages.Text(small, x + pages.Px(4), y + pages.Px(3), cells.void_mark);
  middle(16, cells.spirit);
  left(38, cells.second_heaven_stem);
  middle(38, cells.door);
  right(38, cells.heaven_stem);
  left(62, cells.qin_mark);
  middle(62, cells.star);
  right(62, cells.earth_stem);
}

void PaintQimenTitle(ReportPages& pages, const QimenReportData& d) {
  FieldWriter fields(pages);
  fields.Field(0, QStringLiteral("公历："), d.header.gregorian);
  fields.NextRow();
  fields.Field(0, QStringLiteral("阴历："), d.header.lunar);
  fields.NextRow();
  fields.Field(0, QStringLiteral("求占人："), d.header.asker);
  fields.Field(215, QStringLiteral("解卦人："), d.header.interpreter);
  fields.Field(430, QStringLiteral("类别："), d.header.category);
  fields.NextRow();
  fields.WrappedField(QStringLiteral("主题："), d.header.subject);

  pages.MoveDown(pages.Px(10));
  const double top = pages.y();
  const double frame_x = (pages.width() - pages.Px(kFrameWidth)) / 2;

  // The four summaries at the left, one per row.
  const QFont summary = ReportFont(10);
  double summary_y = top + pages.Px(8);
  for (const QString& text : d.summaries) {
    pages.Text(summary, 0, summary_y, text);
    summary_y += pages.LineHeight(summary) + pages.Px(8);
  }

  // The nine boxes share their borders: three boxes of 90 fill a frame of 268
  // by 269, the frame's own border drawn 2 pixels wide around them.
  QPainter& p = *pages.painter();
  p.save();
  p.setPen(QPen(Qt::black, pages.Px(1)));
  p.setBrush(Qt::NoBrush);
  const double step_x = (kFrameWidth - kBox) / 2;
  const double step_y = (kFrameHeight - kBox) / 2;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double bx = frame_x + pages.Px(c * step_x);
      const double by = top + pages.Px(r * step_y);
      p.drawRect(
          QRectF(bx + pages.Px(0.5), by + pages.Px(0.5), pages.Px(kBox - 1), pages.Px(kBox - 1)));
    }
  }
  p.setPen(QPen(Qt::black, pages.Px(kFrameBorder)));
  p.drawRect(QRectF(frame_x + pages.Px(kFrameBorder / 2), top + pages.Px(kFrameBorder / 2),
                    pages.Px(kFrameWidth - kFrameBorder), pages.Px(kFrameHeight - kFrameBorder)));
  p.setPen(Qt::black);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int palace = kPalaceRows[r][c];
      PaintPalace(pages, frame_x + pages.Px(c * step_x), top + pages.Px(r * step_y),
                  d.palaces[palace - 1], palace == 5);
    }
  }
  p.restore();
  pages.MoveDown(std::max(pages.Px(kFrameHeight), summary_y - top));
}

template <typename Data, typename Title>
bool Paint(QPrinter* printer, const Data& data, const QDate& printed_on, ReportKind kind,
           Title title, double block_width) {
  QPainter painter;
  if (!painter.begin(printer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  ReportPages pages(&painter, printer, kind, printed_on);
  title(pages, data);
  PaintDetail(pages, data.text_lines, data.text_font, block_width);
  return painter.end();
}

template <typename Data>
void WritePdf(const Data& data, const QString& path, const QDate& printed_on) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ApplyReportPageSetup(&printer);
  printer.setCreator(QStringLiteral("Kelvari"));
  // The PDF engine reports a file it cannot open only by refusing to begin.
  if (!PaintReport(&printer, data, printed_on)) {
    throw IoError("cannot write the report to " + path.toStdString());
  }
}

}  // namespace

bool PaintReport(QPrinter* printer, const SixLineReportData& data, const QDate& printed_on) {
  return Paint(printer, data, printed_on, ReportKind::kSixLine, PaintSixLineTitle,
               kSixLineTextWidth);
}

bool PaintReport(QPrinter* printer, const QimenReportData& data, const QDate& printed_on) {
  return Paint(printer, data, printed_on, ReportKind::kQimen, PaintQimenTitle, kQimenTextWidth);
}

void WriteReportPdf(const SixLineReportData& data, const QString& path, const QDate& printed_on) {
  WritePdf(data, path, printed_on);
}

void WriteReportPdf(const QimenReportData& data, const QString& path, const QDate& printed_on) {
  WritePdf(data, path, printed_on);
}

}  // namespace kelvari::print
