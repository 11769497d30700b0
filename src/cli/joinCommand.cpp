// SPDX-License-Identifier: MIT
#include "cli/joinCommand.h"
#include "cli/jsonText.h"
#include "encoding/charsets.h"
#include "encoding/modADOS.h"
#include "encoding/verdict.h"
#include "filelist/encodingList.h"
#include "filelist/folderSearch.h"
#include "filelist/listDocument.h"
#include "filelist/nameList.h"
#include "filelist/naturalOrder.h"
#include "merge/merge.h"
#include "support/atomicFile.h"
#include "support/interruption.h"
#include "support/jointFile.h"
#include "support/parallelRanges.h"
#include "support/pathCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <numeric>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const char joinSynopsis[] = "Usage: wyndle-cli join [--mode plain|auto]\n"
                            "         [--charset NAME] [--no-bom]\n"
                            "         [--newline keep|crlf|lf|cr] [--final-newline] [--strict]\n"
                            "         [--toc] [--toc-style tag|grep] [--toc-path name|full] [--headings]\n"
                            "         [--sort natural] [--joint TEXT | --joint-file FILE]\n"
                            "         [--files-from LIST] [--list FILE] [-0] [--from NAME] [--skip-missing]\n"
                            "         [--detect rules|best] [--report] [--json] [--sync] [-q]\n"
                            "         -o OUTPUT [INPUT...]\n";

const char usageText[] = "\n"
                         "Joins the INPUT files into OUTPUT, in the order given.\n"
                         "\n"
                         "  --mode plain       (default) copy every file's bytes unchanged; only the\n"
                         "                     joint is converted, into the encoding detected in the\n"
                         "                     first file\n"
                         "  --mode auto        detect each file's encoding (Shift_JIS, ISO-2022-JP,\n"
                         "                     EUC-JP, UTF-16, UTF-8, UTF-7), decode it, and write the\n"
                         "                     joined text in one charset. --charset, --no-bom,\n"
                         "                     --newline, --toc, --toc-style, --toc-path, --headings,\n"
                         "                     --report, --strict and --detect choose it when --mode\n"
                         "                     is not given; with --mode plain they are a usage\n"
                         "                     error. --from and --list choose it too, and with\n"
                         "                     --mode plain give the joint's encoding\n"
                         "  --charset NAME     output charset of the auto mode: UTF-16 (default, with\n"
                         "                     FF FE), UTF-8 (with EF BB BF), UTF-7, Shift_JIS,\n"
                         "                     EUC-JP, ISO-2022-JP or UTF-16BE (with FE FF); case does\n"
                         "                     not matter, and so do '-' and '_'; aliases: UNICODE,\n"
                         "                     UTF-16LE, UTF8, UTF7, SJIS, CP932, Windows-31J, MS932,\n"
                         "                     EUC, JIS, UTF16BE\n"
                         "  --no-bom           with --charset UTF-8 or UTF-16: write no mark\n"
                         "  --newline FORM     auto mode: write every line break of the output (texts,\n"
                         "                     joint, headings, table) as crlf, lf or cr; keep\n"
                         "                     (default) leaves each as it is\n"
                         "  --final-newline    end each file's text with a line break when it has none,\n"
                         "                     in that file's own style (CR LF when it has no break, or\n"
                         "                     the --newline form); in plain mode in the file's own\n"
                         "                     encoding\n"
                         "  --toc              auto mode: begin with a table of contents, one tag-jump\n"
                         "                     line \"OUTPUTNAME(LINE): INPUTNAME\" per file, then an\n"
                         "                     empty line\n"
                         "  --toc-style STYLE  tag (default): \"OUTPUT(LINE): INPUT\"; grep:\n"
                         "                     \"OUTPUT:LINE: INPUT\", which vim and Emacs both read\n"
                         "  --toc-path PATH    name (default): the table names OUTPUT by its file name;\n"
                         "                     full: by its full path, so it works from any folder\n"
                         "  --headings         auto mode: put \"\xE2\x96\xA0\" and the file's name without\n"
                         "                     extension, then an empty line, before each file\n"
                         "  --sort natural     join in natural name order (after folders are expanded):\n"
                         "                     numbers by value (ASCII, full-width and kanji numerals),\n"
                         "                     the rest as the Japanese collator orders it\n"
                         "  --joint TEXT       put TEXT (UTF-8) between consecutive files, nowhere else\n"
                         "  --joint-file FILE  the same with the exact content of the UTF-8 file FILE\n"
                         "  -o, --output FILE  the output file; it is replaced only when the whole join\n"
                         "                     has succeeded, and it may be one of the inputs. A\n"
                         "                     replaced file keeps its mode, owner and group; a hard\n"
                         "                     link to it keeps the old data. A FIFO or a device is\n"
                         "                     written into as it is, like cat > FILE.\n"
                         "                     /dev/stdout and /dev/stderr are those streams.\n"
                         "                     \"-\" writes to standard output as the join goes: there\n"
                         "                     is nothing to replace atomically, so a join that fails\n"
                         "                     leaves there what it had written\n"
                         "  --files-from LIST  join the files named in LIST too, one a line, after the\n"
                         "                     INPUT arguments and in the list's order (\"-\": read the\n"
                         "                     list from standard input); may be given more than once\n"
                         "  -0, --null         names in LIST (and entries of a --list FILE) end with a\n"
                         "                     NUL byte, not a line break, as find -print0 and\n"
                         "                     detect -z write them\n"
                         "  --from NAME        decode every input as NAME (a --charset name, or any\n"
                         "                     charset ICU reads: GB18030, Big5, EUC-KR, windows-1252,\n"
                         "                     ...) instead of detecting it; in plain mode the joint\n"
                         "                     is written in the first file's NAME\n"
                         "  --list FILE        join the files named in FILE's lines NAME<TAB>PATH, in\n"
                         "                     order, each decoded as its NAME: the lines detect\n"
                         "                     prints, a name corrected where needed. NAME auto\n"
                         "                     detects (or takes --from). \"-\" reads standard input.\n"
                         "                     A malformed line is a usage error; nothing is written\n"
                         "                     A list the window saved starts with a #wyndle-list\n"
                         "                     line: its mode, charset, options and joint apply\n"
                         "                     where the command line gives none, and its relative\n"
                         "                     paths are read from the list's folder\n"
                         "  --detect HOW       auto mode: rules (default) reads each input as the\n"
                         "                     detector names it; best reads an input whose verdict\n"
                         "                     is doubtful (see detect --json) with the suggestion,\n"
                         "                     and says so. A given encoding (--from, --list) wins\n"
                         "                     over both\n"
                         "  --report           after the join, write to standard error each input's\n"
                         "                     encoding (given or detected, doubtful with a\n"
                         "                     suggestion) and each character written as \"?\" as\n"
                         "                     INPUT:LINE:COLUMN: U+XXXX cannot be written in CHARSET\n"
                         "                     (the first 1000, then the total)\n"
                         "  --json             the same report as one JSON object on standard output\n"
                         "                     (not with -o -)\n"
                         "  --sync             bring a new OUTPUT to the disk before finishing (a\n"
                         "                     replaced one always is, and its folder after it)\n"
                         "  --skip-missing     skip an INPUT that does not exist, with a warning, and\n"
                         "                     join the others (a join that reads no file still fails)\n"
                         "  -q, --quiet        no warnings and no progress; errors are still shown\n"
                         "  -h, --help         show this help\n"
                         "\n"
                         "An INPUT that is a folder adds the *.txt files directly inside it (any case),\n"
                         "in name order without regard to case; so does a folder named in LIST. An\n"
                         "INPUT that does not exist fails the join before anything is written, each\n"
                         "one named (--skip-missing skips it and its joint); a join that would read\n"
                         "no file fails and leaves OUTPUT as it was; a folder that cannot be read\n"
                         "fails the join. An INPUT \"-\" is\n"
                         "standard input, read once, in its place. Standard input serves one \"-\"\n"
                         "or one \"--files-from -\" or \"--list -\", only one of them. The inputs\n"
                         "come in this order: INPUT arguments, --files-from lists, --list files.\n"
                         "In LIST every name is a file name\n"
                         "(\"-\" too); in a list of lines a CR before the line break is dropped,\n"
                         "empty names are skipped, and any bytes are taken as they are.\n"
                         "A character device (/dev/zero) is refused as an INPUT; a FIFO is read to its\n"
                         "end. \"--\" ends the options. On a terminal, a long join shows its progress.\n"
                         "\n"
                         "Exit status: 0 done; 1 the join failed or was interrupted (OUTPUT is left as\n"
                         "it was; standard output may hold part of the join); 2 usage error.\n";

