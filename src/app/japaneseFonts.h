#pragma once

namespace wyndle {

// Maps the Windows Japanese font names the window asks for ("ＭＳ Ｐゴシック",
// "ＭＳ ゴシック") to Japanese fonts found here.
void InstallJapaneseFontSubstitutes();

} // namespace wyndle
