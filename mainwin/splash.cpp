#include "mainwin/splash.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "base/build_info.h"
#include "base/ui/qt_text.h"
#include "base/ui/safe_links.h"
#include "userdata/settings.h"

namespace {

constexpr int kWidth = 370;
constexpr int kPictureHeight = 278;

QLabel* MakeLink(QWidget* parent, const QString& name, const QString& text, const QString& url,
                 int x, int y) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setCursor(Qt::PointingHandCursor);
  l->setStyleSheet(
      QStringLiteral("color: #f3e6c4; background: transparent; text-decoration: underline;"));
  l->move(x, y);
  l->adjustSize();
  l->setToolTip(url);
  // Clicks fall through to the window, which opens the label's address.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->setProperty("kelvariUrl", url);
  return l;
}

}  // namespace

void PaintSplashPicture(QPainter& p, const QRect& area) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(area.topLeft(), area.bottomRight());
  bg.setColorAt(0, QColor(0x3b, 0x1f, 0x17));
  bg.setColorAt(1, QColor(0x7a, 0x2e, 0x1c));
  p.fillRect(area, bg);

  // The eight trigrams in a ring around a yin-yang disc.
  const QPointF c(area.left() + 96, area.top() + area.height() / 2.0 - 10);
  const double r = 46;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf3, 0xe6, 0xc4));
  p.drawEllipse(c, r, r);
  QPainterPath dark;
  dark.moveTo(c.x(), c.y() - r);
  dark.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, 180);
  dark.arcTo(QRectF(c.x() - r / 2, c.y(), r, r), 270, -180);
  dark.arcTo(QRectF(c.x() - r / 2, c.y() - r, r, r), 270, 180);
  p.setBrush(QColor(0x2a, 0x14, 0x0f));
  p.drawPath(dark);
  p.drawEllipse(QPointF(c.x(), c.y() + r / 2), r / 8, r / 8);
  p.setBrush(QColor(0xf3, 0xe6, 0xc4));
  p.drawEllipse(QPointF(c.x(), c.y() - r / 2), r / 8, r / 8);

  // Trigram k: bit j (j = 0 bottom line) set means a whole line.
  static const int kTrigrams[8] = {7, 3, 5, 1, 6, 2, 4, 0};
  for (int k = 0; k < 8; ++k) {
    p.save();
    p.translate(c);
    p.rotate(k * 45.0);
    for (int j = 0; j < 3; ++j) {
      const double y = -(r + 12 + j * 7);
      QRectF line(-14, y, 28, 4);
      p.setBrush(QColor(0xe9, 0xc4, 0x6a));
      if (kTrigrams[k] & (1 << j)) {
        p.drawRect(line);
      } else {
        p.drawRect(QRectF(-14, y, 11, 4));
        p.drawRect(QRectF(3, y, 11, 4));
      }
    }
    p.restore();
  }

  p.setPen(QColor(0xf3, 0xe6, 0xc4));
  QFont title(QStringLiteral("Noto Serif CJK SC"));
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(area.left() + 190, area.top() + 60, 170, 50), Qt::AlignLeft,
             QStringLiteral("Kelvari"));
  QFont sub(QStringLiteral("Noto Serif CJK SC"));
  sub.setPixelSize(16);
  p.setFont(sub);
  p.drawText(QRect(area.left() + 192, area.top() + 112, 170, 24), Qt::AlignLeft,
             QStringLiteral("六爻 · 奇门 卦例"));
  p.restore();
}

SplashWindow::SplashWindow(Mode mode, const Links& links, QWidget* parent,
                           const QString& program_dir)
    : QDialog(parent), mode_(mode) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(mode == Mode::kAbout ? QStringLiteral("关于") : QStringLiteral("Kelvari"));
  if (mode == Mode::kSplash) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kPictureHeight);
  } else {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(kWidth, 305);
  }
  setAttribute(Qt::WA_DeleteOnClose, mode == Mode::kSplash);

  auto* version = new QLabel(QStringLiteral("版本 V2.0正式版"), this);
  version->setObjectName(QStringLiteral("Label1"));
  version->setStyleSheet(QStringLiteral("color: #f3e6c4; background: transparent;"));
  version->move(192, 146);
  version->adjustSize();

  MakeLink(this, QStringLiteral("Label2"), QStringLiteral("主页"), links.home_page, 192, 200);
  MakeLink(this, QStringLiteral("Label3"), QStringLiteral("联系作者"), links.mail_address, 240,
           200);
  MakeLink(this, QStringLiteral("Label4"), QStringLiteral("第二主页"), links.second_page, 310, 200);
  if (mode == Mode::kAbout) AddAboutFacts(program_dir);
}

// The strip below the picture names the version, the licence and the program
// directory
// (a long path is shortened in its middle; the whole line is the tooltip);
// a fourth link over the picture leads to the page where problems are
// reported.
void SplashWindow::AddAboutFacts(const QString& program_dir) {
  QFont small = font();
  small.setPixelSize(12);
  const QString text = QStringLiteral("版本 %1　许可 %2　数据目录 %3")
                           .arg(QString::fromLatin1(kelvari::ProgramVersion()),
                                QString::fromLatin1(kelvari::kProgramLicense), program_dir);
  auto* facts = new QLabel(this);
  facts->setObjectName(QStringLiteral("AboutFacts"));
  facts->setFont(small);
  facts->setText(QFontMetrics(small).elidedText(text, Qt::ElideMiddle, kWidth - 12));
  facts->setToolTip(text);
  facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts->setGeometry(6, kPictureHeight, kWidth - 12, 305 - kPictureHeight);
  MakeLink(this, QStringLiteral("AboutReport"), QStringLiteral("问题反馈"),
           QString::fromLatin1(kelvari::ReportAddress()), 192, 226);
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintSplashPicture(p, QRect(0, 0, kWidth, kPictureHeight));
  if (mode_ == Mode::kAbout) {
    p.fillRect(QRect(0, kPictureHeight, kWidth, height() - kPictureHeight), palette().window());
  }
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
  for (QLabel* l : findChildren<QLabel*>()) {
    if (!l->property("kelvariUrl").isValid()) continue;
    if (l->geometry().contains(event->position().toPoint())) {
      kelvari::ui::OpenSafeLink(l->property("kelvariUrl").toString());
      return;
    }
  }
  close();
}

SplashWindow::Links SplashWindow::ConfiguredLinks() {
  // The maker's addresses are settings, so that a distributor can point
  // them elsewhere without a new build.
  const kelvari::userdata::IniProfile tessli = kelvari::userdata::PrivateProfile();
  auto read = [&tessli](const char* key, const char* fallback) {
    return kelvari::ui::FromGbk(
        tessli.ReadString(kelvari::userdata::kOptionsSection, key, fallback));
  };
  return {read("HomePage", "https://kelvari.example.org/"),
          read("ContactMail", "author@kelvari.example.org"),
          read("SecondPage", "https://kelvari.example.org/cases/")};
}
