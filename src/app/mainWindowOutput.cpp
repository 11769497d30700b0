// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/fileListPart.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// The Output menu: how the automatic join writes (line breaks, a final break,
// the table's form) and the natural-order command. Its choices change no
// control of the window; they are kept in the settings file.

using namespace wyndle;

namespace {

// Indexed by NewLineChoice, so the order must match that of newlineActions.
constexpr NewlineMode NewlineModes[] = {NewlineMode::Keep, NewlineMode::CrLf, NewlineMode::Lf,
                                        NewlineMode::Cr};

} // namespace

// Must run before SetOutputChoices, NewLineChoice or OutputOptions, which use these actions
// without testing the pointers.
void MainWindow::CreateOutputMenu() {
  // Captions arrive as marked literals, so the translation tools can find them, and are translated
  // here. Actions sharing a group exclude each other; one without a group toggles on its own.
  const auto add = [this](const char *caption, const char *name, QActionGroup *group = nullptr) {
    QAction *action = outputMenu->addAction(tr(caption));
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    if (group)
      group->addAction(action);
    return action;
  };
  const auto separate = [this](const char *name) {
    outputMenu->addSeparator()->setObjectName(QLatin1String(name));
  };
  // The line-break forms, in NewLine's order.
  auto *newlines = new QActionGroup(outputMenu);
  newlineActions = {
      add(QT_TRANSLATE_NOOP("MainWindow", "改行コードをそのまま(&K)"), "keepNewlinesAction", newlines),
      add(QT_TRANSLATE_NOOP("MainWindow", "改行を CR LF に統一(&W)"), "crlfNewlinesAction", newlines),
      add(QT_TRANSLATE_NOOP("MainWindow", "改行を LF に統一(&L)"), "lfNewlinesAction", newlines),
      add(QT_TRANSLATE_NOOP("MainWindow", "改行を CR に統一(&M)"), "crNewlinesAction", newlines)};
  separate("afterNewlinesSeparator");
  finalNewlineAction =
      add(QT_TRANSLATE_NOOP("MainWindow", "各ファイルの末尾に改行を補う(&E)"), "finalNewlineAction");
  separate("afterFinalNewlineSeparator");
  // Made without the helper because it is a command, not a choice, and must not be checkable.
  sortByNameAction = outputMenu->addAction(tr("名前順に並べ替え(&S)"));
  sortByNameAction->setObjectName(QStringLiteral("sortByNameAction"));
  connect(sortByNameAction, &QAction::triggered, this, [this] { fileListPart->sortByName(); });
  separate("afterSortSeparator");
  // The table's styles, in TocStyle's order.
  auto *tocStyles = new QActionGroup(outputMenu);
  tagTocAction = add(QT_TRANSLATE_NOOP("MainWindow", "目次をタグジャンプ形式で (出力(行): 入力)(&T)"),
                     "tagTocAction", tocStyles);
  grepTocAction = add(QT_TRANSLATE_NOOP("MainWindow", "目次を grep 形式で (出力:行: 入力)(&G)"),
                      "grepTocAction", tocStyles);
  tocFullPathAction =
      add(QT_TRANSLATE_NOOP("MainWindow", "目次に出力のフルパスを書く(&P)"), "tocFullPathAction");
  separate("afterTocSeparator");
  readSuggestedAction =
      add(QT_TRANSLATE_NOOP("MainWindow", "疑わしい判定は候補で読む(&D)"), "readSuggestedAction");
  // A new action group has nothing checked, so the defaults are set here: line breaks kept, no
  // final break added, tag style, output name without its path.
  SetOutputChoices(0, false, 0, false);
}

// The numbers may come from a saved list, so they are brought into range: a newLine of 7 becomes 3
// and -1 becomes 0, and any tocStyle but 1 means the tag style. Checking one action of a group
// unchecks the others.
void MainWindow::SetOutputChoices(int newLine, bool finalNewLine, int tocStyle, bool tocPath) {
  newlineActions[std::size_t(qBound(0, newLine, 3))]->setChecked(true);
  finalNewlineAction->setChecked(finalNewLine);
  (tocStyle == 1 ? grepTocAction : tagTocAction)->setChecked(true);
  tocFullPathAction->setChecked(tocPath);
}

int MainWindow::NewLineChoice() const {
  for (std::size_t i = 0; i < newlineActions.size(); ++i)
    if (newlineActions[i]->isChecked())
      return int(i);
  // Reached only when no form is checked; 0 keeps the line breaks as they are.
  return 0;
}

// Takes the choices as they stand when the join is requested. Headings and the table of contents
// are not set here; AskJoinRequest adds them for the automatic join.
UniteOptions MainWindow::OutputOptions() const {
  UniteOptions options;
  options.newline = NewlineModes[NewLineChoice()];
  options.finalNewline = finalNewlineAction->isChecked();
  options.tocStyle = grepTocAction->isChecked() ? TocStyle::Grep : TocStyle::Tag;
  options.tocPath = tocFullPathAction->isChecked() ? TocPath::Full : TocPath::Name;
  return options;
}
