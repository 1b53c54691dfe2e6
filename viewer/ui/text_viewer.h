#ifndef KELVARI_VIEWER_UI_TEXT_VIEWER_H_
#define KELVARI_VIEWER_UI_TEXT_VIEWER_H_

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/gbk_find.h"
#include "viewer/line_store.h"
#include "viewer/scrolling.h"
#include "viewer/selection.h"

QT_BEGIN_NAMESPACE
class QMenu;
class QTimer;
QT_END_NAMESPACE

// TextViewer: a read-only, scrolling, line-oriented text viewer. It holds lines
// of code page 936 bytes, draws them in byte columns (a single-byte character
// one cell, a double-byte character two), scrolls by line and by column, lets
// the user select with the mouse and copy (Ctrl+A, Ctrl+C, Ctrl+X; Esc hides
// the selection), and recognises a mail link (around the first "@" of a line)
// and a web link (after its first "://"). A press on a link raises
// OnJumpClick or OnRightJumpClick with the link text; the owner decides what
// to do with it.
//
//   auto* text = new TextViewer(parent);
//   text->setObjectName("BigTxt");
//   text->LoadFromFile(dir / "Vantel.DAT", offset, length);  // wrapped to the width
//   connect(text, &TextViewer::OnJumpClick, this, &Owner::openLink);
//
// Only the visible rows are painted; wrapping happens when lines are added,
// so the owner reloads (LoadFromFile or Rewrap) after the width has changed.
class TextViewer : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class ScrollBarStyle { kNone, kHorizontal, kVertical, kBoth };

  // Pixels between the viewport's left edge and column 0, so that text does
  // not touch the frame (the wrap leaves 5 pixels, more than this, in all).
  // Column c (0-based) of row r occupies x from kTextInset + (c - LeftColumn())
  // * CharWidth(), y from (r - TopLine()) * LineHeight(), in viewport pixels.
  static constexpr int kTextInset = 3;

  explicit TextViewer(QWidget* parent = nullptr);
  ~TextViewer() override;

  // --- Lines -------------------------------------------------------------

  // Appends one line (code page 936 bytes; a text over 255 bytes becomes
  // several lines). With `draw_now` the line keeps its own colours (the
  // background shown when FillBack is on) and the view scrolls to the bottom;
  // otherwise it is drawn in FontColor on Color. Subject to MaxLines and
  // PurgeLines: false when the line was refused, with the message
  // ("Maximum line count at line N", "Out of Memory at line N") in `error`.
  bool AddLine(std::string_view text, const QColor& foreground, bool draw_now,
               const QColor& background, QString* error = nullptr);

  // Empties the viewer.
  void Clear();

  // The text of line `index` (code page 936 bytes), empty past the end.
  std::string GetLine(int index) const;
  int Count() const;
  const kelvari::viewer::LineStore& Lines() const { return store_; }

  // Replaces the contents by the lines of the bytes [offset, offset + length)
  // of `file`, wrapped to the current width. A failure (missing or short
  // file) ends the load quietly, keeping the lines added so far; the result
  // then is false.
  bool LoadFromFile(const std::filesystem::path& file, int64_t offset, int64_t length);

  // Loads the last stretch again when the width in columns has changed since
  // it was loaded, keeping the top line; true when it reloaded. Clear and
  // AddLine end what Rewrap can reload.
  bool Rewrap();
  // The loaded text now starts at `offset` in its file (the texts before it
  // grew or shrank); a later rewrap reads it there.
  void FollowMovedText(int64_t offset);
  // When on, a resize re-wraps the loaded stretch by itself (after the
  // resizing has settled). Off by default.
  void SetRewrapOnResize(bool on);

  // Writes every line, each followed by CR LF, replacing `file`. Throws
  // kelvari::IoError.
  void SaveToFile(const std::filesystem::path& file) const;

  // --- Selection ---------------------------------------------------------

  // Selects every line (nothing on an empty viewer).
  void SelectAll();
  // Puts the selected text on the clipboard as plain text, at most 30999
  // bytes of it (nothing on an empty viewer).
  void CopySelection();

  kelvari::viewer::TextPoint SelectionStart() const { return sel_start_; }
  kelvari::viewer::TextPoint SelectionEnd() const { return sel_end_; }
  bool IsSelecting() const { return selecting_; }
  bool IsSelectionShown() const { return selection_shown_; }

  // --- Found words -------------------------------------------------------

  // Words (code page 936) marked wherever they stand in the lines, by
  // characters as the full-text search finds them; none marks nothing.
  void SetMarkedWords(const std::vector<std::string>& words);
  // The first line that holds a marked word, or -1.
  int FirstMarkedLine() const;

  // --- Geometry and scrolling --------------------------------------------

  // Recomputes the visible columns and rows and the scroll range.
  void RecalcRange();
  // Takes the font's metrics (after a font change) and recomputes the range.
  void FontChanged();

  // Scrolls to (column, line), clamped to the scroll range.
  void ScrollTo(int column, int line);
  void Scroll(kelvari::viewer::ScrollBarKind bar, kelvari::viewer::ScrollCommand command);

  int TopLine() const { return top_line_; }
  int LeftColumn() const { return left_column_; }
  int VisibleRows() const { return metrics_.visible_rows; }
  int VisibleColumns() const { return metrics_.visible_columns; }
  int HorizontalMax() const { return metrics_.horizontal_max; }
  int VerticalMax() const { return metrics_.vertical_max; }
  int CharWidth() const { return char_width_; }
  int LineHeight() const { return line_height_; }

  // --- Properties --------------------------------------------------------

  quint16 MaxLines() const { return store_.MaxLines(); }
  void SetMaxLines(quint16 n) { store_.SetMaxLines(n); }
  quint16 PurgeLines() const { return store_.PurgeLines(); }
  void SetPurgeLines(quint16 n) { store_.SetPurgeLines(n); }
  bool FillBack() const { return fill_back_; }
  void SetFillBack(bool on);
  ScrollBarStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(ScrollBarStyle style);
  // The background (default: the system window colour).
  QColor Color() const;
  void SetColor(const QColor& color);
  // The colour of the text (default: the system window-text colour).
  QColor FontColor() const;
  void SetFontColor(const QColor& color);
  // The menu shown on a right click (not owned; null for none).
  QMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(QMenu* menu) { popup_menu_ = menu; }

  QSize sizeHint() const override;

 signals:
  // A left press on a link; the link text as it stands in the line.
  void OnJumpClick(const QString& JumpString);
  // A right press on a link, with the press position in client pixels.
  void OnRightJumpClick(const QString& JumpString, int X, int Y);

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  struct LoadedStretch {
    std::filesystem::path file;
    int64_t offset = 0;
    int64_t length = 0;
    int columns = 0;
  };

  QSize ClientSize() const;
  int WrapWidth() const;
  kelvari::viewer::TextPoint PointAt(const QPoint& pos) const;
  std::optional<std::string> LinkAt(const QPoint& pos) const;
  void UpdateScrollBars();
  void PaintLine(QPainter& painter, int index, int y);
  qreal Advance(char16_t ch);
  QColor Resolve(kelvari::viewer::Colour colour) const;

  kelvari::viewer::LineStore store_;
  bool fill_back_ = false;
  ScrollBarStyle scroll_bars_ = ScrollBarStyle::kVertical;
  QColor color_;       // invalid: the palette's
  QColor font_color_;  // invalid: the palette's
  QMenu* popup_menu_ = nullptr;

  bool selecting_ = false;
  bool selection_shown_ = false;
  kelvari::viewer::TextPoint sel_start_;
  kelvari::viewer::TextPoint sel_end_;

  kelvari::viewer::ViewMetrics metrics_;
  int left_column_ = 0;
  int top_line_ = 0;
  int char_width_ = 1;
  int line_height_ = 1;
  int ascent_ = 0;
  QFont paint_font_;             // font() spaced to whole cells (FontChanged)
  std::vector<float> advances_;  // per UTF-16 unit: advance in paint_font_, -1 not yet measured

  std::vector<kelvari::gbk::WordPattern> marked_words_;

  std::optional<LoadedStretch> loaded_;
  bool rewrap_on_resize_ = false;
  QTimer* rewrap_timer_ = nullptr;
};

#endif  // KELVARI_VIEWER_UI_TEXT_VIEWER_H_
