#include "cli/joinCommand.h"
#include "encoding/modADOS.h"
#include "filelist/folderSearch.h"
#include "merge/merge.h"
#include "support/jointFile.h"
#include "support/pathCodec.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const char joinSynopsis[] =
    "Usage: wyndle-cli join [--mode plain|auto] [--charset UTF-16|UTF-8|UTF-7|Shift_JIS]\n"
    "                       [--toc] [--headings] [--joint TEXT | --joint-file FILE]\n"
    "                       -o OUTPUT INPUT...\n";

const char usageText[] = "\n"
                         "Joins the INPUT files into OUTPUT, in the order given.\n"
                         "\n"
                         "  --mode plain       (default) copy every file's bytes unchanged; only the\n"
                         "                     joint is converted, into the encoding detected in the\n"
                         "                     first file\n"
                         "  --mode auto        detect each file's encoding (Shift_JIS, ISO-2022-JP,\n"
                         "                     EUC-JP, UTF-16, UTF-8, UTF-7), decode it, and write the\n"
                         "                     joined text in one charset\n"
                         "  --charset NAME     output charset of the auto mode: UTF-16 (default, with\n"
                         "                     FF FE), UTF-8 (with EF BB BF), UTF-7 or Shift_JIS; case\n"
                         "                     does not matter\n"
                         "  --toc              auto mode: begin with a table of contents, one tag-jump\n"
                         "                     line \"OUTPUTNAME(LINE): INPUTNAME\" per file, then an\n"
                         "                     empty line\n"
                         "  --headings         auto mode: put \"\xE2\x96\xA0\" and the file's name without\n"
                         "                     extension, then an empty line, before each file\n"
                         "  --joint TEXT       put TEXT (UTF-8) between consecutive files, nowhere else\n"
                         "  --joint-file FILE  the same with the exact content of the UTF-8 file FILE\n"
                         "  -o, --output FILE  the output file; it is replaced only when the whole join\n"
                         "                     has succeeded, and it may be one of the inputs\n"
                         "  -h, --help         show this help\n"
                         "\n"
                         "An INPUT that is a folder adds the *.txt files directly inside it (any case),\n"
                         "in name order without regard to case. An INPUT that does not exist is\n"
                         "skipped with a warning, together with its joint; a folder that cannot be\n"
                         "read fails the join. \"--\" ends the options.\n"
                         "On a terminal, a long join shows its progress.\n"
                         "\n"
                         "Exit status: 0 done; 1 the join failed or was interrupted (OUTPUT is left as\n"
                         "it was); 2 usage error.\n";

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

class ProgressLine {
public:
  explicit ProgressLine(bool enabled) : enabled(enabled) { clock.start(); }
  ~ProgressLine() { clear(); }

  bool update(const wyndle::MergeProgress &p) {
    if (interrupted)
      return false;
    // Quick joins show nothing; long ones refresh a few times a second.
    if (!enabled || clock.elapsed() < 500 || (shown && clock.elapsed() - last < 200))
      return true;
    last = clock.elapsed();
    shown = true;
    std::fprintf(stderr, "\rwyndle-cli join: %d/%d files, %lld/%lld MiB\x1b[K", p.filesDone, p.filesTotal,
                 static_cast<long long>(p.bytesDone >> 20), static_cast<long long>(p.bytesTotal >> 20));
    std::fflush(stderr);
    return true;
  }
  void clear() {
    if (shown)
      std::fputs("\r\x1b[K", stderr);
    shown = false;
  }

private:
  bool enabled;
  bool shown = false;
  qint64 last = 0;
  QElapsedTimer clock;
};

} // namespace

JoinCommand::JoinCommand()
    : Command(QStringLiteral("join"), QStringLiteral("join ..."),
              QStringLiteral("join files (wyndle-cli join --help)")) {
  const auto valued = [this](const QStringList &names, const char *description, const char *valueName) {
    addOption(QCommandLineOption(names, QString::fromLatin1(description), QString::fromLatin1(valueName)));
  };
  const auto flag = [this](const QStringList &names, const char *description) {
    addOption(QCommandLineOption(names, QString::fromLatin1(description)));
  };
  valued({QStringLiteral("mode")}, "plain or auto", "MODE");
  valued({QStringLiteral("charset")}, "output charset of the auto mode", "NAME");
  flag({QStringLiteral("toc")}, "begin with a table of contents");
  flag({QStringLiteral("headings")}, "a heading before each file");
  valued({QStringLiteral("joint")}, "text between files", "TEXT");
  valued({QStringLiteral("joint-file")}, "the joint's text from a file", "FILE");
  valued({QStringLiteral("o"), QStringLiteral("output")}, "the output file", "FILE");
  flag({QStringLiteral("h"), QStringLiteral("help")}, "show this help");
}

QByteArray JoinCommand::helpText() const { return QByteArray(joinSynopsis) + usageText; }

QByteArray JoinCommand::usageReminder() const {
  return QByteArray(joinSynopsis) + "(wyndle-cli join --help tells more)\n";
}

std::optional<QString> JoinCommand::readJointFile(const QString &path) const {
  QString text;
  wyndle::IoError error;
  switch (wyndle::ReadJointFile(path, &text, &error)) {
  case wyndle::JointFileStatus::Read:
    return text;
  case wyndle::JointFileStatus::NotUtf8:
    printError(QStringLiteral("%1: not valid UTF-8").arg(path));
    return std::nullopt;
  case wyndle::JointFileStatus::Failed:
    break;
  }
  printError(error.message());
  return std::nullopt;
}

