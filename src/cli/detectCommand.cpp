#include "cli/cliCommands.h"

#include <cstdio>

int runDetect(const QStringList &) {
  std::fputs("wyndle-cli detect: not available yet\n", stderr);
  return 1;
}
