#include "viewer/ui/text_viewer.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/gbk.h"
#include "base/ui/qt_text.h"
#include "viewer/line_split.h"
#include "viewer/links.h"
#include "viewer/stretch_loader.h"
#include "viewer/ui/fixed_font.h"
#include "viewer/ui/glyph_table.h"

namespace vw = kelvari::viewer;

namespace {

using kelvari::ui::FromGbk;
using kelvari::viewer::ui::GlyphTable;

vw::Colour ToColour(const QColor& c, vw::Colour fallback) {
  if (!c.isValid()) return fallback;
  return (static_cast<vw::Colour>(c.red()) << 16) | (static_cast<vw::Colour>(c.green()) << 8) |
         static_cast<vw::Colour>(c.blue());
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::optional<vw::ViewerKey> ToViewerKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      return vw::ViewerKey::kLeft;
    case Qt::Key_Right:
      return vw::ViewerKey::kRight;
    case Qt::Key_Up:
      return vw::ViewerKey::kUp;
    case Qt::Key_Down:
      return vw::ViewerKey::kDown;
    case Qt::Key_Home:
      return vw::ViewerKey::kHome;
    case Qt::Key_End:
      return vw::ViewerKey::kEnd;
    case Qt::Key_PageUp:
      return vw::ViewerKey::kPageUp;
    case Qt::Key_PageDown:
      return vw::ViewerKey::kPageDown;
    case Qt::Key_F1:
      return vw::ViewerKey::kF1;
    case Qt::Key_F2:
      return vw::ViewerKey::kF2;
    case Qt::Key_F3:
      return vw::ViewerKey::kF3;
    case Qt::Key_F4:
      return vw::ViewerKey::kF4;
    default:
      return std::nullopt;
  }
}

// Ctrl+A, Ctrl+C, Ctrl+X (Shift allowed, no Alt or Meta).
bool IsCtrlLetter(const QKeyEvent* e, int key) {
  const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  return e->key() == key && mods == Qt::ControlModifier;
}

// Per-byte marks of a painted line.
constexpr uint8_t kMarkLink = 1;
constexpr uint8_t kMarkSelected = 2;

// Behind the words of a full-text search: the colour of a highlighter pen,
// light enough for the text colour on top.
QColor FoundWordColour() { return QColor(255, 230, 120); }

}  // namespace

TextViewer::TextViewer(QWidget* parent)
    : QAbstractScrollArea(parent), advances_(65536, -1.0f), rewrap_timer_(new QTimer(this)) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  rewrap_timer_->setSingleShot(true);
  rewrap_timer_->setInterval(100);
  connect(rewrap_timer_, &QTimer::timeout, this, [this] { Rewrap(); });
  SetScrollBars(ScrollBarStyle::kVertical);
  setFont(vw::FixedColumnFont(QStringLiteral("Courier"), 9));
  FontChanged();
  resize(320, 200);
}

TextViewer::~TextViewer() = default;

QSize TextViewer::sizeHint() const { return QSize(320, 200); }

// --- Lines -----------------------------------------------------------------

bool TextViewer::AddLine(std::string_view text, const QColor& foreground, bool draw_now,
                         const QColor& background, QString* error) {
  vw::TTextAttributes attributes;
  attributes.foreground = ToColour(foreground, vw::kSystemWindowText);
  attributes.background = ToColour(background, vw::kSystemWindow);
  attributes.own_colours = draw_now;
  vw::AddLineResult r = store_.AddLine(text, attributes);
  loaded_.reset();
  RecalcRange();
  if (r.ok && draw_now) ScrollTo(0, metrics_.vertical_max);
  viewport()->update();
  if (!r.ok && error != nullptr) *error = QString::fromStdString(r.error);
  return r.ok;
}

void TextViewer::Clear() {
  store_.Clear();
  loaded_.reset();
  RecalcRange();
  viewport()->update();
}

std::string TextViewer::GetLine(int index) const { return store_.GetLine(index); }

int TextViewer::Count() const { return store_.Count(); }

