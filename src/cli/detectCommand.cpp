#include "cli/detectCommand.h"
#include "encoding/modJudge.h"
#include "support/ioError.h"
#include "support/pathCodec.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char detectUsage[] = "Usage: wyndle-cli detect FILE...\n"
                           "\n"
                           "Prints one line per file: the detected encoding (SJIS, JIS, EUC,\n"
                           "UNICODE, UTF8 or UTF7), a tab and the path. Only the start of each\n"
                           "file is read.\n";

// The detector looks at 1000 bytes and at most five more of look-ahead.
constexpr qsizetype headSize = 1005;

// The first bytes of the file, or the errno that stopped reading.
int readHead(const QByteArray &path, QByteArray &head) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  head.resize(headSize);
  qsizetype got = 0;
  int err = 0;
  while (got < headSize) {
    const ssize_t n = ::read(fd, head.data() + got, size_t(headSize - got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      err = errno;
      break;
    }
    if (n == 0)
      break;
    got += n;
  }
  ::close(fd);
  head.resize(got);
  return err;
}

} // namespace

DetectCommand::DetectCommand()
    : Command(QStringLiteral("detect"), QStringLiteral("detect FILE..."),
              QStringLiteral("print the detected encoding of each file")) {
  addOption(
      QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help")));
}

QByteArray DetectCommand::helpText() const { return detectUsage; }

QByteArray DetectCommand::usageReminder() const { return QByteArray("\n") + detectUsage; }

QString DetectCommand::unknownOptionText(const QString &argument) const {
  return QStringLiteral("unknown option '%1'").arg(argument);
}

int DetectCommand::execute(const QStringList &args) {
  QCommandLineParser parser;
  if (const std::optional<int> status = parse(parser, args))
    return *status;
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty()) {
    std::fputs(detectUsage, stderr);
    return 2;
  }

  int status = 0;
  QByteArray head;
  for (const QString &file : files) {
    const QByteArray native = wyndle::encodePath(file);
    if (const int err = readHead(native, head)) {
      std::fflush(stdout);
      const wyndle::IoError error = wyndle::IoError::fromErrno(wyndle::IoError::Operation::Read, file, err);
      std::fprintf(stderr, "wyndle-cli detect: %s: %s\n", native.constData(),
                   wyndle::englishReason(error).toLocal8Bit().constData());
      status = 1;
      continue;
    }
    const QByteArray line = modJudge::JudgeCode(head).toLatin1() + '\t' + native + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  }
  std::fflush(stdout);
  return status;
}
