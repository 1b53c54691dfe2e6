#include "viewer/ui/fixed_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kelvari::viewer {
namespace {

QStringList FamiliesFor(const QString& family) {
  const QString cjk = QString::fromLatin1(kFixedCjkFamily);
  if (family.isEmpty() || family == cjk || !QFontDatabase::hasFamily(family)) return {cjk};
  return {family, cjk};
}

}  // namespace

QFont FixedColumnFont(const QFont& font) {
  QFont f = font;
  f.setFamilies(FamiliesFor(font.families().value(0, font.family())));
  f.setKerning(false);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

QFont FixedColumnFont(const QString& family, qreal point_size) {
  QFont f;
  f.setFamily(family);
  if (point_size > 0) f.setPointSizeF(point_size);
  return FixedColumnFont(f);
}

bool IsFixedColumnFont(const QFont& font) {
  return font.families() == FamiliesFor(font.families().value(0, font.family())) && !font.kerning();
}

}  // namespace kelvari::viewer
