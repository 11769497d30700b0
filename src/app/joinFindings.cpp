// SPDX-License-Identifier: MIT
#include "app/joinFindings.h"

#include "app/verdictCache.h"
#include "app/verdictText.h"
#include "encoding/modADOS.h"
#include "encoding/modJudge.h"
#include "support/pathCodec.h"
#include "support/pathHelpers.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD; // what a decoder writes for bytes it cannot read

// What verdicts are measured against: the row with the mark for one without,
// as VerdictCache keeps it.
std::optional<Charset> measuredOutput(std::optional<Charset> output) {
  return output ? std::optional(bytesCharset(*output)) : std::nullopt;
}

// A known verdict that answers what the join asks: measured against the
// output when "?" were written, any verdict otherwise.
const verdict::Verdict *Usable(const QHash<VerdictKey, verdict::Verdict> &known, const QString &path,
                               std::optional<Charset> given, const MergeResult &result,
                               std::optional<Charset> output) {
  const auto it = known.constFind(VerdictKey{path, given});
  if (it == known.constEnd())
    return nullptr;
  if (result.replaced > result.nameBytesReplaced && it->output != output)
    return nullptr;
  return &*it;
}

QString DetectedName(const QString &path) {
  QByteArray bytes;
  // By its bytes: QFile would lose those of a name that is not UTF-8.
  // A FIFO was read by the join; waiting on it again would hang.
  const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(modJudge::windowBytes);
    bytes.resize(std::max<qsizetype>(0, ::pread(fd, bytes.data(), size_t(modJudge::windowBytes), 0)));
  }
  if (fd >= 0)
    ::close(fd);
  return modJudge::JudgeCode(bytes);
}

} // namespace

bool FindingsAreKnown(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                      std::optional<Charset> output, const QHash<VerdictKey, verdict::Verdict> &known) {
  if (!output)
    return true; // the plain join asks the detector only: the first bytes of each file
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (result.missing.contains(paths[i]))
      continue;
    const bool placesWanted = result.replaced > result.nameBytesReplaced;
    if (!placesWanted && givenCharset(given, i))
      continue;
    if (!Usable(known, paths[i], givenCharset(given, i), result, measuredOutput(output)))
      return false;
  }
  return true;
}

QString CharacterText(char32_t c) {
  const QString code =
      QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
  const QChar::Category category = QChar::category(c);
  if (category == QChar::Other_Control || category == QChar::Other_Format ||
      category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned)
    return code;
  return code + u' ' + QString::fromUcs4(&c, 1);
}

JoinFindings CollectFindings(const QStringList &paths, const GivenCharsets &given, const MergeResult &result,
                             std::optional<Charset> output, const QHash<VerdictKey, verdict::Verdict> &known,
                             const QList<SuggestedReading> &suggested, const std::atomic<bool> *stop) {
  JoinFindings f;
  for (const SuggestedReading &s : suggested)
    if (!result.missing.contains(paths[s.index]))
      f.suggested.append({paths[s.index], s.suggestion});
  const std::optional<Charset> measured = measuredOutput(output);
  const bool placesWanted = output && result.replaced > result.nameBytesReplaced;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (stop && stop->load())
      break;
    const QString &path = paths[i];
    if (result.missing.contains(path))
      continue;
    const std::optional<Charset> g = givenCharset(given, i);
    if (!output) {
      QString name = g ? charsetInfo(*g).detectorQName() : QString();
      if (!g) {
        const verdict::Verdict *v = Usable(known, path, g, result, measured);
        name = !v ? DetectedName(path) : v->ok ? detectorName(v->detected) : QString();
      }
      if (!f.encodings.contains(name))
        f.encodings << name;
      continue;
    }
    verdict::Verdict v;
    if (const verdict::Verdict *seen = Usable(known, path, g, result, measured)) {
      v = *seen;
    } else if (placesWanted) {
      // Only a pass measured against the output knows the places.
      v = verdict::judgeFile(path, measured, verdict::defaultChunkSize, g);
    } else if (g) {
      continue; // given: nothing to doubt, nothing replaced
    } else {
      v = verdict::judgeFile(path);
    }
    if (!v.ok)
      continue;
    if (!g && v.doubtful)
      f.doubts.append({path, v.best()});
    if (!placesWanted)
      continue;
    f.placesTotal += v.unmappableTotal;
    for (const verdict::Unmappable &u : v.unmappable) {
      if (f.places.size() >= verdict::maxUnmappableListed)
        break;
      const QString where = QStringLiteral("%1:%2:%3: ").arg(displayPath(path)).arg(u.line).arg(u.column);
      if (u.character == ReplacementCharacter) {
        ++f.invalidPlaces;
        f.places << where + QCoreApplication::translate("JoinFindings", "読めないバイト列（%1 として不正）")
                                .arg(verdicttext::DisplayName(v.decodedAs()));
      } else {
        f.places << where + CharacterText(u.character);
      }
    }
  }
  return f;
}

QString JointPlacesText(const QString &joint, const QString &encoding) {
  const std::optional<Charset> charset = charsetFromName(encoding);
  if (!charset || !charsetInfo(*charset).encodes)
    return QString();
  QStringList places;
  qint64 line = 1, column = 0;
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
    if (c >= 0x80 && (!modADOS::EncodeText(*charset, QString::fromUcs4(&c, 1), &replaced) || replaced > 0))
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
  if (findings.placesTotal > findings.places.size())
    text += QCoreApplication::translate("JoinFindings", "\nほか %1 個")
                .arg(findings.placesTotal - findings.places.size());
  return text;
}

} // namespace wyndle
