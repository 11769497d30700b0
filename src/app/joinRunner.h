// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

class QProgressDialog;
class QPushButton;

namespace wyndle {

// A join to run, handed the callback that reports its progress and the
// token that asks it to stop.
using MergeJob = std::function<JoinResult(const MergeProgressCallback &, std::stop_token)>;

// Runs one join at a time on a thread of its own, owned here: the
// destructor asks it to stop and waits for it. Meanwhile the windows keep
// painting but take no input; a join still running after the dialog delay
// shows a modal progress dialog (files and bytes done) whose "中止" button
// asks it to stop. The end comes as finished() on this object's thread.
class JoinRunner : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds DefaultDialogDelay{500};
  static constexpr Qt::WindowFlags ProgressDialogFlags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

  explicit JoinRunner(QWidget *ownerWidget);
  ~JoinRunner() override;
  JoinRunner(const JoinRunner &) = delete;
  JoinRunner &operator=(const JoinRunner &) = delete;

  void setDialogDelay(std::chrono::milliseconds delay) { dialogDelay = delay; }

  // Starts job unless one runs already (false then).
  bool start(MergeJob job);
  bool isRunning() const { return running; }
  // Asks the join to stop at its next chunk; finished() still comes.
  void stop();

  // The dialog's label for a progress report: the file being read, its number counted from 1.
  static QString ProgressText(const MergeProgress &progress);
  // Whether 中止 still keeps the old output at this report.
  static bool CanStillCancel(const MergeProgress &progress);

  struct Shared;

signals:
  void finished(const wyndle::JoinResult &result);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void showDialog();
  void refresh();
  void cancelClicked();
  void ended(const JoinResult &result);

  QPointer<QWidget> owner;
  std::chrono::milliseconds dialogDelay = DefaultDialogDelay;
  bool running = false;
  std::shared_ptr<Shared> shared;
  QTimer dialogTimer;
  QTimer refreshTimer;
  std::unique_ptr<QProgressDialog> dialog;
  QPushButton *cancelButton = nullptr;
  bool cursorSet = false;
  std::jthread worker; // last: it goes first, before what it reports to
};

} // namespace wyndle

Q_DECLARE_METATYPE(wyndle::JoinResult)
