// SPDX-License-Identifier: MIT
#include "app/joinRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace wyndle {

namespace {

constexpr int ProgressSteps = 1000;
constexpr std::chrono::milliseconds RefreshInterval{100};

} // namespace

// What the worker and the user-interface thread share.
struct JoinRunner::Shared {
  std::mutex mutex;
  MergeProgress progress;
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};

  MergeProgress last() {
    const std::lock_guard lock(mutex);
    return progress;
  }
};

namespace {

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

JoinRunner::JoinRunner(QWidget *ownerWidget) : QObject(ownerWidget), owner(ownerWidget) {
  qRegisterMetaType<JoinResult>();
  dialogTimer.setSingleShot(true);
  connect(&dialogTimer, &QTimer::timeout, this, &JoinRunner::showDialog);
  connect(&refreshTimer, &QTimer::timeout, this, [this] {
    if (!shared->cancel && !shared->finished)
      refresh();
  });
}

JoinRunner::~JoinRunner() {
  // The join's end is posted to this object; a post still waiting goes with it.
  worker.request_stop();
  if (worker.joinable())
    worker.join();
  if (running) {
    qApp->removeEventFilter(this);
    if (cursorSet)
      QApplication::restoreOverrideCursor();
  }
}

bool JoinRunner::start(MergeJob job) {
  if (running)
    return false;
  running = true;
  shared = std::make_shared<Shared>();
  // Until the dialog shows the windows only paint: a short join leaves no
  // trace, and no input reaches the window while its join runs.
  qApp->installEventFilter(this);
  dialogTimer.start(dialogDelay);
  worker = std::jthread([this, job = std::move(job), state = shared](std::stop_token stop) {
    JoinResult result;
    try {
      result = job(
          [state, stop](const MergeProgress &p) {
            {
              const std::lock_guard lock(state->mutex);
              state->progress = p;
            }
            return !stop.stop_requested();
          },
          stop);
    } catch (const std::bad_alloc &) {
      // The joins report their own failures; this is what escapes them.
      result = JoinResult{};
      result.error = IoError::fromErrno(IoError::Operation::Internal, QString(), ENOMEM);
    } catch (const std::exception &e) {
      result = JoinResult{};
      result.error =
          IoError::withDetail(IoError::Operation::Internal, QString(), QString::fromLocal8Bit(e.what()));
    }
    state->finished = true;
    QMetaObject::invokeMethod(
        this, [this, result] { ended(result); }, Qt::QueuedConnection);
  });
  return true;
}

void JoinRunner::stop() {
  if (!running)
    return;
  shared->cancel = true;
  worker.request_stop();
}

void JoinRunner::showDialog() {
  if (!running || shared->finished || shared->cancel)
    return;
  dialog = std::make_unique<QProgressDialog>(owner);
  // A title and 中止, nothing else: no minimize, maximize or close in the frame.
  dialog->setWindowFlags(ProgressDialogFlags);
  dialog->setWindowTitle(QStringLiteral("Wyndle"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(0);
  dialog->setRange(0, ProgressSteps);
  cancelButton = new QPushButton(QCoreApplication::translate("JoinRunner", "中止"), dialog.get());
  dialog->setCancelButton(cancelButton);
  refresh();
  connect(dialog.get(), &QProgressDialog::canceled, this, &JoinRunner::cancelClicked);
  refreshTimer.start(RefreshInterval);
  // The arrow with the hourglass, so that the button can be pressed.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  cursorSet = true;
  dialog->show();
}

void JoinRunner::refresh() {
  const MergeProgress p = shared->last();
  dialog->setLabelText(ProgressText(p));
  dialog->setValue(ProgressValue(p));
  cancelButton->setEnabled(CanStillCancel(p));
}

// The dialog hides itself when cancelled; the join stops at its next report.
void JoinRunner::cancelClicked() {
  if (!CanStillCancel(shared->last()))
    return; // Escape once the file is as good as written
  stop();
  refreshTimer.stop();
  if (cursorSet) {
    QApplication::restoreOverrideCursor();
    cursorSet = false;
  }
}

void JoinRunner::ended(const JoinResult &result) {
  worker.join(); // it has posted its end: nothing is left for it to do
  running = false;
  dialogTimer.stop();
  refreshTimer.stop();
  qApp->removeEventFilter(this);
  if (dialog) {
    dialog->hide();
    dialog.reset();
    cancelButton = nullptr;
  }
  if (cursorSet) {
    QApplication::restoreOverrideCursor();
    cursorSet = false;
  }
  emit finished(result);
}

// While the join runs, the user's input reaches the progress dialog only.
bool JoinRunner::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::ContextMenu:
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
  case QEvent::InputMethod:
    break;
  default:
    return false;
  }
  if (dialog && event->type() != QEvent::Shortcut) {
    if (auto *widget = qobject_cast<QWidget *>(watched))
      return widget != dialog.get() && !dialog->isAncestorOf(widget);
    if (auto *window = qobject_cast<QWindow *>(watched))
      return window != dialog->windowHandle();
  }
  return true;
}

} // namespace wyndle