// "A, B or C".
QString orList(QStringList names) {
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The names --charset takes.
QString outputCharsetChoices() { return orList(wyndle::outputCharsetNames()); }

// Why a charset name does not serve: the nearest names when some are near.
QString unknownCharset(const QString &name, wyndle::CharsetUse use) {
  using wyndle::CharsetUse;
  if (use == CharsetUse::Output && wyndle::charsetForUse(name, CharsetUse::Input))
    return QStringLiteral("charset '%1' can be read (--from), not written; --charset takes %2")
        .arg(name, outputCharsetChoices());
  const QStringList nearest = wyndle::nearestCharsetNames(name, use);
  if (!nearest.isEmpty())
    return QStringLiteral("unknown charset '%1'; did you mean %2?").arg(name, orList(nearest));
  return use == CharsetUse::Output
             ? QStringLiteral("unknown charset '%1' (%2)").arg(name, outputCharsetChoices())
             : QStringLiteral("unknown charset '%1' (%2, or a name ICU reads, such as GB18030 or Big5)")
                   .arg(name, orList(wyndle::decodableCharsetNames()));
}

class ProgressLine {
public:
  explicit ProgressLine(bool enable) : enabled(enable) {
    // A dumb terminal gets no escape sequences: the line is overwritten with
    // spaces instead.
    const char *term = std::getenv("TERM");
    dumb = term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0;
    clock.start();
  }
  ~ProgressLine() { clear(); }

  bool update(const wyndle::MergeProgress &p) {
    if (wyndle::interruption::requested())
      return false;
    // Quick joins show nothing; long ones refresh a few times a second.
    if (!enabled || clock.elapsed() < 500 || (shown > 0 && clock.elapsed() - last < 200))
      return true;
    last = clock.elapsed();
    char line[160];
    const int n = std::snprintf(line, sizeof line, "wyndle-cli: join: %d/%d files, %lld/%lld MiB",
                                p.filesDone, p.filesTotal, static_cast<long long>(p.bytesDone >> 20),
                                static_cast<long long>(p.bytesTotal >> 20));
    if (dumb)
      std::fprintf(stderr, "\r%s%*s", line, std::max(0, shown - n), "");
    else
      std::fprintf(stderr, "\r%s\x1b[K", line);
    shown = std::max(n, 1);
    std::fflush(stderr);
    return true;
  }
  void clear() {
    if (shown > 0) {
      if (dumb)
        std::fprintf(stderr, "\r%*s\r", shown, "");
      else
        std::fputs("\r\x1b[K", stderr);
    }
    shown = 0;
  }

private:
  bool enabled;
  bool dumb = false;
  int shown = 0; // the width of the line on the terminal; 0: none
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
  flag({QStringLiteral("no-bom")}, "UTF-8 without its mark");
  valued({QStringLiteral("newline")}, "the output's line breaks", "FORM");
  flag({QStringLiteral("final-newline")}, "end each file with a line break");
  flag({QStringLiteral("toc")}, "begin with a table of contents");
  valued({QStringLiteral("toc-style")}, "tag or grep", "STYLE");
  valued({QStringLiteral("toc-path")}, "name or full", "PATH");
  valued({QStringLiteral("sort")}, "natural", "ORDER");
  flag({QStringLiteral("headings")}, "a heading before each file");
  valued({QStringLiteral("joint")}, "text between files", "TEXT");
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

QByteArray JoinCommand::helpText() const { return QByteArray(joinSynopsis) + usageText; }

std::optional<QString> JoinCommand::readJointFile(const QString &path, int *status) const {
  *status = 1;
  QString text;
  wyndle::IoError error;
  switch (wyndle::ReadJointFile(path, &text, &error)) {
  case wyndle::JointFileStatus::Read:
    return text;
  case wyndle::JointFileStatus::NotUtf8:
    // Refused as a --joint that is not UTF-8 is.
    *status = usageError(QStringLiteral("%1: not valid UTF-8 (the '--joint-file' text)").arg(path));
    return std::nullopt;
  case wyndle::JointFileStatus::Failed:
    break;
  }
  printError(wyndle::englishMessage(error));
  return std::nullopt;
}

// Folders give their *.txt files; every other INPUT is listed as it is, so
// the join skips a missing one the way the window does. A folder that cannot
// be listed fails the join: joining without its files would look like success.
std::optional<QStringList> JoinCommand::expandInputs(QStringList inputs, const QStringList &typed) const {
  // Absolute, as the report names them; but a name that would then be too
  // long for the system (a folder deeper than PATH_MAX) stays relative, to
  // be opened from the working folder.
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    // A clean absolute name (the usual list entry) is already what it gives;
    // read-only access keeps a long list shared.
    const QString &input = std::as_const(inputs)[i];
    if (!input.startsWith(u'/') || input.endsWith(u'/') || input.contains(QLatin1String("/.")) ||
        input.contains(QLatin1String("//"))) {
      const QString absolute = wyndle::absolutePath(input);
      if (input.startsWith(u'/') || wyndle::encodePath(absolute).size() < PATH_MAX)
        inputs[i] = absolute;
    }
  }
  wyndle::InputRule rule;
  rule.keepMissing = true;
  wyndle::IoError error;
  QStringList paths = wyndle::ExpandInputs(inputs, rule, &error);
  if (error.isSet()) {
    // An argument is named as it was typed.
    const qsizetype i = inputs.indexOf(error.path);
    printError(QStringLiteral("%1: %2 (%3)")
                   .arg(i >= 0 && i < typed.size() ? typed[i] : error.path, wyndle::englishReason(error),
                        untouched));
    return std::nullopt;
  }
  return paths;
}

// Appends the names in a list, read in pieces: a list may name millions of
// files, so they go straight into names.
bool JoinCommand::readList(const QString &list, bool nul, QStringList &names,
                           wyndle::NameStore &store) const {
  const bool standardInput = list == u'-';
  const QString shown = standardInput ? QStringLiteral("standard input") : list;
  const int fd =
      standardInput ? STDIN_FILENO : ::open(wyndle::encodePath(list).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(errno), untouched));
    return false;
  }
  wyndle::NameListReader reader(
      nul ? wyndle::NameListReader::Separator::Nul : wyndle::NameListReader::Separator::Line, &store);
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  int readErrno = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      readErrno = errno;
    if (n <= 0 || !reader.feed(QByteArrayView(buffer.constData(), n), names))
      break;
  }
  if (!standardInput)
    ::close(fd);
  if (readErrno != 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(readErrno), untouched));
    return false;
  }
  if (!reader.finish(names)) {
    printError(QStringLiteral("%1: a NUL byte at offset %2 in a list of lines ('-0' reads a list that "
                              "find -print0 wrote); %3")
                   .arg(shown)
                   .arg(reader.errorOffset())
                   .arg(untouched));
    return false;
  }
  return true;
}

