// SPDX-License-Identifier: MIT
#include "cli/command.h"
#include "support/appVersion.h"
#include "support/pathCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

QByteArray usageText(const std::vector<std::unique_ptr<Command>> &commands) {
  QByteArray text = "Usage: wyndle-cli COMMAND [ARGS...]\n"
                    "\n"
                    "Commands:\n";
  for (const auto &command : commands)
    text +=
        "  " + command->synopsis().toUtf8().leftJustified(19, ' ') + command->description().toUtf8() + '\n';
  text += "\n"
          "Options:\n"
          "  -h, --help         show this help\n"
          "  -V, --version      show the version\n";
  return text;
}

void print(const QByteArray &text, std::FILE *to) {
  std::fwrite(text.constData(), 1, size_t(text.size()), to);
}

} // namespace

// Picks the verb; the verb does the rest.
int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("wyndle-cli"));
  QCoreApplication::setApplicationVersion(wyndle::versionString());

  // From the bytes themselves: QCoreApplication::arguments() loses those of a
  // file name that is not UTF-8.
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << wyndle::decodePath(argv[i]);
  const std::vector<std::unique_ptr<Command>> commands = makeCommands();
  if (args.isEmpty()) {
    print(usageText(commands), stderr);
    return 2;
  }
  const QString verb = args.takeFirst();
  if (verb == QLatin1String("-h") || verb == QLatin1String("--help")) {
    print(usageText(commands), stdout);
    return 0;
  }
  if (verb == QLatin1String("-V") || verb == QLatin1String("--version")) {
    std::printf("wyndle-cli %s\n", qPrintable(wyndle::versionString()));
    return 0;
  }
  for (const auto &command : commands) {
    if (command->name() != verb)
      continue;
    // An output is replaced only by a join that finished: an allocation that
    // fails on the way unwinds past the rename, leaving it as it was.
    try {
      return command->execute(args);
    } catch (const std::bad_alloc &) {
      static const char text[] = "wyndle-cli: out of memory\n";
      [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
      return 1;
    }
  }
  std::fprintf(stderr, "wyndle-cli: unknown command '%s'\n\n", wyndle::encodePath(verb).constData());
  print(usageText(commands), stderr);
  return 2;
}
