#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "base/io_error.h"
#include "print/print_preview.h"
#include "print/report_data.h"
#include "print/report_output.h"
#include "print/report_pages.h"

using kelvari::print::ModernLineRow;
using kelvari::print::PalaceCells;
using kelvari::print::QimenReportData;
using kelvari::print::SixLineReportData;

namespace {

const QDate kPrintedOn(2026, 3, 15);
const QString kDateText = QStringLiteral("2026-03-15");

// A4 in PDF points and the 12.7 mm margin.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 12.7 / 25.4 * 72;
// Design pixels are 96 per inch: 0.75 points each.
constexpr double kPoint = 0.75;

struct Word {
  QString text;
  double x0, y0, x1, y1;
};
using Page = QList<Word>;

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning() << program << args << "failed:" << p.readAllStandardError();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF writer names each glyph by the lowest code point that the font maps
// to it, and the CJK fonts draw a radical (U+2E80-U+2FDF) with the same glyph
// as its ideograph: 月 reads back as the Kangxi radical ⽉. Reading a report
// back therefore maps each such radical to the ideograph of the same glyph in
// the fonts the reports print with.
QString Ideographs(QString text) {
  static const QHash<QChar, QChar> ideograph_of = [] {
    QHash<QChar, QChar> map;
    QString radicals, ideographs;
    for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) radicals += QChar(c);
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) ideographs += QChar(c);
    for (const char* family : {"Noto Serif CJK SC", "Noto Sans Mono CJK SC"}) {
      for (bool bold : {false, true}) {
        QFont font(QString::fromUtf8(family));
        font.setBold(bold);
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> radical_glyphs = raw.glyphIndexesForString(radicals);
        const QList<quint32> ideograph_glyphs = raw.glyphIndexesForString(ideographs);
        QHash<quint32, QChar> by_glyph;
        for (qsizetype i = ideograph_glyphs.size() - 1; i >= 0; --i)
          by_glyph.insert(ideograph_glyphs[i], ideographs[i]);
        for (qsizetype i = 0; i < radical_glyphs.size() && i < radicals.size(); ++i) {
          if (radical_glyphs[i] != 0 && by_glyph.contains(radical_glyphs[i]) &&
              !map.contains(radicals[i])) {
            map.insert(radicals[i], by_glyph.value(radical_glyphs[i]));
          }
        }
      }
    }
    return map;
  }();
  for (QChar& c : text) c = ideograph_of.value(c, c);
  return text;
}

QString Unescape(QString s) {
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
  s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return s;
}

// The words of every page with their boxes (points, origin top left), as
// poppler reads them back from the file.
QList<Page> ReadPdf(const QString& path) {
  const QString html =
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  QList<Page> pages;
  static const QRegularExpression token(QStringLiteral(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
      "([^<]*)</word>"));
  for (auto it = token.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      pages.append(Page());
    } else if (!pages.isEmpty()) {
      pages.last().append(Word{Ideographs(Unescape(m.captured(5))), m.captured(1).toDouble(),
                               m.captured(2).toDouble(), m.captured(3).toDouble(),
                               m.captured(4).toDouble()});
    }
  }
  return pages;
}