std::optional<QString> JoinCommand::parseArguments(const QStringList &args, Arguments *a) const {
  QCommandLineParser parser;
  if (const std::optional<int> status = parse(parser, args)) {
    a->exitStatus = *status;
    return std::nullopt;
  }
  a->options.tableOfContents = parser.isSet(QStringLiteral("toc"));
  a->options.headings = parser.isSet(QStringLiteral("headings"));
  // Options that only the auto mode reads choose it; an explicit plain mode
  // would silently drop them. Given encodings choose it too, but the plain
  // mode reads them as well: the joint is written in the first file's.
  const char *const autoOnly[] = {"charset",  "no-bom",   "newline", "toc",    "toc-style",
                                  "toc-path", "headings", "report",  "strict", "detect"};
  QString autoOption;
  for (const char *name : autoOnly)
    if (autoOption.isEmpty() && parser.isSet(QString::fromLatin1(name)))
      autoOption = QStringLiteral("--") + QString::fromLatin1(name);
  a->unify =
      !autoOption.isEmpty() || parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("list"));
  if (parser.isSet(QStringLiteral("mode"))) {
    const QString v = parser.value(QStringLiteral("mode"));
    if (v.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0) {
      if (!autoOption.isEmpty())
        return QStringLiteral("'%1' needs '--mode auto'; the plain mode copies bytes").arg(autoOption);
      a->unify = false;
    } else if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
      a->unify = true;
    } else {
      return QStringLiteral("unknown mode '%1' (plain or auto)").arg(v);
    }
  }
  if (parser.isSet(QStringLiteral("charset"))) {
    const QString v = parser.value(QStringLiteral("charset"));
    if (const auto charset = wyndle::charsetForUse(v, wyndle::CharsetUse::Output))
      a->charset = *charset;
    else
      return unknownCharset(v, wyndle::CharsetUse::Output);
  }
  if (parser.isSet(QStringLiteral("no-bom"))) {
    if (a->charset == wyndle::Charset::Utf8)
      a->charset = wyndle::Charset::Utf8NoMark;
    else if (a->charset == wyndle::Charset::Utf16Le && parser.isSet(QStringLiteral("charset")))
      a->charset = wyndle::Charset::Utf16LeNoMark;
    else
      return QStringLiteral("'--no-bom' goes with '--charset UTF-8' or '--charset UTF-16' only");
  }
  // A word of a fixed set, without regard to case; the error names the set.
  const auto choice = [&](const char *option, std::initializer_list<const char *> words,
                          int *index) -> std::optional<QString> {
    const QString name = QString::fromLatin1(option);
    if (!parser.isSet(name))
      return std::nullopt;
    const QString v = parser.value(name);
    QStringList names;
    for (const char *w : words) {
      if (v.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
        *index = int(names.size());
        return std::nullopt;
      }
      names << QString::fromLatin1(w);
    }
    return QStringLiteral("unknown value '%2' for '--%1' (%3)")
        .arg(name, v, names.join(QStringLiteral(", ")));
  };
  int newline = 0, tocStyle = 0, tocPath = 0, sort = -1, detect = 0;
  if (auto e = choice("newline", {"keep", "crlf", "lf", "cr"}, &newline))
    return e;
  if (auto e = choice("toc-style", {"tag", "grep"}, &tocStyle))
    return e;
  if (auto e = choice("toc-path", {"name", "full"}, &tocPath))
    return e;
  if (auto e = choice("sort", {"natural"}, &sort))
    return e;
  if (auto e = choice("detect", {"rules", "best"}, &detect))
    return e;
  a->detectBest = detect == 1;
  constexpr wyndle::NewlineMode newlineModes[] = {wyndle::NewlineMode::Keep, wyndle::NewlineMode::CrLf,
                                                  wyndle::NewlineMode::Lf, wyndle::NewlineMode::Cr};
  a->options.newline = newlineModes[newline];
  a->options.finalNewline = parser.isSet(QStringLiteral("final-newline"));
  a->options.tocStyle = tocStyle == 1 ? wyndle::TocStyle::Grep : wyndle::TocStyle::Tag;
  a->options.tocPath = tocPath == 1 ? wyndle::TocPath::Full : wyndle::TocPath::Name;
  a->sortNatural = sort == 0;
  if (parser.isSet(QStringLiteral("joint"))) {
    const QString v = parser.value(QStringLiteral("joint"));
    // Bytes that are not UTF-8 stand for no character: refuse them, as
    // --joint-file does, rather than join "?".
    if (std::any_of(v.cbegin(), v.cend(), wyndle::isEscapedByte))
      return QStringLiteral("the '--joint' value is not valid UTF-8");
    a->joint = v;
  }
  if (parser.isSet(QStringLiteral("joint-file")))
    a->jointFile = parser.value(QStringLiteral("joint-file"));
  if (a->joint && a->jointFile)
    return QStringLiteral("'--joint' and '--joint-file' exclude each other");
  a->output = parser.value(QStringLiteral("output"));
  a->inputs = parser.positionalArguments();
  a->lists = parser.values(QStringLiteral("files-from"));
  a->nul = parser.isSet(QStringLiteral("null"));
  a->encodingLists = parser.values(QStringLiteral("list"));
  a->report = parser.isSet(QStringLiteral("report"));
  a->json = parser.isSet(QStringLiteral("json"));
  if (parser.isSet(QStringLiteral("from"))) {
    const QString v = parser.value(QStringLiteral("from"));
    a->from = wyndle::charsetForUse(v, wyndle::CharsetUse::Input);
    if (!a->from)
      return QStringLiteral("'--from': ") + unknownCharset(v, wyndle::CharsetUse::Input);
  }
  a->quiet = parser.isSet(QStringLiteral("quiet"));
  for (const char *name : {"mode", "charset", "no-bom", "toc", "headings", "newline", "final-newline",
                           "toc-style", "toc-path", "joint", "joint-file"})
    if (parser.isSet(QString::fromLatin1(name)))
      a->named << QString::fromLatin1(name);
  a->skipMissing = parser.isSet(QStringLiteral("skip-missing"));
  a->strict = parser.isSet(QStringLiteral("strict"));
  // A missing input fails the join unless skipped; a join that read nothing
  // fails either way, so that no script mistakes an empty file for a result.
  a->options.missingFails = !a->skipMissing;
  a->options.noneReadFails = true;
  if (a->output.isEmpty())
    return QStringLiteral("no output file ('-o OUTPUT')");
  if (a->inputs.isEmpty() && a->lists.isEmpty() && a->encodingLists.isEmpty())
    return QStringLiteral("no input files");
  if (a->json && a->output == u'-')
    return QStringLiteral("'--json' writes to standard output, which '-o -' already takes");
  a->sync = parser.isSet(QStringLiteral("sync"));
  if (a->nul && a->lists.isEmpty() && a->encodingLists.isEmpty())
    return QStringLiteral("'-0' ('--null') tells how '--files-from LIST' or '--list FILE' ends its names; "
                          "there is neither");
  if (a->inputs.count(QStringLiteral("-")) + a->lists.count(QStringLiteral("-")) +
          a->encodingLists.count(QStringLiteral("-")) >
      1)
    return QStringLiteral("standard input can be read only once: '-' is given twice");
  return std::nullopt;
}

