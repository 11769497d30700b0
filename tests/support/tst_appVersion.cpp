#include "support/appVersion.h"

#include <QtTest>

class TestAppVersion : public QObject {
  Q_OBJECT
private slots:
  void versionIsTheProjects() {
    QCOMPARE(wyndle::versionString(), QStringLiteral("1.0.4"));
    QCOMPARE(wyndle::versionMajor(), 1);
    QCOMPARE(wyndle::versionMinor(), 0);
    QCOMPARE(wyndle::versionRevision(), 4);
  }
};

QTEST_APPLESS_MAIN(TestAppVersion)
#include "tst_appVersion.moc"
