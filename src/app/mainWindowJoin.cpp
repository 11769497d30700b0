// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/errorText.h"
#include "app/joinFindings.h"
#include "app/jointPart.h"
#include "app/language.h"
#include "app/optionsPart.h"
#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/charsets.h"
#include "settings/windowSettings.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

// The join: asks for the output file and runs the selected merge.

using namespace wyndle;

namespace {

QString SaveTitle() { return MainWindow::tr("名前を付けて保存"); }
constexpr int StatusShownMs = 10000; // how long the title tells of the last join

// An arrow over the save dialog, as over any dialog the system draws; the
// hourglass comes back when it closes.
QString AskOutputPath(FileDialogs &dialogs, const QString &initialName, const QList<FilterPair> &filters,
                      int &index) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // One NUL as the folder leaves the folder to the initial name.
  const QString path =
      ShowSaveDialog(dialogs, initialName, SaveTitle(), filters, index, QString(QChar(u'\0')));
  QApplication::restoreOverrideCursor();
  return path;
}

// The automatic join's output file and the charset of the row it was saved
// as; none when the dialog was cancelled or its answer names no row. The
// number goes in and comes back as the settings keep it, whatever it is.
struct UnifiedOutput {
  QString path;
  std::optional<Charset> charset;
};
UnifiedOutput AskUnifiedOutput(FileDialogs &dialogs, const QString &initialName, int &extIndex) {
  const QList<SaveDialogRow> rows = saveDialogRows();
  QList<FilterPair> filters;
  for (const SaveDialogRow &row : rows)
    filters.append({row.description, row.pattern});
  UnifiedOutput out;
  out.path = AskOutputPath(dialogs, initialName, filters, extIndex);
  for (const SaveDialogRow &row : rows)
    if (row.extIndex == extIndex)
      out.charset = row.charset;
  if (out.path.isEmpty())
    out.charset.reset();
  return out;
}

QString FailureText(const IoError &error) {
  QString text = MainWindow::tr("結合に失敗しました。");
  if (error.isSet())
    text += u'\n' + JapaneseMessage(error);
  return text;
}

// The title's word once the output is in place.
QString JoinedText(const QString &outputPath) {
  return MainWindow::tr("結合しました: %1").arg(displayPath(GetFileNamePart(outputPath)));
}

} // namespace

void MainWindow::sJoin() {
  if (joinRunning) // F5 while a join runs
    return;
  if (list->isEmpty()) {
    ShowMessage(QMessageBox::Information, MainWindow::tr("結合するファイルがありません"));
    return;
  }

  joinRunning = true;
  messageDetails.clear();
  optionsPart->setJoinEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StopJoinReport(); // an earlier join's report is of no use now

  runningJoin = AskJoinRequest();
  if (!runningJoin) {
    JoinEnded(JoinResult{});
    return;
  }
  RunMerge([request = *runningJoin](const MergeProgressCallback &progress, std::stop_token stop) {
    return runJoin(request, progress, stop);
  });
}

std::optional<JoinRequest> MainWindow::AskJoinRequest() {
  // Row 1's folder, also when its file has gone.
  const QString initialName = GetFolderPart(list->path(0)) + FolderSeparator + QStringLiteral("Result.txt");
  JoinRequest request;
  if (!optionsPart->unify()) {
    int index = 0; // names no pair: the dialog starts on the first
    request.target = AskOutputPath(*dialogs, initialName, ParseFilterList(PlainFilterList()), index);
    request.mode = JoinMode::Plain;
    request.options = OutputOptions();
  } else if (optionsPart->unify()) {
    int index = ReadExtIndex(IniFilePath);
    const UnifiedOutput output = AskUnifiedOutput(*dialogs, initialName, index);
    WriteExtIndex(index, IniFilePath); // also after a cancel; a failed write is ignored
    if (!output.charset)
      return std::nullopt;
    request.target = output.path;
    request.mode = JoinMode::Unify;
    request.output = *output.charset;
    request.options = OutputOptions();
    request.options.headings = optionsPart->headings();
    request.options.tableOfContents = optionsPart->tableOfContents();
    // Doubtful inputs are read with their suggestion: the report then
    // speaks of the charsets the join used.
    request.readDoubtfulAsSuggested = readSuggestedAction->isChecked();
  } else {
    return std::nullopt;
  }
  if (request.target.path.isEmpty())
    return std::nullopt;
  request.entries = list->entries();
  request.joint = jointPart->text();
  return request;
}

void MainWindow::JoinEnded(const JoinResult &result) {
  const std::optional<JoinRequest> request = std::exchange(runningJoin, std::nullopt);
  if (request)
    QApplication::beep(); // every join ends with one
  QApplication::restoreOverrideCursor();
  optionsPart->setJoinEnabled(true);
  joinRunning = false;

  if (request) {
    switch (result.status()) {
    case JoinResult::Status::Failed:
      ShowMessage(QMessageBox::Warning, FailureText(result.error));
      break;
    case JoinResult::Status::Cancelled:
      break; // the old output is as it was: nothing to tell
    case JoinResult::Status::Done:
      if (result.noneFound)
        ShowMessage(QMessageBox::Warning, MainWindow::tr("リストのファイルが見つかりませんでした。"));
      else
        StartJoinReport(
            JoinReportInput{pathsOf(request->entries), result.readAs, result,
                            request->mode == JoinMode::Unify ? std::optional(request->output) : std::nullopt,
                            request->target.path, request->joint, result.suggested});
      break;
    }
  }

  if (closeAfterJoin) {
    closeAfterJoin = false;
    close();
  }
}

