// SPDX-License-Identifier: MIT
#pragma once

#include "cli/command.h"
#include "encoding/charsets.h"
#include "encoding/verdict.h"
#include "filelist/encodingList.h"
#include "filelist/nameList.h"
#include "merge/detectBest.h"
#include "merge/inputFindings.h"
#include "merge/merge.h"

#include <QHash>

#include <functional>
#include <future>
#include <optional>
#include <vector>

class QCommandLineParser;

// wyndle-cli join ... -o OUTPUT INPUT...: one of the two joins. Its parts:
// the options (joinArguments.cpp), the inputs (joinInputs.cpp), the
// warnings and the report (joinReport.cpp), the verb itself here.
class JoinCommand : public Command {
public:
  JoinCommand();
  int execute(const QStringList &args) override;

protected:
  QByteArray helpText() const override;

private:
  struct Arguments {
    bool unify = false;
    wyndle::Charset charset = wyndle::Charset::Utf16Le;
    wyndle::UniteOptions options;
    std::optional<QString> joint;
    std::optional<QString> jointFile;
    QString output;
    QStringList inputs;
    QStringList lists;                   // --files-from, in order
    QStringList encodingLists;           // --list, in order
    std::optional<wyndle::Charset> from; // --from
    bool report = false;
    bool json = false;
    bool nul = false;
    bool quiet = false;
    bool sortNatural = false;      // --sort natural
    bool detectBest = false;       // --detect best
    QStringList named;             // the options a list's settings line may give, when given here
    bool sync = false;             // --sync: a new output reaches the disk too
    bool skipMissing = false;      // --skip-missing
    bool strict = false;           // --strict
    std::optional<int> exitStatus; // set when parsing already decided (--help, a parse error)
  };
  // Where OUTPUT is and what a failure leaves of it.
  struct OutputPlace {
    std::optional<int> descriptor; // standard output, or what /dev/stdout and the like name
    bool exists = false;
    bool writtenInPlace = false; // a FIFO or a device, written into as it is
    QString partial;             // what an interrupted join leaves there
    bool streamed() const { return descriptor.has_value() || writtenInPlace; }
  };
  // The inputs as the arguments and lists give them, folders expanded.
  struct Inputs {
    QString joint;
    QStringList paths;
    wyndle::GivenCharsets given;
    QStringList typed; // the INPUT arguments as given, to name them so
  };

  // joinArguments.cpp
  // Parses args into *a; an error text on a usage error.
  std::optional<QString> parseArguments(const QStringList &args, Arguments *a) const;
  static std::optional<QString> parseMode(const QCommandLineParser &parser, Arguments *a);
  static std::optional<QString> parseCharset(const QCommandLineParser &parser, Arguments *a);
  static std::optional<QString> parseChoices(const QCommandLineParser &parser, Arguments *a);
  static std::optional<QString> parseJoint(const QCommandLineParser &parser, Arguments *a);
  static std::optional<QString> checkArguments(const Arguments &a);
  static void applyListSettings(const wyndle::ListSettings &settings, Arguments &a, QString &joint);

  // joinInputs.cpp
  // The inputs, or nothing with the exit status in *status.
  std::optional<Inputs> gatherInputs(Arguments &a, int *status) const;
  // Its text, or nothing with the exit status in *status.
  std::optional<QString> readJointFile(const QString &path, int *status) const;
  // typed: the INPUT arguments as given, to name a folder that fails.
  std::optional<QStringList> expandInputs(QStringList inputs, const QStringList &typed) const;
  // Each run of inputs with one charset expanded on its own into *inputs.
  bool expandRuns(const QStringList &listed, const wyndle::GivenCharsets &listedGiven, Inputs *inputs) const;
  static void sortNaturally(Inputs *inputs);
  // store keeps the names' text (see NameStore).
  bool readList(const QString &list, bool nul, QStringList &names, wyndle::NameStore &store) const;
  // Hands a list file (or standard input) to take piece by piece, until it
  // returns false; false after an error (said).
  bool readListPieces(const QString &list, const std::function<bool(QByteArrayView)> &take) const;
  // The whole of a list file (or standard input); nothing after an error.
  std::optional<QByteArray> readListBytes(const QString &list) const;
  // --list: appends its paths to names and their charsets to given (an auto
  // line takes fallback); the exit status (0: go on).
  // A list's settings line fills *settings when it is still empty; nul:
  // entries end with NUL (-0), as detect -z prints them.
  int readEncodingList(const QString &list, bool nul, std::optional<wyndle::Charset> fallback,
                       QStringList &names, wyndle::GivenCharsets &given,
                       std::optional<wyndle::ListSettings> *settings) const;
  // fileOnly: a pipe is copied too, so that it can be read twice.
  std::optional<QString> standardInputPath(bool fileOnly) const;
  // fd: standard output, or the descriptor /dev/stderr and the like name.
  static wyndle::MergeTarget standardOutputTarget(int fd);
  // False (said) when an input is the regular file standard output writes.
  bool inputIsNotOutput(int fd, const Inputs &inputs) const;

  // joinCommand.cpp
  OutputPlace outputPlace(const Arguments &a);
  wyndle::JoinRequest joinRequest(const Arguments &a, const OutputPlace &place, const Inputs &inputs) const;
  bool readyToJoin(const Arguments &a, const OutputPlace &place, const Inputs &inputs) const;
  static std::future<std::vector<wyndle::InputNote>> noteBesideTheJoin(const Arguments &a,
                                                                       const Inputs &inputs);
  // The messages after the join; the exit status.
  int reportFailure(const Arguments &a, const OutputPlace &place, const wyndle::JoinResult &result,
                    const QStringList &typed) const;
  void warnAfterJoin(const Arguments &a, const Inputs &inputs,
                     const QList<wyndle::SuggestedReading> &suggested,
                     const wyndle::JoinResult &result) const;

  // joinReport.cpp
  // Verdicts by input index, of inputs that the output will replace.
  using EarlyVerdicts = QHash<qsizetype, wyndle::verdict::Verdict>;
  EarlyVerdicts judgeOutputInputs(const Arguments &a, const QString &output, const QStringList &paths,
                                  const wyndle::GivenCharsets &given) const;
  // --report and --json, after a join that succeeded.
  void writeReport(const Arguments &a, const QStringList &paths, const wyndle::GivenCharsets &given,
                   const QList<wyndle::SuggestedReading> &suggested, const wyndle::MergeResult &result,
                   const EarlyVerdicts &early, const QStringList &typed) const;
  // --strict: false (the reason printed) when an input holds an invalid
  // sequence or a character the output charset cannot hold.
  bool strictInputs(const Arguments &a, const QStringList &paths, const wyndle::GivenCharsets &given,
                    const QString &joint, const QStringList &typed) const;
  void warnAboutInputs(const std::vector<wyndle::InputNote> &notes, const QStringList &paths,
                       const QStringList &missing, const QStringList &typed) const;
  // A path as the user gave it: an INPUT argument as typed, a name under the
  // working folder relative to it.
  QString shownPath(const QString &path, const QStringList &typed) const;
  mutable std::optional<QHash<QString, QString>> typedByPath; // absolute path -> as typed
  mutable QString workingFolder;
  // How a failure leaves OUTPUT, for the messages: "nothing was written",
  // or "OUTPUT unchanged" when it exists.
  QString untouched = QStringLiteral("nothing was written");
};
