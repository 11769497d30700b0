// SPDX-License-Identifier: MIT
#include "app/language.h"
#include "app/mainWindow.h"
#include "app/qtFileDialogs.h"
#include "app/singleInstance.h"
#include "support/appVersion.h"
#include "support/pathCodec.h"
#include "textbox/japaneseFonts.h"

#include <QApplication>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>

namespace {

const char usageText[] = "Usage: wyndle [--new-window] [--lang ja|en] [FILE|FOLDER|LIST]...\n"
                         "\n"
                         "Opens the Wyndle window with the files in its list, in order, as if they\n"
                         "had been dropped on it: a folder adds its *.txt files, a missing path is\n"
                         "skipped, a saved list (*.wyndlelist) is opened. When Wyndle already runs,\n"
                         "its window takes them at the end of its list instead.\n"
                         "\n"
                         "Options:\n"
                         "  --new-window       open another window, whether Wyndle runs or not\n"
                         "  --lang ja|en       the window's language this time (the Language\n"
                         "                     menu chooses it for every start)\n"
                         "  -h, --help         show this help\n"
                         "  -V, --version      show the version\n"
                         "  --                 every later argument is a path\n"
                         "\n"
                         "Qt's own options (-platform NAME, -display NAME, -style NAME, ...) are taken\n"
                         "too. Without a display (DISPLAY, WAYLAND_DISPLAY or -platform) the window\n"
                         "says so and exits with status 1.\n";

// Qt's own options, which QApplication takes out of argv: those followed by a
// value, then the flags.
const char *const qtValueOptions[] = {"-platform",
                                      "-platformpluginpath",
                                      "-platformtheme",
                                      "-plugin",
                                      "-qwindowgeometry",
                                      "-geometry",
                                      "-qwindowtitle",
                                      "-title",
                                      "-qwindowicon",
                                      "-icon",
                                      "-session",
                                      "-style",
                                      "-stylesheet",
                                      "-display",
                                      "-name",
                                      "-qmljsdebugger"};
const char *const qtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// 1 for a flag of Qt's, 2 for one of its options with a value (given apart),
// 0 for anything else. "-style=fusion" is one word.
int QtOptionWords(const char *arg) {
  const std::string_view a(arg);
  for (const char *o : qtFlags)
    if (a == o)
      return 1;
  for (const char *o : qtValueOptions) {
    const std::string_view name(o);
    if (a == name)
      return 2;
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=')
      return 1;
  }
  return 0;
}

// What the command line asks for, from the bytes themselves:
// QCoreApplication::arguments() loses those of a file name that is not UTF-8.
struct CommandLine {
  enum class Ask { Window, Help, Version, Unknown } ask = Ask::Window;
  QStringList paths;
  bool newWindow = false;
  std::optional<wyndle::Language> language;
  QByteArray unknown;    // the first option not understood
  bool platform = false; // -platform NAME was given
};

// Whether Qt has somewhere to show the window: a display in the environment
// or a platform chosen. Without one Qt would abort with its plugin text.
bool HasDisplay(const CommandLine &line) {
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char *value = std::getenv(name);
    if (value && *value)
      return true;
  }
  return line.platform;
}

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
    } else if (options && arg == QLatin1String("--new-window")) {
      line.newWindow = true;
    } else if (options && arg.size() > 1 && arg.startsWith(u'-')) {
      if (const int words = QtOptionWords(argv[i])) {
        if (words == 2 && std::string_view(argv[i]) == "-platform" && i + 1 < argc)
          line.platform = true;
        i += words - 1;
        continue;
      }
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
    std::fprintf(stderr, "wyndle: unknown option '%s'\nTry 'wyndle --help'.\n", line.unknown.constData());
    status = 2;
    return true;
  case CommandLine::Ask::Window:
    break;
  }
  return false;
}

// While Qt opens the display, its platform words are held back: a display
// that does not answer ends the start in one line of ours, not in Qt's
// abort; on a good start they are passed on as they came.
QtMessageHandler passOn = nullptr;
QList<std::tuple<QtMsgType, QByteArray, QString>> heldBack;

void StartupMessages(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type == QtFatalMsg) {
    QString why = text;
    // The platform's first word names the cause ("could not connect to display :1").
    for (const auto &[heldType, category, heldText] : std::as_const(heldBack)) {
      if (category.startsWith("qt.qpa")) {
        why = heldText;
        break;
      }
    }
    const QByteArray line = "wyndle: the window cannot be shown: " + why.toLocal8Bit() +
                            " (is the display running? wyndle-cli needs none)\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::_Exit(1);
  }
  heldBack.append({type, QByteArray(context.category ? context.category : ""), text});
}

void PassOnHeldMessages() {
  qInstallMessageHandler(passOn);
  for (const auto &[type, category, text] : std::as_const(heldBack)) {
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    passOn(type, context, text);
  }
  heldBack.clear();
}

} // namespace

int main(int argc, char *argv[]) {
  int status = 0;
  {
    // Everything is checked before Qt opens the display.
    const CommandLine before = ParseCommandLine(argc, argv);
    if (Answered(before, status))
      return status;
    if (!HasDisplay(before)) {
      std::fputs("wyndle: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                 "try xvfb-run wyndle, or wyndle-cli\n",
                 stderr);
      return 1;
    }
  }
  wyndle::PreferPortalFileDialogs();
  passOn = qInstallMessageHandler(StartupMessages);
  QApplication app(argc, argv); // takes Qt's own options (-platform, ...) out of argv
  PassOnHeldMessages();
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

  // The interface is Japanese whatever the locale, unless English is asked for
  // this time or remembered; Qt's own dialogs (the file dialogs, their columns
  // and their overwrite question) follow it.
  wyndle::UseLanguage(line.language.value_or(
      wyndle::LanguageNamed(MainWindow::RememberedLanguage()).value_or(wyndle::Language::Japanese)));
  MainWindow window;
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
