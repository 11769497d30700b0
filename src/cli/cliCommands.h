#pragma once

#include <QStringList>

// Each sub-command takes its own arguments (without the program and command
// names) and returns the process exit status: 0 done, 1 failed, 2 usage error.
int runDetect(const QStringList &args);
int runJoin(const QStringList &args);
