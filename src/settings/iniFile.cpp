// SPDX-License-Identifier: MIT
#include "settings/iniFile.h"
#include "support/pathCodec.h"

#include "support/atomicFile.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle::ini {

using wyndle::IniDocument;
using wyndle::IoError;

// Reads and writes values of an INI settings file, converts them to integers and masked
// hexadecimal text, and picks the path where the file lives. Each read goes through
// ReadIniDocument, which loads and parses the whole file again; nothing is cached between calls. A
// write loads the document, asks CheckSettingsFile whether the file may be replaced, changes the
// keys in memory and only then replaces the file. ParseIniInt skips no spaces, so " 5" gives 0.
int ParseIniInt(QStringView value, int defaultValue) {
  if (value.isEmpty())
    return defaultValue;
  qsizetype i = 0;
  bool negative = false;
  if (value.at(0) == u'-' || value.at(0) == u'+') {
    negative = value.at(0) == u'-';
    ++i;
  }
  qint64 magnitude = 0;
  for (; i < value.size() && value.at(i) >= u'0' && value.at(i) <= u'9'; ++i) {
    magnitude = magnitude * 10 + (value.at(i).unicode() - u'0');
    // Capping inside the loop keeps qint64 from overflowing on a long run of digits. The cap is
    // one above INT_MAX so that "-2147483648" still fits; "99999999999" stops at 2147483648 and
    // qBound makes it 2147483647.
    if (magnitude > qint64(INT_MAX) + 1)
      magnitude = qint64(INT_MAX) + 1; // held there: the rest cannot bring it back
  }
  const qint64 signedValue = negative ? -magnitude : magnitude;
  return int(qBound(qint64(INT_MIN), signedValue, qint64(INT_MAX)));
}

// lstat looks at the entry itself and stat at what a link leads to, so both owners can be
// compared. The first test that fails decides: an oversized file of another user is TooLarge, not
// NotOwned.
SettingsFileUse CheckSettingsFile(const QString &path) {
  const QByteArray native = wyndle::encodePath(path);
  struct stat link, st;
  if (::lstat(native.constData(), &link) != 0)
    return SettingsFileUse::Usable;
  // A link that leads nowhere is NotOwned whoever made it. ReadIniDocument takes it for a missing
  // file, so this answer is what stops WriteIniStrings.
  if (::stat(native.constData(), &st) != 0)
    return S_ISLNK(link.st_mode) ? SettingsFileUse::NotOwned : SettingsFileUse::Usable;
  if (!S_ISREG(st.st_mode))
    return SettingsFileUse::NotRegular;
  if (st.st_size > MaxSettingsFileSize)
    return SettingsFileUse::TooLarge;
  const uid_t me = ::geteuid();
  if (st.st_uid != me || link.st_uid != me)
    return SettingsFileUse::NotOwned;
  return SettingsFileUse::Usable;
}

namespace {

// The file's bytes, when it is a regular file of a sane size: opened
// without waiting (a FIFO would block the window for ever) and checked
// on the open file, which cannot change under the check.
std::optional<QByteArray> readSettingsBytes(const QString &path, IoError *error) {
  int fd;
  do {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of programs started by exec.
    fd = ::open(wyndle::encodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = IoError::fromErrno(IoError::Operation::Open, path, errno);
    return std::nullopt;
  }
  struct stat st;
  // Holds an errno value instead of returning at once, so that every refusal after the open passes
  // the one close below.
  int refused = 0;
  if (::fstat(fd, &st) != 0)
    refused = errno;
  else if (S_ISDIR(st.st_mode))
    refused = EISDIR;
  else if (!S_ISREG(st.st_mode))
    refused = ENODEV;
  else if (st.st_size > MaxSettingsFileSize)
    refused = EFBIG;
  QByteArray bytes;
  if (!refused) {
    // No more than the cap, even if the file grew since the fstat.
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, MaxSettingsFileSize)) + 1);
    qsizetype got = 0;
    // read may return fewer bytes than asked, so the loop runs until the end of the file (0), an
    // error or a full buffer.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        refused = errno;
      if (n <= 0)
        break;
      got += n;
    }
    // The buffer is one byte longer than the size fstat saw, so a file that stood exactly at the
    // cap and then grew fills it and is refused.
    if (!refused && got > MaxSettingsFileSize)
      refused = EFBIG;
    bytes.truncate(got);
  }
  ::close(fd);
  if (refused) {
    *error = IoError::fromErrno(IoError::Operation::Open, path, refused);
    return std::nullopt;
  }
  return bytes;
}

} // namespace

// Writes *error only on a real failure and never clears it, so the caller passes a fresh IoError,
// as WriteIniStrings does. ENOTDIR counts as missing too: a part of the path is not a folder.
IniDocument ReadIniDocument(const QString &path, IoError *error) {
  IoError failure;
  const std::optional<QByteArray> bytes = readSettingsBytes(path, &failure);
  if (bytes)
    return IniDocument::fromBytes(*bytes);
  // A missing file is an empty document.
  const bool missing = failure.operation == IoError::Operation::Open &&
                       (failure.errnum == ENOENT || failure.errnum == ENOTDIR);
  if (error && !missing)
    *error = failure;
  return IniDocument();
}

std::optional<QString> ReadIniValue(const QString &section, const QString &key, const QString &path) {
  return ReadIniDocument(path).value(section, key);
}

int GetIniInt(const QString &section, const QString &key, int defaultValue, const QString &path) {
  const std::optional<QString> value = ReadIniValue(section, key, path);
  return value ? ParseIniInt(*value, defaultValue) : defaultValue;
}

