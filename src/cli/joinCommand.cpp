#include "cli/cliCommands.h"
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

const char synopsis[] =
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

// Paths in the text go out as the bytes they came in as.
void printError(const QString &text) {
  std::fprintf(stderr, "wyndle-cli join: %s\n", wyndle::encodePath(text).constData());
}

int usageError(const QString &text) {
  printError(text);
  std::fprintf(stderr, "%s(wyndle-cli join --help tells more)\n", synopsis);
  return 2;
}

struct Arguments {
  bool unify = false;
  QString charset = QStringLiteral("UTF-16");
  wyndle::UniteOptions options;
  std::optional<QString> joint;
  std::optional<QString> jointFile;
  QString output;
  QStringList inputs;
  bool help = false;
};

// Parses args into *a; an error text on a usage error.
std::optional<QString> parse(const QStringList &args, Arguments *a) {
  bool optionsEnd = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    if (optionsEnd || arg == u'-' || !arg.startsWith(u'-')) {
      a->inputs << arg;
      continue;
    }
    if (arg == QLatin1String("--")) {
      optionsEnd = true;
      continue;
    }
    QString name = arg;
    std::optional<QString> inlineValue;
    if (arg.startsWith(QLatin1String("--"))) {
      if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
        name = arg.left(eq);
        inlineValue = arg.mid(eq + 1);
      }
    } else if (arg.size() > 2) {
      // -oFILE
      name = arg.left(2);
      inlineValue = arg.mid(2);
    }
    const auto value = [&]() -> std::optional<QString> {
      if (inlineValue)
        return inlineValue;
      if (i + 1 < args.size())
        return args[++i];
      return std::nullopt;
    };
    const bool takesValue = name == QLatin1String("--mode") || name == QLatin1String("--charset") ||
                            name == QLatin1String("--joint") || name == QLatin1String("--joint-file") ||
                            name == QLatin1String("-o") || name == QLatin1String("--output");
    if (!takesValue && inlineValue)
      return QStringLiteral("option %1 takes no value").arg(name);
    std::optional<QString> v;
    if (takesValue) {
      v = value();
      if (!v)
        return QStringLiteral("option %1 needs a value").arg(name);
    }

    if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
      a->help = true;
    } else if (name == QLatin1String("--toc")) {
      a->options.tableOfContents = true;
    } else if (name == QLatin1String("--headings")) {
      a->options.headings = true;
    } else if (name == QLatin1String("--mode")) {
      if (v->compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0)
        a->unify = false;
      else if (v->compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        a->unify = true;
      else
        return QStringLiteral("unknown mode \"%1\" (plain or auto)").arg(*v);
    } else if (name == QLatin1String("--charset")) {
      bool known = false;
      for (const char *c : {"UTF-16", "UTF-8", "UTF-7", "Shift_JIS"}) {
        if (v->compare(QLatin1String(c), Qt::CaseInsensitive) == 0) {
          a->charset = QLatin1String(c);
          known = true;
        }
      }
      if (!known)
        return QStringLiteral("unknown charset \"%1\" (UTF-16, UTF-8, UTF-7 or Shift_JIS)").arg(*v);
    } else if (name == QLatin1String("--joint")) {
      // Bytes that are not UTF-8 stand for no character: refuse them, as
      // --joint-file does, rather than join "?".
      if (std::any_of(v->cbegin(), v->cend(), wyndle::isEscapedByte))
        return QStringLiteral("the --joint value is not valid UTF-8");
      a->joint = *v;
    } else if (name == QLatin1String("--joint-file")) {
      a->jointFile = *v;
    } else if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
      a->output = *v;
    } else {
      return QStringLiteral("unknown option %1").arg(arg);
    }
  }
  if (a->help)
    return std::nullopt;
  if (a->joint && a->jointFile)
    return QStringLiteral("--joint and --joint-file exclude each other");
  if (a->output.isEmpty())
    return QStringLiteral("no output file (-o OUTPUT)");
  if (a->inputs.isEmpty())
    return QStringLiteral("no input files");
  return std::nullopt;
}

std::optional<QString> readJointFile(const QString &path) {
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
std::optional<QStringList> expandInputs(const QStringList &inputs) {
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

int runJoin(const QStringList &args) {
  Arguments a;
  if (const std::optional<QString> error = parse(args, &a))
    return usageError(*error);
  if (a.help) {
    std::fputs(synopsis, stdout);
    std::fputs(usageText, stdout);
    return 0;
  }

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
