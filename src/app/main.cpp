#include "support/appVersion.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wyndle"));
  QApplication::setApplicationVersion(wyndle::versionString());
  QLabel label(QStringLiteral("Wyndle"));
  label.show();
  return app.exec();
}