// Standard input as a path the joins can open, or an error text. A pipe or
// a file is opened again through /dev/stdin and read as the join reaches it;
// anything else (a terminal, a socket, a file read part way) is first copied
// into an unnamed temporary file that then stands in as standard input.
std::optional<QString> JoinCommand::standardInputPath(bool fileOnly) const {
  const QString path = wyndle::pathExists(QStringLiteral("/dev/stdin")) ? QStringLiteral("/dev/stdin")
                                                                        : QStringLiteral("/proc/self/fd/0");
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0) {
    printError(QStringLiteral("standard input: %1 (%2)").arg(wyndle::systemErrorText(errno), untouched));
    return std::nullopt;
  }
  const bool direct =
      (S_ISFIFO(st.st_mode) && !fileOnly) || (S_ISREG(st.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0);
  if (direct) {
    // Another user's pipe cannot be opened again: copy it then.
    const int fd = ::open(wyndle::encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
  }
  const QString folder = QDir::tempPath();
  int spool = wyndle::openUnnamedFile(folder, O_RDWR, 0600);
  if (spool < 0 && wyndle::unnamedFilesUnsupported(errno)) {
    QByteArray name = wyndle::encodePath(folder) + "/.wyndle-stdin-XXXXXX";
    spool = ::mkostemp(name.data(), O_CLOEXEC);
    if (spool >= 0)
      ::unlink(name.constData());
  }
  if (spool < 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(folder, wyndle::systemErrorText(errno), untouched));
    return std::nullopt;
  }
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      printError(QStringLiteral("standard input: %1 (%2)").arg(wyndle::systemErrorText(errno), untouched));
      ::close(spool);
      return std::nullopt;
    }
    if (n == 0)
      break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(spool, buffer.constData() + done, size_t(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w < 0) {
        printError(QStringLiteral("%1: %2 (%3)").arg(folder, wyndle::systemErrorText(errno), untouched));
        ::close(spool);
        return std::nullopt;
      }
      done += w;
    }
  }
  if (::lseek(spool, 0, SEEK_SET) != 0 || ::dup2(spool, STDIN_FILENO) < 0) {
    printError(QStringLiteral("standard input: %1 (%2)").arg(wyndle::systemErrorText(errno), untouched));
    ::close(spool);
    return std::nullopt;
  }
  ::close(spool);
  return path;
}

// Standard output as the join's target. A regular file is named by its path,
// so that the table of contents names it and a spool goes beside it.
wyndle::MergeTarget JoinCommand::standardOutputTarget(int fd) const {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char link[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QString name =
        n > 0 && size_t(n) < sizeof link ? wyndle::decodePath(QByteArrayView(link, n)) : QString();
    if (name.startsWith(u'/') && !name.endsWith(QLatin1String(" (deleted)")))
      return wyndle::MergeTarget::Descriptor(
          fd, name,
          ::access(wyndle::encodePath(wyndle::folderOf(name)).constData(), W_OK) == 0 ? wyndle::folderOf(name)
                                                                                      : QDir::tempPath());
  }
  return wyndle::MergeTarget::Descriptor(
      fd, fd == STDERR_FILENO ? QStringLiteral("/dev/stderr") : QStringLiteral("/dev/stdout"),
      QDir::tempPath());
}