bool TextViewer::LoadFromFile(const std::filesystem::path& file, int64_t offset, int64_t length) {
  viewport()->setCursor(Qt::WaitCursor);
  // The highlight belonged to the text that was there; the points stay, as a
  // later copy clamps them to the new lines.
  selecting_ = false;
  selection_shown_ = false;
  const int columns = WrapWidth();
  top_line_ = 0;
  const bool ok = vw::LoadStretch(file, offset, length, columns, store_);
  if (ok) {
    loaded_ = LoadedStretch{file, offset, length, columns};
  } else {
    loaded_.reset();
  }
  viewport()->unsetCursor();
  RecalcRange();
  viewport()->update();
  return ok;
}

bool TextViewer::Rewrap() {
  if (!loaded_) return false;
  const int columns = WrapWidth();
  auto effective = [](int c) { return std::clamp(c, vw::kMinWrapColumns, vw::kMaxWrapColumns); };
  if (effective(columns) == effective(loaded_->columns)) return false;
  const LoadedStretch stretch = *loaded_;
  const int top = top_line_;
  LoadFromFile(stretch.file, stretch.offset, stretch.length);
  ScrollTo(left_column_, top);
  return true;
}

void TextViewer::FollowMovedText(int64_t offset) {
  if (loaded_) loaded_->offset = offset;
}

void TextViewer::SetRewrapOnResize(bool on) { rewrap_on_resize_ = on; }

void TextViewer::SaveToFile(const std::filesystem::path& file) const { store_.SaveToFile(file); }

// --- Selection -------------------------------------------------------------

void TextViewer::SelectAll() {
  if (Count() == 0) return;
  sel_start_ = vw::kSelectAllStart;
  sel_end_ = vw::SelectAllEnd(Count());
  selection_shown_ = true;
  viewport()->update();
}

void TextViewer::CopySelection() {
  std::optional<std::string> text = vw::CopiedText(store_, sel_start_, sel_end_);
  if (!text) return;
  QGuiApplication::clipboard()->setText(FromGbk(*text));
}

// --- Geometry and scrolling ------------------------------------------------

QSize TextViewer::ClientSize() const {
  // Before the first show the viewport has not been laid out yet, but a load
  // must already wrap to the width the viewport is going to have.
  if (!testAttribute(Qt::WA_PendingResizeEvent)) return viewport()->size();
  QSize s = contentsRect().size();
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
    s.rwidth() -= verticalScrollBar()->sizeHint().width();
  }
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
    s.rheight() -= horizontalScrollBar()->sizeHint().height();
  }
  return s.expandedTo(QSize(0, 0));
}

int TextViewer::WrapWidth() const { return vw::WrapColumns(ClientSize().width(), char_width_); }

void TextViewer::RecalcRange() {
  const QSize client = ClientSize();
  metrics_ =
      vw::ComputeViewMetrics(client.width(), client.height(), char_width_, line_height_, Count());
  const int column = std::min(left_column_, metrics_.horizontal_max);
  const int line = std::min(top_line_, metrics_.vertical_max);
  if (column != left_column_ || line != top_line_) {
    left_column_ = column;
    top_line_ = line;
    viewport()->update();
  }
  UpdateScrollBars();
}

void TextViewer::FontChanged() {
  const QFontMetrics fm(font());
  const qreal advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
  char_width_ = std::max(1, qRound(advance));
  // Many sizes give a fractional advance (9.5 pixels at 14 points): the text
  // is drawn with letter spacing that makes each character exactly one cell,
  // so that a run of text, a link above all, ends where its columns end.
  paint_font_ = font();
  paint_font_.setLetterSpacing(QFont::AbsoluteSpacing, char_width_ - advance);
  line_height_ = std::max(1, fm.lineSpacing());
  ascent_ = fm.ascent();
  std::fill(advances_.begin(), advances_.end(), -1.0f);
  RecalcRange();
  viewport()->update();
}

void TextViewer::UpdateScrollBars() {
  // The bars hold the position even while hidden; changing them here must
  // not scroll back through scrollContentsBy.
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const QSignalBlocker block_h(h);
  const QSignalBlocker block_v(v);
  h->setRange(0, metrics_.horizontal_max);
  h->setPageStep(std::max(1, vw::HorizontalPage(metrics_)));
  h->setValue(left_column_);
  v->setRange(0, metrics_.vertical_max);
  v->setPageStep(std::max(1, vw::VerticalPage(metrics_)));
  v->setValue(top_line_);
}

