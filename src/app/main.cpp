#include "app/frmMain.h"
#include "app/japaneseFonts.h"
#include "support/appVersion.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wyndle"));
  QApplication::setApplicationVersion(wyndle::versionString());
  wyndle::InstallJapaneseFontSubstitutes();
  frmMain window;
  window.show();
  return app.exec(); // ends when the window has closed
}
