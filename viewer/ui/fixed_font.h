#ifndef KELVARI_VIEWER_UI_FIXED_FONT_H_
#define KELVARI_VIEWER_UI_FIXED_FONT_H_

#include <QFont>
#include <QString>

// Fonts for text laid out in byte columns (the viewer, the case text, the box
// chart): one single-byte character is one cell, one double-byte character two.
namespace kelvari::viewer {

// The monospaced CJK family whose Han glyphs are exactly two Latin cells wide.
inline constexpr const char* kFixedCjkFamily = "Noto Sans Mono CJK SC";

// `font` made fit for byte columns: its own family when that family is
// installed under its own name (with kFixedCjkFamily behind it for the
// characters it lacks), else kFixedCjkFamily alone, so that a family that is
// only an alias of another ("Courier") falls back to the CJK monospace. Kerning
// is switched off so that every character keeps its cell.
QFont FixedColumnFont(const QFont& font);

// The same for a family name and a point size.
QFont FixedColumnFont(const QString& family, qreal point_size);

// Whether `font` is already what FixedColumnFont makes of it.
bool IsFixedColumnFont(const QFont& font);

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_UI_FIXED_FONT_H_
