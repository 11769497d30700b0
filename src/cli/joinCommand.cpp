#include "cli/cliCommands.h"

#include <cstdio>

int runJoin(const QStringList &) {
  std::fputs("wyndle-cli join: not available yet\n", stderr);
  return 1;
}
