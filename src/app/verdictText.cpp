#include "app/verdictText.h"

#include <QLocale>

namespace wyndle::verdicttext {

QString DisplayName(const QString &detectorName) {
  static const struct {
    const char *detector;
    const char *shown;
  } names[] = {{"SJIS", "Shift_JIS"}, {"JIS", "ISO-2022-JP"}, {"EUC", "EUC-JP"},      {"UNICODE", "UTF-16"},
               {"UTF8", "UTF-8"},     {"UTF7", "UTF-7"},      {"UTF16BE", "UTF-16BE"}};
  for (const auto &n : names)
    if (detectorName.compare(QLatin1String(n.detector), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(n.shown);
  return detectorName;
}

const QStringList &GivenNames() {
  static const QStringList names{QStringLiteral("SJIS"),    QStringLiteral("JIS"),  QStringLiteral("EUC"),
                                 QStringLiteral("UNICODE"), QStringLiteral("UTF8"), QStringLiteral("UTF7"),
                                 QStringLiteral("UTF16BE")};
  return names;
}

QString LineEndingText(verdict::LineEnding ending) {
  switch (ending) {
  case verdict::LineEnding::CRLF:
    return QStringLiteral("CRLF");
  case verdict::LineEnding::LF:
    return QStringLiteral("LF");
  case verdict::LineEnding::CR:
    return QStringLiteral("CR");
  case verdict::LineEnding::Mixed:
    return QStringLiteral("混在");
  case verdict::LineEnding::None:
    break;
  }
  return QStringLiteral("なし");
}

QString SizeText(qint64 bytes) {
  if (bytes < 1024)
    return QStringLiteral("%1 バイト").arg(bytes);
  if (bytes < 1024 * 1024)
    return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
  return QStringLiteral("%1 MB").arg(QLocale::c().toString(double(bytes) / (1024 * 1024), 'f', 1));
}

QString LinesText(qint64 lines) {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  return QStringLiteral("%1 行").arg(c.toString(lines));
}

QString Tooltip(const verdict::Verdict &v) {
  if (!v.ok)
    return QStringLiteral("読み込めません");
  QString name = DisplayName(v.decodedAs());
  if (!v.given.isEmpty())
    name += QStringLiteral("（指定）");
  QString text = name + QStringLiteral(" · ") + LineEndingText(v.lineEnding) + QStringLiteral(" · ") +
                 LinesText(v.lines) + QStringLiteral(" · ") + SizeText(v.bytes);
  if (v.doubtful && v.given.isEmpty())
    text += QStringLiteral("\n判定が疑わしい: %1 かもしれません").arg(DisplayName(v.suggestion));
  return text;
}

} // namespace wyndle::verdicttext
