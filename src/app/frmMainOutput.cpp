// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// The Output menu: how the automatic join writes (line breaks, a final break,
// the table's form) and the natural-order command. Its choices change no
// control of the window; they are kept in the settings file.

using namespace wyndle;

namespace {

// One row of the menu table. index is both the slot in mnuOutItem and the number in the object
// name, and kind decides the action's group, check mark and handler. A separator's caption is not
// shown.
struct OutputItem {
  int index;
  const char *caption;
  enum Kind { Command, Check, NewlineRadio, TocStyleRadio, Separator } kind;
};

// Items 0-3 are the line-break forms in NewLine's order, 9-10 the table's
// styles in TocStyle's order.
constexpr OutputItem OutputItems[] = {
    {0, QT_TRANSLATE_NOOP("frmMain", "改行コードをそのまま(&K)"), OutputItem::NewlineRadio},
    {1, QT_TRANSLATE_NOOP("frmMain", "改行を CR LF に統一(&W)"), OutputItem::NewlineRadio},
    {2, QT_TRANSLATE_NOOP("frmMain", "改行を LF に統一(&L)"), OutputItem::NewlineRadio},
    {3, QT_TRANSLATE_NOOP("frmMain", "改行を CR に統一(&M)"), OutputItem::NewlineRadio},
    {4, "-", OutputItem::Separator},
    {5, QT_TRANSLATE_NOOP("frmMain", "各ファイルの末尾に改行を補う(&E)"), OutputItem::Check},
    {6, "-", OutputItem::Separator},
    {7, QT_TRANSLATE_NOOP("frmMain", "名前順に並べ替え(&S)"), OutputItem::Command},
    {8, "-", OutputItem::Separator},
    {9, QT_TRANSLATE_NOOP("frmMain", "目次をタグジャンプ形式で (出力(行): 入力)(&T)"),
     OutputItem::TocStyleRadio},
    {10, QT_TRANSLATE_NOOP("frmMain", "目次を grep 形式で (出力:行: 入力)(&G)"), OutputItem::TocStyleRadio},
    {11, QT_TRANSLATE_NOOP("frmMain", "目次に出力のフルパスを書く(&P)"), OutputItem::Check},
    {12, "-", OutputItem::Separator},
    {13, QT_TRANSLATE_NOOP("frmMain", "疑わしい判定は候補で読む(&D)"), OutputItem::Check},
};

// Indexed by NewLineChoice(), so the order must stay that of menu items 0 to 3.
constexpr NewlineMode NewlineModes[] = {NewlineMode::Keep, NewlineMode::CrLf, NewlineMode::Lf,
                                        NewlineMode::Cr};

} // namespace

// The two action groups are exclusive, as QActionGroup is by default, so checking one radio item
// clears the others of its group. SetOutputChoices relies on this and never unchecks a radio item
// itself.
void frmMain::CreateOutputMenu() {
  auto *newlines = new QActionGroup(mnuOut);
  auto *tocStyles = new QActionGroup(mnuOut);
  for (const OutputItem &item : OutputItems) {
    // The table holds only source texts marked for translation; the lookup happens here, when the
    // menu is built.
    const QString caption = tr(item.caption);
    QAction *action =
        item.kind == OutputItem::Separator ? mnuOut->addSeparator() : mnuOut->addAction(caption);
    action->setObjectName(QStringLiteral("mnuOutItem%1").arg(item.index));
    if (item.kind != OutputItem::Command && item.kind != OutputItem::Separator)
      action->setCheckable(true);
    if (item.kind == OutputItem::NewlineRadio)
      newlines->addAction(action);
    else if (item.kind == OutputItem::TocStyleRadio)
      tocStyles->addAction(action);
    // Runs the same handler as item 9 of the pop-up menu, so both menus share one sort.
    if (item.kind == OutputItem::Command)
      connect(action, &QAction::triggered, this, [this] { mnuPopItem_Click(9); });
    mnuOutItem[item.index] = action;
  }
  // Must follow the loop, since it uses the slots just filled. It starts with line breaks kept, no
  // final break, the tag style and no full path.
  SetOutputChoices(0, false, 0, false);
}

// Also called with values from a list document, so out-of-range numbers are tolerated: a newLine
// of 7 becomes 3, -2 becomes 0, and any tocStyle but 1 selects item 9. Item 13 is not touched, so
// opening a list leaves it alone.
void frmMain::SetOutputChoices(int newLine, bool finalNewLine, int tocStyle, bool tocPath) {
  mnuOutItem[std::size_t(qBound(0, newLine, 3))]->setChecked(true);
  mnuOutItem[5]->setChecked(finalNewLine);
  mnuOutItem[tocStyle == 1 ? 10 : 9]->setChecked(true);
  mnuOutItem[11]->setChecked(tocPath);
}

// The result is always 0 to 3, which keeps the lookup in NewlineModes within bounds.
int frmMain::NewLineChoice() const {
  for (int i = 0; i < 4; ++i)
    if (mnuOutItem[std::size_t(i)]->isChecked())
      return i;
  return 0;
}

// Sets only what this menu decides. The headings and the table of contents are added by sJoin, for
// the automatic join alone.
UniteOptions frmMain::OutputOptions() const {
  UniteOptions options;
  options.newline = NewlineModes[NewLineChoice()];
  options.finalNewline = mnuOutItem[5]->isChecked();
  options.tocStyle = mnuOutItem[10]->isChecked() ? TocStyle::Grep : TocStyle::Tag;
  options.tocPath = mnuOutItem[11]->isChecked() ? TocPath::Full : TocPath::Name;
  return options;
}
