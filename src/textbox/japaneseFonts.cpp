// SPDX-License-Identifier: MIT
#include "textbox/japaneseFonts.h"

#include <QFont>
#include <QStringList>

void installJapaneseFontSubstitutions() {
  // In order of preference; Qt takes the first one installed. The fixed-pitch
  // list keeps the ruler's columns on the characters.
  static const QStringList gothic = {
      QStringLiteral("Noto Sans Mono CJK JP"),
      QStringLiteral("Source Han Code JP"),
      QStringLiteral("IPAGothic"),
      QStringLiteral("TakaoGothic"),
      QStringLiteral("VL Gothic"),
      QStringLiteral("Noto Sans Mono"),
      QStringLiteral("DejaVu Sans Mono"),
      QStringLiteral("Monospace"),
  };
  static const QStringList pGothic = {
      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"), QStringLiteral("IPAPGothic"),
      QStringLiteral("TakaoPGothic"),     QStringLiteral("VL PGothic"),         QStringLiteral("Noto Sans"),
      QStringLiteral("DejaVu Sans"),
  };
  if (QFont::substitutes(MsGothic).isEmpty())
    QFont::insertSubstitutions(MsGothic, gothic);
  if (QFont::substitutes(MsPGothic).isEmpty())
    QFont::insertSubstitutions(MsPGothic, pGothic);
}