void TextViewer::ScrollTo(int column, int line) {
  column = vw::ClampScroll(column, metrics_.horizontal_max);
  line = vw::ClampScroll(line, metrics_.vertical_max);
  if (column == left_column_ && line == top_line_) return;
  left_column_ = column;
  top_line_ = line;
  UpdateScrollBars();
  viewport()->update();
}

void TextViewer::Scroll(vw::ScrollBarKind bar, vw::ScrollCommand command) {
  if (bar == vw::ScrollBarKind::kHorizontal) {
    ScrollTo(vw::ScrollTarget(left_column_, command, vw::HorizontalPage(metrics_),
                              metrics_.horizontal_max),
             top_line_);
  } else {
    ScrollTo(left_column_, vw::ScrollTarget(top_line_, command, vw::VerticalPage(metrics_),
                                            metrics_.vertical_max));
  }
}

void TextViewer::scrollContentsBy(int, int) {
  // A scroll bar moved (dragged, clicked, wheel): follow its value.
  ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TextViewer::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  RecalcRange();
  if (rewrap_on_resize_ && loaded_) rewrap_timer_->start();
}

// --- Properties ------------------------------------------------------------

void TextViewer::SetFillBack(bool on) {
  fill_back_ = on;
  viewport()->update();
}

void TextViewer::SetScrollBars(ScrollBarStyle style) {
  scroll_bars_ = style;
  const bool h = style == ScrollBarStyle::kHorizontal || style == ScrollBarStyle::kBoth;
  const bool v = style == ScrollBarStyle::kVertical || style == ScrollBarStyle::kBoth;
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  RecalcRange();
}

QColor TextViewer::Color() const {
  return color_.isValid() ? color_ : palette().color(QPalette::Base);
}

QColor TextViewer::FontColor() const {
  return font_color_.isValid() ? font_color_ : palette().color(QPalette::Text);
}

void TextViewer::SetColor(const QColor& color) {
  color_ = color;
  viewport()->update();
}

void TextViewer::SetFontColor(const QColor& color) {
  font_color_ = color;
  viewport()->update();
}

QColor TextViewer::Resolve(vw::Colour colour) const {
  if (vw::IsSystemColour(colour)) {
    return colour == vw::kSystemWindow ? palette().color(QPalette::Base)
                                       : palette().color(QPalette::Text);
  }
  return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// --- Events ----------------------------------------------------------------

bool TextViewer::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // The viewer's own commands win over window shortcuts on the same keys
    // while it has the focus. Ctrl+X is not one of them: in a read-only
    // viewer it only copies, and a window that gives Ctrl+X a command of its
    // own (the main window's 退出系统) keeps it.
    auto* ke = static_cast<QKeyEvent*>(e);
    if (IsCtrlLetter(ke, Qt::Key_A) || IsCtrlLetter(ke, Qt::Key_C) ||
        (ke->key() == Qt::Key_Escape && selection_shown_)) {
      ke->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TextViewer::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) {
    if (!vw::IsFixedColumnFont(font())) {
      setFont(vw::FixedColumnFont(font()));  // comes back here with the fitted font
    } else {
      FontChanged();
    }
  } else if (e->type() == QEvent::PaletteChange) {
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(e);
}

void TextViewer::keyPressEvent(QKeyEvent* e) {
  if (IsCtrlLetter(e, Qt::Key_A)) {
    SelectAll();
    return;
  }
  if (IsCtrlLetter(e, Qt::Key_C) || IsCtrlLetter(e, Qt::Key_X)) {
    CopySelection();  // a read-only viewer: Ctrl+X removes nothing
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    selection_shown_ = false;
    viewport()->update();
    return;
  }
  if (std::optional<vw::ViewerKey> key = ToViewerKey(e->key())) {
    const bool ctrl_alone = (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (std::optional<vw::KeyAction> action = vw::KeyScrollAction(*key, ctrl_alone)) {
      Scroll(action->bar, action->command);
      return;
    }
  }
  // Tab and whatever else the viewer does not use go to the parent.
  QWidget::keyPressEvent(e);
}

vw::TextPoint TextViewer::PointAt(const QPoint& pos) const {
  vw::TextPoint p;
  p.line = std::max(0, FloorDiv(pos.y(), line_height_) + top_line_);
  p.column = FloorDiv(pos.x() - kTextInset, char_width_) + left_column_ + 1;
  return p;
}

std::optional<std::string> TextViewer::LinkAt(const QPoint& pos) const {
  const int x = pos.x() - kTextInset;
  if (x < 0 || pos.y() < 0) return std::nullopt;
  const int line = pos.y() / line_height_ + top_line_;
  if (line >= Count()) return std::nullopt;
  const int column = x / char_width_ + left_column_;
  return vw::LinkAtColumn(store_.Line(line), static_cast<size_t>(column));
}

void TextViewer::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  viewport()->update();
  const QPoint pos = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    if (Count() > 0) {
      selecting_ = true;
      selection_shown_ = false;
      sel_start_ = sel_end_ = PointAt(pos);
    }
    viewport()->unsetCursor();
    if (std::optional<std::string> link = LinkAt(pos)) emit OnJumpClick(FromGbk(*link));
  } else if (e->button() == Qt::RightButton) {
    // A right press takes the highlight off the screen; the points stay for a copy.
    selection_shown_ = false;
    if (std::optional<std::string> link = LinkAt(pos)) {
      emit OnRightJumpClick(FromGbk(*link), pos.x(), pos.y());
    }
  }
  e->accept();
}

