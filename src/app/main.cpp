#include "app/frmMain.h"
#include "support/appVersion.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wyndle"));
  QApplication::setApplicationVersion(wyndle::versionString());
  installJapaneseFontSubstitutions(); // "ＭＳ Ｐゴシック", "ＭＳ ゴシック"
  frmMain window;
  window.show();
  return app.exec(); // ends when the window has closed
}
