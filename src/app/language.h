// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace wyndle {

// The window's language. Its texts are written in Japanese in the sources,
// so Japanese needs no translation of Wyndle's own; English comes from
// translations/wyndle_en.ts, built into the program.
enum class Language { Japanese, English };

// "ja" and "en", as the settings file and --lang write them; any case.
std::optional<Language> LanguageNamed(QStringView code);
QString LanguageCode(Language language);

// Installs the language's translators, replacing those of an earlier call:
// Japanese takes Qt's own Japanese texts (buttons, headers, questions of
// its dialogs), English Wyndle's English texts and none of Qt's, which are
// English already. The default locale follows, and with it the dialogs'
// dates. False when a translation could not be loaded. Before the first window.
bool UseLanguage(Language language);
// The language last installed; Japanese before any.
Language CurrentLanguage();
QLocale InterfaceLocale();

// A count as the number that picks a translation's plural form.
int PluralCount(qint64 n);

} // namespace wyndle
