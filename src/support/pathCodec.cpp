// SPDX-License-Identifier: MIT
#include "support/pathCodec.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

// The length of the valid UTF-8 sequence at p (1 to 4), or 0 when the byte
// there does not start one: overlong forms, encoded surrogates and values
// past U+10FFFF are invalid.
int validSequence(const uchar *p, const uchar *end, char32_t *code) {
  const uchar b = p[0];
  int len;
  char32_t c;
  // Only the second byte ever has a narrower range; the third and fourth are checked against 0x80
  // to 0xBF in the loop.
  uchar lo = 0x80, hi = 0xBF; // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    c = b & 0x0F;
    // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F would
    // give a surrogate, U+D800 to U+DFFF.
    if (b == 0xE0)
      lo = 0xA0;
    else if (b == 0xED)
      hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    c = b & 0x07;
    // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
    // U+10FFFF.
    if (b == 0xF0)
      lo = 0x90;
    else if (b == 0xF4)
      hi = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so that p[1] is never read past the end of a name cut off in
  // mid-sequence.
  if (end - p < len || p[1] < lo || p[1] > hi)
    return 0;
  // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = U+00E9.
  c = (c << 6) | (p[1] & 0x3F);
  for (int i = 2; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  *code = c;
  return len;
}

// Does not refuse surrogates: encodePath() relies on this to write a lone one as three bytes.
void appendUtf8(QByteArray &out, char32_t c) {
  if (c < 0x80) {
    out.append(char(c));
  } else if (c < 0x800) {
    out.append(char(0xC0 | (c >> 6)));
    out.append(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.append(char(0xE0 | (c >> 12)));
    out.append(char(0x80 | ((c >> 6) & 0x3F)));
    out.append(char(0x80 | (c & 0x3F)));
  } else {
    out.append(char(0xF0 | (c >> 18)));
    out.append(char(0x80 | ((c >> 12) & 0x3F)));
    out.append(char(0x80 | ((c >> 6) & 0x3F)));
    out.append(char(0x80 | (c & 0x3F)));
  }
}

QString currentFolder() {
  QByteArray buffer(4096, Qt::Uninitialized);
  // Doubles the buffer until the folder's name fits; any other error gives the empty text, which
  // absolutePath() takes as "unknown".
  while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
    if (errno != ERANGE)
      return QString();
    buffer.resize(buffer.size() * 2);
  }
  return decodePath(QByteArrayView(buffer.constData()));
}

} // namespace

QByteArray encodePath(const QString &path) {
  QByteArray out;
  // Three bytes for each UTF-16 unit is the most that can be needed, as a surrogate pair takes
  // four bytes for two units.
  out.reserve(path.size() * 3);
  const char16_t *p = reinterpret_cast<const char16_t *>(path.utf16());
  const char16_t *const end = p + path.size();
  while (p < end) {
    const char16_t c = *p++;
    if (c < 0x80) {
      out.append(char(c));
    } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
      appendUtf8(out, QChar::surrogateToUcs4(c, *p++));
    } else if (isEscapedByte(QChar(c))) {
      // U+DCE9 gives back the byte E9.
      out.append(char(c - 0xDC00));
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

QString decodePath(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      out.append(QChar(char16_t(*p++)));
      continue;
    }
    char32_t c = 0;
    if (const int len = validSequence(p, end, &c)) {
      if (c < 0x10000) {
        out.append(QChar(char16_t(c)));
      } else {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
      }
      p += len;
    } else {
      // Only one byte is escaped and decoding resumes at the next, so E9 74 becomes U+DCE9 and
      // "t". ASCII was handled above, so the result is always U+DC80 or higher.
      out.append(QChar(char16_t(0xDC00 + *p++)));
    }
  }
  return out;
}

QString absolutePath(const QString &path) {
  if (path.isEmpty())
    return path;
  QString joined = path;
  if (!path.startsWith(u'/')) {
    const QString here = currentFolder();
    // Without a current folder the path is returned as it came, still relative.
    if (here.isEmpty())
      return path;
    joined = here + u'/' + path;
  }
  // "x/.." is dropped only when x is no symbolic link: after a link, ".."
  // leads to the folder above the link's target, which only the kernel knows.
  QString out;
  out.reserve(joined.size());
  for (const QStringView part : QStringView(joined).split(u'/')) {
    if (part.isEmpty() || part == u'.')
      continue;
    if (part == QLatin1String("..")) {
      const qsizetype slash = out.lastIndexOf(u'/');
      struct stat st;
      // out never ends in a separator here, so lstat looks at the link itself and not at its
      // target. A name that does not exist counts as no link.
      const bool lastIsLink = ::lstat(encodePath(out).constData(), &st) == 0 && S_ISLNK(st.st_mode);
      if (out.isEmpty())
        continue; // "/.." is "/"
      // A ".." that was kept after a link must not be cancelled by the next one: "/link/../.."
      // stays whole, while "/a/b/.." becomes "/a".
      if (!lastIsLink && QStringView(out).mid(slash + 1) != QLatin1String("..")) {
        out.truncate(slash);
        continue;
      }
    }
    out += u'/';
    out += part;
  }
  // Everything was cancelled or dropped, as in "/a/..".
  if (out.isEmpty())
    out = QStringLiteral("/");
  else if (joined.endsWith(u'/') || joined.endsWith(QLatin1String("/.")))
    out += u'/';
  return out;
}

QString folderOf(const QString &absolute) {
  const qsizetype i = absolute.lastIndexOf(u'/');
  // A separator at 0, as in "/a", is the root itself and has to stay; text without a separator
  // gives "/" too.
  return i <= 0 ? QStringLiteral("/") : absolute.left(i);
}

bool pathExists(const QString &path) {
  struct stat st;
  return !path.isEmpty() && ::stat(encodePath(path).constData(), &st) == 0;
}

bool isFolder(const QString &path) {
  struct stat st;
  return !path.isEmpty() && ::stat(encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString displayPath(const QString &path) {
  if (!hasEscapedBytes(path))
    return path;
  QString text;
  text.reserve(path.size() + 8);
  for (const QChar c : path) {
    // An escaped byte is at least 0x80, so it always gives two hexadecimal digits.
    if (isEscapedByte(c))
      text += QStringLiteral("\\x") + QString::number(c.unicode() - 0xDC00, 16).toUpper();
    else
      text += c;
  }
  return text;
}

bool hasEscapedBytes(const QString &path) { return std::any_of(path.begin(), path.end(), isEscapedByte); }

} // namespace wyndle
