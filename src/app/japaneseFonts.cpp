/*
 * Fills Qt's application-wide font substitution table, so that text asking for either Windows
 * family is drawn with the first listed Japanese font present.
 */
#include "app/japaneseFonts.h"

#include <QFont>
#include <QStringList>

namespace wyndle {

void InstallJapaneseFontSubstitutes() {
  // Qt takes the first of these that is installed.
  const QStringList proportional{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                                 QStringLiteral("Droid Sans Fallback")};
  // Without a fixed-pitch font the proportional Noto face still gives Japanese glyphs.
  const QStringList fixed{QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                          QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic"),
                          QStringLiteral("Noto Sans CJK JP")};
  // The table goes by name, so the full-width and ASCII spellings each need their own entry.
  for (const QString &name : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")})
    QFont::insertSubstitutions(name, proportional);
  for (const QString &name : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic")})
    QFont::insertSubstitutions(name, fixed);
}

} // namespace wyndle
