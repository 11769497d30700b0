#include "app/frmMain.h"
#include "support/appVersion.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wyndle"));
  QApplication::setApplicationVersion(wyndle::versionString());
  installJapaneseFontSubstitutions(); // "ＭＳ Ｐゴシック", "ＭＳ ゴシック"

  // The interface is Japanese whatever the locale: Qt's own dialogs (the file
  // dialogs and their overwrite question) follow it.
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtJapanese);
  frmMain window;
  window.show();
  return app.exec(); // ends when the window has closed
}