int JoinCommand::execute(const QStringList &args) {
  Arguments a;
  if (const std::optional<QString> error = parseArguments(args, &a))
    return usageError(*error);
  if (a.exitStatus)
    return *a.exitStatus;
  // /dev/stdout and its aliases are standard output, as "-" is: replacing
  // the file behind them would truncate what a caller appends to.
  const std::optional<int> outputDescriptor =
      a.output == u'-' ? std::optional<int>(STDOUT_FILENO) : wyndle::descriptorNamedBy(a.output);
  const bool toStandardOutput = outputDescriptor.has_value();
  if (toStandardOutput && a.json)
    return usageError(
        QStringLiteral("--json writes to standard output, which -o %1 already takes").arg(a.output));
  struct stat outputStat;
  const bool outputExists =
      !toStandardOutput && ::stat(wyndle::encodePath(a.output).constData(), &outputStat) == 0;
  const bool writtenInPlace = outputExists && !S_ISREG(outputStat.st_mode) && !S_ISDIR(outputStat.st_mode);
  if (outputExists && !writtenInPlace)
    untouched = QStringLiteral("%1 unchanged").arg(a.output);
  // A signal ends the join at once, whatever it waits for (a FIFO with no
  // writer): until the rename nothing but a temporary file was written.
  const auto interruptedLine = [&](const QString &state) {
    return "wyndle-cli join: " + wyndle::encodePath(QStringLiteral("interrupted; ") + state) + '\n';
  };
  const QString partial = toStandardOutput ? QStringLiteral("standard output holds part of the join")
                                           : QStringLiteral("%1 may hold part of the join").arg(a.output);
  wyndle::interruption::exitOnSignals(interruptedLine(untouched), 1);

  QString joint;
  if (a.jointFile) {
    int status = 0;
    const std::optional<QString> text = readJointFile(*a.jointFile, &status);
    if (!text)
      return status;
    joint = *text;
  } else if (a.joint) {
    joint = *a.joint;
  }

  // The names read from lists keep their text in large shared blocks.
  wyndle::NameStore store;
  // The arguments first, then each list's names in its order.
  QStringList inputs = a.inputs;
  for (QString &input : inputs) {
    if (input != u'-')
      continue;
    const std::optional<QString> path = standardInputPath(a.strict);
    if (!path)
      return 1;
    input = *path;
  }
  const QStringList typed = a.inputs;
  for (const QString &list : a.lists) {
    if (!readList(list, a.nul, inputs, store))
      return 1;
  }
  // Per input only when a charset is given: empty means detect throughout.
  wyndle::GivenCharsets inputGiven;
  if (a.from || !a.encodingLists.isEmpty())
    inputGiven = wyndle::GivenCharsets(inputs.size(), a.from);
  std::optional<wyndle::ListSettings> listSettings;
  for (const QString &list : a.encodingLists) {
    if (const int status = readEncodingList(list, a.nul, a.from, inputs, inputGiven, &listSettings);
        status != 0)
      return status;
  }
  if (listSettings)
    applyListSettings(*listSettings, a, joint);
  if (inputs.isEmpty()) {
    printError(QStringLiteral("no input files: the list names none; ") + untouched);
    return 1;
  }
  // A folder's files take the folder's charset: each run of inputs with one
  // charset is expanded on its own.
  QStringList paths;
  wyndle::GivenCharsets given;
  for (qsizetype start = 0; start < inputs.size();) {
    qsizetype end = start + 1;
    const std::optional<wyndle::Charset> charset = wyndle::givenCharset(inputGiven, start);
    while (end < inputs.size() && wyndle::givenCharset(inputGiven, end) == charset)
      ++end;
    std::optional<QStringList> expanded =
        expandInputs(inputs.mid(start, end - start), typed.mid(std::min(start, typed.size())));
    if (!expanded)
      return 1;
    // Without a given charset there is nothing to note per path (an entry
    // past the end means detect), and a single run is taken as it is: the
    // list may hold millions of names.
    if (charset || !given.isEmpty()) {
      given.resize(paths.size());
      given += wyndle::GivenCharsets(expanded->size(), charset);
    }
    if (paths.isEmpty())
      paths = std::move(*expanded);
    else
      paths += *expanded;
    start = end;
  }
  inputs = QStringList();
  inputGiven = wyndle::GivenCharsets();
  if (a.sortNatural) {
    // Natural order after the expansion; each path keeps its given charset.
    const wyndle::NaturalOrder order;
    std::vector<qsizetype> index(size_t(paths.size()));
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(),
                     [&](qsizetype x, qsizetype y) { return order.comparePaths(paths[x], paths[y]) < 0; });
    QStringList sortedPaths;
    wyndle::GivenCharsets sortedGiven;
    for (const qsizetype i : index) {
      sortedPaths << paths[i];
      sortedGiven << wyndle::givenCharset(given, i);
    }
    paths = sortedPaths;
    given = sortedGiven;
  }
  if (paths.isEmpty()) {
    printError(QStringLiteral("the folders hold no *.txt files; ") + untouched);
    return 1;
  }
  const QList<wyndle::SuggestedReading> suggested =
      a.detectBest && a.unify ? wyndle::GiveSuggestions(paths, given) : QList<wyndle::SuggestedReading>();
  // Named as given: the kernel resolves it, and a relative name works from
  // a folder deeper than a path may be long.
  wyndle::MergeTarget target =
      toStandardOutput ? standardOutputTarget(*outputDescriptor) : wyndle::MergeTarget(a.output);
  target.flushNewFile = a.sync;
  if (toStandardOutput) {
    // A file that is both would feed itself until the disk is full.
    if (const std::optional<wyndle::FileIdentity> out = wyndle::identityOf(*outputDescriptor);
        out && out->regular) {
      for (const QString &path : std::as_const(paths)) {
        if (wyndle::identityOf(path) == out) {
          printError(QStringLiteral("%1: input file is output file").arg(shownPath(path, typed)));
          return 1;
        }
      }
    }
  }
  if (toStandardOutput || writtenInPlace)
    wyndle::interruption::setMessage(interruptedLine(partial));

  if (a.strict && !strictInputs(a, paths, given, joint, typed))
    return 1;
  const EarlyVerdicts early =
      judgeOutputInputs(a, toStandardOutput || writtenInPlace ? QString() : a.output, paths, given);
  // The warnings' weighing costs about what a join of small files does:
  // it runs beside the join, on the inputs as the join finds them.
  std::future<std::vector<InputNote>> notes;
  if (a.unify && !a.quiet && !a.report) {
    const auto collect = [&paths, &given] { return collectInputNotes(paths, given); };
    try {
      notes = std::async(std::launch::async, collect);
    } catch (const std::system_error &) { // no thread to be had: after the join
      notes = std::async(std::launch::deferred, collect);
    }
  }
  ProgressLine progressLine(!a.quiet && ::isatty(STDERR_FILENO) == 1);
  const wyndle::MergeProgressCallback callback = [&](const wyndle::MergeProgress &p) {
    return progressLine.update(p);
  };
  const wyndle::MergeResult result =
      a.unify ? wyndle::sUnite(paths, joint, a.options, target, a.charset, given, callback)
              : wyndle::sSimpleUnite(paths, joint, a.options, target, given, callback);
  progressLine.clear();

  const auto warn = [&](const QString &text) {
    if (!a.quiet)
      printError(QStringLiteral("warning: ") + text);
  };
  // Standard output has taken what was written; there is nothing to undo.
  const QString state = toStandardOutput || writtenInPlace ? partial : untouched;
  if (result.cancelled) {
    printError(QStringLiteral("interrupted; %1").arg(state));
    return 1;
  }
  if (!result.ok && !result.missing.isEmpty()) {
    // Refused before anything was written: every missing input is named.
    for (const QString &path : result.missing)
      printError(QStringLiteral("%1: %2").arg(shownPath(path, typed), wyndle::systemErrorText(ENOENT)));
    printError(a.skipMissing ? QStringLiteral("no input could be read; %1").arg(untouched)
                             : QStringLiteral("%1 ('--skip-missing' joins the others)").arg(untouched));
    return 1;
  }
  if (!result.ok) {
    const wyndle::IoError &e = result.error;
    // cat > FILE would succeed: say why this does not, and how to do that.
    if (outputExists && !writtenInPlace && e.operation == wyndle::IoError::Operation::Create &&
        (e.errnum == EACCES || e.errnum == EPERM) &&
        ::access(wyndle::encodePath(a.output).constData(), W_OK) == 0) {
      printError(QStringLiteral("%1: the temporary file cannot be made in %2: %3; to write %1 in place, "
                                "use -o - > %1 (%4)")
                     .arg(a.output, wyndle::outputFolder(a.output), wyndle::englishReason(e), state));
      return 1;
    }
    wyndle::IoError shown = e;
    if (shown.path != a.output)
      shown.path = shownPath(shown.path, typed);
    printError(QStringLiteral("%1 (%2)").arg(wyndle::englishMessage(shown), state));
    return 1;
  }
  for (const QString &path : result.missing)
    warn(QStringLiteral("%1: not found, skipped").arg(shownPath(path, typed)));
  if (result.replaced > 0) {
    const QString where =
        a.unify ? wyndle::charsetInfo(a.charset).writerQName() : QStringLiteral("the first file's encoding");
    warn(QStringLiteral("%1 character(s) cannot be written in %2 and became \"?\"")
             .arg(result.replaced)
             .arg(where));
  }
  for (const wyndle::SuggestedReading &s : suggested)
    if (!a.quiet && !result.missing.contains(paths[s.index]))
      printError(QStringLiteral("note: %1: read as %2 (detected %3, doubtful)")
                     .arg(shownPath(paths[s.index], typed), wyndle::detectorName(s.suggestion),
                          wyndle::detectorName(s.detected)));
  if (notes.valid())
    warnAboutInputs(notes.get(), paths, result.missing, typed);
  if (a.report || a.json)
    writeReport(a, paths, given, suggested, result, early, typed);
  return 0;
}

