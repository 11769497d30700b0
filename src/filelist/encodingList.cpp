// SPDX-License-Identifier: MIT
#include "filelist/encodingList.h"

#include "support/pathCodec.h"

#include <QStringDecoder>

#include <array>

namespace wyndle {

namespace {

// Reads and writes the text form of an encoding list: an optional first line of settings, then
// lines that pair a charset name with a path, separated by a TAB. ParseEncodingList cuts the bytes
// into lines and hands each to parseSettings or parseLine, which fill the list or set its error;
// the first failure ends the parse. ListSettingsLine and EncodingListLine write the same form,
// sharing the word tables with the parser, so a change to a key or to the escaping has to be made
// on both sides.
constexpr QByteArrayView SettingsMark = "#wyndle-list";

// The words of a choice, in the order of its number.
constexpr std::array<const char *, 4> NewlineWords{"keep", "crlf", "lf", "cr"};
constexpr std::array<const char *, 2> TocStyleWords{"tag", "grep"};
constexpr std::array<const char *, 2> TocPathWords{"name", "full"};
constexpr std::array<const char *, 2> ModeWords{"plain", "auto"};
constexpr std::array<const char *, 2> FlagWords{"0", "1"};

// The match is exact, case included; -1 stands for a word outside the table, which the callers
// turn into a refused field.
template <std::size_t N> int wordIndex(QByteArrayView value, const std::array<const char *, N> &words) {
  for (std::size_t i = 0; i < N; ++i)
    if (value == QByteArrayView(words[i]))
      return int(i);
  return -1;
}

// The cast matters where char is signed: a UTF-8 byte such as 0xE3 would be negative there, hence
// below 0x20, and be escaped for nothing.
bool isControl(char c) { return uchar(c) < 0x20 || uchar(c) == 0x7F; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The joint's %XX taken back; absent for a cut escape or bytes that are not UTF-8.
std::optional<QString> decodeJoint(QByteArrayView value) {
  QByteArray bytes;
  bytes.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      bytes += value[i];
      continue;
    }
    // Both digits must be present: in "a%0" the % is at 1, and 1 + 2 reaches the size 3, so the
    // value is refused.
    if (i + 2 >= value.size())
      return std::nullopt;
    const int high = hexDigit(value[i + 1]);
    const int low = hexDigit(value[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    // "%0A" gives 0 * 16 + 10 = 10, a line feed. The index then skips the two digits, and the
    // loop's own step skips the %.
    bytes += char(high * 16 + low);
    i += 2;
  }
  // Decoded only after all escapes are undone, since one character may span several of them.
  // Stateless makes a sequence cut at the end an error instead of state kept for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    return std::nullopt;
  return text;
}

// The settings line after its mark; false at the first field it cannot take.
bool parseSettings(QByteArrayView fields, EncodingList &list) {
  // Filled apart from the list and moved into it at the end, so a refused line leaves
  // list.settings untouched.
  ListSettings settings;
  bool noMark = false;
  QList<QByteArrayView> seen;
  qsizetype at = 0;
  while (at < fields.size()) {
    // Each field follows a TAB.
    qsizetype end = fields.indexOf('\t', at + 1);
    if (end < 0)
      end = fields.size();
    // at stands on the TAB before the field. In "\tmode=auto\ttoc=1" the first round has at 0 and
    // end 10, which gives the 9 bytes "mode=auto". A TAB at the very end gives an empty field,
    // which is refused for want of a "=".
    const QByteArrayView field = fields.sliced(at + 1, end - at - 1);
    at = end;
    const qsizetype eq = field.indexOf('=');
    const QByteArrayView key = eq < 0 ? field : field.first(eq);
    const QByteArrayView value = eq < 0 ? QByteArrayView() : field.sliced(eq + 1);
    // A choice's number into *out; false for a word out of its set.
    const auto choice = [&](const auto &words, int *out) { return (*out = wordIndex(value, words)) >= 0; };
    const auto flag = [&](bool *out) {
      int index = -1;
      const bool ok = choice(FlagWords, &index);
      *out = index == 1;
      return ok;
    };
    // Stays false when no branch below knows the key, so an unknown key fails the whole line.
    bool ok = false;
    if (eq <= 0 || seen.contains(key))
      ok = false; // no "KEY=", or a key given again
    else if (key == "mode") {
      int mode = 0;
      ok = choice(ModeWords, &mode);
      settings.unify = mode == 1;
    } else if (key == "charset") {
      const std::optional<Charset> charset = outputCharsetFromName(QString::fromLatin1(value));
      // The value must be the writer name letter for letter; another spelling that still resolves
      // to a charset is refused.
      ok = charset && charsetInfo(*charset).writerQName() == QString::fromLatin1(value);
      settings.charset = charset.value_or(Charset::Utf16Le);
    } else if (key == "no-bom")
      ok = flag(&noMark);
    else if (key == "toc")
      ok = flag(&settings.tableOfContents);
    else if (key == "headings")
      ok = flag(&settings.headings);
    else if (key == "newline")
      ok = choice(NewlineWords, &settings.newline);
    else if (key == "final-newline")
      ok = flag(&settings.finalNewline);
    else if (key == "toc-style")
      ok = choice(TocStyleWords, &settings.tocStyle);
    else if (key == "toc-path")
      ok = choice(TocPathWords, &settings.tocPath);
    else if (key == "joint") {
      const std::optional<QString> joint = decodeJoint(value);
      ok = joint.has_value();
      settings.joint = joint.value_or(QString());
    }
    seen.append(key);
    if (!ok) {
      list.error = EncodingList::Error::BadSetting;
      list.errorName = decodePath(field);
      return false;
    }
  }
  // Applied after the loop because the fields may come in any order, so no-bom can stand before
  // charset. It is accepted only together with UTF-8.
  if (noMark) {
    if (settings.charset != Charset::Utf8) {
      list.error = EncodingList::Error::BadSetting;
      list.errorName = QStringLiteral("no-bom=1");
      return false;
    }
    settings.charset = Charset::Utf8NoMark;
  }
  list.settings = std::move(settings);
  return true;
}

bool parseLine(QByteArrayView line, bool nul, EncodingList &list) {
  const auto fail = [&](EncodingList::Error error) {
    list.error = error;
    return false;
  };
  // ParseEncodingList has already taken off a CR before the LF, so one found here lies inside the
  // line. In the NUL form a CR may belong to the path.
  if (line.contains('\0') || (!nul && line.contains('\r')))
    return fail(EncodingList::Error::BadByte);
  // The first TAB separates; later ones belong to the path.
  const qsizetype tab = line.indexOf('\t');
  if (tab < 0)
    return fail(EncodingList::Error::NoTab);
  const QByteArrayView name = line.first(tab);
  const QByteArrayView path = line.sliced(tab + 1);
  EncodingListEntry entry;
  const QString nameText = QString::fromLatin1(name.data(), name.size());
  // "auto", in any case, leaves entry.charset unset; EncodingListLine writes an unset charset back
  // as "auto".
  if (nameText.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
    entry.charset = charsetForUse(nameText, CharsetUse::Input);
    if (!entry.charset) {
      list.errorName = decodePath(name);
      return fail(EncodingList::Error::UnknownName);
    }
  }
  if (path.isEmpty())
    return fail(EncodingList::Error::EmptyPath);
  entry.path = decodePath(path);
  list.entries.append(std::move(entry));
  return true;
}

} // namespace

EncodingList ParseEncodingList(QByteArrayView bytes, bool nul) {
  EncodingList list;
  qint64 number = 0;
  qsizetype at = 0;
  while (at < bytes.size()) {
    // Empty lines are counted before they are skipped, so errorLine matches the position in the
    // input.
    ++number;
    qsizetype end = bytes.indexOf(nul ? '\0' : '\n', at);
    if (end < 0)
      end = bytes.size();
    QByteArrayView line = bytes.sliced(at, end - at);
    // Steps over the separator. Without one at the end this becomes size + 1, which ends the loop
    // as well.
    at = end + 1;
    if (!nul && line.endsWith('\r'))
      line.chop(1);
    if (line.isEmpty())
      continue;
    const bool settingsLine = number == 1 && line.startsWith(SettingsMark) &&
                              (line.size() == SettingsMark.size() || line[SettingsMark.size()] == '\t');
    if (settingsLine ? !parseSettings(line.sliced(SettingsMark.size()), list) : !parseLine(line, nul, list)) {
      // Nothing read before the failure is kept, so a caller never gets half a list.
      list.settings.reset();
      list.entries.clear();
      list.errorLine = number;
      return list;
    }
  }
  return list;
}

QByteArray ListSettingsLine(const ListSettings &s) {
  const auto flag = [](bool on) { return QByteArray(on ? "1" : "0"); };
  // The charset without a mark is written as UTF-8 with no-bom=1, which parseSettings folds back
  // into one value.
  const bool noMark = s.charset == Charset::Utf8NoMark;
  const Charset charset = noMark ? Charset::Utf8 : s.charset;
  QByteArray joint;
  for (const char c : s.joint.toUtf8()) {
    // A raw TAB or LF would end the field or the line, and a raw % would be read as the start of
    // an escape. A TAB is 9, padded to "09" and written as "%09".
    if (isControl(c) || c == '%')
      joint += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    else
      joint += c;
  }
  // An index outside the table falls back to its first word; a negative one turns into a huge
  // std::size_t and takes the same way.
  const auto word = [](const auto &words, int index) {
    return QByteArray(words[std::size_t(index) < words.size() ? std::size_t(index) : 0]);
  };
  QByteArray line(SettingsMark.data(), SettingsMark.size());
  line += "\tmode=" + word(ModeWords, s.unify ? 1 : 0);
  line += "\tcharset=" + charsetInfo(charset).writerQName().toLatin1();
  line += "\tno-bom=" + flag(noMark);
  line += "\ttoc=" + flag(s.tableOfContents);
  line += "\theadings=" + flag(s.headings);
  line += "\tnewline=" + word(NewlineWords, s.newline);
  line += "\tfinal-newline=" + flag(s.finalNewline);
  line += "\ttoc-style=" + word(TocStyleWords, s.tocStyle);
  line += "\ttoc-path=" + word(TocPathWords, s.tocPath);
  line += "\tjoint=" + joint + '\n';
  return line;
}

std::optional<QByteArray> EncodingListLine(const EncodingListEntry &entry) {
  const QByteArray path = encodePath(entry.path);
  // These bytes would end or spoil the line when it is read back. A TAB is allowed, because
  // parseLine splits at the first one only.
  if (path.isEmpty() || path.contains('\0') || path.contains('\n') || path.contains('\r'))
    return std::nullopt;
  QByteArray name = "auto";
  if (entry.charset) {
    const CharsetInfo &info = charsetInfo(*entry.charset);
    // The detector's name is preferred; a charset that has none is written with its writer name.
    name = info.detectorName.empty() ? info.writerQName().toLatin1() : info.detectorQName().toLatin1();
  }
  return name + '\t' + path + '\n';
}

} // namespace wyndle