// Folders give their *.txt files; every other INPUT is listed as it is, so
// the join skips a missing one the way the window does. A folder that cannot
// be listed fails the join: joining without its files would look like success.
std::optional<QStringList> JoinCommand::expandInputs(const QStringList &inputs) const {
  // Absolute, so that headings and the table always find a file name.
  QStringList absolute;
  absolute.reserve(inputs.size());
  for (const QString &input : inputs)
    absolute << wyndle::absolutePath(input);
  wyndle::InputRule rule;
  rule.keepMissing = true;
  wyndle::IoError error;
  QStringList paths = wyndle::ExpandInputs(absolute, rule, &error);
  if (error.isSet()) {
    // Named as it was typed.
    const qsizetype i = absolute.indexOf(error.path);
    printError(
        QStringLiteral("%1: %2 (nothing was written)").arg(i >= 0 ? inputs[i] : error.path, error.reason));
    return std::nullopt;
  }
  return paths;
}

std::optional<QString> JoinCommand::parseArguments(const QStringList &args, Arguments *a) const {
  QCommandLineParser parser;
  if (const std::optional<int> status = parse(parser, args)) {
    a->exitStatus = *status;
    return std::nullopt;
  }
  a->options.tableOfContents = parser.isSet(QStringLiteral("toc"));
  a->options.headings = parser.isSet(QStringLiteral("headings"));
  if (parser.isSet(QStringLiteral("mode"))) {
    const QString v = parser.value(QStringLiteral("mode"));
    if (v.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0)
      a->unify = false;
    else if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
      a->unify = true;
    else
      return QStringLiteral("unknown mode \"%1\" (plain or auto)").arg(v);
  }
  if (parser.isSet(QStringLiteral("charset"))) {
    const QString v = parser.value(QStringLiteral("charset"));
    bool known = false;
    for (const char *c : {"UTF-16", "UTF-8", "UTF-7", "Shift_JIS"}) {
      if (v.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) {
        a->charset = QLatin1String(c);
        known = true;
      }
    }
    if (!known)
      return QStringLiteral("unknown charset \"%1\" (UTF-16, UTF-8, UTF-7 or Shift_JIS)").arg(v);
  }
  if (parser.isSet(QStringLiteral("joint"))) {
    const QString v = parser.value(QStringLiteral("joint"));
    // Bytes that are not UTF-8 stand for no character: refuse them, as
    // --joint-file does, rather than join "?".
    if (std::any_of(v.cbegin(), v.cend(), wyndle::isEscapedByte))
      return QStringLiteral("the --joint value is not valid UTF-8");
    a->joint = v;
  }
  if (parser.isSet(QStringLiteral("joint-file")))
    a->jointFile = parser.value(QStringLiteral("joint-file"));
  if (a->joint && a->jointFile)
    return QStringLiteral("--joint and --joint-file exclude each other");
  a->output = parser.value(QStringLiteral("output"));
  a->inputs = parser.positionalArguments();
  if (a->output.isEmpty())
    return QStringLiteral("no output file (-o OUTPUT)");
  if (a->inputs.isEmpty())
    return QStringLiteral("no input files");
  return std::nullopt;
}

int JoinCommand::execute(const QStringList &args) {
  Arguments a;
  if (const std::optional<QString> error = parseArguments(args, &a))
    return usageError(*error);
  if (a.exitStatus)
    return *a.exitStatus;

  QString joint;
  if (a.jointFile) {
    const std::optional<QString> text = readJointFile(*a.jointFile);
    if (!text)
      return 1;
    joint = *text;
  } else if (a.joint) {
    joint = *a.joint;
  }

  const std::optional<QStringList> expanded = expandInputs(a.inputs);
  if (!expanded)
    return 1;
  const QStringList &paths = *expanded;
  if (paths.isEmpty()) {
    printError(QStringLiteral("the folders hold no *.txt files; nothing was written"));
    return 1;
  }
  const QString output = wyndle::absolutePath(a.output);

  // An interrupt cancels the join cleanly instead of leaving a temporary file.
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    sigaction(s, &action, nullptr);

  ProgressLine progressLine(::isatty(STDERR_FILENO) == 1);
  const wyndle::MergeProgressCallback callback = [&](const wyndle::MergeProgress &p) {
    return progressLine.update(p);
  };
  const wyndle::MergeResult result =
      a.unify ? wyndle::sUnite(paths, joint, a.options, output, a.charset, callback)
              : wyndle::sSimpleUnite(paths, joint, output, callback);
  progressLine.clear();

  for (const QString &path : result.missing)
    printError(QStringLiteral("warning: %1: not found, skipped").arg(path));
  if (result.cancelled) {
    printError(QStringLiteral("interrupted; nothing was written"));
    return 1;
  }
  if (!result.ok) {
    const bool existed = wyndle::pathExists(output);
    printError(QStringLiteral("%1 (%2)").arg(result.error.message(),
                                             existed ? QStringLiteral("%1 was left as it was").arg(a.output)
                                                     : QStringLiteral("nothing was written")));
    return 1;
  }
  if (result.noneFound)
    printError(
        QStringLiteral("warning: none of the listed files was found; %1 holds an empty join").arg(a.output));
  if (result.replaced > 0) {
    const QString where = a.unify ? a.charset : QStringLiteral("the first file's encoding");
    printError(QStringLiteral("warning: %1 character(s) cannot be written in %2 and became \"?\"")
                   .arg(result.replaced)
                   .arg(where));
  }
  return 0;
}