// What the command line leaves unsaid, a saved list's settings say: the
// join then gives the bytes the window's join of that list gives.
void JoinCommand::applyListSettings(const wyndle::ListSettings &s, Arguments &a, QString &joint) {
  const auto unsaid = [&](const char *name) { return !a.named.contains(QString::fromLatin1(name)); };
  if (unsaid("mode"))
    a.unify = s.unify;
  if (unsaid("charset") && unsaid("no-bom"))
    a.charset = s.charset;
  if (unsaid("toc"))
    a.options.tableOfContents = s.tableOfContents;
  if (unsaid("headings"))
    a.options.headings = s.headings;
  constexpr wyndle::NewlineMode newlineModes[] = {wyndle::NewlineMode::Keep, wyndle::NewlineMode::CrLf,
                                                  wyndle::NewlineMode::Lf, wyndle::NewlineMode::Cr};
  if (unsaid("newline"))
    a.options.newline = newlineModes[std::clamp(s.newline, 0, 3)];
  if (unsaid("final-newline"))
    a.options.finalNewline = s.finalNewline;
  if (unsaid("toc-style"))
    a.options.tocStyle = s.tocStyle == 1 ? wyndle::TocStyle::Grep : wyndle::TocStyle::Tag;
  if (unsaid("toc-path"))
    a.options.tocPath = s.tocPath == 1 ? wyndle::TocPath::Full : wyndle::TocPath::Name;
  if (unsaid("joint") && unsaid("joint-file"))
    joint = s.joint;
}

namespace {

QString codePoint(char32_t c) {
  return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// Warnings judge this much of each input: the doubt needs no more to be
// clear, and the join is not read a second time.
constexpr qint64 warningSample = 64 << 10;

// The first bytes of a regular file; nothing for anything else. A FIFO is
// the join's alone, and not even opened: a reader that came and went beside
// the join could wake its writer and take the data away with it.
std::optional<QByteArray> regularFileHead(const QString &path, qint64 max) {
  const QByteArray name = wyndle::encodePath(path);
  struct stat kind;
  if (::stat(name.constData(), &kind) != 0 || !S_ISREG(kind.st_mode))
    return std::nullopt;
  // O_NONBLOCK: should it have become a FIFO since, the open does not wait.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  struct stat st;
  std::optional<QByteArray> head;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.emplace(qsizetype(std::min<qint64>(max, st.st_size)), Qt::Uninitialized);
    const ssize_t n = ::pread(fd, head->data(), size_t(head->size()), 0);
    head->truncate(std::max<qsizetype>(n, 0));
  }
  ::close(fd);
  return head;
}

} // namespace

