// SPDX-License-Identifier: MIT
#include "cli/progressLine.h"

#include "support/interruption.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ProgressLine::ProgressLine(bool enable) : enabled(enable) {
  // A dumb terminal gets no escape sequences: the line is overwritten with
  // spaces instead.
  const char *term = std::getenv("TERM");
  dumb = term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0;
  clock.start();
}

bool ProgressLine::update(const wyndle::MergeProgress &p) {
  if (wyndle::interruption::requested())
    return false;
  // Quick joins show nothing; long ones refresh a few times a second.
  if (!enabled || clock.elapsed() < 500 || (shown > 0 && clock.elapsed() - last < 200))
    return true;
  last = clock.elapsed();
  char line[160];
  const int n = std::snprintf(line, sizeof line, "wyndle-cli: join: %d/%d files, %lld/%lld MiB", p.filesDone,
                              p.filesTotal, static_cast<long long>(p.bytesDone >> 20),
                              static_cast<long long>(p.bytesTotal >> 20));
  if (dumb)
    std::fprintf(stderr, "\r%s%*s", line, std::max(0, shown - n), "");
  else
    std::fprintf(stderr, "\r%s\x1b[K", line);
  shown = std::max(n, 1);
  std::fflush(stderr);
  return true;
}

void ProgressLine::clear() {
  if (shown > 0) {
    if (dumb)
      std::fprintf(stderr, "\r%*s\r", shown, "");
    else
      std::fputs("\r\x1b[K", stderr);
  }
  shown = 0;
}
