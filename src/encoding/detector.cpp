// SPDX-License-Identifier: MIT
#include "encoding/detector.h"
#include "encoding/detail/detectorScores.h"

#include <cmath>

namespace wyndle::detector {
namespace scores {

namespace {

// The window is at most 1000 bytes: indices 0 to 999.
constexpr qsizetype MaxLast = 999;

// Reads the window's bytes as unsigned values, so that tests such as x >= 0xC0 hold where char is
// signed.
struct Bytes {
  QByteArrayView v;
  uchar operator[](qsizetype i) const { return uchar(v[i]); }
  // Look-ahead may run past the window, never past the buffer.
  bool exists(qsizetype i) const { return i < v.size(); }
};

// counter x 100 / (2 x window length), to the nearest integer, an exact half
// going to the even neighbour.
qint16 scale(long counter, qsizetype last) {
  // Two points a byte make 100 and one point a byte makes 50. Ten ASCII bytes at one point each
  // give 10 x 100 / 20 = 50, and a two-byte character worth 4 gives 100.
  const double raw = double(counter) * 100.0 / (2.0 * double(last + 1));
  return qint16(std::nearbyint(raw));
}

bool inRange(uchar b, uchar lo, uchar hi) { return b >= lo && b <= hi; }

// The 6-bit value of a base64 digit, or -1 for any other byte, which is how ScoreUTF7 knows that a
// section has ended.
int base64Value(uchar b) {
  if (b >= 'A' && b <= 'Z')
    return b - 'A';
  if (b >= 'a' && b <= 'z')
    return b - 'a' + 26;
  if (b >= '0' && b <= '9')
    return b - '0' + 52;
  if (b == '+')
    return 62;
  if (b == '/')
    return 63;
  return -1;
}

} // namespace

// One of six escape sequences settles the answer at once. Otherwise 7-bit bytes other than ESC
// earn one point and high bytes none, so plain ASCII scores 50.
qint16 ScoreJIS(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  for (qsizetype i = 0; i <= last; ++i) {
    const uchar x = b[i];
    if (x == 0x1B) {
      if (b.exists(i + 2)) {
        const uchar p = b[i + 1], q = b[i + 2];
        if ((p == 0x28 && (q == 0x42 || q == 0x4A || q == 0x49)) ||
            (p == 0x24 && (q == 0x40 || q == 0x42 || q == 0x44)))
          return Certain;
      }
    } else if (x <= 0x7F) {
      ++counter;
    }
  }
  return scale(counter, last);
}

// Reads little-endian pairs and judges each by its high byte: one in the three ranges below drops
// the whole score to 0. The mark FF FE is looked for at each pair, not just at the start.
qint16 ScoreUnicode(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  for (qsizetype i = 0; i <= last;) {
    if (b[i] == 0xFF && b.exists(i + 1) && b[i + 1] == 0xFE)
      return Certain;
    if (!b.exists(i + 1)) {
      i += 1;
      continue;
    }
    const uchar h = b[i + 1];
    if (inRange(h, 0x34, 0x4D) || inRange(h, 0xA0, 0xD7) || inRange(h, 0xE0, 0xF7)) {
      counter = 0;
      break;
    }
    counter += 4;
    i += 2;
  }
  // Halved, so a text of accepted pairs gets 50, no more than plain ASCII gets elsewhere. The
  // bytes 61 00 62 00 earn 8 points, 100 before halving, and win at 50 because ScoreSJIS gives
  // them only 25.
  return qint16(scale(counter, last) / 2);
}

qint16 ScoreUTF8(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  for (qsizetype i = 0; i <= last;) {
    const uchar x = b[i];
    if (x == 0xEF && b.exists(i + 2) && b[i + 1] == 0xBB && b[i + 2] == 0xBF)
      return Certain;
    // need is the number of trail bytes and add the points, two for each byte of the sequence. E3
    // 81 82 has need 2 and add 6, which scales to 100.
    int need = 0, add = 0;
    if (x >= 0xFC) {
      need = 5, add = 12;
    } else if (x >= 0xF8) {
      need = 4, add = 10;
    } else if (x >= 0xF0) {
      need = 3, add = 8;
    } else if (x >= 0xE0) {
      need = 2, add = 6;
    } else if (x >= 0xC0) {
      need = 1, add = 4;
    } else if (x <= 0x7F) {
      ++counter;
    }
    // A sequence starting at index 999 with need 5 reads up to index 1004, the furthest look-ahead
    // here, which is why windowBytes is 1005.
    if (need > 0 && b.exists(i + need)) {
      bool whole = true;
      for (int k = 1; k <= need && whole; ++k)
        whole = inRange(b[i + k], 0x80, 0xBF);
      if (whole) {
        counter += add;
        i += 1 + need;
        continue;
      }
    }
    // A broken sequence costs only its lead byte; the byte after it is tried again as a possible
    // start.
    i += 1;
  }
  return scale(counter, last);
}

qint16 ScoreUTF7(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  bool inSection = false;
  int n = 0, d = 0, e = 0;
  for (qsizetype i = 0; i <= last; ++i) {
    const uchar x = b[i];
    if (!inSection) {
      if (x == '+') {
        inSection = true;
        n = 0;
      } else if (x <= 0x7F) {
        ++counter;
      }
      continue;
    }
    if (x == '-') {
      inSection = false;
      // "+-" is a literal plus sign. Otherwise d < 6 turns away digit counts such as 5, where 30
      // bits leave 6 over: a whole digit that carries nothing.
      if (n == 0)
        counter += 4;
      else if (n >= 3 && d < 6 && (base64Value(b[i - 1]) & e) == 0)
        counter += 2 * n + 4;
      continue;
    }
    if (base64Value(x) >= 0) {
      ++n;
      d = (6 * n) % 8;
      e = (1 << d) - 1;
      continue;
    }
    // Any other byte ends the section, and counts for nothing itself.
    inSection = false;
  }
  return scale(counter, last);
}

qint16 ScoreSJIS(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  for (qsizetype i = 0; i <= last;) {
    const uchar x = b[i];
    if (inRange(x, 0x81, 0x9F) || inRange(x, 0xE0, 0xEF)) {
      // The trail ranges leave out 0x7F. A lead byte without a valid trail earns nothing, and the
      // next byte is then read on its own.
      if (b.exists(i + 1) && (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFC))) {
        counter += 4;
        i += 2;
        continue;
      }
    } else if (inRange(x, 0xA1, 0xDF) || inRange(x, 0x01, 0x7F)) {
      ++counter;
    } else if (x == 0x00 && i % 2 == 0) {
      ++counter;
    }
    i += 1;
  }
  return scale(counter, last);
}

// Whole characters earn two points a byte, whether of two or three bytes. A4 A2 scores 100 here
// but 50 in ScoreSJIS, which takes it as two single-byte characters.
qint16 ScoreEUC(QByteArrayView bytes, qsizetype last) {
  const Bytes b{bytes};
  long counter = 0;
  for (qsizetype i = 0; i <= last;) {
    const uchar x = b[i];
    if (x == 0x8E) {
      if (b.exists(i + 1) && inRange(b[i + 1], 0xA1, 0xDF)) {
        counter += 4;
        i += 2;
        continue;
      }
    } else if (x == 0x8F) {
      if (b.exists(i + 2) && inRange(b[i + 1], 0xA1, 0xFE) && inRange(b[i + 2], 0xA1, 0xFE)) {
        counter += 6;
        i += 3;
        continue;
      }
    } else if (inRange(x, 0xA1, 0xFE)) {
      if (b.exists(i + 1) && inRange(b[i + 1], 0xA1, 0xFE)) {
        counter += 4;
        i += 2;
        continue;
      }
    } else if (x <= 0x7F) {
      ++counter;
    }
    i += 1;
  }
  return scale(counter, last);
}

} // namespace scores

