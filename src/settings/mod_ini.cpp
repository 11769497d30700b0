// SPDX-License-Identifier: MIT
#include "settings/mod_ini.h"
#include "support/pathCodec.h"

#include "support/atomicFile.h"
#include "support/pathHelpers.h"
#include "support/wholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>

namespace mod_ini {

using wyndle::IniDocument;
using wyndle::IoError;

// Offers INI reading and writing, integer parsing, the masked hexadecimal text and the choice of
// the file's path, all in namespace mod_ini. Reads load the whole file through
// wyndle::readWholeFile and parse it anew on each call, so two reads in a row may see different
// contents. WriteIniStrings does its work on one document in memory and replaces the file as its
// last step. ParseIniInt stops at the first character that is not a digit.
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
    // Without the cap a long run of digits would overflow qint64. One above INT_MAX is kept
    // because the negative range reaches that far.
    if (magnitude > qint64(INT_MAX) + 1)
      magnitude = qint64(INT_MAX) + 1; // held there: the rest cannot bring it back
  }
  const qint64 signedValue = negative ? -magnitude : magnitude;
  return int(qBound(qint64(INT_MIN), signedValue, qint64(INT_MAX)));
}

// Passing no error makes a file that cannot be read look the same as a missing one, which is how
// ReadIniValue uses it.
IniDocument ReadIniDocument(const QString &path, IoError *error) {
  IoError failure;
  const std::optional<QByteArray> bytes = wyndle::readWholeFile(path, &failure);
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
  // The default also stands in for a key with an empty value, by way of ParseIniInt; a value such
  // as "abc" gives 0 instead.
  return value ? ParseIniInt(*value, defaultValue) : defaultValue;
}

QString GetIniString(const QString &section, const QString &key, const QString &path,
                     const QString &defaultValue) {
  const std::optional<QString> value = ReadIniValue(section, key, path);
  // A key that is present but empty gives the empty text, not the default. The default is cut to
  // MaxIniString as well.
  return (value ? *value : defaultValue).left(MaxIniString);
}

IniWriteResult WriteIniStrings(const QString &section, const QList<IniEntry> &entries, const QString &path) {
  IniWriteResult result;
  IoError readError;
  IniDocument doc = ReadIniDocument(path, &readError);
  // Must come before any change: the document is empty after a failed read, and writing it back
  // would drop every other key.
  if (readError.isSet()) {
    result.error = readError;
    return result;
  }
  for (const IniEntry &entry : entries) {
    if (!doc.setValue(section, entry.key, entry.value)) {
      result.error = IoError::fromErrno(IoError::Operation::Write, path, EINVAL);
      return result;
    }
  }
  // With nothing changed the call succeeds without touching the disk, even when the file is
  // read-only.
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
  // Six characters at most for each code unit: two parts of "&" and up to two digits.
  out.reserve(text.size() * 6);
  auto part = [&](uint byte) {
    out += u'&';
    out += QString::number(byte ^ mask, 16).toUpper();
  };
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
  // The leading "&" is dropped first, since tokenize would otherwise yield an empty part before it
  // and the value would be refused.
  const QStringView rest = value.mid(1);
  if (rest.isEmpty())
    return QString();
  QByteArray bytes;
  bytes.reserve(rest.size() / 2);
  for (QStringView part : rest.tokenize(u'&')) {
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
      // Tested after each digit, so byte never passes 0xFFF and cannot wrap. Leading zeros are
      // accepted: "0E4" reads as E4.
      if (byte > 0xFF)
        return std::nullopt;
    }
    bytes += char(byte ^ mask);
  }
  // Each code unit needs two bytes, so "&E4" alone is refused.
  if (bytes.size() % 2 != 0)
    return std::nullopt;
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(ushort(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
  return text;
}

QString IniFilePathFor(const QString &programFolder, bool fileExists, bool buildFolder, bool installed,
                       const QProcessEnvironment &env) {
  if (!programFolder.isEmpty() && (buildFolder || (fileExists && !installed)))
    return wyndle::CombinePath(programFolder, QStringLiteral("setting.ini"));
  QString base = env.value(QStringLiteral("XDG_CONFIG_HOME"));
  // A relative XDG_CONFIG_HOME is ignored as if unset, so the path never depends on the current
  // folder through it.
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty())
      home = QDir::homePath();
    base = home + QStringLiteral("/.config");
  }
  return QDir::cleanPath(base + QStringLiteral("/Wyndle/setting.ini"));
}

// Gathers the facts from the file system and leaves the decision to IniFilePathFor, which can be
// called with chosen facts.
QString IniFilePath(const QString &programFolder, const QProcessEnvironment &env) {
  const QString portable = wyndle::CombinePath(programFolder, QStringLiteral("setting.ini"));
  const QString above = wyndle::folderOf(programFolder);
  const bool buildFolder = QFileInfo::exists(wyndle::CombinePath(above, QStringLiteral("CMakeCache.txt")));
  const bool installed =
      QFileInfo::exists(wyndle::CombinePath(above, QStringLiteral("share/doc/wyndle/ReadMe.txt")));
  return IniFilePathFor(programFolder, QFileInfo::exists(portable), buildFolder, installed, env);
}

} // namespace mod_ini
