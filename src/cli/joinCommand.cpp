// SPDX-License-Identifier: MIT
// The verb: the arguments and inputs gathered into one join request, the
// join run, and its outcome told.
#include "cli/joinCommand.h"
#include "cli/joinUsage.h"
#include "cli/progressLine.h"
#include "encoding/charsets.h"
#include "merge/detectBest.h"
#include "merge/inputFindings.h"
#include "merge/merge.h"
#include "support/atomicFile.h"
#include "support/interruption.h"
#include "support/pathCodec.h"

#include <cerrno>
#include <future>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// Carries one join from its argument list to its exit status. After parsing, execute works out
// what kind of place the output is, gathers the inputs, makes the last checks and hands a single
// request to runJoin; a step that fails ends the verb there. outputPlace has to run before
// gatherInputs, because it sets the untouched text that the input errors quote. A failed join ends
// in reportFailure, a finished one in the warnings and then the report.
JoinCommand::JoinCommand()
    : Command(QStringLiteral("join"), QStringLiteral("join ..."),
              QStringLiteral("join files (wyndle-cli join --help)")) {
  // The value name is what makes the parser expect a value; options added through flag have none
  // and take none. Both helpers read Latin-1, so descriptions must stay within it.
  const auto valued = [this](const QStringList &names, const char *description, const char *valueName) {
    addOption(QCommandLineOption(names, QString::fromLatin1(description), QString::fromLatin1(valueName)));
  };
  const auto flag = [this](const QStringList &names, const char *description) {
    addOption(QCommandLineOption(names, QString::fromLatin1(description)));
  };
  valued({QStringLiteral("mode")}, "plain or auto", "MODE");
  valued({QStringLiteral("charset")}, "output charset of the auto mode", "NAME");
  flag({QStringLiteral("no-bom")}, "UTF-8 without its mark");
  valued({QStringLiteral("newline")}, "the output's line breaks", "FORM");
  flag({QStringLiteral("final-newline")}, "end each file with a line break");
  flag({QStringLiteral("toc")}, "begin with a table of contents");
  valued({QStringLiteral("toc-style")}, "tag or grep", "STYLE");
  valued({QStringLiteral("toc-path")}, "name or full", "PATH");
  valued({QStringLiteral("sort")}, "natural", "ORDER");
  flag({QStringLiteral("headings")}, "a heading before each file");
  valued({QStringLiteral("joint")}, "text between files", "TEXT");
  // gatherInputs looks here first and uses the --joint text only when no file is given.
  valued({QStringLiteral("joint-file")}, "the joint's text from a file", "FILE");
  valued({QStringLiteral("o"), QStringLiteral("output")}, "the output file", "FILE");
  valued({QStringLiteral("files-from")}, "more inputs, named in a list", "LIST");
  flag({QStringLiteral("0"), QStringLiteral("null")}, "names in LIST end with NUL");
  valued({QStringLiteral("from")}, "decode every input as NAME", "NAME");
  valued({QStringLiteral("list")}, "inputs with their encodings, NAME<TAB>PATH lines", "FILE");
  valued({QStringLiteral("detect")}, "rules or best", "HOW");
  flag({QStringLiteral("report")}, "each input's encoding and each \"?\" on standard error");
  flag({QStringLiteral("json")}, "the report as JSON on standard output");
  flag({QStringLiteral("sync")}, "bring a new output to the disk before finishing");
  flag({QStringLiteral("skip-missing")}, "skip inputs that do not exist");
  flag({QStringLiteral("strict")}, "fail on invalid input or characters the charset cannot hold");
  flag({QStringLiteral("q"), QStringLiteral("quiet")}, "no warnings");
  flag({QStringLiteral("h"), QStringLiteral("help")}, "show this help");
}

QByteArray JoinCommand::helpText() const { return wyndle::joinusage::helpText(); }

