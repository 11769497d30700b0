// SPDX-License-Identifier: MIT
#include "app/mainWindow.h"

#include "app/language.h"
#include "settings/windowSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

// The Language menu. A choice is written to the settings file at once and
// takes effect at the next start: the window is built in one language.

using namespace wyndle;

void MainWindow::CreateLanguageMenu() {
  // Named in their own words in the Japanese window, so that an English reader finds English.
  const struct {
    const char *caption;
    const char *name;
    Language language;
  } items[] = {{QT_TR_NOOP("日本語(&J)"), "japaneseAction", Language::Japanese},
               {QT_TR_NOOP("English(&E)"), "englishAction", Language::English}};
  auto *group = new QActionGroup(languageMenu);
  for (const auto &item : items) {
    QAction *action = languageMenu->addAction(tr(item.caption));
    action->setObjectName(QLatin1String(item.name));
    action->setCheckable(true);
    action->setChecked(item.language == CurrentLanguage());
    group->addAction(action);
    const Language language = item.language;
    connect(action, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
  }
}

void MainWindow::ChooseLanguage(Language chosen) {
  if (LanguageNamed(ReadLanguage(IniFilePath)).value_or(Language::Japanese) != chosen)
    WriteLanguage(LanguageCode(chosen), IniFilePath);
  if (chosen != CurrentLanguage())
    ShowMessage(QMessageBox::Information, tr("表示言語は次に起動したときから変わります。\n"
                                             "The language changes when Wyndle starts next."));
}
