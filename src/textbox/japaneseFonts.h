// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The Japanese faces the text box and the window ask for by name.
inline const QString MsGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString MsPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Maps "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional) to
// installed Japanese fonts. Needs a QGuiApplication; safe to call again.
void installJapaneseFontSubstitutions();
