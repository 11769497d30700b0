// SPDX-License-Identifier: MIT
#include "cli/command.h"
#include "encoding/charsets.h"
#include "encoding/icuVersion.h"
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
  // A synopsis too long for its column puts the text on the next line.
  for (const auto &command : commands) {
    const QByteArray synopsis = command->synopsis().toUtf8();
    text += "  " + synopsis;
    text += synopsis.size() <= 28 ? QByteArray(30 - synopsis.size(), ' ') : "\n" + QByteArray(32, ' ');
    text += command->description().toUtf8() + '\n';
  }
  text += "\n"
          "Options:\n"
          "  -h, --help                    show this help\n"
          "  -V, --version                 show the version\n"
          "  --charsets                    list the charset names, one a line: NAME, a tab,\n"
          "                                then \"read\" (join --from) or \"read write\"\n"
          "                                (--from and --charset)\n";
  return text;
}

// Every name the charset table answers to, in table order, with what it
// serves for; the bash completion reads these lines.
QByteArray charsetNames() {
  const QStringList writes = wyndle::charsetNames(wyndle::CharsetUse::Output);
  QByteArray text;
  QStringList seen;
  for (const QString &name : wyndle::charsetNames(wyndle::CharsetUse::Input) + writes) {
    if (seen.contains(name, Qt::CaseInsensitive))
      continue;
    seen << name;
    const bool reads = wyndle::charsetForUse(name, wyndle::CharsetUse::Input).has_value();
    const bool written = writes.contains(name, Qt::CaseInsensitive);
    text += name.toUtf8() + (reads && written ? "\tread write\n" : reads ? "\tread\n" : "\twrite\n");
  }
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
  const auto usageError = [](const QByteArray &text) {
    std::fprintf(stderr, "wyndle-cli: %s\nTry 'wyndle-cli --help'.\n", text.constData());
    return 2;
  };
  if (args.isEmpty())
    return usageError("no command (detect or join)");
  const QString verb = args.takeFirst();
  if (verb == QLatin1String("-h") || verb == QLatin1String("--help")) {
    print(usageText(commands), stdout);
    return 0;
  }
  if (verb == QLatin1String("--charsets")) {
    print(charsetNames(), stdout);
    return 0;
  }
  if (verb == QLatin1String("-V") || verb == QLatin1String("--version")) {
    std::printf("wyndle-cli %s\n"
                "MIT licence: free software, without warranty.\n"
                "Runs with Qt %s and ICU %s.\n",
                qPrintable(wyndle::versionString()), qVersion(), qPrintable(wyndle::icuVersion()));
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
  return usageError("unknown command '" + wyndle::encodePath(verb) + "'");
}
