// SPDX-License-Identifier: MIT
#include "app/frmMain.h"

#include "app/language.h"
#include "settings/windowSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// The Language menu. A choice is written to the settings file at once and
// takes effect at the next start: the window is built in one language.

using namespace wyndle;

namespace {

constexpr Language MenuLanguages[] = {Language::Japanese, Language::English};

} // namespace

void frmMain::CreateLanguageMenu() {
  // Named in their own words in the Japanese window, so that an English reader finds English.
  const char *const captions[] = {QT_TR_NOOP("日本語(&J)"), QT_TR_NOOP("English(&E)")};
  auto *group = new QActionGroup(mnuLang);
  for (int i = 0; i < 2; ++i) {
    QAction *action = mnuLang->addAction(tr(captions[i]));
    action->setObjectName(QStringLiteral("mnuLangItem%1").arg(i));
    action->setCheckable(true);
    action->setChecked(MenuLanguages[i] == CurrentLanguage());
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, i] { mnuLangItem_Click(i); });
    mnuLangItem[std::size_t(i)] = action;
  }
}

void frmMain::mnuLangItem_Click(int index) {
  const Language chosen = MenuLanguages[index];
  if (LanguageNamed(ReadLanguage(IniFilePath)).value_or(Language::Japanese) != chosen)
    WriteLanguage(LanguageCode(chosen), IniFilePath);
  if (chosen != CurrentLanguage())
    ShowMessage(QMessageBox::Information, tr("表示言語は次に起動したときから変わります。\n"
                                             "The language changes when Wyndle starts next."));
}
