// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What a finished wyndle-cli run gave back; status -1 when it did not end
// normally within a minute.
struct CliRun {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

inline CliRun finishCli(QProcess &p) {
  CliRun r;
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
    return r;
  r.status = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// wyndle-cli run with args in workDir, input on its standard input.
inline CliRun runCliWithInput(const QStringList &args, const QString &workDir, const QByteArray &input) {
  QProcess p;
  p.setWorkingDirectory(workDir);
  p.start(QStringLiteral(WYNDLE_CLI), args);
  p.write(input);
  p.closeWriteChannel();
  return finishCli(p);
}
