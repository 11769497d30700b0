// SPDX-License-Identifier: MIT
#include "settings/iniDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace wyndle {

namespace {

// Splits an INI file's bytes into lines, keeps each line's raw bytes beside its parsed kind, name
// and value, and joins them again on output. fromBytes() settles the encoding and the line end for
// new lines first, then cuts the body, then decodes and parses each line. Lookups read only the
// parsed fields, while toBytes() reads only the raw bytes and line ends, so an edit has to change
// both together, which makeLine() does. setValue() edits the line list, and calls endLastLine()
// before anything is put after the last line.
constexpr char AnsiCodec[] = "windows-31j";

bool isValidUtf8(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString ignored = decoder.decode(bytes);
  return !decoder.hasError();
}

// Pure ASCII is also valid UTF-8, so callers pair this test with isValidUtf8() to tell real UTF-8
// from plain text.
bool hasNonAscii(const QByteArray &bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return true;
  }
  return false;
}

bool isLineBreakOrNul(QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

bool holdsLineBreakOrNul(QStringView text) {
  for (QChar c : text) {
    if (isLineBreakOrNul(c))
      return true;
  }
  return false;
}

} // namespace

IniDocument::IniDocument() = default;

IniDocument IniDocument::fromBytes(const QByteArray &bytes) {
  IniDocument doc;
  QByteArray body = bytes;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    doc.mark = bytes.left(3);
    doc.enc = Encoding::Utf8;
  } else if (bytes.startsWith("\xFF\xFE")) {
    doc.mark = bytes.left(2);
    doc.enc = Encoding::Utf16LE;
  } else if (bytes.startsWith("\xFE\xFF")) {
    doc.mark = bytes.left(2);
    doc.enc = Encoding::Utf16BE;
  } else if (hasNonAscii(bytes) && isValidUtf8(bytes)) {
    // Without a mark this decides only how new text is encoded. Pure ASCII stays Ansi, as does a
    // body with a single invalid UTF-8 sequence.
    doc.enc = Encoding::Utf8;
  }
  body.remove(0, doc.mark.size());

  // Split at each LF code unit; a CR before it belongs to the line end.
  const bool wide = doc.enc == Encoding::Utf16LE || doc.enc == Encoding::Utf16BE;
  const qsizetype unit = wide ? 2 : 1;
  // Offset of the byte that holds the character: a line feed is 0A 00 in little endian and 00 0A
  // in big endian. The other byte must be zero, so U+010A (0A 01) does not count as a break.
  const qsizetype lowByte = doc.enc == Encoding::Utf16BE ? 1 : 0;
  auto unitIs = [&](qsizetype at, char c) {
    if (!wide)
      return body.at(at) == c;
    return body.at(at + lowByte) == c && body.at(at + 1 - lowByte) == '\0';
  };
  bool firstEnd = true;
  qsizetype start = 0;
  // Leaves out an odd last byte of a wide body, so unitIs() never reads past the end. That byte
  // still lands in the last line's raw bytes.
  const qsizetype whole = body.size() - body.size() % unit;
  for (qsizetype at = 0; at < whole; at += unit) {
    if (!unitIs(at, '\n'))
      continue;
    qsizetype contentEnd = at;
    // The bound keeps the look back inside this line: for a body that starts with a line feed, at
    // is 0 and there is no unit before it.
    if (at - unit >= start && unitIs(at - unit, '\r'))
      contentEnd -= unit;
    Line line;
    line.raw = body.mid(start, contentEnd - start);
    line.end = contentEnd != at ? End::CrLf : End::Lf;
    if (firstEnd) {
      doc.crLf = contentEnd != at;
      firstEnd = false;
    }
    doc.lines.append(line);
    start = at + unit;
  }
  // Text after the last line feed becomes a line whose end stays None. A body that ends in a line
  // feed gets no extra empty line.
  if (start < body.size()) {
    Line line;
    line.raw = body.mid(start);
    doc.lines.append(line);
  }
  // Without a mark each line is read on its own — UTF-8 when its bytes are
  // UTF-8, else the code page — so removing one line never changes how the
  // others read.
  const bool perLine = doc.mark.isEmpty() && !wide;
  QStringDecoder decoder = doc.decoder();
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QStringDecoder ansi(AnsiCodec, QStringDecoder::Flag::Stateless);
  for (Line &line : doc.lines) {
    if (line.raw.isEmpty())
      continue;
    if (perLine) {
      QStringDecoder &d = hasNonAscii(line.raw) && isValidUtf8(line.raw) ? utf8 : ansi;
      const QString text = d.isValid() ? d.decode(line.raw) : QString::fromLatin1(line.raw);
      d.resetState();
      parse(line, text);
      continue;
    }
    // A wide file cut inside a code unit reads as the unit completed, as
    // endLastLine() writes it, so reading and writing agree on what it holds.
    const QByteArray raw = wide && line.raw.size() % 2 != 0 ? line.raw + '\0' : line.raw;
    const QString text = decoder.isValid() ? decoder.decode(raw) : QString::fromLatin1(raw);
    decoder.resetState();
    parse(line, text);
  }
  return doc;
}

