// SPDX-License-Identifier: MIT
#include "merge/tableOfContents.h"

#include "support/pathCodec.h"
#include "support/pathHelpers.h"

namespace wyndle {

// Joins the names and number unchecked; writeTable then replaces CR, LF and undecodable bytes in
// the finished line.
QString tocLine(TocStyle style, TocPath pathMode, const QString &outputPath, qint64 lineNumber,
                const QString &inputName) {
  const QString out = pathMode == TocPath::Full ? absolutePath(outputPath) : GetNamePart(outputPath);
  const QString number = QString::number(lineNumber);
  if (style == TocStyle::Grep)
    return out + u':' + number + QStringLiteral(": ") + inputName;
  // For three entries writeTable passes 3 + 2 + 0 = 5 first, giving "all.txt(5): a.txt".
  return out + u'(' + number + QStringLiteral("): ") + inputName;
}

} // namespace wyndle
