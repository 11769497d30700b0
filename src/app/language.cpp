// SPDX-License-Identifier: MIT
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <limits>
#include <memory>

namespace wyndle {

namespace {

Language current = Language::Japanese;
// Owned here because installTranslator() does not take ownership; it must live as long as it is
// installed.
std::unique_ptr<QTranslator> installed;

} // namespace

std::optional<Language> LanguageNamed(QStringView code) {
  // The whole code must match: "EN" is English, but "en-US" gives nullopt.
  if (code.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0)
    return Language::Japanese;
  if (code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
    return Language::English;
  return std::nullopt;
}

QString LanguageCode(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("ja");
}

QLocale InterfaceLocale() {
  return current == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : QLocale(QLocale::Japanese, QLocale::Japan);
}

bool UseLanguage(Language language) {
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  // Set before InterfaceLocale() is called, which reads it. The language and default locale stay
  // changed even if loading fails below.
  current = language;
  QLocale::setDefault(InterfaceLocale());
  auto translator = std::make_unique<QTranslator>();
  // The texts in the code are Japanese already, so Japanese needs only Qt's own qtbase
  // translation.
  const bool loaded = language == Language::English
                          ? translator->load(QStringLiteral(":/i18n/wyndle_en.qm"))
                          : translator->load(InterfaceLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  // On failure the new translator is destroyed on return and installed stays null.
  if (!loaded || !QCoreApplication::installTranslator(translator.get()))
    return false;
  installed = std::move(translator);
  return true;
}

Language CurrentLanguage() { return current; }

// Clamped before narrowing, so that 3000000000 becomes 2147483647 instead of wrapping, and -1
// becomes 0.
int PluralCount(qint64 n) { return int(std::clamp<qint64>(n, 0, std::numeric_limits<int>::max())); }

} // namespace wyndle
