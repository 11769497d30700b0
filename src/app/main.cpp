// SPDX-License-Identifier: MIT
#include "app/frmMain.h"
#include "app/qtFileDialogs.h"
#include "app/singleInstance.h"
#include "support/appVersion.h"
#include "support/pathCodec.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>

#include <cstdio>

namespace {

const char usageText[] = "Usage: wyndle [--new-window] [FILE|FOLDER|LIST]...\n"
                         "\n"
                         "Opens the Wyndle window with the files in its list, in order, as if they\n"
                         "had been dropped on it: a folder adds its *.txt files, a missing path is\n"
                         "skipped, a saved list (*.wyndlelist) is opened. When Wyndle already runs,\n"
                         "its window takes them at the end of its list instead.\n"
                         "\n"
                         "Options:\n"
                         "  --new-window       open another window, whether Wyndle runs or not\n"
                         "  -h, --help         show this help\n"
                         "  -V, --version      show the version\n"
                         "  --                 every later argument is a path\n";

// What the command line asks for, from the bytes themselves:
// QCoreApplication::arguments() loses those of a file name that is not UTF-8.
struct CommandLine {
  enum class Ask { Window, Help, Version, Unknown } ask = Ask::Window;
  QStringList paths;
  bool newWindow = false;
  const char *unknown = nullptr;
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
    } else if (options && arg == QLatin1String("--new-window")) {
      line.newWindow = true;
    } else if (options && arg.size() > 1 && arg.startsWith(u'-')) {
      if (!line.unknown)
        line.unknown = argv[i];
    } else {
      line.paths << arg;
    }
  }
  if (line.unknown)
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
    std::fprintf(stderr, "wyndle: unknown option '%s'\n\n%s", line.unknown, usageText);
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

  // A Wyndle that runs takes the paths, with the folder they were given in.
  QStringList absolute;
  for (const QString &path : line.paths)
    absolute << wyndle::absolutePath(path);
  if (!line.newWindow && wyndle::SingleInstance::HandOver(absolute))
    return 0;
  wyndle::SingleInstance instance;
  if (!instance.Listen() && !line.newWindow && wyndle::SingleInstance::HandOver(absolute))
    return 0; // another start came first

  installJapaneseFontSubstitutions(); // "ＭＳ Ｐゴシック", "ＭＳ ゴシック"

  // The interface is Japanese whatever the locale: Qt's own dialogs (the file
  // dialogs, their columns and their overwrite question) follow it.
  wyndle::UseJapaneseForQtTexts();
  frmMain window;
  window.AddStartPaths(absolute);
  QObject::connect(&instance, &wyndle::SingleInstance::pathsArrived, &window,
                   [&window](const QStringList &paths) {
                     window.AddStartPaths(paths);
                     window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                     window.show();
                     window.raise();
                     window.activateWindow();
                   });
  window.show();
  return app.exec(); // ends when the window has closed
}
