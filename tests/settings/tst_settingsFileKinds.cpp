// SPDX-License-Identifier: MIT
#include "settings/iniFile.h"

#include "settingsFileKinds.h"
#include "testFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace settingskinds;

// The reader and the writer on every kind of thing a settings path may
// name: only a regular file of a sane size is read, only the user's own
// file (through the user's own link) is replaced, and nothing blocks.
class TestSettingsFileKinds : public QObject {
  Q_OBJECT

private slots:
  void readAndWrite_data() { addRows(); }
  void readAndWrite() {
    QFETCH(int, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath("setting.ini"), target = dir.filePath("target.ini");
    const QByteArray content = "[Wyndle]\r\nCode=1\r\n";
    if (const QString why = make(Kind(kind), ini, target, content); !why.isEmpty())
      QSKIP(qPrintable(why));
    const mode_t before = typeAt(ini);
    const Expect e = expected(Kind(kind));
    // A FIFO with no writer would block an ordinary open for ever.
    QCOMPARE(wyndle::ini::GetIniInt(wyndle::ini::AppTitle, "Code", 7, ini), e.read ? 1 : 7);
    QCOMPARE(wyndle::ini::CheckSettingsFile(ini) == wyndle::ini::SettingsFileUse::Usable, e.write);
    const wyndle::ini::IniWriteResult w =
        wyndle::ini::WriteIniString(wyndle::ini::AppTitle, "Code", "0", ini);
    QCOMPARE(w.ok, e.write);
    QCOMPARE(typeAt(ini), before);
    const QString holder = before == S_IFLNK ? target : ini;
    if (before == S_IFLNK || before == S_IFREG) {
      const QByteArray now = testfiles::readBytes(holder);
      if (e.write)
        QCOMPARE(now, QByteArray("[Wyndle]\r\nCode=0\r\n"));
      else if (Kind(kind) != Kind::LinkToZero)
        QVERIFY(now.startsWith(content) && now.size() >= content.size());
    }
  }
};

QTEST_GUILESS_MAIN(TestSettingsFileKinds)
#include "tst_settingsFileKinds.moc"
