#include "cli/cliCommands.h"
#include "support/appVersion.h"
#include "support/pathCodec.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char usageText[] = "Usage: wyndle-cli COMMAND [ARGS...]\n"
                         "\n"
                         "Commands:\n"
                         "  detect FILE...     print the detected encoding of each file\n"
                         "  join ...           join files (wyndle-cli join --help)\n"
                         "\n"
                         "Options:\n"
                         "  -h, --help         show this help\n"
                         "  -V, --version      show the version\n";

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("wyndle-cli"));
  QCoreApplication::setApplicationVersion(wyndle::versionString());

  // From the bytes themselves: QCoreApplication::arguments() loses those of a
  // file name that is not UTF-8.
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << wyndle::decodePath(argv[i]);
  if (args.isEmpty()) {
    std::fputs(usageText, stderr);
    return 2;
  }
  const QString command = args.takeFirst();
  if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
    std::fputs(usageText, stdout);
    return 0;
  }
  if (command == QLatin1String("-V") || command == QLatin1String("--version")) {
    std::printf("wyndle-cli %s\n", qPrintable(wyndle::versionString()));
    return 0;
  }
  if (command == QLatin1String("detect"))
    return runDetect(args);
  if (command == QLatin1String("join"))
    return runJoin(args);
  std::fprintf(stderr, "wyndle-cli: unknown command '%s'\n\n%s", wyndle::encodePath(command).constData(),
               usageText);
  return 2;
}