QString GetIniString(const QString &section, const QString &key, const QString &path,
                     const QString &defaultValue) {
  const std::optional<QString> value = ReadIniValue(section, key, path);
  return (value ? *value : defaultValue).left(MaxIniString);
}

IniWriteResult WriteIniStrings(const QString &section, const QList<IniEntry> &entries, const QString &path) {
  IniWriteResult result;
  IoError readError;
  IniDocument doc = ReadIniDocument(path, &readError);
  // Going on would start from the empty document and replace a file that exists but could not be
  // read, losing its other keys.
  if (readError.isSet()) {
    result.error = readError;
    return result;
  }
  if (CheckSettingsFile(path) != SettingsFileUse::Usable) {
    result.error = IoError::fromErrno(IoError::Operation::Write, path, EPERM);
    return result;
  }
  // Entries change only the document in memory, so a refused one leaves the file as it was, even
  // after earlier ones were accepted.
  for (const IniEntry &entry : entries) {
    if (!doc.setValue(section, entry.key, entry.value)) {
      result.error = IoError::fromErrno(IoError::Operation::Write, path, EINVAL);
      return result;
    }
  }
  if (!doc.isModified()) {
    result.ok = true;
    return result;
  }
  // A file made read-only keeps its settings, as it does on Windows; the
  // rename would otherwise replace it.
  const QFileInfo target(path);
  if (target.exists() && !target.isWritable()) {
    result.error = IoError::fromErrno(IoError::Operation::Write, path, EACCES);
    return result;
  }
  const QString folder = target.absolutePath();
  // Cleared so that a value left by an earlier call is not reported as the reason mkpath failed.
  errno = 0;
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
    // mkdir's own errno, or the likeliest cause when the toolkit kept it.
    const int errnum = errno ? errno : EACCES;
    result.error = IoError::fromErrno(IoError::Operation::Create, folder, errnum);
    return result;
  }
  result.ok = wyndle::writeFileAtomically(path, doc.toBytes(), &result.error);
  return result;
}

IniWriteResult WriteIniString(const QString &section, const QString &key, const QString &value,
                              const QString &path) {
  return WriteIniStrings(section, {IniEntry{key, value}}, path);
}

QString EncodeHexText(QStringView text, quint8 mask) {
  QString out;
  out.reserve(text.size() * 6);
  auto part = [&](uint byte) {
    out += u'&';
    out += QString::number(byte ^ mask, 16).toUpper();
  };
  // Low byte first. With mask 0xA5, "A" (0x0041) gives 0x41 ^ 0xA5 = E4 and 0x00 ^ 0xA5 = A5, so
  // "&E4&A5".
  for (QChar c : text) {
    part(c.unicode() & 0xFF);
    part(c.unicode() >> 8);
  }
  return out;
}

std::optional<QString> DecodeHexText(QStringView value, quint8 mask) {
  if (value.isEmpty())
    return QString();
  if (value.front() != u'&')
    return std::nullopt;
  const QStringView rest = value.mid(1);
  if (rest.isEmpty())
    return QString();
  QByteArray bytes;
  bytes.reserve(rest.size() / 2);
  for (QStringView part : rest.tokenize(u'&')) {
    // tokenize keeps empty parts, so "&E4&&A5" and "&E4&" are refused here.
    if (part.isEmpty())
      return std::nullopt;
    uint byte = 0;
    for (QChar c : part) {
      const char16_t u = c.unicode();
      const int digit = (u >= u'0' && u <= u'9')   ? u - u'0'
                        : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                        : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                                                   : -1;
      if (digit < 0)
        return std::nullopt;
      byte = byte * 16 + uint(digit);
      if (byte > 0xFF)
        return std::nullopt;
    }
    bytes += char(byte ^ mask);
  }
  if (bytes.size() % 2 != 0)
    return std::nullopt;
  QString text(bytes.size() / 2, Qt::Uninitialized);
  // The uchar casts keep a byte above 0x7F from being sign-extended into the other half of the
  // code unit.
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(ushort(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
  return text;
}

QString IniFilePathFor(const QString &programFolder, bool fileExists, bool buildFolder, bool installed,
                       const QProcessEnvironment &env) {
  // A build folder uses its own setting.ini even before that file exists; any other folder needs
  // the file there and no installation.
  if (!programFolder.isEmpty() && (buildFolder || (fileExists && !installed)))
    return wyndle::CombinePath(programFolder, QStringLiteral("setting.ini"));
  QString base = env.value(QStringLiteral("XDG_CONFIG_HOME"));
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty())
      home = QDir::homePath();
    base = home + QStringLiteral("/.config");
  }
  return QDir::cleanPath(base + QStringLiteral("/Wyndle/setting.ini"));
}

QString IniFilePath(const QString &programFolder, const QProcessEnvironment &env) {
  const QString portable = wyndle::CombinePath(programFolder, QStringLiteral("setting.ini"));
  // The marks of a build or an installation are looked for one level up: for /usr/bin, in /usr.
  const QString above = wyndle::folderOf(programFolder);
  const bool buildFolder = QFileInfo::exists(wyndle::CombinePath(above, QStringLiteral("CMakeCache.txt")));
  const bool installed =
      QFileInfo::exists(wyndle::CombinePath(above, QStringLiteral("share/doc/wyndle/ReadMe.txt")));
  return IniFilePathFor(programFolder, QFileInfo::exists(portable), buildFolder, installed, env);
}

} // namespace wyndle::ini