void TextViewer::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (selecting_) {
    if (pos.y() >= viewport()->height() - 8) {
      Scroll(vw::ScrollBarKind::kVertical, vw::ScrollCommand::kLineForward);
    } else if (pos.y() <= 8) {
      Scroll(vw::ScrollBarKind::kVertical, vw::ScrollCommand::kLineBack);
    }
    sel_end_ = PointAt(pos);
    viewport()->update();
    return;
  }
  if (Count() == 0) return;
  std::optional<std::string> link;
  try {
    link = LinkAt(pos);
  } catch (const std::exception&) {
    QMessageBox::critical(this, QStringLiteral("Error"),
                          QStringLiteral("Can`t recognize word under cursor!"));
    return;
  }
  if (link) {
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    viewport()->unsetCursor();
  }
}

void TextViewer::mouseReleaseEvent(QMouseEvent* e) {
  if (selecting_) {
    selecting_ = false;
    selection_shown_ = true;
    viewport()->update();
  }
  e->accept();
}

void TextViewer::contextMenuEvent(QContextMenuEvent* e) {
  if (popup_menu_ == nullptr) {
    e->ignore();
    return;
  }
  popup_menu_->exec(e->globalPos());
}

// --- Painting --------------------------------------------------------------

qreal TextViewer::Advance(char16_t ch) {
  float& a = advances_[ch];
  if (a < 0) a = static_cast<float>(QFontMetricsF(paint_font_).horizontalAdvance(QChar(ch)));
  return a;
}

void TextViewer::paintEvent(QPaintEvent* e) {
  QPainter painter(viewport());
  const QRect area = e->rect();
  painter.fillRect(area, Color());
  const int first = top_line_ + std::max(0, area.top() / line_height_);
  const int last = std::min(
      {Count() - 1, top_line_ + metrics_.visible_rows, top_line_ + area.bottom() / line_height_});
  for (int i = first; i <= last; ++i) PaintLine(painter, i, (i - top_line_) * line_height_);
}

void TextViewer::SetMarkedWords(const std::vector<std::string>& words) {
  marked_words_.clear();
  for (const std::string& w : words) {
    if (!w.empty()) marked_words_.emplace_back(w);
  }
  viewport()->update();
}

int TextViewer::FirstMarkedLine() const {
  if (marked_words_.empty()) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (!kelvari::gbk::MatchSpans(store_.Line(i), marked_words_).empty()) return i;
  }
  return -1;
}