int JoinCommand::execute(const QStringList &args) {
  Arguments a;
  if (const std::optional<QString> error = parseArguments(args, &a))
    return usageError(*error);
  // Leaves before outputPlace, so --help neither looks at the output nor changes the signal
  // handling.
  if (a.exitStatus)
    return *a.exitStatus;
  const OutputPlace place = outputPlace(a);
  if (place.descriptor && a.json)
    return usageError(
        QStringLiteral("--json writes to standard output, which -o %1 already takes").arg(a.output));
  int status = 0;
  // May change a: a saved list's settings are filled into it. Whatever such a list can set has to
  // be read below this call.
  std::optional<Inputs> gathered = gatherInputs(a, &status);
  if (!gathered)
    return status;
  Inputs &inputs = *gathered;
  // A suggestion names its input by index into inputs.paths, so the paths must keep their order
  // from here on.
  const QList<wyndle::SuggestedReading> suggested = a.detectBest && a.unify
                                                        ? wyndle::GiveSuggestions(inputs.paths, inputs.given)
                                                        : QList<wyndle::SuggestedReading>();
  if (!readyToJoin(a, place, inputs))
    return 1;
  // Has to come before the join: once the output has replaced an input, that input's own bytes can
  // no longer be judged. A streamed output replaces no file, so no name is passed for it.
  const EarlyVerdicts early =
      judgeOutputInputs(a, place.streamed() ? QString() : a.output, inputs.paths, inputs.given);
  // Declared after gathered, and so destroyed before it: when a failed join returns early, the
  // future's destructor waits for the thread, which still reads inputs by reference.
  std::future<std::vector<wyndle::InputNote>> notes = noteBesideTheJoin(a, inputs);

  ProgressLine progressLine(!a.quiet && ::isatty(STDERR_FILENO) == 1);
  const wyndle::JoinResult result = wyndle::runJoin(
      joinRequest(a, place, inputs), [&](const wyndle::MergeProgress &p) { return progressLine.update(p); });
  progressLine.clear();

  if (!result.ok)
    return reportFailure(a, place, result, inputs.typed);
  warnAfterJoin(a, inputs, suggested, result);
  // An empty future means no notes were asked for, and get() may not be called on it. Otherwise
  // get() waits for the thread, or runs the deferred work here.
  if (notes.valid())
    warnAboutInputs(notes.get(), inputs.paths, result.missing, inputs.typed);
  if (a.report || a.json)
    writeReport(a, inputs.paths, inputs.given, suggested, result, early, inputs.typed);
  // Skipped inputs and characters turned into "?" are only warned about; the status is still 0.
  return 0;
}

// The last checks before the join: an input that is the output, --strict.
bool JoinCommand::readyToJoin(const Arguments &a, const OutputPlace &place, const Inputs &inputs) const {
  // Only a descriptor is checked. A regular file named by -o is replaced by a rename at the end,
  // so it may be among its own inputs.
  if (place.descriptor && !inputIsNotOutput(*place.descriptor, inputs))
    return false;
  // Replaces the message set by outputPlace, whose "nothing was written" would no longer hold once
  // bytes go straight to a pipe or device.
  if (place.streamed())
    wyndle::interruption::setMessage(
        "wyndle-cli join: " + wyndle::encodePath(QStringLiteral("interrupted; ") + place.partial) + '\n');
  // Reads the inputs ahead of the join, which reads them again; for this gatherInputs asks for a
  // piped standard input to be copied to a file under --strict.
  return !a.strict || strictInputs(a, inputs.paths, inputs.given, inputs.joint, inputs.typed);
}

// The warnings' weighing costs about what a join of small files does: it
// runs beside the join, on the inputs as the join finds them.
std::future<std::vector<wyndle::InputNote>> JoinCommand::noteBesideTheJoin(const Arguments &a,
                                                                           const Inputs &inputs) {
  if (!a.unify || a.quiet || a.report)
    return {};
  // Holds inputs by reference: the caller must keep them alive and unchanged until the future is
  // done.
  const auto collect = [&inputs] { return wyndle::noteInputs(inputs.paths, inputs.given); };
  try {
    return std::async(std::launch::async, collect);
  } catch (const std::system_error &) { // no thread to be had: after the join
    // Deferred work starts only in get(), so it never runs when the join fails first.
    return std::async(std::launch::deferred, collect);
  }
}

// /dev/stdout and its aliases are standard output, as "-" is: replacing the
// file behind them would truncate what a caller appends to. A signal ends
// the join at once, whatever it waits for (a FIFO with no writer): until the
// rename nothing but a temporary file was written.
JoinCommand::OutputPlace JoinCommand::outputPlace(const Arguments &a) {
  OutputPlace place;
  place.descriptor =
      a.output == u'-' ? std::optional<int>(STDOUT_FILENO) : wyndle::descriptorNamedBy(a.output);
  struct stat st;
  // stat follows links, so a link to a regular file counts as that file. With -o /dev/null the
  // result is a device: exists and writtenInPlace are both true, and the place is streamed. For a
  // descriptor both stay false.
  place.exists = !place.descriptor && ::stat(wyndle::encodePath(a.output).constData(), &st) == 0;
  place.writtenInPlace = place.exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  // Kept in the member because later errors quote it, for example "out.txt unchanged". A FIFO or
  // device keeps the default text, which holds until the join starts writing.
  if (place.exists && !place.writtenInPlace)
    untouched = QStringLiteral("%1 unchanged").arg(a.output);
  place.partial = place.descriptor ? QStringLiteral("standard output holds part of the join")
                                   : QStringLiteral("%1 may hold part of the join").arg(a.output);
  // Copies the text of untouched, so it must follow the assignment above.
  wyndle::interruption::exitOnSignals(
      "wyndle-cli join: " + wyndle::encodePath(QStringLiteral("interrupted; ") + untouched) + '\n', 1);
  return place;
}

