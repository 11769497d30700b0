// SPDX-License-Identifier: MIT
#include "cli/detectCommand.h"
#include "cli/jsonText.h"
#include "encoding/detector.h"
#include "encoding/verdict.h"
#include "support/ioError.h"
#include "support/pathCodec.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Prints the encoding of each file, either as a plain line judged from the file's first bytes or,
// with --json, as an object built from a verdict on the file. execute parses the arguments and
// picks the way: printJson hands the files to the parallel judge and formats each verdict with
// jsonLine, while the plain loop runs readHead and the detector file by file. In both ways an
// unreadable file gets a message and turns the exit status to 1, and the remaining files are still
// handled.
const char detectUsage[] = "Usage: wyndle-cli detect [--json] [-z] FILE...\n"
                           "\n"
                           "Prints one line per file: the detected encoding (SJIS, JIS, EUC,\n"
                           "UNICODE, UTF8 or UTF7), a tab and the path as given. Only the start of\n"
                           "each file is read. Such lines, a name corrected where needed, are what\n"
                           "wyndle-cli join --list reads. A FILE \"-\" is standard input.\n"
                           "\n"
                           "  --json       read each whole file and print one JSON object a line:\n"
                           "               {\"path\", \"encoding\", \"doubtful\" (another name\n"
                           "               decodes the file clearly better), \"suggestion\" (that\n"
                           "               name, UTF16BE included, or null), \"best\" (what join\n"
                           "               --detect best reads it as), \"lineEnding\" (CRLF,\n"
                           "               LF, CR, mixed or none), \"finalLineBreak\", \"bom\",\n"
                           "               \"bytes\", \"lines\", \"invalid\" (sequences the name\n"
                           "               cannot decode)}\n"
                           "  -z, --null   end each line with a NUL byte, not a line break, so that\n"
                           "               a name holding a line break survives; join --list FILE -0\n"
                           "               reads such lines\n"
                           "  -h, --help   show this help\n"
                           "\n"
                           "Exit status: 0 done; 1 a file could not be read (the others are still\n"
                           "printed); 2 usage error.\n";

// The detector's own window size: reading less could change its answer for a long file.
constexpr qsizetype headSize = wyndle::detector::windowBytes;

// The first bytes of the file, or the errno that stopped reading.
int readHead(const QByteArray &path, QByteArray &head) {
  // Compares the native bytes, so a file really named '-' has to be given as './-'.
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  head.resize(headSize);
  qsizetype got = 0;
  int err = 0;
  // One read may return fewer bytes than asked, as a pipe often does, so reading goes on until the
  // window is full or the file ends.
  while (got < headSize) {
    const ssize_t n = ::read(fd, head.data() + got, size_t(headSize - got));
    if (n < 0) {
      // A signal interrupted the call before it read anything; the same read is tried again.
      if (errno == EINTR)
        continue;
      err = errno;
      break;
    }
    if (n == 0)
      break;
    got += n;
  }
  // Only a descriptor opened here is closed; standard input belongs to the process.
  if (!standardInput)
    ::close(fd);
  // Cuts off the unread rest of the buffer, so that the detector never sees filler after a short
  // file. An empty file leaves an empty head and returns 0, which is no error.
  head.resize(got);
  return err;
}

// Standard input is judged through its path; it is named "-" as given.
QString openablePath(const QString &file) { return file == u'-' ? QStringLiteral("/dev/stdin") : file; }

