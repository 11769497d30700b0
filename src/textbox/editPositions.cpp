// SPDX-License-Identifier: MIT
#include "textbox/editPositions.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <utility>

namespace {

// Length of the unit starting at text[i] and the edit positions it takes.
std::pair<int, int> unitAt(QStringView text, qsizetype i) {
  // The order matters: CR LF must be seen as one unit of two positions before a lone CR is counted
  // as a break, which is one character but also two positions.
  const QChar c = text[i];
  if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
    return {2, 2};
  if (IsLineBreak(c))
    return {1, 2};
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
    return {2, 2};
  return {1, 1};
}

} // namespace

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator; }

int EditUnits(QStringView text) {
  int units = 0;
  for (qsizetype i = 0; i < text.size();) {
    const auto [length, count] = unitAt(text, i);
    i += length;
    units += count;
  }
  return units;
}

// Stops before the first unit that does not fit whole, so neither CR LF nor a surrogate pair is
// split. With room 2, "a\nb" gives 1: the break needs two positions and one is left.
qsizetype FittingLength(QStringView text, int room) {
  qsizetype i = 0;
  while (i < text.size()) {
    const auto [length, count] = unitAt(text, i);
    if (count > room)
      break;
    room -= count;
    i += length;
  }
  return i;
}

int EditLength(const QPlainTextEdit *edit) {
  const QTextDocument *doc = edit->document();
  // characterCount includes a final separator that is not text, and each break between blocks
  // counts once there but twice here: "ab\ncd" gives 6 - 1 + 2 - 1 = 6.
  return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int ToEditPosition(const QPlainTextEdit *edit, int position) {
  const QTextDocument *doc = edit->document();
  position = std::clamp(position, 0, doc->characterCount() - 1);
  // One more for each break before the position: in "ab\ncd" the "c" at 3 is in block 1 and gives
  // 4.
  return position + doc->findBlock(position).blockNumber();
}
