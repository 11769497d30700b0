// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>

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
