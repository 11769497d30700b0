// SPDX-License-Identifier: MIT
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// One verb of wyndle-cli: its name, a line for the program's own usage, its
// options and what it does. Help texts are written out by hand, so that
// --help reads as a manual rather than as a generated table.
class Command {
public:
  Command(QString name, QString synopsis, QString description);
  virtual ~Command() = default;
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;

  const QString &name() const { return verbName; }
  // "detect FILE...", as the program's usage lists it.
  const QString &synopsis() const { return synopsisText; }
  const QString &description() const { return descriptionText; }
  const QList<QCommandLineOption> &options() const { return optionList; }

  // args without the program and verb names; the exit status: 0 done,
  // 1 failed, 2 usage error.
  virtual int execute(const QStringList &args) = 0;

protected:
  void addOption(const QCommandLineOption &option) { optionList << option; }
  // What --help prints to standard output.
  virtual QByteArray helpText() const = 0;

  // Parses args into parser: nothing when the verb should go on, otherwise
  // the exit status (0 after --help, 2 after a usage error).
  std::optional<int> parse(QCommandLineParser &parser, const QStringList &args) const;
  // "wyndle-cli: TEXT" on standard error; paths in the text go out as the
  // bytes they came in as.
  void printError(const QString &text) const;
  // The reason in one line, then where the help is; the exit status 2.
  int usageError(const QString &text) const;

private:
  QString verbName;
  QString synopsisText;
  QString descriptionText;
  QList<QCommandLineOption> optionList;
};

// Every verb, in the order the usage lists them.
std::vector<std::unique_ptr<Command>> makeCommands();
