// SPDX-License-Identifier: MIT
#include "support/appVersion.h"

#include <QtTest>

// The version the programs report is the one CMake's project() sets.
class TestAppVersion : public QObject {
  Q_OBJECT
private slots:
  void versionIsTheProjects() {
    const QString project = QStringLiteral(WYNDLE_PROJECT_VERSION);
    QCOMPARE(wyndle::versionString(), project);
    const QStringList parts = project.split(u'.');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(wyndle::versionMajor(), parts[0].toInt());
    QCOMPARE(wyndle::versionMinor(), parts[1].toInt());
    QCOMPARE(wyndle::versionRevision(), parts[2].toInt());
  }
};

QTEST_APPLESS_MAIN(TestAppVersion)
#include "tst_appVersion.moc"
