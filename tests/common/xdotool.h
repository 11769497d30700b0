// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The real keyboard and window list of an X display, through xdotool.
namespace xdo {

inline constexpr int Timeout = 20000; // ms

// Runs xdotool with args; its output's lines.
inline QStringList run(const QStringList &args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(Timeout)) {
    p.kill();
    p.waitForFinished();
  }
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The visible windows whose name matches, waited for while the program runs.
inline QStringList waitForWindows(const QProcess &program, const QString &name, int atLeast = 1) {
  QStringList windows;
  QElapsedTimer waited;
  waited.start();
  while (windows.size() < atLeast && waited.elapsed() < Timeout && program.state() == QProcess::Running) {
    windows = run({"search", "--onlyvisible", "--name", name});
    if (windows.size() < atLeast)
      QTest::qWait(50);
  }
  return windows;
}

} // namespace xdo