// The file is in place; what the message tells comes from the verdicts
// already known, or from reading the inputs again on a thread of its own while
// the window stays in use.
void MainWindow::StartJoinReport(const JoinReportInput &input) {
  ShowStatus(JoinedText(input.outputPath));
  const QHash<VerdictKey, wyndle::verdict::Verdict> known = verdicts->snapshot();
  if (FindingsAreKnown(input.paths, input.given, input.result, input.output, known)) {
    ShowJoinReport(
        input, CollectFindings(input.paths, input.given, input.result, input.output, known, input.suggested));
    return;
  }
  ShowStatus(JoinedText(input.outputPath) + tr("（結果を確認しています…）"));
  reportPending = true;
  reportThread = std::jthread([this, input, known](std::stop_token stop) {
    JoinFindings findings =
        CollectFindings(input.paths, input.given, input.result, input.output, known, input.suggested, stop);
    if (stop.stop_requested())
      return;
    QMetaObject::invokeMethod(
        this,
        [this, input, findings, stop] {
          if (stop.stop_requested())
            return;
          reportPending = false;
          ShowStatus(JoinedText(input.outputPath));
          ShowJoinReport(input, findings);
        },
        Qt::QueuedConnection);
  });
}

void MainWindow::StopJoinReport() {
  reportThread.request_stop();
  if (reportThread.joinable())
    reportThread.join();
  reportPending = false;
}

bool MainWindow::JoinReportPending() const { return reportPending; }

void MainWindow::ShowJoinReport(const JoinReportInput &input, const JoinFindings &findings) {
  const MergeResult &r = input.result;
  QStringList parts;
  if (!r.missing.isEmpty()) {
    QString text = MainWindow::tr("次のファイルは結合しませんでした:");
    for (const QString &path : r.missing)
      text += MainWindow::tr("\n%1: 見つかりません").arg(displayPath(path));
    parts << text;
  }
  const qsizetype characters = r.replaced - r.nameBytesReplaced - findings.invalidPlaces;
  if (characters > 0)
    parts << MainWindow::tr("出力の文字コードで表せない文字 %1 個を「?」に置き換えました。", nullptr,
                            PluralCount(characters))
                 .arg(characters);
  if (findings.invalidPlaces > 0)
    parts << MainWindow::tr("ファイルの中の読めないバイト列 %1 か所を「?」にしました。", nullptr,
                            PluralCount(findings.invalidPlaces))
                 .arg(findings.invalidPlaces);
  if (r.nameBytesReplaced > 0) {
    QString text =
        MainWindow::tr("ファイル名のうちロケールの文字コード（UTF-8）として正しくないバイト %1 個を、"
                       "見出しと目次で「?」にしました:",
                       nullptr, PluralCount(r.nameBytesReplaced))
            .arg(r.nameBytesReplaced);
    for (const QString &path : input.paths)
      if (hasEscapedBytes(GetFileNamePart(path)) && !r.missing.contains(path))
        text += u'\n' + displayPath(GetFileNamePart(path));
    parts << text;
  }
  if (const QString doubts = DoubtsText(findings); !doubts.isEmpty())
    parts << doubts;
  if (!input.output && findings.encodings.size() > 1) {
    QStringList names;
    for (const QString &name : findings.encodings)
      names << verdicttext::DisplayName(name);
    parts << MainWindow::tr("文字コードの違うファイルをそのまま結合しました（%1）。"
                            "文字コードを揃えるには「自動」を選んで下さい。")
                 .arg(names.join(MainWindow::tr("、")));
  }
  if (parts.isEmpty())
    return; // the title says it is done
  messageDetails = PlacesText(findings);
  if (r.replaced > r.nameBytesReplaced && !input.output && messageDetails.isEmpty())
    messageDetails = JointPlacesText(input.joint, findings.encodings.value(0));
  ShowMessage(QMessageBox::Information, parts.join(QStringLiteral("\n\n")));
}

void MainWindow::ShowStatus(const QString &text) {
  setWindowTitle(text.isEmpty() ? QStringLiteral("Wyndle") : QStringLiteral("Wyndle - ") + text);
  if (!statusTimer) {
    statusTimer = new QTimer(this);
    statusTimer->setSingleShot(true);
    connect(statusTimer, &QTimer::timeout, this, [this] {
      if (!JoinReportPending())
        ShowStatus(QString());
    });
  }
  if (!text.isEmpty())
    statusTimer->start(StatusShownMs);
}

void MainWindow::RunMerge(const MergeJob &job) {
  if (!joinRunner) {
    joinRunner = new JoinRunner(this);
    connect(joinRunner, &JoinRunner::finished, this, &MainWindow::JoinEnded);
  }
  joinRunner->start(job);
}

void MainWindow::ShowMessage(QMessageBox::Icon icon, const QString &text) {
  QMessageBox box(icon, QStringLiteral("Wyndle"), text, QMessageBox::Ok, this);
  // The text can be selected and copied, with the keys too (Tab to it, Ctrl+A, Ctrl+C).
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The places of the "?" open with "Show Details...".
  if (!messageDetails.isEmpty())
    box.setDetailedText(messageDetails);
  messageDetails.clear();
  box.exec();
}