// Sets kind, name and value from the text and leaves raw and end alone. A line without "=", or one
// that starts with ";", stays Other and is kept only as bytes.
void IniDocument::parse(Line &line, QStringView whole) {
  const QStringView text = whole.trimmed();
  line.kind = Kind::Other;
  line.name.clear();
  line.value.clear();
  if (text.startsWith(u'[')) {
    // The last bracket closes the name, so "[a]b]" gives "a]b". With no bracket the rest of the
    // line is the name.
    const qsizetype close = text.lastIndexOf(u']');
    line.kind = Kind::Section;
    line.name = (close > 0 ? text.mid(1, close - 1) : text.mid(1)).trimmed().toString();
    return;
  }
  if (text.startsWith(u';'))
    return;
  // Only the first "=" splits: "a=b=c" is key "a" with value "b=c".
  const qsizetype equals = text.indexOf(u'=');
  if (equals < 0)
    return;
  line.kind = Kind::Key;
  line.name = text.left(equals).trimmed().toString();
  QStringView value = text.mid(equals + 1).trimmed();
  // The size check stops a lone quote from matching itself as both ends. White space inside the
  // quotes stays, as the trim came before.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  line.value = value.toString();
}

qsizetype IniDocument::findSection(QStringView section) const {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == Kind::Section &&
        QStringView(lines[i].name).compare(section, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

// Index of the next section header, or the line count when there is none, so the range from header
// + 1 up to it may be empty.
qsizetype IniDocument::sectionEnd(qsizetype header) const {
  qsizetype i = header + 1;
  while (i < lines.size() && lines[i].kind != Kind::Section)
    ++i;
  return i;
}

std::optional<IniDocument::KeyValue> IniDocument::keyValue(QStringView section, QStringView key) const {
  const qsizetype header = findSection(section);
  if (header < 0)
    return std::nullopt;
  const qsizetype end = sectionEnd(header);
  // The first match wins; later duplicates of the key are not seen.
  for (qsizetype i = header + 1; i < end; ++i) {
    if (lines[i].kind == Kind::Key && QStringView(lines[i].name).compare(key, Qt::CaseInsensitive) == 0)
      return KeyValue{lines[i].value, lines[i].end != End::None};
  }
  return std::nullopt;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const {
  if (std::optional<KeyValue> found = keyValue(section, key))
    return std::move(found->value);
  return std::nullopt;
}

bool IniDocument::setValue(QStringView section, QStringView key, const QString &value) {
  // The name checks come before any change, so a refused call leaves the lines as they were. They
  // rule out names that parse() would trim, split or take for another kind of line.
  if (section.isEmpty() || section.trimmed() != section || section.contains(u']') ||
      holdsLineBreakOrNul(section))
    return false;
  if (key.isEmpty() || key.trimmed() != key || key.contains(u'=') || key.startsWith(u'[') ||
      key.startsWith(u';') || holdsLineBreakOrNul(key))
    return false;
  if (holdsLineBreakOrNul(value))
    return false;

  const qsizetype header = findSection(section);
  if (header < 0) {
    // Null means remove, and a missing section has nothing to remove, so this succeeds without
    // marking a change. An empty value that is not null is written as "key=".
    if (value.isNull())
      return true;
    endLastLine();
    lines.append(makeLine(u'[' + section.toString() + u']'));
    lines.append(makeLine(key.toString() + u'=' + value));
    modified = true;
    return true;
  }

  const qsizetype end = sectionEnd(header);
  // Starts at the header, so a section without keys gets its first one right below it. With keys
  // at 1 and 2 and a blank line at 3, a new key goes in at 3, ahead of the blank.
  qsizetype lastKey = header;
  QList<qsizetype> matches;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (lines[i].kind != Kind::Key)
      continue;
    lastKey = i;
    if (QStringView(lines[i].name).compare(key, Qt::CaseInsensitive) == 0)
      matches.append(i);
  }

  if (value.isNull()) {
    // Every line of the key goes, so that no older duplicate shows through.
    for (qsizetype n = matches.size() - 1; n >= 0; --n)
      lines.removeAt(matches[n]);
    modified = modified || !matches.isEmpty();
    return true;
  }
  if (!matches.isEmpty()) {
    // A written key's line always ends: a reader takes a last line without
    // its end for a cut file.
    Line &line = lines[matches.front()];
    // An equal value keeps the line's bytes, with its quotes and spacing.
    if (line.value == value) {
      if (line.end == End::None) {
        endLastLine();
        modified = true;
      }
      return true;
    }
    const End keptEnd = line.end == End::None ? newLineEnd() : line.end;
    // Uses the name as the file spells it, not as the caller does. Only the first match is
    // rewritten.
    line = makeLine(line.name + u'=' + value);
    line.end = keptEnd;
    modified = true;
    return true;
  }
  const qsizetype at = lastKey + 1;
  if (at == lines.size())
    endLastLine();
  lines.insert(at, makeLine(key.toString() + u'=' + value));
  modified = true;
  return true;
}

// An unedited document gives back its input bytes, since the mark, the raw bytes and each line's
// own end are all kept.
QByteArray IniDocument::toBytes() const {
  const QByteArray lf = endBytes(End::Lf);
  const QByteArray crLfBytes = endBytes(End::CrLf);
  QByteArray out = mark;
  for (const Line &line : lines) {
    out += line.raw;
    out += line.end == End::Lf ? lf : line.end == End::CrLf ? crLfBytes : QByteArray();
  }
  return out;
}

QStringDecoder IniDocument::decoder() const {
  // Lines are decoded one by one: a mark at the start of a line is a character.
  constexpr auto Flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
  switch (enc) {
  case Encoding::Utf8:
    return QStringDecoder(QStringDecoder::Utf8, Flags);
  case Encoding::Utf16LE:
    return QStringDecoder(QStringDecoder::Utf16LE, Flags);
  case Encoding::Utf16BE:
    return QStringDecoder(QStringDecoder::Utf16BE, Flags);
  case Encoding::Ansi:
    break;
  }
  return QStringDecoder(AnsiCodec, QStringDecoder::Flag::Stateless);
}

// Encodes without a mark, as toBytes() writes the stored one once at the front.
QByteArray IniDocument::encode(const QString &text) const {
  switch (enc) {
  case Encoding::Utf8:
    return text.toUtf8();
  case Encoding::Utf16LE:
    return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
  case Encoding::Utf16BE:
    return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
  case Encoding::Ansi:
    break;
  }
  QStringEncoder encoder(AnsiCodec);
  if (!encoder.isValid())
    return text.toLatin1();
  QByteArray whole = encoder.encode(text);
  if (!encoder.hasError())
    return whole;
  // As the Windows conversion does: a character the code page lacks becomes "?".
  QByteArray out;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is taken as one character, so a missing one becomes a single "?" rather
    // than two.
    const qsizetype n =
        text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    // A new encoder for each character, so that an error on one does not carry over to the next.
    QStringEncoder one(AnsiCodec);
    QByteArray bytes = one.encode(QStringView(text).mid(i, n));
    out += one.hasError() ? QByteArray("?") : bytes;
    i += n;
  }
  return out;
}

// Goes through encode() so that the break has the file's unit width: in little endian UTF-16 a
// line feed is two bytes.
QByteArray IniDocument::endBytes(End end) const {
  switch (end) {
  case End::None:
    break;
  case End::Lf:
    return encode(QStringLiteral("\n"));
  case End::CrLf:
    return encode(QStringLiteral("\r\n"));
  }
  return QByteArray();
}

// Parses the same text it encodes, so that lookups see the new line without decoding it again. The
// text must hold no line break; setValue() checks this.
IniDocument::Line IniDocument::makeLine(const QString &text) const {
  Line line;
  line.raw = encode(text);
  line.end = newLineEnd();
  parse(line, text);
  return line;
}

// Does nothing when there are no lines or the last one has its end, so it can be called before
// every append.
void IniDocument::endLastLine() {
  if (lines.isEmpty() || lines.back().end != End::None)
    return;
  Line &last = lines.back();
  // A wide file cut inside a code unit: complete the unit, so that the lines
  // that follow stay aligned.
  if ((enc == Encoding::Utf16LE || enc == Encoding::Utf16BE) && last.raw.size() % 2 != 0)
    last.raw += '\0';
  last.end = newLineEnd();
}

} // namespace wyndle