wyndle::JoinRequest JoinCommand::joinRequest(const Arguments &a, const OutputPlace &place,
                                             const Inputs &inputs) const {
  wyndle::JoinRequest request;
  request.entries = wyndle::fileEntries(inputs.paths, inputs.given);
  request.joint = inputs.joint;
  request.mode = a.unify ? wyndle::JoinMode::Unify : wyndle::JoinMode::Plain;
  request.output = a.charset;
  request.options = a.options;
  // Named as given: the kernel resolves it, and a relative name works from
  // a folder deeper than a path may be long.
  request.target = place.descriptor ? standardOutputTarget(*place.descriptor) : wyndle::MergeTarget(a.output);
  // Set after target is assigned, since that assignment replaces the whole object.
  request.target.flushNewFile = a.sync;
  return request;
}

int JoinCommand::reportFailure(const Arguments &a, const OutputPlace &place, const wyndle::JoinResult &result,
                               const QStringList &typed) const {
  // Standard output has taken what was written; there is nothing to undo.
  const QString state = place.streamed() ? place.partial : untouched;
  // Tested first, so an interrupted join is told as such, whatever else the result holds.
  if (result.cancelled) {
    printError(QStringLiteral("interrupted; %1").arg(state));
    return 1;
  }
  if (!result.missing.isEmpty()) {
    // Refused before anything was written: every missing input is named.
    for (const QString &path : result.missing)
      printError(QStringLiteral("%1: %2").arg(shownPath(path, typed), wyndle::systemErrorText(ENOENT)));
    // Uses untouched even for a streamed output, as the refusal came before the first byte. With
    // --skip-missing this point is reached only when no input was left to join.
    printError(a.skipMissing ? QStringLiteral("no input could be read; %1").arg(untouched)
                             : QStringLiteral("%1 ('--skip-missing' joins the others)").arg(untouched));
    return 1;
  }
  const wyndle::IoError &e = result.error;
  // cat > FILE would succeed: say why this does not, and how to do that.
  if (place.exists && !place.writtenInPlace && e.operation == wyndle::IoError::Operation::Create &&
      (e.errnum == EACCES || e.errnum == EPERM) &&
      ::access(wyndle::encodePath(a.output).constData(), W_OK) == 0) {
    // Replacing a file needs write access to its folder, while a shell redirect needs it only for
    // the file, which access() has just confirmed. The single arg call fills all markers in one
    // pass, so a "%2" within a file name is left alone.
    printError(QStringLiteral("%1: the temporary file cannot be made in %2: %3; to write %1 in place, "
                              "use -o - > %1 (%4)")
                   .arg(a.output, wyndle::outputFolder(a.output), wyndle::englishReason(e), state));
    return 1;
  }
  wyndle::IoError shown = e;
  // An error on the output keeps the name given to -o; another path is turned back into what the
  // user typed.
  if (shown.path != a.output)
    shown.path = shownPath(shown.path, typed);
  printError(QStringLiteral("%1 (%2)").arg(wyndle::englishMessage(shown), state));
  return 1;
}

void JoinCommand::warnAfterJoin(const Arguments &a, const Inputs &inputs,
                                const QList<wyndle::SuggestedReading> &suggested,
                                const wyndle::JoinResult &result) const {
  if (a.quiet)
    return;
  for (const QString &path : result.missing)
    printError(QStringLiteral("warning: %1: not found, skipped").arg(shownPath(path, inputs.typed)));
  // In plain mode a.charset does not decide the output's encoding, so the message names the first
  // file's instead.
  if (result.replaced > 0) {
    const QString where =
        a.unify ? wyndle::charsetInfo(a.charset).writerQName() : QStringLiteral("the first file's encoding");
    printError(QStringLiteral("warning: %1 character(s) cannot be written in %2 and became \"?\"")
                   .arg(result.replaced)
                   .arg(where));
  }
  // Suggestions were made before the join, so one may concern an input the join then found
  // missing; that input has already been named as skipped.
  for (const wyndle::SuggestedReading &s : suggested)
    if (!result.missing.contains(inputs.paths[s.index]))
      printError(QStringLiteral("note: %1: read as %2 (detected %3, doubtful)")
                     .arg(shownPath(inputs.paths[s.index], inputs.typed), wyndle::detectorName(s.suggestion),
                          wyndle::detectorName(s.detected)));
}
