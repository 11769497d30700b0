// SPDX-License-Identifier: MIT
#include "app/verdictText.h"

#include "app/language.h"
#include "encoding/charsets.h"

#include <QCoreApplication>
#include <QLocale>

namespace wyndle::verdicttext {

QString DisplayName(const QString &detectorName) {
  const std::optional<Charset> charset = charsetFromName(detectorName);
  // A name without a known charset is shown unchanged rather than left blank.
  return charset ? charsetInfo(*charset).displayQName() : detectorName;
}

QString DisplayName(Charset charset) { return charsetInfo(charset).displayQName(); }

const QStringList &GivenNames() {
  // Built at the first call and kept, so the returned reference stays valid.
  static const QStringList names = decodableCharsetNames();
  return names;
}

QString LineEndingText(wyndle::verdict::LineEnding ending) {
  switch (ending) {
  case wyndle::verdict::LineEnding::CRLF:
    return QStringLiteral("CRLF");
  case wyndle::verdict::LineEnding::LF:
    return QStringLiteral("LF");
  case wyndle::verdict::LineEnding::CR:
    return QStringLiteral("CR");
  case wyndle::verdict::LineEnding::Mixed:
    return QCoreApplication::translate("VerdictText", "混在");
  case wyndle::verdict::LineEnding::None:
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumeration.
    break;
  }
  return QCoreApplication::translate("VerdictText", "なし");
}

QString SizeText(qint64 bytes) {
  if (bytes < 1024)
    return QCoreApplication::translate("VerdictText", "%1 バイト", nullptr, PluralCount(bytes)).arg(bytes);
  // Adding 512 rounds to the nearest whole KB: 1535 bytes give 1 KB, 1536 give 2 KB. Just below
  // the next limit, 1048575 bytes still read "1024 KB"; one byte more reads "1.0 MB".
  if (bytes < 1024 * 1024)
    return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
  return QStringLiteral("%1 MB").arg(QLocale::c().toString(double(bytes) / (1024 * 1024), 'f', 1));
}

QString LinesText(qint64 lines) {
  QLocale c = QLocale::c();
  // The C locale leaves out group separators by default; resetting the options brings them back,
  // so 1204 reads "1,204" whatever the user's locale.
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  return QCoreApplication::translate("VerdictText", "%1 行", nullptr, PluralCount(lines))
      .arg(c.toString(lines));
}

QString Tooltip(const wyndle::verdict::Verdict &v) {
  // A file that could not be read has no other details to show.
  if (!v.ok)
    return QCoreApplication::translate("VerdictText", "読み込めません");
  QString name = DisplayName(v.decodedAs());
  if (v.given)
    name += QCoreApplication::translate("VerdictText", "（指定）");
  QString text = name + QStringLiteral(" · ") + LineEndingText(v.lineEnding) + QStringLiteral(" · ") +
                 LinesText(v.lines) + QStringLiteral(" · ") + SizeText(v.bytes);
  // A charset given by the user settles the question, so the detector's doubt is then not
  // mentioned.
  if (v.doubtful && !v.given)
    text += QCoreApplication::translate("VerdictText", "\n判定が疑わしい: %1 かもしれません")
                .arg(DisplayName(v.best()));
  return text;
}

} // namespace wyndle::verdicttext
