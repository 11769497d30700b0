// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace wyndle {

// An INI file held as its lines. Lines that are not changed keep their bytes,
// so comments, blank lines, other sections, the key order, the line ends and
// the file's encoding survive a rewrite. Section and key names match without
// regard to case; the first section of a name holds its keys.
class IniDocument {
public:
  // Ansi: Windows code page 932, what the Windows functions write. Utf8: a
  // file with the UTF-8 mark, or one whose bytes are valid UTF-8 with some
  // non-ASCII in them (edited here). Utf16: a file with a UTF-16 mark.
  enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

  // A new file: ANSI, no mark, CR LF lines.
  IniDocument();
  static IniDocument fromBytes(const QByteArray &bytes);

  // The value as the Windows reader gives it: after the first "=", with the
  // white space around it and one pair of enclosing quotes dropped.
  std::optional<QString> value(QStringView section, QStringView key) const;

  // The same, and whether the key's line ended with a line break. Every
  // writer ends its lines, so a last line without one may be a cut file.
  struct KeyValue {
    QString value;
    bool lineEnded = true;
  };
  std::optional<KeyValue> keyValue(QStringView section, QStringView key) const;

  // Replaces the key's value, or adds the key after the last key of its
  // section, or adds the section at the end. A null value removes the key's
  // lines. False, with nothing changed, for a name or a value that one line
  // cannot hold.
  bool setValue(QStringView section, QStringView key, const QString &value);

  bool isModified() const { return modified; }
  QByteArray toBytes() const;
  Encoding encoding() const { return enc; }
  // The line end of new lines: that of the file's first line, CR LF when
  // it has none.
  bool usesCrLf() const { return crLf; }

private:
  enum class Kind : quint8 { Other, Section, Key };
  enum class End : quint8 { None, Lf, CrLf }; // None only on the last line
  struct Line {
    QByteArray raw; // without its line end
    End end = End::None;
    Kind kind = Kind::Other;
    QString name; // section or key name
    QString value;
  };

  QByteArray mark;
  Encoding enc = Encoding::Ansi;
  bool crLf = true;
  bool modified = false;
  QList<Line> lines;

  static void parse(Line &line, QStringView text);
  qsizetype findSection(QStringView section) const;
  qsizetype sectionEnd(qsizetype header) const;
  QByteArray encode(const QString &text) const;
  QStringDecoder decoder() const;
  QByteArray endBytes(End end) const;
  End newLineEnd() const { return crLf ? End::CrLf : End::Lf; }
  Line makeLine(const QString &text) const;
  void endLastLine();
};

} // namespace wyndle