QByteArray jsonLine(const QString &path, const wyndle::verdict::Verdict &v) {
  using namespace wyndle::jsontext;
  // Keys are written by hand in a fixed order. string() is used for text values only; booleans,
  // numbers and the null of a missing suggestion go out without it.
  QByteArray line = "{\"path\": " + string(path);
  line += ", \"encoding\": " + string(wyndle::detectorName(v.detected));
  line += ", \"doubtful\": " + boolean(v.doubtful);
  line += ", \"suggestion\": " +
          (v.suggestion ? string(wyndle::detectorName(*v.suggestion)) : QByteArray("null"));
  line += ", \"best\": " + string(wyndle::detectorName(v.best()));
  line += ", \"lineEnding\": " + string(QString::fromLatin1(wyndle::verdict::lineEndingName(v.lineEnding)));
  line += ", \"finalLineBreak\": " + boolean(v.finalBreak);
  line += ", \"bom\": " + boolean(v.startsWithMark);
  line += ", \"bytes\": " + number(v.bytes);
  line += ", \"lines\": " + number(v.lines);
  line += ", \"invalid\": " + number(v.invalid) + "}";
  return line;
}

} // namespace

int DetectCommand::printJson(const QStringList &files, char end) const {
  int status = 0;
  // Files are judged on every core and printed in their order.
  wyndle::verdict::forEachOnEveryCore(
      files.size(), [&](qsizetype i) { return wyndle::verdict::judgeFile(openablePath(files[i])); },
      [&](qsizetype i, const wyndle::verdict::Verdict &v) {
        // The name as given, not the opened path: standard input is reported as '-', not as
        // /dev/stdin.
        const QString &file = files[i];
        // A failed file gets no object on standard output, so a reader must match objects by their
        // path and not by counting lines.
        if (!v.ok) {
          std::fflush(stdout);
          printError(QStringLiteral("%1: %2").arg(file, wyndle::englishReason(v.error)));
          status = 1;
          return;
        }
        // The terminator is a single char added to the array, and the write below goes by size, so
        // a NUL end is written like a line break.
        const QByteArray line = jsonLine(file, v) + end;
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
      });
  std::fflush(stdout);
  return status;
}

DetectCommand::DetectCommand()
    : Command(QStringLiteral("detect"), QStringLiteral("detect [--json] [-z] FILE..."),
              QStringLiteral("print the detected encoding of each file")) {
  addOption(
      QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help")));
  addOption(QCommandLineOption({QStringLiteral("json")}, QStringLiteral("one JSON object a file")));
  addOption(QCommandLineOption({QStringLiteral("z"), QStringLiteral("null")},
                               QStringLiteral("end lines with NUL")));
}

QByteArray DetectCommand::helpText() const { return detectUsage; }

int DetectCommand::execute(const QStringList &args) {
  QCommandLineParser parser;
  // Holds 0 after --help and 2 after a usage error, both already printed. It comes before the file
  // checks, so that --help works without a file.
  if (const std::optional<int> status = parse(parser, args))
    return *status;
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty())
    return usageError(QStringLiteral("no files to detect"));
  // The first reading would use up the stream and leave the second one nothing to judge.
  if (files.count(QStringLiteral("-")) > 1)
    return usageError(QStringLiteral("standard input can be read only once: '-' is given twice"));
  const char end = parser.isSet(QStringLiteral("null")) ? '\0' : '\n';

  if (parser.isSet(QStringLiteral("json")))
    return printJson(files, end);

  int status = 0;
  // One buffer serves all the files; readHead sizes it anew for each that opens.
  QByteArray head;
  for (const QString &file : files) {
    const QByteArray native = wyndle::encodePath(file);
    // Any errno skips the file, even when some bytes had arrived: a partial head is not judged.
    if (const int err = readHead(native, head)) {
      const wyndle::IoError error = wyndle::IoError::fromErrno(wyndle::IoError::Operation::Read, file, err);
      printError(QStringLiteral("%1: %2").arg(file, wyndle::englishReason(error)));
      status = 1;
      continue;
    }
    // The path goes out in its native bytes, not as UTF-16 text, giving for example 'SJIS', a tab,
    // 'a.txt' and the end character.
    const QByteArray line = wyndle::detector::detectName(head).toLatin1() + '\t' + native + end;
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  }
  std::fflush(stdout);
  return status;
}
