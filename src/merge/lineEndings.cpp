// SPDX-License-Identifier: MIT
#include "merge/lineEndings.h"

namespace wyndle {

// Follows CR and LF across piece boundaries, in decoded text that is rewritten and in raw bytes
// that are only watched. Both classes carry an undecided CR from one call to the next and keep the
// first break they meet, which ownBreak reports. Text goes through put piece by piece and then
// once through finish, or a CR ending the last piece would be lost.
QStringView newlineText(NewlineMode mode) {
  switch (mode) {
  case NewlineMode::CrLf:
    return u"\r\n";
  case NewlineMode::Lf:
    return u"\n";
  case NewlineMode::Cr:
    return u"\r";
  case NewlineMode::Keep:
    break;
  }
  return {};
}

QStringView NewlineFilter::ownBreak() const {
  switch (first) {
  case Seen::Lf:
    return u"\n";
  case Seen::Cr:
    return u"\r";
  case Seen::CrLf:
  case Seen::None:
    break;
  }
  return u"\r\n";
}

void NewlineFilter::put(QStringView text, QString &out) {
  if (text.isEmpty())
    return;
  const QStringView form = newlineText(mode);
  qsizetype i = 0;
  // "a\r" then "\nb" is one break: starting at 1 skips the LF, so the loop does not write it
  // again.
  if (heldCr) {
    heldCr = false;
    if (text[0] == u'\n') {
      noteFirst(Seen::CrLf);
      i = 1;
    } else {
      noteFirst(Seen::Cr);
    }
    out.append(mode == NewlineMode::Keep ? (i == 1 ? QStringView(u"\r\n") : QStringView(u"\r")) : form);
  }
  // Breaks already in the wanted form stay in the run: with Lf, "a\nb\r\nc" copies "a\nb", writes
  // "\n" and restarts the run at "c".
  qsizetype run = i; // start of text not yet copied
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      noteFirst(Seen::Lf);
      if (mode != NewlineMode::Keep && mode != NewlineMode::Lf) {
        out.append(text.mid(run, i - run));
        out.append(form);
        run = i + 1;
      }
    } else if (c == u'\r') {
      if (i + 1 == text.size()) {
        // Whether it pairs with an LF is known only with the next piece.
        out.append(text.mid(run, i - run));
        run = i + 1;
        heldCr = true;
      } else if (text[i + 1] == u'\n') {
        noteFirst(Seen::CrLf);
        if (mode != NewlineMode::Keep && mode != NewlineMode::CrLf) {
          out.append(text.mid(run, i - run));
          out.append(form);
          run = i + 2;
        }
        ++i;
      } else {
        noteFirst(Seen::Cr);
        if (mode != NewlineMode::Keep && mode != NewlineMode::Cr) {
          out.append(text.mid(run, i - run));
          out.append(form);
          run = i + 1;
        }
      }
    }
  }
  out.append(text.mid(run));
  // Judged from the input, so a held CR counts although it is not in out yet.
  const QChar last = text.back();
  lastWasBreak = last == u'\n' || last == u'\r';
}

void NewlineFilter::finish(QString &out) {
  if (!heldCr)
    return;
  heldCr = false;
  noteFirst(Seen::Cr);
  out.append(mode == NewlineMode::Keep ? QStringView(u"\r") : newlineText(mode));
}

void RawBreakWatch::add(QByteArrayView bytes) {
  for (const char b : bytes) {
    if (!wide) {
      unit(char16_t(uchar(b)));
    } else if (low < 0) {
      low = uchar(b);
    } else {
      unit(big ? char16_t(low << 8 | uchar(b)) : char16_t(uchar(b) << 8 | low));
      low = -1;
    }
  }
}

void RawBreakWatch::unit(char16_t c) {
  // Must come before afterCr is overwritten: the unit after a CR decides its kind, so "\r\r\n"
  // gives Cr.
  if (afterCr && first == Seen::None)
    first = c == u'\n' ? Seen::CrLf : Seen::Cr;
  if (c == u'\n' && !afterCr && first == Seen::None)
    first = Seen::Lf;
  afterCr = c == u'\r';
  lastWasBreak = c == u'\r' || c == u'\n';
}

void RawBreakWatch::endWith(QByteArrayView tail, qint64 total) {
  // UTF-16 units start at even offsets: an odd length ends in a stray byte.
  const bool stray = wide && (total & 1);
  // The parity comes from total, as a three-byte tail is odd even when the file is not. With 7
  // bytes of UTF-16, the last unit is the tail's first two.
  const qsizetype whole = tail.size() - (stray ? 1 : 0);
  low = stray ? uchar(tail.back()) : -1;
  const qsizetype unitBytes = wide ? 2 : 1;
  if (whole < unitBytes)
    return;
  const uchar a = uchar(tail[whole - unitBytes]), b = uchar(tail[whole - 1]);
  const char16_t c = !wide ? char16_t(b) : big ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
  afterCr = c == u'\r';
  lastWasBreak = c == u'\r' || c == u'\n';
}

QStringView RawBreakWatch::ownBreak() const {
  if (first == Seen::Lf)
    return u"\n";
  // A CR at the very end has no next unit to settle it, so first is still None.
  if (first == Seen::Cr || (first == Seen::None && afterCr))
    return u"\r";
  return u"\r\n";
}

} // namespace wyndle
