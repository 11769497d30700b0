// SPDX-License-Identifier: MIT
#include "app/frmMain.h"
#include "app/language.h"
#include "app/qtFileDialogs.h"
#include "support/appVersion.h"
#include "support/pathCodec.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

const char usageText[] = "Usage: wyndle [--lang ja|en] [FILE|FOLDER]...\n"
                         "\n"
                         "Opens the Wyndle window with the files in its list, in order, as if they\n"
                         "had been dropped on it: a folder adds its *.txt files, a missing path is\n"
                         "skipped.\n"
                         "\n"
                         "Options:\n"
                         "  --lang ja|en       the window's language this time (the Language\n"
                         "                     menu chooses it for every start)\n"
                         "  -h, --help         show this help\n"
                         "  -V, --version      show the version\n"
                         "  --                 every later argument is a path\n";

// What the command line asks for, from the bytes themselves:
// QCoreApplication::arguments() loses those of a file name that is not UTF-8.
struct CommandLine {
  enum class Ask { Window, Help, Version, Unknown } ask = Ask::Window;
  QStringList paths;
  std::optional<wyndle::Language> language;
  QByteArray unknown; // the first option not understood
};

CommandLine ParseCommandLine(int argc, char *argv[]) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const QString arg = wyndle::decodePath(argv[i]);
    if (options && arg == QLatin1String("--")) {
      options = false;
    } else if (options && (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
      line.ask = CommandLine::Ask::Help;
      return line;
    } else if (options && (arg == QLatin1String("-V") || arg == QLatin1String("--version"))) {
      line.ask = CommandLine::Ask::Version;
      return line;
    } else if (options && (arg == QLatin1String("--lang") || arg.startsWith(QLatin1String("--lang=")))) {
      const bool joined = arg.startsWith(QLatin1String("--lang="));
      const QString code = joined ? arg.mid(7) : i + 1 < argc ? wyndle::decodePath(argv[++i]) : QString();
      line.language = wyndle::LanguageNamed(code);
      if (!line.language && line.unknown.isEmpty())
        line.unknown = "--lang " + code.toUtf8();
    } else if (options && arg.size() > 1 && arg.startsWith(u'-')) {
      if (line.unknown.isEmpty())
        line.unknown = argv[i];
    } else {
      line.paths << arg;
    }
  }
  if (!line.unknown.isEmpty())
    line.ask = CommandLine::Ask::Unknown;
  return line;
}

// Help and version need no display; an unknown option is one once Qt has taken its own.
bool Answered(const CommandLine &line, int &status) {
  switch (line.ask) {
  case CommandLine::Ask::Help:
    std::fputs(usageText, stdout);
    status = 0;
    return true;
  case CommandLine::Ask::Version:
    std::printf("wyndle %s\n", qPrintable(wyndle::versionString()));
    status = 0;
    return true;
  case CommandLine::Ask::Unknown:
    std::fprintf(stderr, "wyndle: unknown option '%s'\n\n%s", line.unknown.constData(), usageText);
    status = 2;
    return true;
  case CommandLine::Ask::Window:
    break;
  }
  return false;
}

} // namespace

int main(int argc, char *argv[]) {
  int status = 0;
  {
    const CommandLine before = ParseCommandLine(argc, argv);
    if (before.ask != CommandLine::Ask::Unknown && Answered(before, status))
      return status;
  }
  wyndle::PreferPortalFileDialogs();
  QApplication app(argc, argv); // takes Qt's own options (-platform, ...) out of argv
  wyndle::ForgetPortalPreference();
  QApplication::setApplicationName(QStringLiteral("Wyndle"));
  QApplication::setApplicationVersion(wyndle::versionString());
  const CommandLine line = ParseCommandLine(argc, argv);
  if (Answered(line, status))
    return status;

  installJapaneseFontSubstitutions(); // "ＭＳ Ｐゴシック", "ＭＳ ゴシック"

  // The interface is Japanese whatever the locale, unless English is asked for
  // this time or remembered; Qt's own dialogs (the file dialogs, their columns
  // and their overwrite question) follow it.
  wyndle::UseLanguage(line.language.value_or(
      wyndle::LanguageNamed(frmMain::RememberedLanguage()).value_or(wyndle::Language::Japanese)));
  frmMain window;
  window.AddStartPaths(line.paths);
  window.show();
  return app.exec(); // ends when the window has closed
}