void TextViewer::PaintLine(QPainter& painter, int index, int y) {
  const std::string_view line = store_.Line(index);
  const vw::TTextAttributes& attributes = *store_.Attributes(index);
  const size_t n = line.size();

  uint8_t marks[vw::LineStore::kMaxLineBytes + 1] = {};
  auto mark = [&](size_t begin, size_t end, uint8_t bit) {
    for (size_t k = begin; k < end && k < n; ++k) marks[k] |= bit;
  };
  const vw::Link mail = vw::FindMailLink(line);
  if (!mail.empty() && vw::IsShownMailLink(mail)) mark(mail.begin, mail.end(), kMarkLink);
  const vw::Link web = vw::FindWebLink(line);
  if (!web.empty()) mark(web.begin, web.end(), kMarkLink);
  vw::ByteRange selected;
  if (selecting_ || selection_shown_) {
    selected = vw::HighlightedBytes(sel_start_, sel_end_, index, line);
    mark(selected.begin, selected.end, kMarkSelected);
  }

  const int cw = char_width_;
  const int x0 = kTextInset - left_column_ * cw;
  const int width = viewport()->width();
  if (attributes.own_colours && fill_back_) {
    painter.fillRect(QRect(0, y, width, line_height_), Resolve(attributes.background));
  }
  for (const auto& [begin, end] : kelvari::gbk::MatchSpans(line, marked_words_)) {
    painter.fillRect(QRect(x0 + static_cast<int>(begin) * cw, y, static_cast<int>(end - begin) * cw,
                           line_height_),
                     FoundWordColour());
  }
  if (!selected.empty()) {
    painter.fillRect(QRect(x0 + static_cast<int>(selected.begin) * cw, y,
                           static_cast<int>(selected.end - selected.begin) * cw, line_height_),
                     palette().color(QPalette::Highlight));
  }

  QFont plain = paint_font_;
  plain.setBold(attributes.style & vw::kStyleBold);
  plain.setItalic(attributes.style & vw::kStyleItalic);
  plain.setUnderline(attributes.style & vw::kStyleUnderline);
  plain.setStrikeOut(attributes.style & vw::kStyleStrikeOut);
  QFont linked = plain;
  linked.setUnderline(true);
  const QColor text_colour = attributes.own_colours ? Resolve(attributes.foreground) : FontColor();
  const QColor link_colour(Qt::blue);
  const QColor selected_colour = palette().color(QPalette::HighlightedText);
  auto use = [&](uint8_t m) {
    painter.setFont((m & kMarkLink) ? linked : plain);
    painter.setPen((m & kMarkSelected) ? selected_colour
                   : (m & kMarkLink)   ? link_colour
                                       : text_colour);
  };

  // Characters whose glyph fills exactly their cells are drawn in runs of one
  // mark; any other glyph is drawn alone, centred in its cells, so that byte
  // columns stay aligned whatever the font.
  const std::vector<char16_t>& glyphs = GlyphTable();
  const int baseline = y + ascent_;
  QString run;
  int run_x = 0;
  uint8_t run_mark = 0;
  auto flush = [&] {
    if (run.isEmpty()) return;
    use(run_mark);
    painter.drawText(QPoint(run_x, baseline), run);
    run.clear();
  };
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(line[i]);
    const size_t bytes = (kelvari::gbk::IsLeadByte(c) && i + 1 < n) ? 2 : 1;
    const char16_t ch =
        bytes == 2 ? glyphs[(c << 8) | static_cast<unsigned char>(line[i + 1])] : glyphs[c];
    const int x = x0 + static_cast<int>(i) * cw;
    const int cells = static_cast<int>(bytes) * cw;
    const uint8_t m = marks[i];
    if (x + cells <= 0 || x >= width) {
      flush();
    } else {
      const qreal advance = Advance(ch);
      if (std::abs(advance - cells) < 0.01) {
        if (run.isEmpty() || m != run_mark) {
          flush();
          run_x = x;
          run_mark = m;
        }
        run += QChar(ch);
      } else {
        flush();
        use(m);
        painter.drawText(QPointF(x + (cells - advance) / 2.0, baseline), QString(QChar(ch)));
      }
    }
    i += bytes;
  }
  flush();
}