Charset detectCharset(QByteArrayView bytes) {
  using namespace scores;
  // No byte at all: every score is 0 and the tie order names Shift_JIS.
  if (bytes.isEmpty())
    return Charset::ShiftJis;
  // last bounds where a character may start; the scorers still get the whole buffer, so one that
  // begins at the window's end can be read to its end.
  const qsizetype last = std::min<qsizetype>(bytes.size() - 1, MaxLast);

  const qint16 jis = ScoreJIS(bytes, last);
  if (jis == Certain)
    return Charset::Jis;
  const qint16 unicode = ScoreUnicode(bytes, last);
  if (unicode == Certain)
    return Charset::Utf16Le;
  const qint16 utf8 = ScoreUTF8(bytes, last);
  if (utf8 == Certain)
    return Charset::Utf8;

  // In tie order: the first of equal scores wins.
  const struct {
    qint16 score;
    Charset charset;
  } ranked[] = {
      {ScoreSJIS(bytes, last), Charset::ShiftJis},
      {unicode, Charset::Utf16Le},
      {jis, Charset::Jis},
      {ScoreUTF7(bytes, last), Charset::Utf7},
      {utf8, Charset::Utf8},
      {ScoreEUC(bytes, last), Charset::EucJp},
  };
  // The comparison must stay strict for the table's order to decide ties: five ASCII bytes score
  // 50 in several rows, and the first, Shift_JIS, is kept.
  const auto *best = &ranked[0];
  for (const auto &r : ranked)
    if (r.score > best->score)
      best = &r;
  return best->charset;
}

QString detectName(QByteArrayView bytes) { return wyndle::charsetInfo(detectCharset(bytes)).detectorQName(); }

} // namespace wyndle::detector