QString PageSize(const QString& path) {
  static const QRegularExpression size(QStringLiteral("Page size:\\s*([^\\n]*)"));
  return size.match(Run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

QString Joined(const Page& page) {
  QStringList texts;
  for (const Word& w : page) texts << w.text;
  return texts.join(QLatin1Char(' '));
}

// A word that is not on the page fails the test; it is placed far off the
// page so that the checks that follow fail too rather than read garbage.
Word Missing(const QString& text, const char* file, int line) {
  QTest::qFail(qPrintable(QStringLiteral("no word \"%1\" on the page").arg(text)), file, line);
  return Word{QString(), -1e6, -1e6, -1e6, -1e6};
}

// The first word holding `text`.
Word FindWord(const Page& page, const QString& text, const char* file, int line) {
  for (const Word& w : page) {
    if (w.text.contains(text)) return w;
  }
  return Missing(text, file, line);
}

// The word that is exactly `text`.
Word FindExactWord(const Page& page, const QString& text, const char* file, int line) {
  for (const Word& w : page) {
    if (w.text == text) return w;
  }
  return Missing(text, file, line);
}

// The number printed after "页数:", or 0.
int PageNumber(const Page& page) {
  static const QRegularExpression number(QStringLiteral("页数:\\s*(\\d+)"));
  return number.match(Joined(page)).captured(1).toInt();
}

bool Has(const Page& page, const QString& text) {
  return std::any_of(page.begin(), page.end(),
                     [&](const Word& w) { return w.text.contains(text); });
}

#define Find(page, text) FindWord(page, text, __FILE__, __LINE__)
#define FindExact(page, text) FindExactWord(page, text, __FILE__, __LINE__)

QFont ViewerFont() { return QFont(QStringLiteral("Courier"), 10); }

// 乾为天 with lines 4 and 1 moving on a 甲 day: it changes to 巽为风.
SixLineReportData MovingCase() {
  SixLineReportData d;
  d.header = {QStringLiteral("2026年3月14日9时30分"),
              QStringLiteral("丙午年辛卯月甲子日己巳时 戌亥空"),
              QStringLiteral("张三丰"),
              QStringLiteral("李四光"),
              QStringLiteral("求财"),
              QStringLiteral("问今年开店之事能否顺利")};
  d.casting_method = QStringLiteral("铜钱起卦");
  d.base_heading = QStringLiteral("<< 乾为天 >>");
  d.changed_heading = QStringLiteral("<< 巽为风 >>");
  d.rows = {{
      {"", QStringLiteral("父母戌土"), "/", QStringLiteral("世"), QStringLiteral("妻财卯木"), "/",
       QStringLiteral("世"), QStringLiteral("玄武")},
      {"", QStringLiteral("兄弟申金"), "/", "", QStringLiteral("官鬼巳火"), "/", "",
       QStringLiteral("白虎")},
      {"", QStringLiteral("官鬼午火"), "O", "", QStringLiteral("父母未土"), "//", "",
       QStringLiteral("腾蛇")},
      {"", QStringLiteral("父母辰土"), "/", QStringLiteral("应"), QStringLiteral("兄弟酉金"), "/",
       QStringLiteral("应"), QStringLiteral("勾陈")},
      {"", QStringLiteral("妻财寅木"), "/", "", QStringLiteral("子孙亥水"), "/", "",
       QStringLiteral("朱雀")},
      {"", QStringLiteral("子孙子水"), "O", "", QStringLiteral("父母丑土"), "//", "",
       QStringLiteral("青龙")},
  }};
  d.text_lines = {QStringLiteral("财爻持世，宜守不宜攻。"), QString(),
                  QStringLiteral("END-OF-TEXT")};
  d.text_font = ViewerFont();
  return d;
}

// 天风姤 without a moving line: no changed part, a hidden line on line 2.
SixLineReportData StillCase() {
  SixLineReportData d = MovingCase();
  d.base_heading = QStringLiteral("<< 天风姤 >>");
  d.changed_heading.clear();
  const char* texts[6] = {"父母戌土", "兄弟申金", "官鬼午火", "兄弟酉金", "子孙亥水", "父母丑土"};
  const char* symbols[6] = {"/", "/", "/", "/", "/", "//"};
  const char* marks[6] = {"", "", "应", "", "", "世"};
  const char* spirits[6] = {"玄武", "白虎", "腾蛇", "勾陈", "朱雀", "青龙"};
  for (int i = 0; i < 6; ++i) {
    d.rows[i] = ModernLineRow{i == 4 ? QStringLiteral("伏寅木妻财") : QString(),
                              QString::fromUtf8(texts[i]),
                              QString::fromUtf8(symbols[i]),
                              QString::fromUtf8(marks[i]),
                              {},
                              {},
                              {},
                              QString::fromUtf8(spirits[i])};
  }
  return d;
}

// Yang 1, 甲子旬, hour 乙丑 (target palace 9), with the void mark of 甲子旬 on
// palace 6. The centre holds a void mark and cells that must not print.
QimenReportData QimenCase() {
  QimenReportData d;
  d.header = {QStringLiteral("2026年3月14日1时10分"),
              QStringLiteral("丙午年辛卯月甲子日乙丑时 戌亥空"), QStringLiteral("王五"),
              QStringLiteral("赵六"), QStringLiteral("出行"),
              // The longest subject the record holds wraps under its caption.
              QStringLiteral("问远行吉凶").repeated(24).append(QStringLiteral("SUBJECT-END"))};
  d.summaries = {QStringLiteral("值符天篷星落九宫"), QStringLiteral("值使休门落二宫"),
                 QStringLiteral("阳遁一局"), QStringLiteral("甲子旬")};
  auto cells = [](const char* earth, const char* heaven, const char* star, const char* door,
                  const char* spirit) {
    PalaceCells c;
    c.earth_stem = QString::fromUtf8(earth);
    c.heaven_stem = QString::fromUtf8(heaven);
    c.star = QString::fromUtf8(star);
    c.door = QString::fromUtf8(door);
    c.spirit = QString::fromUtf8(spirit);
    return c;
  };
  d.palaces[4 - 1] = cells("辛", "癸", "天心星", "惊门", "九天");
  d.palaces[9 - 1] = cells("乙", "戊", "天篷星", "开门", "值符");
  d.palaces[2 - 1] = cells("己", "丙", "天任星", "休门", "腾蛇");
  d.palaces[3 - 1] = cells("庚", "丁", "天柱星", "死门", "九地");
  d.palaces[7 - 1] = cells("丁", "庚", "天冲星", "生门", "太阴");
  d.palaces[8 - 1] = cells("丙", "己", "天芮星", "景门", "玄武");
  d.palaces[1 - 1] = cells("戊", "乙", "天英星", "杜门", "白虎");
  d.palaces[6 - 1] = cells("癸", "辛", "天辅星", "伤门", "六合");
  d.palaces[8 - 1].qin_mark = QStringLiteral("禽");
  d.palaces[8 - 1].second_heaven_stem = QStringLiteral("壬");
  d.palaces[6 - 1].void_mark = QStringLiteral("戌亥空");
  d.palaces[5 - 1] = cells("壬", "CENTREHEAVEN", "CENTRESTAR", "CENTREDOOR", "CENTRESPIRIT");
  d.palaces[5 - 1].void_mark = QStringLiteral("CENTREVOID");
  d.text_lines = {QStringLiteral("开门临九宫，出行大吉。"), QStringLiteral("END-OF-TEXT")};
  d.text_font = ViewerFont();
  return d;
}

QStringList NumberedLines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) {
    lines << QStringLiteral("LINE%1 第%1行：用神旺相，动而生世，所问之事可成。")
                 .arg(i, 3, 10, QLatin1Char('0'));
  }
  return lines;
}

}  // namespace

