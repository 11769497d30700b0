// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QElapsedTimer>

// The join's progress on a terminal's standard error, a few times a second
// once the join has taken half a second; it also ends the join on a signal.
class ProgressLine {
public:
  explicit ProgressLine(bool enable);
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine &) = delete;
  ProgressLine &operator=(const ProgressLine &) = delete;

  bool update(const wyndle::MergeProgress &p);
  void clear();

private:
  bool enabled;
  bool dumb = false;
  int shown = 0; // the width of the line on the terminal; 0: none
  qint64 last = 0;
  QElapsedTimer clock;
};
