// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The built window on a real X display, driven as a user would, through
// xdotool: find its windows, press keys in them.
namespace xdo {

constexpr int Timeout = 20000; // ms

// A copy of the built wyndle in home with setting.ini beside it, which it
// then uses (a portable copy), plain mode; its path, empty when it failed.
inline QString portableWyndle(const QString &home) {
  const QString program = home + QStringLiteral("/wyndle");
  QFile settings(home + QStringLiteral("/setting.ini"));
  if (!QFile::copy(QStringLiteral(WYNDLE_APP), program) ||
      !QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
      !settings.open(QIODevice::WriteOnly) || settings.write("[Wyndle]\r\nCode=0\r\n") < 0)
    return QString();
  return program;
}

inline QStringList run(const QStringList &args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(Timeout)) {
    p.kill();
    p.waitForFinished();
  }
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The visible windows whose name matches, waited for while the program runs
// until there are at least `count`.
inline QStringList waitForWindows(const QProcess &program, const QString &name, int count = 1) {
  QStringList windows;
  QElapsedTimer waited;
  waited.start();
  while (windows.size() < count && waited.elapsed() < Timeout && program.state() == QProcess::Running) {
    windows = run({"search", "--onlyvisible", "--name", name});
    if (windows.size() < count)
      QTest::qWait(50);
  }
  return windows;
}

// F5 in the window, then Enter in the save dialog, which proposes
// Result.txt in the first file's folder; true once output exists.
inline bool joinWithKeys(const QProcess &program, const QString &window, const QString &output) {
  QStringList dialogs;
  for (int attempt = 0; attempt < 10 && dialogs.isEmpty() && program.state() == QProcess::Running;
       ++attempt) {
    run({"windowfocus", "--sync", window});
    run({"key", "--clearmodifiers", "F5"});
    QElapsedTimer shown;
    shown.start();
    while (dialogs.isEmpty() && shown.elapsed() < 3000) {
      dialogs = run({"search", "--onlyvisible", "--name", QStringLiteral("名前を付けて保存")});
      if (dialogs.isEmpty())
        QTest::qWait(50);
    }
  }
  if (dialogs.size() != 1)
    return false;
  QElapsedTimer written;
  written.start();
  while (!QFileInfo::exists(output) && written.elapsed() < Timeout && program.state() == QProcess::Running) {
    run({"windowfocus", "--sync", dialogs.first()});
    run({"key", "Return"});
    QTest::qWait(300);
  }
  return QFileInfo::exists(output);
}

// Closed from the File menu, as a user would; true once the program has ended.
inline bool closeFromMenu(QProcess &program, const QString &window) {
  for (int attempt = 0; attempt < 10 && program.state() == QProcess::Running; ++attempt) {
    run({"windowfocus", "--sync", window});
    run({"key", "--clearmodifiers", "alt+f"});
    QTest::qWait(300);
    run({"key", "x"});
    if (program.waitForFinished(3000))
      break;
    run({"key", "Escape"});
  }
  return program.state() == QProcess::NotRunning;
}

} // namespace xdo