Q_DECLARE_METATYPE(ModernLineRow)

class PrintReportsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  template <typename Data>
  QList<Page> Render(const Data& data, const QString& name) {
    const QString path = dir_.filePath(name);
    kelvari::print::WriteReportPdf(data, path, kPrintedOn);
    // KELVARI_KEEP_PDF=<dir> keeps a copy of every report, to look at.
    if (!qEnvironmentVariableIsEmpty("KELVARI_KEEP_PDF")) {
      const QString kept = qEnvironmentVariable("KELVARI_KEEP_PDF") + QLatin1Char('/') + name;
      QFile::remove(kept);
      QFile::copy(path, kept);
    }
    return ReadPdf(path);
  }

  // Header and footer on every page, with the page's own number, and nothing
  // outside the 12.7 mm margins.
  void CheckBands(const QList<Page>& pages, const QString& kind) {
    for (int i = 0; i < pages.size(); ++i) {
      const QString text = Joined(pages[i]);
      QVERIFY2(text.contains(QStringLiteral("预测卦例")),
               qPrintable(QString("page %1").arg(i + 1)));
      QVERIFY2(text.contains(kind), qPrintable(QString("page %1").arg(i + 1)));
      QCOMPARE(PageNumber(pages[i]), i + 1);
      QVERIFY2(text.contains(QStringLiteral("Kelvari")), qPrintable(QString("page %1").arg(i + 1)));
      QVERIFY2(text.contains(kDateText), qPrintable(QString("page %1").arg(i + 1)));
      // The header is the topmost word, the footer (date) the lowest.
      const Word date = Find(pages[i], kDateText);
      for (const Word& w : pages[i]) {
        QVERIFY2(w.x0 >= kMargin - 1 && w.x1 <= kPageWidth - kMargin + 1 && w.y0 >= kMargin - 1 &&
                     w.y1 <= kPageHeight - kMargin + 1,
                 qPrintable(w.text));
        QVERIFY2(w.y0 >= Find(pages[i], QStringLiteral("预测卦例")).y0 - 1, qPrintable(w.text));
        QVERIFY2(w.y1 <= date.y1 + 1, qPrintable(w.text));
      }
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed to read the reports back");
  }

  void columnRule_data() {
    QTest::addColumn<ModernLineRow>("row");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("moving case: changed line in 5-7, spirit in 8")
        << ModernLineRow{"", "官鬼午火", "O", "", "父母未土", "//", "", "腾蛇"}
        << QStringList{"", "官鬼午火", "O", "", "父母未土", "//", "", "腾蛇"};
    QTest::newRow("moving case, still line with marks")
        << ModernLineRow{"伏寅木妻财", "父母戌土", "/", "世", "妻财卯木", "/", "世", "玄武"}
        << QStringList{"伏寅木妻财", "父母戌土", "/", "世", "妻财卯木", "/", "世", "玄武"};
    QTest::newRow("no moving line: spirit in 5, 6-8 empty")
        << ModernLineRow{"伏寅木妻财", "妻财寅木", "/", "应", "", "", "", "朱雀"}
        << QStringList{"伏寅木妻财", "妻财寅木", "/", "应", "朱雀", "", "", ""};
    QTest::newRow("no changed text: stray changed cells are not printed")
        << ModernLineRow{"", "妻财寅木", "//", "", "", "/", "世", "青龙"}
        << QStringList{"", "妻财寅木", "//", "", "青龙", "", "", ""};
    QTest::newRow("no spirit placed") << ModernLineRow{"", "妻财寅木", "//", "", "", "", "", ""}
                                      << QStringList{"", "妻财寅木", "//", "", "", "", "", ""};
  }
  void columnRule() {
    QFETCH(ModernLineRow, row);
    QFETCH(QStringList, columns);
    const auto got = kelvari::print::PrintedColumns(row);
    QCOMPARE(QStringList(got.begin(), got.end()), columns);
  }

  void sixLineReportWithMovingLines() {
    const QList<Page> pages = Render(MovingCase(), QStringLiteral("six-moving.pdf"));
    QCOMPARE(pages.size(), 1);
    QVERIFY(
        PageSize(dir_.filePath(QStringLiteral("six-moving.pdf"))).contains(QStringLiteral("(A4)")));
    CheckBands(pages, QStringLiteral("（六爻）"));
    const Page& page = pages[0];
    const QString text = Joined(page);
    for (const char* expected :
         {"公历：", "2026年3月14日9时30分", "阴历：", "丙午年辛卯月甲子日己巳时", "起卦方式：",
          "铜钱起卦", "求占人：", "张三丰", "解卦人：", "李四光", "类别：", "求财", "主题：",
          "问今年开店之事能否顺利", "乾为天", "巽为风", "内容分析：", "财爻持世，宜守不宜攻。",
          "END-OF-TEXT"}) {
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    // Rows from line 6 down, the changed line beside its base line and the
    // spirit in the last column.
    const SixLineReportData d = MovingCase();
    double last_y = 0;
    for (const ModernLineRow& row : d.rows) {
      const Word base = Find(page, row.text);
      const Word changed = Find(page, row.changed_text);
      const Word spirit = Find(page, row.spirit);
      QVERIFY2(base.y0 > last_y, qPrintable(row.text));
      QVERIFY(qAbs(changed.y0 - base.y0) < 1 && qAbs(spirit.y0 - base.y0) < 1);
      QVERIFY(base.x1 < changed.x0 && changed.x1 < spirit.x0);
      last_y = base.y0;
    }
    // The changed heading stands over the changed column.
    QVERIFY(qAbs(Find(page, QStringLiteral("巽为风")).x0 -
                 Find(page, QStringLiteral("妻财卯木")).x0) < 40);
    QVERIFY(Find(page, QStringLiteral("END-OF-TEXT")).y0 >
            Find(page, QStringLiteral("内容分析：")).y0);
  }

  void sixLineReportWithoutMovingLines() {
    const QList<Page> pages = Render(StillCase(), QStringLiteral("six-still.pdf"));
    QCOMPARE(pages.size(), 1);
    const Page& page = pages[0];
    QVERIFY(Joined(page).contains(QStringLiteral("天风姤")));
    QVERIFY(Has(page, QStringLiteral("伏寅木妻财")));
    // The spirits print in column 5, where a moving case prints its changed
    // line; nothing prints after them.
    const QList<Page> moving = Render(MovingCase(), QStringLiteral("six-moving-2.pdf"));
    const double column5 = Find(moving[0], QStringLiteral("妻财卯木")).x0;
    for (const char* spirit : {"玄武", "白虎", "腾蛇", "勾陈", "朱雀", "青龙"}) {
      const Word w = Find(page, QString::fromUtf8(spirit));
      QVERIFY2(qAbs(w.x0 - column5) < 1, spirit);
      for (const Word& other : page) {
        if (qAbs(other.y0 - w.y0) < 1) QVERIFY2(other.x0 <= w.x0, qPrintable(other.text));
      }
    }
  }

  void qimenReport() {
    const QList<Page> pages = Render(QimenCase(), QStringLiteral("qimen.pdf"));
    QCOMPARE(pages.size(), 1);
    CheckBands(pages, QStringLiteral("（奇门）"));
    const Page& page = pages[0];
    const QString text = Joined(page);
    for (const char* expected : {"公历：",           "2026年3月14日1时10分",
                                 "阴历：",           "丙午年辛卯月甲子日乙丑时",
                                 "求占人：",         "王五",
                                 "解卦人：",         "赵六",
                                 "类别：",           "出行",
                                 "主题：",           "问远行吉凶",
                                 "值符天篷星落九宫", "值使休门落二宫",
                                 "阳遁一局",         "甲子旬",
                                 "戌亥空",           "禽",
                                 "天芮星",           "SUBJECT-END",
                                 "内容分析：",       "开门临九宫，出行大吉。",
                                 "END-OF-TEXT"}) {
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    QVERIFY(!text.contains(QStringLiteral("起卦方式")));
    // The centre prints only its earth stem.
    QVERIFY(!text.contains(QStringLiteral("CENTRE")));
    // The summaries, top to bottom, left of the chart.
    const Word lead = Find(page, QStringLiteral("值符天篷星"));
    const Word door_summary = Find(page, QStringLiteral("值使休门"));
    const Word dun = Find(page, QStringLiteral("阳遁一局"));
    const Word decade = Find(page, QStringLiteral("甲子旬"));
    QVERIFY(lead.y0 < door_summary.y0 && door_summary.y0 < dun.y0 && dun.y0 < decade.y0);
    // The doors in the grid 4 9 2 / 3 5 7 / 8 1 6, one box (90 pixels) apart.
    const QimenReportData d = QimenCase();
    const int grid[3][3] = {{4, 9, 2}, {3, 5, 7}, {8, 1, 6}};
    const Word top_left = FindExact(page, d.palaces[3].door);
    QVERIFY(top_left.x0 > lead.x1);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (grid[r][c] == 5) continue;
        const Word door = FindExact(page, d.palaces[grid[r][c] - 1].door);
        QVERIFY2(qAbs(door.x0 - top_left.x0 - c * 89 * kPoint) < 2, qPrintable(door.text));
        QVERIFY2(qAbs(door.y0 - top_left.y0 - r * 89.5 * kPoint) < 2, qPrintable(door.text));
      }
    }
    // Each box's cells in their places: spirit above the door, star below it,
    // stems to its sides; the void mark top left.
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
      const PalaceCells& cells = d.palaces[p - 1];
      const Word door = FindExact(page, cells.door);
      const Word star = FindExact(page, cells.star);
      const Word spirit = FindExact(page, cells.spirit);
      QVERIFY2(spirit.y1 <= door.y0 + 1 && door.y1 <= star.y0 + 1, qPrintable(cells.door));
      QVERIFY2(qAbs((spirit.x0 + spirit.x1) / 2 - (door.x0 + door.x1) / 2) < 2,
               qPrintable(cells.spirit));
      QVERIFY2(qAbs((star.x0 + star.x1) / 2 - (door.x0 + door.x1) / 2) < 2, qPrintable(cells.star));
    }
    const Word void_mark = FindExact(page, QStringLiteral("戌亥空"));
    const Word palace6_spirit = FindExact(page, QStringLiteral("六合"));
    QVERIFY(void_mark.y1 <= palace6_spirit.y0 + 1 && void_mark.x0 < palace6_spirit.x0);
    const Word qin = FindExact(page, QStringLiteral("禽"));
    QVERIFY(qin.x1 < FindExact(page, QStringLiteral("天芮星")).x0);
  }

  void textFontForPaper_data() {
    QTest::addColumn<QFont>("viewer");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::newRow("Courier falls back to the CJK mono face")
        << QFont(QStringLiteral("Courier"), 10) << QStringLiteral("Noto Sans Mono CJK SC") << 10.0;
    QTest::newRow("宋体 falls back to the CJK serif face")
        << QFont(QStringLiteral("宋体"), 12) << QStringLiteral("Noto Serif CJK SC") << 12.0;
    QTest::newRow("an installed face is kept") << QFont(QStringLiteral("Noto Serif CJK SC"), 9)
                                               << QStringLiteral("Noto Serif CJK SC") << 9.0;
    QFont pixels(QStringLiteral("Noto Sans Mono CJK SC"));
    pixels.setPixelSize(16);
    QTest::newRow("screen pixels become points")
        << pixels << QStringLiteral("Noto Sans Mono CJK SC") << 12.0;
  }
  void textFontForPaper() {
    QFETCH(QFont, viewer);
    QFETCH(QString, family);
    QFETCH(double, points);
    const QFont font = kelvari::print::PrintableTextFont(viewer);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
  }

  void detailTakesTheViewersFont() {
    SixLineReportData d = MovingCase();
    auto text_height = [&](int points) {
      d.text_font = QFont(QStringLiteral("Courier"), points);
      const Word w = Find(Render(d, QStringLiteral("font-%1.pdf").arg(points))[0],
                          QStringLiteral("END-OF-TEXT"));
      return w.y1 - w.y0;
    };
    const double ratio = text_height(20) / text_height(10);
    QVERIFY2(qAbs(ratio - 2) < 0.1, qPrintable(QString::number(ratio)));
  }

  void longTextRunsOverPages_data() {
    QTest::addColumn<bool>("qimen");
    QTest::newRow("six-line") << false;
    QTest::newRow("qimen") << true;
  }
  void longTextRunsOverPages() {
    QFETCH(bool, qimen);
    const QStringList lines = NumberedLines(300);
    QList<Page> pages;
    if (qimen) {
      QimenReportData d = QimenCase();
      d.text_lines = lines;
      pages = Render(d, QStringLiteral("qimen-long.pdf"));
    } else {
      SixLineReportData d = MovingCase();
      d.text_lines = lines;
      pages = Render(d, QStringLiteral("six-long.pdf"));
    }
    QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
    CheckBands(pages, qimen ? QStringLiteral("（奇门）") : QStringLiteral("（六爻）"));
    // Every line once, in order, page after page; the title band on the first
    // page only; every page but the last full down to the footer.
    int next = 1;
    for (int i = 0; i < pages.size(); ++i) {
      QCOMPARE(Joined(pages[i]).contains(QStringLiteral("公历：")), i == 0);
      double last_y = 0;
      for (const Word& w : pages[i]) {
        if (!w.text.startsWith(QStringLiteral("LINE"))) continue;
        QCOMPARE(w.text, QStringLiteral("LINE%1").arg(next, 3, 10, QLatin1Char('0')));
        QVERIFY(w.y0 > last_y);
        last_y = w.y0;
        ++next;
      }
      if (i + 1 < pages.size())
        QVERIFY2(last_y > kPageHeight - kMargin - 80, qPrintable(QString::number(i + 1)));
    }
    QCOMPARE(next, 301);
  }

  void longLinesWrapAtTheBlockWidth() {
    SixLineReportData d = MovingCase();
    QString long_line;
    for (int i = 0; i < 40; ++i) long_line += QStringLiteral("卦象显示财运亨通W%1 ").arg(i);
    d.text_lines = {long_line, QStringLiteral("AFTER")};
    const QList<Page> pages = Render(d, QStringLiteral("six-wrap.pdf"));
    QCOMPARE(pages.size(), 1);
    const double block_left = Find(pages[0], QStringLiteral("W0")).x0;
    QSet<int> rows;
    for (int i = 0; i < 40; ++i) {
      const QString marker = QStringLiteral("W%1").arg(i);
      const auto it = std::find_if(pages[0].begin(), pages[0].end(),
                                   [&](const Word& w) { return w.text.endsWith(marker); });
      QVERIFY2(it != pages[0].end(), qPrintable(marker));
      const Word w = *it;
      // The block is 657 design pixels wide.
      QVERIFY2(w.x1 <= block_left + 657 * kPoint + 1, qPrintable(w.text));
      rows.insert(qRound(w.y0));
    }
    QVERIFY2(rows.size() >= 5, qPrintable(QString::number(rows.size())));
    QVERIFY(Find(pages[0], QStringLiteral("AFTER")).y0 >
            *std::max_element(rows.begin(), rows.end()));
  }

  void emptyReportStillHasItsPage() {
    const QList<Page> pages = Render(QimenReportData{}, QStringLiteral("qimen-empty.pdf"));
    QCOMPARE(pages.size(), 1);
    CheckBands(pages, QStringLiteral("（奇门）"));
    QVERIFY(Joined(pages[0]).contains(QStringLiteral("内容分析：")));
  }

  void unwritablePdfThrows() {
    const QString path = dir_.filePath(QStringLiteral("no-such-dir/report.pdf"));
    bool thrown = false;
    try {
      kelvari::print::WriteReportPdf(MovingCase(), path, kPrintedOn);
    } catch (const kelvari::IoError&) {
      thrown = true;
    }
    QVERIFY(thrown);
  }

  void previewShowsTheReportModally_data() {
    QTest::addColumn<bool>("qimen");
    QTest::newRow("six-line") << false;
    QTest::newRow("qimen") << true;
  }
  void previewShowsTheReportModally() {
    QFETCH(bool, qimen);
    // The report prints on the printer it was given; here one that writes a
    // PDF file, as when the user picks printing to a file in the preview.
    const QString printed = dir_.filePath(qimen ? "printed-qimen.pdf" : "printed-six.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QString title;
    bool modal = false;
    int page_count = -1;
    QPageLayout layout;
    QRect frame;
    QRect avail;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      modal = dialog->isModal();
      frame = dialog->frameGeometry();
      avail = dialog->screen()->availableGeometry();
      layout = dialog->printer()->pageLayout();
      if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
        page_count = widget->pageCount();
        widget->print();
      }
      dialog->reject();
    });
    QWidget parent;
    const QDate before = QDate::currentDate();
    if (qimen) {
      QimenReportData d = QimenCase();
      d.text_lines = NumberedLines(300);
      QimenReportForm view(&printer);
      QCOMPARE(view.printer(), &printer);
      view.Preview(d, &parent);
    } else {
      SixLineReportData d = MovingCase();
      d.text_lines = NumberedLines(300);
      SixLineReportForm view(&printer);
      view.Preview(d, &parent);
    }
    QCOMPARE(title, QStringLiteral("打印预览"));
    QVERIFY(modal);
    // The preview fills most of the available screen and stays within it.
    QVERIFY2(avail.contains(frame) && frame.width() * 10 >= avail.width() * 8 &&
                 frame.height() * 10 >= avail.height() * 8,
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(avail.width())
                            .arg(avail.height())));
    const int rendered = ReadPdf(dir_.filePath(qimen ? "qimen-long.pdf" : "six-long.pdf")).size();
    QCOMPARE(page_count, rendered);
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QVERIFY(qAbs(margins.left() - 12.7) < 0.01 && qAbs(margins.top() - 12.7) < 0.01 &&
            qAbs(margins.right() - 12.7) < 0.01 && qAbs(margins.bottom() - 12.7) < 0.01);
    // What the preview printed is the report, page for page, dated the day
    // it was printed.
    const QString dates[2] = {before.toString(QStringLiteral("yyyy-MM-dd")),
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
    const QList<Page> pages = ReadPdf(printed);
    QCOMPARE(pages.size(), rendered);
    QVERIFY(PageSize(printed).contains(QStringLiteral("(A4)")));
    for (int i = 0; i < pages.size(); ++i) {
      QCOMPARE(PageNumber(pages[i]), i + 1);
      QVERIFY(Joined(pages[i]).contains(dates[0]) || Joined(pages[i]).contains(dates[1]));
    }
  }
};

QTEST_MAIN(PrintReportsTest)
#include "print_reports_test.moc"
