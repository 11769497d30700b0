// SPDX-License-Identifier: MIT
#include "cli/command.h"
#include "cli/detectCommand.h"
#include "cli/joinCommand.h"
#include "support/pathCodec.h"

#include <cstdio>

// Holds what the verbs share: error output, option parsing with the answer to --help, and the list
// of verbs. A verb's execute calls parse first and returns at once if that yields a status; a bad
// option leaves through usageError, which prints by way of printError.
Command::Command(QString name, QString synopsis, QString description)
    : verbName(std::move(name)), synopsisText(std::move(synopsis)), descriptionText(std::move(description)) {}

void Command::printError(const QString &text) const {
  // Buffered results go out first, so that the message appears after them when both streams share
  // a terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "wyndle-cli: %s\n", wyndle::encodePath(text).constData());
}

int Command::usageError(const QString &text) const {
  printError(text);
  std::fprintf(stderr, "Try 'wyndle-cli %s --help'.\n", qPrintable(verbName));
  return 2;
}

namespace {

// The argument that brought an unknown option, as it was typed.
QString unknownArgument(const QStringList &args, const QString &name) {
  for (const QString &arg : args) {
    if (arg == QLatin1String("--"))
      break;
    if (arg == QLatin1String("--") + name || arg.startsWith(QLatin1String("--") + name + u'='))
      return arg;
    // Short options may be typed in one cluster: for an unknown 'x' in '-qx' the message shows
    // '-qx', not '-x'.
    if (arg.startsWith(u'-') && !arg.startsWith(QLatin1String("--")) && arg.contains(name))
      return arg;
  }
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

std::optional<int> Command::parse(QCommandLineParser &parser, const QStringList &args) const {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  parser.addOptions(optionList);
  // QCommandLineParser takes the first entry for the program's name and skips it, so one is put in
  // front.
  if (!parser.parse(QStringList{QStringLiteral("wyndle-cli")} + args)) {
    if (!parser.unknownOptionNames().isEmpty())
      return usageError(QStringLiteral("unknown option '%1'")
                            .arg(unknownArgument(args, parser.unknownOptionNames().first())));
    // "Missing value after '-o'." reads as one of ours without its capital and full stop.
    QString text = parser.errorText();
    if (text.endsWith(u'.'))
      text.chop(1);
    if (!text.isEmpty())
      text[0] = text[0].toLower();
    return usageError(text);
  }
  // Tested only after a successful parse, so an unknown option beside --help is still a usage
  // error.
  if (parser.isSet(QStringLiteral("help"))) {
    const QByteArray help = helpText();
    std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
    return 0;
  }
  return std::nullopt;
}

std::vector<std::unique_ptr<Command>> makeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<DetectCommand>());
  commands.push_back(std::make_unique<JoinCommand>());
  return commands;
}
