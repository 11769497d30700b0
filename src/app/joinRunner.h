// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace wyndle {

// A merge to run, handed the callback that reports its progress and cancels it.
using MergeJob = std::function<MergeResult(const MergeProgressCallback &)>;

// Runs one merge on a worker thread. Meanwhile the windows keep painting but
// take no input; a merge still running after the dialog delay shows a modal
// progress dialog (files and bytes done) whose "中止" button cancels it.
class JoinRunner {
public:
  static constexpr std::chrono::milliseconds DefaultDialogDelay{500};
  static constexpr Qt::WindowFlags ProgressDialogFlags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

  explicit JoinRunner(QWidget *ownerWidget) : owner(ownerWidget) {}

  void setDialogDelay(std::chrono::milliseconds delay) { dialogDelay = delay; }

  // Returns when the merge has ended.
  MergeResult run(const MergeJob &job);

  // The dialog's label for a progress report: the file being read, its number counted from 1.
  static QString ProgressText(const MergeProgress &progress);
  // Whether 中止 still keeps the old output at this report.
  static bool CanStillCancel(const MergeProgress &progress);

private:
  QPointer<QWidget> owner;
  std::chrono::milliseconds dialogDelay = DefaultDialogDelay;
};

} // namespace wyndle
