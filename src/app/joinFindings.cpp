// SPDX-License-Identifier: MIT
#include "app/joinFindings.h"

#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "support/pathHelpers.h"

namespace wyndle {

JoinFindings CollectFindings(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                             Charset output, const QHash<QString, verdict::Verdict> &known,
                             const QList<SuggestedReading> &suggested) {
  JoinFindings f;
  for (const SuggestedReading &s : suggested)
    if (!result.missing.contains(paths[s.index]))
      f.suggested.append({paths[s.index], s.suggestion});
  const QString outputName = charsetInfo(output).writerQName();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString &path = paths[i];
    if (result.missing.contains(path))
      continue;
    const std::optional<Charset> g = givenCharset(given, i);
    const QString givenName = g ? charsetInfo(*g).detectorQName() : QString();
    verdict::Verdict v;
    if (result.replaced > 0) {
      // Only a fresh pass knows the places.
      v = verdict::judgeFile(path, outputName, verdict::defaultChunkSize, givenName);
    } else if (g) {
      continue; // given: nothing to doubt, nothing replaced
    } else if (const auto it = known.constFind(VerdictCache::key(path, QString())); it != known.constEnd()) {
      v = *it;
    } else {
      v = verdict::judgeFile(path);
    }
    if (!v.ok)
      continue;
    if (!g && v.doubtful)
      f.doubts.append({path, v.suggestion});
    f.placesTotal += v.unmappableTotal;
    for (const verdict::Unmappable &u : v.unmappable) {
      if (f.places.size() >= verdict::maxUnmappableListed)
        break;
      f.places << QStringLiteral("%1:%2:%3: U+%4")
                      .arg(path)
                      .arg(u.line)
                      .arg(u.column)
                      .arg(QString::number(uint(u.character), 16).toUpper().rightJustified(4, u'0'));
    }
  }
  return f;
}

QString DoubtsText(const JoinFindings &findings) {
  QString text;
  if (!findings.suggested.isEmpty()) {
    text = QStringLiteral("判定が疑わしいファイルを候補の文字コードで読みました:");
    for (const JoinFindings::Doubt &d : findings.suggested)
      text += QStringLiteral("\n%1: %2").arg(GetFileNamePart(d.path), verdicttext::DisplayName(d.suggestion));
  }
  if (findings.doubts.isEmpty())
    return text;
  if (!text.isEmpty())
    text += QStringLiteral("\n\n");
  text +=
      QStringLiteral("判定が疑わしいファイルがあります（リストの右クリック「文字コードの指定」で直せます）:");
  for (const JoinFindings::Doubt &d : findings.doubts)
    text += QStringLiteral("\n%1: %2 かもしれません")
                .arg(GetFileNamePart(d.path), verdicttext::DisplayName(d.suggestion));
  return text;
}

QString PlacesText(const JoinFindings &findings) {
  if (findings.places.isEmpty())
    return QString();
  QString text = QStringLiteral("「?」になった文字（ファイル:行:桁: 文字）\n") + findings.places.join(u'\n');
  if (findings.placesTotal > findings.places.size())
    text += QStringLiteral("\nほか %1 個").arg(findings.placesTotal - findings.places.size());
  return text;
}

} // namespace wyndle
