// SPDX-License-Identifier: MIT
#include "app/joinRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace wyndle {

namespace {

constexpr int ProgressSteps = 1000;
constexpr std::chrono::milliseconds RefreshInterval{100};

// What the worker and the user-interface thread share.
struct Shared {
  std::mutex mutex;
  MergeProgress progress;
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};

  MergeProgress last() {
    const std::lock_guard lock(mutex);
    return progress;
  }
};

int ProgressValue(const MergeProgress &p) {
  if (p.bytesTotal > 0)
    return int(qBound<qint64>(0, p.bytesDone * ProgressSteps / p.bytesTotal, qint64(ProgressSteps)));
  if (p.filesTotal > 0)
    return qBound(0, p.filesDone * ProgressSteps / p.filesTotal, ProgressSteps);
  return 0;
}

} // namespace

QString JoinRunner::ProgressText(const MergeProgress &p) {
  const QLocale locale(QLocale::Japanese, QLocale::Japan);
  // A join that reads twice names its reading and counts the files and bytes of that reading.
  const int done = p.reading == 0 ? p.filesDone : p.filesInReading;
  qint64 bytesDone = p.bytesDone, bytesTotal = p.bytesTotal;
  if (p.reading != 0) {
    bytesTotal = p.bytesTotal / 2;
    bytesDone = qBound<qint64>(0, p.reading == 1 ? p.bytesDone : p.bytesDone - bytesTotal, bytesTotal);
  }
  // The file being read, counted from 1; once all are done, the last.
  const int current = done < p.filesTotal ? done + 1 : p.filesTotal;
  const QString what =
      p.reading == 1 ? QCoreApplication::translate("JoinRunner", "確認中（1 回目の読み込み）…")
      : p.reading == 2 ? QCoreApplication::translate("JoinRunner", "書き込み中（2 回目の読み込み）…")
                       : QCoreApplication::translate("JoinRunner", "結合しています…");
  return QCoreApplication::translate("JoinRunner", "%1\nファイル %2 / %3\n%4 / %5 バイト")
      .arg(what, locale.toString(current), locale.toString(p.filesTotal), locale.toString(bytesDone),
           locale.toString(bytesTotal));
}

bool JoinRunner::CanStillCancel(const MergeProgress &p) {
  // Past its last file the join only finishes and puts the file in place;
  // a cancel would no longer keep the old one.
  return p.reading == 1 || p.filesTotal == 0 || p.filesDone < p.filesTotal;
}

MergeResult JoinRunner::run(const MergeJob &job) {
  auto shared = std::make_shared<Shared>();
  MergeResult result;
  QEventLoop loop;
  QObject receiver; // lives on this thread; the worker's end is posted to it

  std::thread worker([&, shared] {
    try {
      result = job([shared](const MergeProgress &p) {
        {
          const std::lock_guard lock(shared->mutex);
          shared->progress = p;
        }
        return !shared->cancel.load();
      });
    } catch (const std::bad_alloc &) {
      // The merges report their own failures; this is what escapes them.
      result = MergeResult{};
      result.error = IoError::fromErrno(IoError::Operation::Internal, QString(), ENOMEM);
    } catch (const std::exception &e) {
      result = MergeResult{};
      result.error =
          IoError::withDetail(IoError::Operation::Internal, QString(), QString::fromLocal8Bit(e.what()));
    }
    shared->finished = true;
    QMetaObject::invokeMethod(
        &receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  // Until the dialog shows the windows only paint: a short join leaves no
  // trace, and no input reaches the window while its join runs.
  QTimer::singleShot(dialogDelay, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);

  if (!shared->finished) {
    QProgressDialog dialog(owner);
    // A title and 中止, nothing else: no minimize, maximize or close in the frame.
    dialog.setWindowFlags(ProgressDialogFlags);
    dialog.setWindowTitle(QStringLiteral("Wyndle"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setRange(0, ProgressSteps);
    QPushButton *cancelButton = new QPushButton(QCoreApplication::translate("JoinRunner", "中止"), &dialog);
    dialog.setCancelButton(cancelButton);
    const auto refresh = [&] {
      const MergeProgress p = shared->last();
      dialog.setLabelText(ProgressText(p));
      dialog.setValue(ProgressValue(p));
      cancelButton->setEnabled(CanStillCancel(p));
    };
    refresh();
    // The dialog hides itself when cancelled; the merge stops at its next report.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
      if (!CanStillCancel(shared->last()))
        return; // Escape once the file is as good as written
      shared->cancel = true;
      loop.quit();
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
      if (!shared->cancel && !shared->finished)
        refresh();
    });
    timer.start(RefreshInterval);
    // The arrow with the hourglass, so that the button can be pressed.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    dialog.show();
    if (!shared->finished)
      loop.exec();
    QApplication::restoreOverrideCursor();
    timer.stop();
  }
  // After a cancel, only paint again until the merge has stopped.
  if (!shared->finished)
    loop.exec(QEventLoop::ExcludeUserInputEvents);

  worker.join();
  return result;
}

} // namespace wyndle