std::vector<JoinCommand::InputNote> JoinCommand::collectInputNotes(const QStringList &paths,
                                                                   const wyndle::GivenCharsets &given) {
  // Judging decodes each head in every candidate: a list of many small
  // files is shared among a few threads, each noting what it found.
  QMutex lock;
  std::vector<InputNote> notes;
  wyndle::RunInRanges(paths.size(), 256, [&](qsizetype begin, qsizetype end) {
    std::vector<InputNote> found;
    for (qsizetype i = begin; i < end; ++i) {
      // A missing file gives nothing; the join names it.
      const std::optional<QByteArray> head = regularFileHead(paths[i], warningSample);
      if (!head || head->isEmpty())
        continue;
      const std::optional<wyndle::Charset> g = wyndle::givenCharset(given, i);
      const verdict::Verdict v = verdict::judgeBytes(*head, std::nullopt, verdict::defaultChunkSize, g);
      const bool doubtful = !g && v.doubtful;
      if (doubtful || v.invalid > 0)
        found.push_back({i, doubtful, wyndle::detectorName(v.detected), wyndle::detectorName(v.best()),
                         wyndle::detectorName(v.decodedAs()), v.invalid, v.firstInvalidLine,
                         v.firstInvalidColumn, head->size() == warningSample});
    }
    const QMutexLocker locked(&lock);
    notes.insert(notes.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  });
  std::sort(notes.begin(), notes.end(),
            [](const InputNote &x, const InputNote &y) { return x.index < y.index; });
  return notes;
}

void JoinCommand::warnAboutInputs(const std::vector<InputNote> &notes, const QStringList &paths,
                                  const QStringList &missing, const QStringList &typed) const {
  const QSet<QString> skipped(missing.cbegin(), missing.cend());
  for (const InputNote &n : notes) {
    if (skipped.contains(paths[n.index]))
      continue;
    const QString shown = shownPath(paths[n.index], typed);
    if (n.doubtful)
      printError(
          QStringLiteral("warning: %1: read as %2, but looks like %3 (give it with '--from' or '--list')")
              .arg(shown, n.name, n.suggestion));
    if (n.invalid > 0)
      printError(QStringLiteral("warning: %1: %2 invalid %3 in %4%5 (first at %6:%7)")
                     .arg(shown)
                     .arg(n.invalid)
                     .arg(n.invalid == 1 ? QStringLiteral("sequence") : QStringLiteral("sequences"))
                     .arg(n.decodedAs, n.cut ? QStringLiteral(" in its first 64 KiB") : QString())
                     .arg(n.line)
                     .arg(n.column));
  }
}

bool JoinCommand::strictInputs(const Arguments &a, const QStringList &paths,
                               const wyndle::GivenCharsets &given, const QString &joint,
                               const QStringList &typed) const {
  const QString charset = wyndle::charsetInfo(a.charset).writerQName();
  qsizetype replaced = 0;
  modADOS::EncodeText(a.charset, joint, &replaced);
  if (replaced > 0) {
    printError(QStringLiteral("the joint holds %1 character(s) that cannot be written in %2 ('--strict'); "
                              "%3")
                   .arg(replaced)
                   .arg(charset, untouched));
    return false;
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    // A FIFO has one reading, and that is the join's.
    struct stat st;
    if (::stat(wyndle::encodePath(paths[i]).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
      printError(QStringLiteral("%1: not a regular file: '--strict' reads each input before the join "
                                "(standard input can be one); %2")
                     .arg(shownPath(paths[i], typed), untouched));
      return false;
    }
    // What cannot be read is the join's to report.
    const verdict::Verdict v =
        verdict::judgeFile(paths[i], a.charset, verdict::defaultChunkSize, wyndle::givenCharset(given, i));
    if (!v.ok)
      continue;
    QString place;
    if (v.invalid > 0)
      place = QStringLiteral("%1:%2: invalid sequence in %3")
                  .arg(v.firstInvalidLine)
                  .arg(v.firstInvalidColumn)
                  .arg(wyndle::detectorName(v.decodedAs()));
    else if (!v.unmappable.isEmpty())
      place = QStringLiteral("%1:%2: %3 cannot be written in %4")
                  .arg(v.unmappable.first().line)
                  .arg(v.unmappable.first().column)
                  .arg(codePoint(v.unmappable.first().character), charset);
    if (place.isEmpty())
      continue;
    printError(QStringLiteral("%1:%2 ('--strict'); %3").arg(shownPath(paths[i], typed), place, untouched));
    return false;
  }
  return true;
}

QString JoinCommand::shownPath(const QString &path, const QStringList &typed) const {
  // Made once: a join may name many paths, and be given many arguments.
  if (!typedByPath) {
    typedByPath.emplace();
    for (const QString &t : typed)
      if (t != u'-')
        typedByPath->insert(wyndle::absolutePath(t), t);
    workingFolder = QDir::currentPath() + u'/';
  }
  if (const auto found = typedByPath->constFind(path); found != typedByPath->cend())
    return *found;
  return path.startsWith(workingFolder) && path.size() > workingFolder.size() ? path.mid(workingFolder.size())
                                                                              : path;
}

int JoinCommand::readEncodingList(const QString &list, bool nul, std::optional<wyndle::Charset> fallback,
                                  QStringList &names, wyndle::GivenCharsets &given,
                                  std::optional<wyndle::ListSettings> *settings) const {
  const bool standardInput = list == u'-';
  const QString shown = standardInput ? QStringLiteral("standard input") : list;
  const int fd =
      standardInput ? STDIN_FILENO : ::open(wyndle::encodePath(list).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(errno), untouched));
    return 1;
  }
  QByteArray bytes;
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  int readErrno = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      readErrno = errno;
    if (n <= 0)
      break;
    bytes.append(buffer.constData(), n);
  }
  if (!standardInput)
    ::close(fd);
  if (readErrno != 0) {
    printError(QStringLiteral("%1: %2 (%3)").arg(shown, wyndle::systemErrorText(readErrno), untouched));
    return 1;
  }
  wyndle::EncodingList parsed = wyndle::ParseEncodingList(bytes, nul);
  using Error = wyndle::EncodingList::Error;
  if (parsed.error != Error::None) {
    QString why;
    switch (parsed.error) {
    case Error::NoTab:
      why = QStringLiteral("no tab between NAME and PATH");
      break;
    case Error::UnknownName:
      why = unknownCharset(parsed.errorName, wyndle::CharsetUse::Input);
      break;
    case Error::EmptyPath:
      why = QStringLiteral("no PATH after the tab");
      break;
    case Error::BadByte:
      why = QStringLiteral("a NUL or a lone CR in the line");
      break;
    case Error::BadSetting:
      why = QStringLiteral("unknown setting \"%1\" in the #wyndle-list line").arg(parsed.errorName);
      break;
    case Error::None:
      break;
    }
    return usageError(
        QStringLiteral("%1:%2: %3 (%4 NAME<TAB>PATH); %5")
            .arg(shown)
            .arg(parsed.errorLine)
            .arg(why, nul ? QStringLiteral("entries are") : QStringLiteral("lines are"), untouched));
  }
  // A list the window saved names its files from its own folder.
  if (parsed.settings && !standardInput)
    wyndle::ResolveListPaths(parsed, wyndle::folderOf(wyndle::absolutePath(list)));
  if (parsed.settings && !*settings)
    *settings = parsed.settings;
  for (const wyndle::EncodingListEntry &entry : parsed.entries) {
    names << entry.path;
    given << (entry.charset ? entry.charset : fallback);
  }
  return 0;
}

