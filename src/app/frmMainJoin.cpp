// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/errorText.h"
#include "app/joinFindings.h"
#include "app/verdictCache.h"
#include "encoding/charsets.h"
#include "settings/windowSettings.h"
#include "support/pathHelpers.h"

#include "textbox/usrTextW.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <optional>

// The join: asks for the output file and runs the selected merge.

using namespace wyndle;

namespace {

const QString SaveTitle = QStringLiteral("名前を付けて保存");

// An arrow over the save dialog, as over any dialog the system draws; the
// hourglass comes back when it closes.
QString AskOutputPath(FileDialogs &dialogs, const QString &initialName, const QString &filterList,
                      int &index) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // One NUL as the folder leaves the folder to the initial name.
  const QString path =
      ShowSaveDialog(dialogs, initialName, SaveTitle, filterList, index, QString(QChar(u'\0')));
  QApplication::restoreOverrideCursor();
  return path;
}

QString FailureText(const IoError &error) {
  QString text = QStringLiteral("結合に失敗しました。");
  if (error.isSet())
    text += u'\n' + JapaneseMessage(error);
  return text;
}

} // namespace

void frmMain::sJoin() {
  if (joinRunning) // F5 while a join runs
    return;
  if (list->IsEmptyList())
    return;

  joinRunning = true;
  messageDetails.clear();
  cmd[7]->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // Row 1's folder, also when its file has gone.
  const QString initialName =
      GetFolderPart(list->TextMatrix(1, 1)) + FolderSeparator + QStringLiteral("Result.txt");
  const QStringList paths = list->Paths();
  const QString joint = txtW[0]->Text();
  const GivenCharsets given = list->GivenCharsets();
  const auto findings = std::make_shared<JoinFindings>();

  std::optional<MergeResult> result;
  if (opt[0]->isChecked()) {
    int index = 0; // names no pair: the dialog starts on the first
    const QString strRes = AskOutputPath(*dialogs, initialName, PlainFilterList(), index);
    const UniteOptions options = OutputOptions();
    if (!strRes.isEmpty())
      result = RunMerge([=](const MergeProgressCallback &progress) {
        return sSimpleUnite(paths, joint, options, MergeTarget(strRes), given, progress);
      });
  } else if (opt[1]->isChecked()) {
    int index = ReadExtIndex(IniFilePath);
    const QString strRes = AskOutputPath(*dialogs, initialName, AutomaticFilterList(), index);
    WriteExtIndex(index, IniFilePath); // also after a cancel; a failed write is ignored
    // The file type chosen is the output charset.
    const std::optional<Charset> strCode = charsetFromExtIndex(index);
    if (!strRes.isEmpty() && strCode) {
      UniteOptions options = OutputOptions();
      options.headings = chk[1]->isChecked();
      options.tableOfContents = chk[0]->isChecked();
      const QHash<QString, verdict::Verdict> known = verdicts->snapshot();
      const bool best = mnuOutItem[13]->isChecked();
      result = RunMerge([=](const MergeProgressCallback &progress) {
        GivenCharsets read = given;
        const QList<SuggestedReading> suggested =
            best ? GiveSuggestions(paths, read) : QList<SuggestedReading>();
        MergeResult r = sUnite(paths, joint, options, strRes, *strCode, read, progress);
        if (r.ok)
          *findings = CollectFindings(paths, read, r, *strCode, known, suggested);
        return r;
      });
    }
  }
  if (result)
    QApplication::beep(); // every merge ends with one

  // The input held back during the merge arrives while the join still counts as running: F5 meets
  // the guard and a click meets the disabled button, rather than starting another join.
  QCoreApplication::processEvents();
  QApplication::restoreOverrideCursor();
  cmd[7]->setEnabled(true);
  joinRunning = false;

  if (result) {
    if (!result->ok && !result->cancelled)
      ShowMessage(QMessageBox::Warning, FailureText(result->error));
    else if (result->ok && result->noneFound)
      ShowMessage(QMessageBox::Warning, QStringLiteral("リストのファイルが見つかりませんでした。"));
    else if (result->ok && result->replaced > 0) {
      QString text = QStringLiteral("出力の文字コードで表せない文字 %1 個を「?」に置き換えました。")
                         .arg(result->replaced);
      if (const QString doubts = DoubtsText(*findings); !doubts.isEmpty())
        text += QStringLiteral("\n\n") + doubts;
      messageDetails = PlacesText(*findings);
      ShowMessage(QMessageBox::Information, text);
    } else if (result->ok && !DoubtsText(*findings).isEmpty()) {
      ShowMessage(QMessageBox::Information, DoubtsText(*findings));
    }
  }

  if (closeAfterJoin) {
    closeAfterJoin = false;
    close();
  }
}

MergeResult frmMain::RunMerge(const MergeJob &job) { return JoinRunner(this).run(job); }

void frmMain::ShowMessage(QMessageBox::Icon icon, const QString &text) {
  QMessageBox box(icon, QStringLiteral("Wyndle"), text, QMessageBox::Ok, this);
  // The places of the "?" open with "Show Details...".
  if (!messageDetails.isEmpty())
    box.setDetailedText(messageDetails);
  messageDetails.clear();
  box.exec();
}
