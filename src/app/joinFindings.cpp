// SPDX-License-Identifier: MIT
#include "app/joinFindings.h"

#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/codec.h"
#include "merge/inputFindings.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QCoreApplication>

namespace wyndle {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD; // what a decoder writes for bytes it cannot read

// The window's verdicts, by input.
KnownVerdict Lookup(const QHash<VerdictKey, wyndle::verdict::Verdict> &known, const QStringList &paths,
                    const GivenCharsets &given) {
  // The lambda holds references, so the hash, the paths and the charsets must outlive it; both
  // callers use it up within one call. The pointer it returns leads into the hash itself, and null
  // means no verdict is known. The charset given for the input is part of the key, so a verdict
  // reached under another choice is not found.
  return [&known, &paths, &given](qsizetype i) -> const wyndle::verdict::Verdict * {
    const auto it = known.constFind(VerdictKey{paths[i], givenCharset(given, i)});
    return it == known.constEnd() ? nullptr : &*it;
  };
}

} // namespace

bool FindingsAreKnown(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                      std::optional<Charset> output,
                      const QHash<VerdictKey, wyndle::verdict::Verdict> &known) {
  return joinedInputsKnown(paths, given, result, output, Lookup(known, paths, given));
}

QString CharacterText(char32_t c) {
  // Padded to four digits but never cut: 0xA gives "U+000A", 0x1F600 gives "U+1F600".
  const QString code =
      QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
  const QChar::Category category = QChar::category(c);
  // These have no glyph of their own to show, and a control such as a line feed would break the
  // one-line entry, so the code stands alone.
  if (category == QChar::Other_Control || category == QChar::Other_Format ||
      category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned)
    return code;
  return code + u' ' + QString::fromUcs4(&c, 1);
}

JoinFindings CollectFindings(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                             std::optional<Charset> output,
                             const QHash<VerdictKey, wyndle::verdict::Verdict> &known,
                             const QList<SuggestedReading> &suggested, std::stop_token stop) {
  JoinFindings f;
  // An input listed as missing was not joined, so its suggestion decided nothing and is not told.
  for (const SuggestedReading &s : suggested)
    if (!result.missing.contains(paths[s.index]))
      f.suggested.append({paths[s.index], s.suggestion});
  const JoinedInputs found =
      findJoinedInputs(paths, given, result, output, Lookup(known, paths, given), stop);
  for (const JoinedInputs::Doubt &d : found.doubts)
    f.doubts.append({paths[d.index], d.suggestion});
  for (const JoinedInputs::Place &p : found.places) {
    const QString where =
        QStringLiteral("%1:%2:%3: ").arg(displayPath(paths[p.index])).arg(p.at.line).arg(p.at.column);
    // For undecodable bytes the character itself would tell nothing, so the entry names the
    // encoding they were invalid in, and the place also counts in invalidPlaces.
    if (p.at.character == ReplacementCharacter) {
      ++f.invalidPlaces;
      f.places << where + QCoreApplication::translate("JoinFindings", "読めないバイト列（%1 として不正）")
                              .arg(verdicttext::DisplayName(p.decodedAs));
    } else {
      f.places << where + CharacterText(p.at.character);
    }
  }
  // May exceed the number of entries in places; PlacesText tells the difference.
  f.placesTotal = found.placesTotal;
  f.encodings = found.encodings;
  return f;
}

// Walks the joint once, counting lines and columns from 1, and tries to encode each non-ASCII
// character. The result is empty when the name is unknown, when the charset cannot be written, or
// when every character fits.
QString JointPlacesText(const QString &joint, const QString &encoding) {
  const std::optional<Charset> charset = charsetFromName(encoding);
  if (!charset || !charsetInfo(*charset).encodes)
    return QString();
  QStringList places;
  qint64 line = 1, column = 0;
  // Whole code points, so that a surrogate pair takes one column and is encoded as one character.
  const QList<uint> characters = joint.toUcs4();
  for (qsizetype i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    if (c == u'\n' || (c == u'\r' && (i + 1 >= characters.size() || characters[i + 1] != u'\n'))) {
      ++line;
      column = 0;
      continue;
    }
    ++column;
    qsizetype replaced = 0;
    // Encoding one character at a time ties a failure to its exact place. A failed call and a
    // replaced character both count as not fitting; ASCII is passed over untested.
    if (c >= 0x80 &&
        (!wyndle::codec::EncodeText(*charset, QString::fromUcs4(&c, 1), &replaced) || replaced > 0))
      places << QCoreApplication::translate("JoinFindings", "繋ぎ目:%1:%2: %3")
                    .arg(line)
                    .arg(column)
                    .arg(CharacterText(c));
  }
  if (places.isEmpty())
    return QString();
  return QCoreApplication::translate("JoinFindings", "「?」になった文字（繋ぎ目:行:桁: 文字）\n") +
         places.join(u'\n');
}

// Builds up to two blocks: inputs already read with the suggestion, then those still only doubted.
QString DoubtsText(const JoinFindings &findings) {
  QString text;
  if (!findings.suggested.isEmpty()) {
    text =
        QCoreApplication::translate("JoinFindings", "判定が疑わしいファイルを候補の文字コードで読みました:");
    for (const JoinFindings::Doubt &d : findings.suggested)
      text += QStringLiteral("\n%1: %2").arg(GetFileNamePart(d.path), verdicttext::DisplayName(d.suggestion));
  }
  if (findings.doubts.isEmpty())
    return text;
  // The blank line is put in only between two blocks, so neither block alone begins or ends with
  // one.
  if (!text.isEmpty())
    text += QStringLiteral("\n\n");
  text += QCoreApplication::translate(
      "JoinFindings",
      "判定が疑わしいファイルがあります（リストの右クリック「文字コードの指定」で直せます）:");
  for (const JoinFindings::Doubt &d : findings.doubts)
    text += QCoreApplication::translate("JoinFindings", "\n%1: %2 かもしれません")
                .arg(displayPath(GetFileNamePart(d.path)), verdicttext::DisplayName(d.suggestion));
  return text;
}

QString PlacesText(const JoinFindings &findings) {
  if (findings.places.isEmpty())
    return QString();
  QString text = QCoreApplication::translate("JoinFindings", "「?」になった文字（ファイル:行:桁: 文字）\n") +
                 findings.places.join(u'\n');
  // With 120 places in total and 100 listed, the last line says 20 more.
  if (findings.placesTotal > findings.places.size())
    text += QCoreApplication::translate("JoinFindings", "\nほか %1 個")
                .arg(findings.placesTotal - findings.places.size());
  return text;
}

} // namespace wyndle