// Each input is read once more, decoded as the join decoded it: the join
// streams and keeps no positions, and a report is asked for only now and then.
namespace {

// A plain join copies bytes: nothing of an input becomes "?".
std::optional<QString> reportedCharset(bool unify, wyndle::Charset charset) {
  return unify ? std::optional(wyndle::charsetInfo(charset).writerQName()) : std::nullopt;
}

// What a join's inputs are measured against: the output of an automatic join.
std::optional<wyndle::Charset> measuredCharset(bool unify, wyndle::Charset charset) {
  return unify ? std::optional(charset) : std::nullopt;
}

verdict::Verdict judgeInput(const QString &path, std::optional<wyndle::Charset> given,
                            std::optional<wyndle::Charset> output) {
  // A FIFO or a device gave its bytes to the join; a second reading would
  // wait for a writer that has gone.
  struct stat st;
  if (::stat(wyndle::encodePath(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    verdict::Verdict v;
    v.ok = false;
    v.error = wyndle::IoError::fromErrno(wyndle::IoError::Operation::Read, path, ESPIPE);
    return v;
  }
  return verdict::judgeFile(path, output, verdict::defaultChunkSize, given);
}

} // namespace

JoinCommand::EarlyVerdicts JoinCommand::judgeOutputInputs(const Arguments &a, const QString &output,
                                                          const QStringList &paths,
                                                          const wyndle::GivenCharsets &given) const {
  EarlyVerdicts early;
  struct stat target;
  if (!(a.report || a.json) || output.isEmpty() ||
      ::stat(wyndle::encodePath(output).constData(), &target) != 0 || !S_ISREG(target.st_mode))
    return early;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    struct stat st;
    if (::stat(wyndle::encodePath(paths[i]).constData(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      early.insert(i,
                   judgeInput(paths[i], wyndle::givenCharset(given, i), measuredCharset(a.unify, a.charset)));
  }
  return early;
}

void JoinCommand::writeReport(const Arguments &a, const QStringList &paths,
                              const wyndle::GivenCharsets &given,
                              const QList<wyndle::SuggestedReading> &suggested,
                              const wyndle::MergeResult &result, const EarlyVerdicts &early,
                              const QStringList &typed) const {
  const std::optional<QString> output = reportedCharset(a.unify, a.charset);
  const QString outputName = output ? *output : QString();
  QByteArray json =
      "{\"mode\": " + jsontext::string(a.unify ? QStringLiteral("auto") : QStringLiteral("plain"));
  json += ", \"charset\": " + (output ? jsontext::string(*output) : QByteArray("null"));
  json += ", \"inputs\": [";
  QByteArray places;
  QByteArray text;
  qint64 total = 0;
  qsizetype listed = 0;
  bool firstInput = true;
  // A set: a list of a million paths would be searched once for each of them.
  const QSet<QString> missing(result.missing.cbegin(), result.missing.cend());
  QSet<qsizetype> suggestedAt;
  for (const wyndle::SuggestedReading &s : suggested)
    suggestedAt.insert(s.index);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (missing.contains(paths[i]))
      continue;
    const std::optional<wyndle::Charset> g = wyndle::givenCharset(given, i);
    const bool byDoubt = suggestedAt.contains(i);
    // The output replaced an input: that one was judged before the join.
    const auto found = early.constFind(i);
    const verdict::Verdict v =
        found != early.cend() ? *found : judgeInput(paths[i], g, measuredCharset(a.unify, a.charset));
    if (!v.ok) {
      // Said, not left out: the report lists every input that was joined.
      text += wyndle::encodePath(
                  shownPath(paths[i], typed) +
                  (v.error.errnum == ESPIPE
                       ? QStringLiteral(": not judged (not a regular file: read once, by the join)")
                       : QStringLiteral(": not judged (%1)").arg(wyndle::englishReason(v.error)))) +
              '\n';
      continue;
    }
    total += v.unmappableTotal;
    // Standard error: the verdict line, then the places.
    const QString shown = shownPath(paths[i], typed);
    QString line =
        shown + QStringLiteral(": ") + wyndle::detectorName(v.decodedAs()) +
        (byDoubt ? QStringLiteral(" (suggested; detected %1, doubtful)").arg(wyndle::detectorName(v.detected))
         : g     ? QStringLiteral(" (given; detected %1)").arg(wyndle::detectorName(v.detected))
                 : QStringLiteral(" (detected)"));
    if (!g && v.doubtful)
      line += QStringLiteral(", doubtful: maybe %1").arg(wyndle::detectorName(v.best()));
    if (v.invalid > 0)
      line += QStringLiteral(", %1 invalid sequence(s) (first at %2:%3)")
                  .arg(v.invalid)
                  .arg(v.firstInvalidLine)
                  .arg(v.firstInvalidColumn);
    text += wyndle::encodePath(line) + '\n';
    json += (firstInput ? "" : ", ");
    firstInput = false;
    json += "{\"path\": " + jsontext::string(shown) +
            ", \"encoding\": " + jsontext::string(wyndle::detectorName(v.decodedAs())) +
            ", \"given\": " + jsontext::boolean(g && !byDoubt) +
            ", \"suggested\": " + jsontext::boolean(byDoubt) +
            ", \"detected\": " + jsontext::string(wyndle::detectorName(v.detected)) +
            ", \"doubtful\": " + jsontext::boolean(v.doubtful) + ", \"suggestion\": " +
            (v.doubtful ? jsontext::string(wyndle::detectorName(v.best())) : QByteArray("null")) +
            ", \"unmappable\": " + jsontext::number(v.unmappableTotal) +
            ", \"invalid\": " + jsontext::number(v.invalid) + "}";
    for (const verdict::Unmappable &u : v.unmappable) {
      if (listed >= verdict::maxUnmappableListed)
        break;
      ++listed;
      // A U+FFFD stands for bytes the input's encoding could not decode.
      const QString what =
          u.character == 0xFFFD
              ? QStringLiteral("invalid sequence in %1, written as \"?\"")
                    .arg(wyndle::detectorName(v.decodedAs()))
              : QStringLiteral("%1 cannot be written in %2").arg(codePoint(u.character), outputName);
      text +=
          wyndle::encodePath(QStringLiteral("%1:%2:%3: %4").arg(shown).arg(u.line).arg(u.column).arg(what)) +
          '\n';
      places += (places.isEmpty() ? "" : ", ");
      places += "{\"path\": " + jsontext::string(shown) + ", \"line\": " + jsontext::number(u.line) +
                ", \"column\": " + jsontext::number(u.column) +
                ", \"character\": " + jsontext::string(codePoint(u.character)) + "}";
    }
  }
  if (output)
    text += QStringLiteral("%1 character(s) of the inputs cannot be written in %2")
                .arg(total)
                .arg(outputName)
                .toUtf8() +
            (total > listed ? QStringLiteral(" (the first %1 listed)").arg(listed).toUtf8() : QByteArray()) +
            '\n';
  json += "], \"unmappable\": [" + places + "], \"unmappableTotal\": " + jsontext::number(total) +
          ", \"replaced\": " + jsontext::number(result.replaced) + "}\n";
  if (a.json) {
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
  }
  if (a.report) {
    std::fflush(stdout);
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
  }
}
