// SPDX-License-Identifier: MIT
#include "encoding/detail/charsetCodec.h"
#include "encoding/detail/codecTables.h"
#include "encoding/detail/outputEncoders.h"
#include "encoding/icuCharsets.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace wyndle::codec::detail {

using namespace tables;

namespace {

constexpr quint32 utf8Replacement = 3u << 24 | 0xBDBFEF; // U+FFFD

// A code of SjisEncode: one byte (0x01XX) or two. Both bytes are stored
// either way (the room is there, and the next write covers the second), so
// that the length is the only thing the code decides.
inline void putSjis(uchar *&o, quint16 code) {
  const bool one = code >> 8 == 1;
  o[0] = one ? uchar(code) : uchar(code >> 8);
  o[1] = uchar(code);
  o += 2 - one;
}

using Cp932Table = Cp932Decode;
// The tables are built once; a reference kept here spares the decoders an
// out-of-line call for each byte or character.
const Cp932Table &cp932Table() {
  static const Cp932Table &table = cp932Decode();
  return table;
}
const Jis0208 &jis0208Table() {
  static const Jis0208 &table = jis0208();
  return table;
}

} // namespace

std::optional<quint16> sjisTwin(char32_t c) {
  for (const SjisTwin &twin : sjisTwins)
    if (twin.c == c)
      return twin.code;
  return std::nullopt;
}

// ---- Encoder

// UTF-8 without its mark has UTF-8's bytes; the mark is the writer's.
Encoder::Encoder(Charset charset) : cs(wyndle::bytesCharset(charset)), cnv(openConverter(cs)) {
  if (!cnv)
    return;
  // ISO-2022-JP is written through the code page 932 table, twins included.
  sub.twins = cs == Charset::ShiftJis || cs == Charset::Jis;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, substituteQuestionMark, &sub, nullptr, nullptr, &err);
  if (U_FAILURE(err)) {
    ucnv_close(cnv);
    cnv = nullptr;
  }
}

Encoder::~Encoder() {
  if (cnv)
    ucnv_close(cnv);
}

void Encoder::runIcu(QStringView text, QByteArray &out, bool flush) {
  static const UChar none = 0;
  const UChar *src = text.isEmpty() ? &none : reinterpret_cast<const UChar *>(text.utf16());
  const UChar *const srcEnd = src + text.size();
  const qsizetype start = out.size();
  const int perUnit = ucnv_getMaxCharSize(cnv);
  qsizetype room = (srcEnd - src) * perUnit + 16;
  for (;;) {
    const qsizetype old = out.size();
    out.resize(old + room);
    char *tgt = out.data() + old;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &tgt, out.data() + out.size(), &src, srcEnd, nullptr, flush, &err);
    out.resize(tgt - out.constData());
    if (err != U_BUFFER_OVERFLOW_ERROR)
      break;
    room = (srcEnd - src) * perUnit + 64;
  }
  if (cs == Charset::ShiftJis || cs == Charset::Jis)
    fixEncodedControls(out.data() + start, out.size() - start);
}

// UTF-7 as ICU writes it (its direct set, each UTF-16 unit in base64
// otherwise), every base64 section ended by '-', also before a byte that
// would end it anyway: the UTF-7 test of the detector accepts only sections
// closed that way, so Wyndle's own UTF-7 output is recognised when it is
// joined again.
void Encoder::runUtf7(QStringView text, QByteArray &out, bool flush) {
  static constexpr char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const Utf7Direct &direct = utf7Direct();
  const qsizetype old = out.size();
  // A unit takes at most three base64 bytes; a section's '+', last bits and
  // '-' come with a direct unit after it: under four bytes a unit.
  out.resize(old + 4 * text.size() + 8);
  char *const base = out.data();
  char *o = base + old;
  const char16_t *p = text.utf16();
  const char16_t *const end = p + text.size();
  auto isDirect = [&direct](char16_t c) { return c < 0x80 && direct.encode[c]; };
  auto endSection = [&] {
    if (utf7Counter != 0)
      *o++ = base64[utf7Bits];
    *o++ = '-';
    utf7Base64 = false;
    utf7Counter = 0;
    utf7Bits = 0;
  };
  while (p < end) {
    if (!utf7Base64) {
      while (p < end && isDirect(*p))
        *o++ = char(*p++);
      if (p == end)
        break;
      *o++ = '+';
      if (*p == u'+') {
        *o++ = '-';
        ++p;
        continue;
      }
      utf7Base64 = true;
    }
    // Three units make eight base64 bytes: whole groups at a time.
    if (utf7Counter == 0) {
      while (end - p >= 3 && !isDirect(p[0]) && !isDirect(p[1]) && !isDirect(p[2])) {
        const quint64 v = quint64(p[0]) << 32 | quint64(p[1]) << 16 | p[2];
        for (int i = 7; i >= 0; --i)
          *o++ = base64[(v >> (6 * i)) & 0x3F];
        p += 3;
      }
    }
    while (p < end && !isDirect(*p)) {
      const char16_t c = *p++;
      switch (utf7Counter) {
      case 0:
        *o++ = base64[c >> 10];
        *o++ = base64[(c >> 4) & 0x3F];
        utf7Bits = quint8((c & 15) << 2);
        utf7Counter = 1;
        break;
      case 1:
        *o++ = base64[utf7Bits | (c >> 14)];
        *o++ = base64[(c >> 8) & 0x3F];
        *o++ = base64[(c >> 2) & 0x3F];
        utf7Bits = quint8((c & 3) << 4);
        utf7Counter = 2;
        break;
      default:
        *o++ = base64[utf7Bits | (c >> 12)];
        *o++ = base64[(c >> 6) & 0x3F];
        *o++ = base64[c & 0x3F];
        utf7Bits = 0;
        utf7Counter = 0;
        break;
      }
      if (utf7Counter == 0)
        break; // back to whole groups
    }
    if (p < end && isDirect(*p))
      endSection();
  }
  if (flush && utf7Base64)
    endSection();
  out.resize(o - base);
}

void Encoder::switchJis(JisMode mode, QByteArray &out) {
  if (jisMode == mode)
    return;
  jisMode = mode;
  switch (mode) {
  case JisMode::Ascii:
    out.append("\x1B(B", 3);
    break;
  case JisMode::Kana:
    out.append("\x1B(I", 3);
    break;
  case JisMode::Kanji:
    out.append("\x1B$B", 3);
    break;
  }
}

// Code page 932 bytes (whole characters) -> ISO-2022-JP, written in place:
// an escape and a byte is the most any byte can become.
void Encoder::appendJis(QByteArrayView sjis, QByteArray &out) {
  const qsizetype n = sjis.size();
  const qsizetype old = out.size();
  out.resize(old + 4 * n);
  uchar *const base = reinterpret_cast<uchar *>(out.data());
  uchar *o = base + old;
  const uchar *const s = reinterpret_cast<const uchar *>(sjis.data());
  const NecTable &necRows = necTable();
  JisMode mode = jisMode;
  auto to = [&o, &mode](JisMode m) {
    if (mode == m)
      return;
    mode = m;
    o[0] = 0x1B;
    o[1] = m == JisMode::Kanji ? '$' : '(';
    o[2] = m == JisMode::Kana ? 'I' : 'B';
    o += 3;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = s[i];
    if (b < 0x80) {
      to(JisMode::Ascii);
      *o++ = b;
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {
      to(JisMode::Kana);
      *o++ = uchar(b - 0x80);
      continue;
    }
    uint lead = b, trail = 0;
    if (isSjisLead(b) && i + 1 < n)
      trail = s[++i];
    if (lead >= 0xFA && lead <= 0xFC && trail) {
      const quint16 nec = necRows[(lead - 0xFA) * 256 + trail];
      lead = nec >> 8;
      trail = nec & 0xFF;
    }
    if (!trail || lead < 0x81 || lead > 0xEF || (lead > 0x9F && lead < 0xE0)) {
      // User-defined and other codes that JIS X 0208 has no row for.
      ++sub.count;
      to(JisMode::Ascii);
      *o++ = '?';
      continue;
    }
    const quint16 jis = sjisToJis(lead, trail);
    to(JisMode::Kanji);
    o[0] = uchar(jis >> 8);
    o[1] = uchar(jis);
    o += 2;
  }
  jisMode = mode;
  out.truncate(o - base);
}

void Encoder::runUtf8(QStringView text, QByteArray &out, bool flush) {
  const qsizetype old = out.size();
  out.resize(old + 3 * text.size() + 4);
  uchar *o = reinterpret_cast<uchar *>(out.data()) + old;
  const char16_t *p = text.utf16();
  const char16_t *const end = p + text.size();
  auto put3 = [&o](char32_t c) {
    o[0] = uchar(0xE0 | (c >> 12));
    o[1] = uchar(0x80 | ((c >> 6) & 0x3F));
    o[2] = uchar(0x80 | (c & 0x3F));
    o += 3;
  };
  auto putPair = [&o](char16_t high, char16_t low) {
    const char32_t c = QChar::surrogateToUcs4(high, low);
    o[0] = uchar(0xF0 | (c >> 18));
    o[1] = uchar(0x80 | ((c >> 12) & 0x3F));
    o[2] = uchar(0x80 | ((c >> 6) & 0x3F));
    o[3] = uchar(0x80 | (c & 0x3F));
    o += 4;
  };
  auto unpaired = [&o, this] {
    *o++ = '?';
    ++sub.count;
  };
  resumeSurrogate(p, end, putPair, unpaired);
  while (p < end) {
    const char16_t c = *p++;
    if (c < 0x80) {
      *o++ = uchar(c);
    } else if (c < 0x800) {
      o[0] = uchar(0xC0 | (c >> 6));
      o[1] = uchar(0x80 | (c & 0x3F));
      o += 2;
    } else if (!QChar::isSurrogate(c)) {
      put3(c);
    } else {
      takeSurrogate(c, p, end, putPair, unpaired);
    }
  }
  endSurrogate(flush, unpaired);
  out.resize(reinterpret_cast<char *>(o) - out.data());
}

bool Encoder::icuClean() const {
  UErrorCode err = U_ZERO_ERROR;
  return ucnv_fromUCountPending(cnv, &err) == 0 && U_SUCCESS(err);
}

// UTF-16 and Shift_JIS: each character that a table holds is written from
// it while ICU has nothing pending; the rest, and what follows them until a table character, go
// through ICU, so its state and "?" count stay exact.
void Encoder::runDirect(QStringView text, QByteArray &out, bool flush) {
  const SjisEncode &sjis = sjisEncode();
  auto inTable = [&](char16_t c) {
    return cs == Charset::Utf16Le ? !QChar::isSurrogate(c) : sjis.code[c] != 0;
  };
  const char16_t *p = text.utf16();
  const char16_t *const end = p + text.size();
  qsizetype pos = out.size();
  bool clean = p < end && icuClean();
  while (p < end) {
    if (clean) {
      out.resize(pos + 2 * (end - p));
      uchar *const base = reinterpret_cast<uchar *>(out.data());
      uchar *o = base + pos;
      if (cs == Charset::Utf16Le) {
        while (p < end && !QChar::isSurrogate(*p)) {
          const char16_t c = *p++;
          o[0] = uchar(c);
          o[1] = uchar(c >> 8);
          o += 2;
        }
      } else {
        while (p < end) {
          const quint16 code = sjis.code[*p];
          if (code == 0)
            break;
          ++p;
          putSjis(o, code);
        }
      }
      pos = o - base;
      out.truncate(pos);
      if (p == end)
        break;
    }
    const char16_t *q = p + 1;
    while (q < end && !inTable(*q))
      ++q;
    if (q < end)
      ++q;
    runIcu(QStringView(p, q), out, false);
    pos = out.size();
    p = q;
    clean = icuClean();
  }
  out.truncate(pos);
  if (flush)
    runIcu(QStringView(), out, true);
}

void Encoder::encode(QStringView text, QByteArray &out, bool flush) {
  if (!cnv)
    return;
  if (cs == Charset::Utf8) {
    runUtf8(text, out, flush);
    return;
  }
  if (cs == Charset::Utf7) {
    runUtf7(text, out, flush);
    return;
  }
  if (cs == Charset::Utf16Le || cs == Charset::ShiftJis) {
    runDirect(text, out, flush);
    return;
  }
  if (cs == Charset::EucJp || cs == Charset::Utf16Be) {
    runTable(text, out, flush);
    return;
  }
  if (cs != Charset::Jis) {
    runIcu(text, out, flush);
    return;
  }
  // In slices, so that the intermediate bytes stay small.
  constexpr qsizetype slice = 1 << 16;
  qsizetype pos = 0;
  do {
    const qsizetype len = std::min(slice, text.size() - pos);
    const bool last = pos + len == text.size();
    scratch.resize(0); // keeps its room for the next slice
    runDirect(text.sliced(pos, len), scratch, flush && last);
    appendJis(scratch, out);
    pos += len;
  } while (pos < text.size());
  if (flush)
    switchJis(JisMode::Ascii, out);
}

// ---- Decoder

Decoder::Decoder(Charset charset) : cs(charset), cnv(openConverter(charset)) {
  if (!cnv)
    return;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(cnv, substituteReplacementChar, nullptr, nullptr, nullptr, &err);
  if (U_FAILURE(err)) {
    ucnv_close(cnv);
    cnv = nullptr;
  }
}

Decoder::~Decoder() {
  if (cnv)
    ucnv_close(cnv);
}

bool Decoder::icuPending() const {
  UErrorCode err = U_ZERO_ERROR;
  return unsettled || ucnv_toUCountPending(cnv, &err) != 0;
}

void Decoder::runIcu(QByteArrayView bytes, QString &out, bool flush) {
  static const char none = 0;
  const char *src = bytes.isEmpty() ? &none : bytes.data();
  const char *const srcEnd = src + bytes.size();
  qsizetype room = bytes.size() + 16;
  for (;;) {
    const qsizetype old = out.size();
    out.resize(old + room);
    UChar *const base = reinterpret_cast<UChar *>(out.data());
    UChar *tgt = base + old;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &tgt, base + out.size(), &src, srcEnd, nullptr, flush, &err);
    out.resize(tgt - base);
    if (err != U_BUFFER_OVERFLOW_ERROR)
      break;
    room = (srcEnd - src) + 64;
  }
}

void Decoder::runCp932(QByteArrayView bytes, QString &out, bool flush) {
  const Cp932Table &t = cp932Table();
  const qsizetype old = out.size();
  out.resize(old + bytes.size() + 2);
  char16_t *const base = reinterpret_cast<char16_t *>(out.data());
  char16_t *o = base + old;
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  if (pendingLead >= 0 && p < end) {
    const char16_t u = t.pair[t.leadIndex[pendingLead] * 256 + *p];
    if (u == Cp932Table::badTrail) {
      *o++ = 0xFFFD;
    } else {
      *o++ = u;
      ++p;
    }
    pendingLead = -1;
  }
  while (p < end) {
    const uchar b = *p;
    const quint8 lead = t.leadIndex[b];
    if (lead == Cp932Table::notLead) {
      *o++ = t.single[b];
      ++p;
      continue;
    }
    if (p + 1 == end) {
      pendingLead = b;
      ++p;
      break;
    }
    const char16_t u = t.pair[lead * 256 + p[1]];
    if (u == Cp932Table::badTrail) {
      *o++ = 0xFFFD;
      ++p;
    } else {
      *o++ = u;
      p += 2;
    }
  }
  if (flush && pendingLead >= 0) {
    *o++ = 0xFFFD;
    pendingLead = -1;
  }
  out.resize(o - base);
}

// EUC-JP, UTF-8 and UTF-16: whole characters that a table (or, for
// UTF-8, well-formedness) settles are written directly while ICU has nothing
// pending; the rest, up to and including the next byte after which ICU
// starts afresh, go through ICU.
void Decoder::runDirect(QByteArrayView bytes, QString &out, bool flush) {
  const EucDecode &euc = eucDecode();
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  bool clean = p < end && !icuPending();
  qsizetype pos = out.size();
  while (p < end) {
    if (clean) {
      out.resize(pos + (end - p) + 1);
      char16_t *const base = reinterpret_cast<char16_t *>(out.data());
      char16_t *o = base + pos;
      switch (cs) {
      case Charset::EucJp:
        while (p < end) {
          const uchar b = *p;
          if (b < 0x80) {
            const char16_t u = euc.single[b];
            if (!u)
              break;
            *o++ = u;
            ++p;
          } else if (b == 0x8F && end - p >= 3 && p[1] >= 0x80 && p[2] >= 0x80 &&
                     euc.triple[(p[1] - 0x80) * 128 + (p[2] - 0x80)]) {
            *o++ = euc.triple[(p[1] - 0x80) * 128 + (p[2] - 0x80)];
            p += 3;
          } else {
            if (p + 1 == end || p[1] < 0x80)
              break;
            const char16_t u = euc.pair[(b - 0x80) * 128 + (p[1] - 0x80)];
            if (!u)
              break;
            *o++ = u;
            p += 2;
          }
        }
        break;
      case Charset::Utf8:
        while (p < end) {
          const uchar b = *p;
          if (b < 0x80) {
            *o++ = b;
            ++p;
            continue;
          }
          const qsizetype left = end - p;
          if (b >= 0xC2 && b <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
            *o++ = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
            continue;
          }
          if (b >= 0xE0 && b <= 0xEF && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            const char16_t u = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            if (u >= 0x800 && !QChar::isSurrogate(u)) {
              *o++ = u;
              p += 3;
              continue;
            }
          }
          break; // four-byte and ill-formed sequences
        }
        break;
      case Charset::Utf16Le:
      case Charset::Utf16Be:
        if (!oddOffset) {
          const bool be = cs == Charset::Utf16Be;
          while (end - p >= 2) {
            const char16_t u = be ? char16_t(p[0] << 8 | p[1]) : char16_t(p[0] | p[1] << 8);
            if (QChar::isSurrogate(u))
              break;
            *o++ = u;
            p += 2;
          }
        }
        break;
      default:
        break;
      }
      pos = o - base;
      out.truncate(pos);
      if (p == end)
        break;
    }
    // The stretch for ICU: through the next byte that leaves it with nothing
    // pending.
    const uchar *q = p;
    bool settled = false;
    switch (cs) {
    case Charset::Utf16Le:
    case Charset::Utf16Be: {
      bool odd = oddOffset;
      int low = heldByte; // the unit's first byte: low for UTF-16LE, high for UTF-16BE
      while (q < end) {
        const uchar b = *q++;
        if (!odd) {
          low = b;
          odd = true;
          continue;
        }
        odd = false;
        const char16_t u = cs == Charset::Utf16Le ? char16_t(low | b << 8) : char16_t(low << 8 | b);
        if (!QChar::isSurrogate(u)) {
          settled = true;
          break;
        }
      }
      break;
    }
    default:
      while (q < end) {
        if (*q++ < 0x80) {
          settled = true;
          break;
        }
      }
      break;
    }
    runIcu(QByteArrayView(reinterpret_cast<const char *>(p), q - p), out, false);
    pos = out.size();
    unsettled = !settled;
    if (cs == Charset::Utf16Le || cs == Charset::Utf16Be) {
      if ((q - p) & 1)
        oddOffset = !oddOffset;
      if (oddOffset)
        heldByte = q[-1];
    }
    p = q;
    clean = !icuPending();
  }
  out.truncate(pos);
  if (flush) {
    runIcu(QByteArrayView(), out, true);
    unsettled = oddOffset = false;
  }
}

namespace {

void putCodePoint(char32_t c, char16_t *&o) {
  if (QChar::requiresSurrogates(c)) {
    *o++ = QChar::highSurrogate(c);
    *o++ = QChar::lowSurrogate(c);
  } else {
    *o++ = char16_t(c);
  }
}

} // namespace

void Decoder::putJisPair(uint row, uint cell, char16_t *&o) {
  if (jisMode != JisMode::Kanji) {
    const JisSets &sets = jisSets();
    const size_t index = (row - 0x21) * 94 + (cell - 0x21);
    switch (jisMode) {
    case JisMode::Korean:
      *o++ = sets.korean[index];
      return;
    case JisMode::Chinese:
      *o++ = sets.chinese[index];
      return;
    case JisMode::Plane1:
      if (sets.plane1[index] == 0)
        break; // a JIS X 0208 code
      putCodePoint(sets.plane1[index], o);
      if (sets.plane1Second[index])
        putCodePoint(sets.plane1Second[index], o);
      return;
    case JisMode::Plane2:
      putCodePoint(sets.plane2[index], o);
      if (sets.plane2Second[index])
        putCodePoint(sets.plane2Second[index], o);
      return;
    default:
      *o++ = 0xFFFD;
      return;
    }
  }
  *o++ = jis0208Table().unit[(row - 0x21) * 94 + (cell - 0x21)];
}

// An escape sequence that names no known set: the ESC is invalid and the
// bytes after it are read again as data.
void Decoder::endJisEscape(char16_t *&o) {
  char rest[4];
  const int n = escapeLength - 1;
  std::memcpy(rest, escape + 1, n);
  escapeLength = 0;
  *o++ = 0xFFFD;
  for (int i = 0; i < n; ++i)
    feedJis(uchar(rest[i]), o);
}

namespace {

// What an escape sequence read so far does.
enum class JisEscape { Prefix, Unknown, G0, G2, SingleShift };

struct JisEscapeRead {
  JisEscape kind;
  int set; // the JisMode or JisG2
};

// ESC, then the bytes after it (one to three). Each byte settles more: the
// second names the kind of set, the last the set.
template <typename Mode, typename G2> JisEscapeRead readJisEscape(const char *e, int n) {
  auto g0 = [](Mode m) { return JisEscapeRead{JisEscape::G0, int(m)}; };
  const JisEscapeRead prefix{JisEscape::Prefix, 0}, unknown{JisEscape::Unknown, 0};
  if (n < 2)
    return prefix;
  switch (e[1]) {
  case 'N':
    return {JisEscape::SingleShift, 0};
  case '(':
    if (n < 3)
      return prefix;
    return e[2] == 'B' || e[2] == 'J' ? g0(Mode::Ascii) : e[2] == 'I' ? g0(Mode::Kana) : unknown;
  case '.':
    if (n < 3)
      return prefix;
    return e[2] == 'A'   ? JisEscapeRead{JisEscape::G2, int(G2::Latin1)}
           : e[2] == 'F' ? JisEscapeRead{JisEscape::G2, int(G2::Greek)}
                         : unknown;
  case '$':
    if (n < 3)
      return prefix;
    switch (e[2]) {
    case '@':
    case 'B':
      return g0(Mode::Kanji);
    case 'A':
      return g0(Mode::Chinese);
    case 'D':
      return g0(Mode::Unsupported);
    case '(':
      if (n < 4)
        return prefix;
      switch (e[3]) {
      case 'D':
        return g0(Mode::Unsupported);
      case 'C':
        return g0(Mode::Korean);
      case 'O':
      case 'Q':
        return g0(Mode::Plane1);
      case 'P':
        return g0(Mode::Plane2);
      default:
        return unknown;
      }
    default:
      return unknown;
    }
  default:
    return unknown;
  }
}

} // namespace

void Decoder::feedJis(uchar b, char16_t *&o) {
  const Cp932Table &t = cp932Table();
  if (escapeLength > 0) {
    escape[escapeLength++] = char(b);
    const JisEscapeRead read = readJisEscape<JisMode, JisG2>(escape, escapeLength);
    switch (read.kind) {
    case JisEscape::Prefix:
      return;
    case JisEscape::G0:
      escapeLength = 0;
      jisMode = JisMode(read.set);
      return;
    case JisEscape::G2:
      escapeLength = 0;
      jisG2 = JisG2(read.set);
      return;
    case JisEscape::SingleShift:
      if (jisG2 != JisG2::None) {
        escapeLength = 0;
        singleShift = true;
        return;
      }
      break; // nothing in G2: as an unknown sequence
    case JisEscape::Unknown:
      break;
    }
    endJisEscape(o);
    return;
  }
  if (singleShift) {
    singleShift = false;
    if (b >= 0x20 && b <= 0x7F) {
      const JisSets &sets = jisSets();
      *o++ = (jisG2 == JisG2::Latin1 ? sets.latin1 : sets.greek)[b - 0x20];
      return;
    }
    *o++ = 0xFFFD; // and the byte is read as it stands
  }
  const bool pendingHalf = kanjiFirst >= 0;
  const bool pairByte = b >= 0x21 && b <= 0x7E;
  if (pendingHalf && !(pairByte && !shiftedOut && jisMode >= JisMode::Kanji)) {
    kanjiFirst = -1;
    *o++ = 0xFFFD;
  }
  if (b == 0x1B) {
    escape[0] = char(b);
    escapeLength = 1;
    return;
  }
  if (b == 0x0E) { // SO: half-width katakana until SI
    shiftedOut = true;
    return;
  }
  if (b == 0x0F) {
    shiftedOut = false;
    return;
  }
  if (b >= 0x80) {
    // Eight-bit half-width katakana are read as such; other high bytes are
    // not ISO-2022-JP.
    *o++ = b >= 0xA1 && b <= 0xDF ? t.single[b] : char16_t(0xFFFD);
    return;
  }
  if (!pairByte) { // controls, space and DEL pass in every mode
    *o++ = t.single[b];
    return;
  }
  if (shiftedOut || jisMode == JisMode::Kana) {
    *o++ = b <= 0x5F ? t.single[b + 0x80] : char16_t(0xFFFD);
    return;
  }
  if (jisMode == JisMode::Ascii) {
    *o++ = t.single[b];
    return;
  }
  if (kanjiFirst < 0) {
    kanjiFirst = b;
    return;
  }
  const uint row = uint(kanjiFirst);
  kanjiFirst = -1;
  putJisPair(row, b, o);
}

// Runs of ASCII and of two-byte codes are read in tight loops; escapes,
// shifts and anything odd go through feedJis one byte at a time.
void Decoder::runJis(QByteArrayView bytes, QString &out, bool flush) {
  const Cp932Table &t = cp932Table();
  const qsizetype old = out.size();
  out.resize(old + bytes.size() + 16);
  char16_t *const base = reinterpret_cast<char16_t *>(out.data());
  char16_t *o = base + old;
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  while (p < end) {
    if (escapeLength == 0 && kanjiFirst < 0 && !shiftedOut && !singleShift) {
      if (jisMode == JisMode::Ascii) {
        while (p < end) {
          const uchar b = *p;
          if (b >= 0x80 || b == 0x1B || b == 0x0E || b == 0x0F)
            break;
          *o++ = t.single[b];
          ++p;
        }
      } else if (jisMode == JisMode::Kanji) {
        const Jis0208 &jis = jis0208Table();
        while (end - p >= 2) {
          const uint row = p[0] - 0x21u, cell = p[1] - 0x21u;
          if (row >= 94 || cell >= 94)
            break;
          *o++ = jis.unit[row * 94 + cell];
          p += 2;
        }
      } else if (jisMode > JisMode::Kanji) {
        while (end - p >= 2) {
          const uint row = p[0], cell = p[1];
          if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
            break;
          putJisPair(row, cell, o);
          p += 2;
        }
      }
      if (p == end)
        break;
      // A whole escape that names a set is taken here, not a byte at a time.
      if (*p == 0x1B) {
        JisEscapeRead read{JisEscape::Prefix, 0};
        int n = 2;
        for (; read.kind == JisEscape::Prefix && end - p >= n; ++n)
          read = readJisEscape<JisMode, JisG2>(reinterpret_cast<const char *>(p), n);
        if (read.kind == JisEscape::G0 || read.kind == JisEscape::G2) {
          if (read.kind == JisEscape::G0)
            jisMode = JisMode(read.set);
          else
            jisG2 = JisG2(read.set);
          p += n - 1;
          continue;
        }
      }
    }
    feedJis(*p++, o);
  }
  if (flush) {
    if (escapeLength > 0)
      endJisEscape(o);
    if (kanjiFirst >= 0) {
      kanjiFirst = -1;
      *o++ = 0xFFFD;
    }
    if (singleShift) {
      singleShift = false;
      *o++ = 0xFFFD;
    }
  }
  out.resize(o - base);
}

void Decoder::decode(QByteArrayView bytes, QString &out, bool flush) {
  if (!cnv)
    return;
  if (cs == Charset::ShiftJis) {
    runCp932(bytes, out, flush);
    return;
  }
  if (cs == Charset::Jis) {
    runJis(bytes, out, flush);
    return;
  }
  const qsizetype start = out.size();
  // ICU's own UTF-7 reader is as quick as a table: its text is mostly base64.
  // A charset given by an ICU name has no table.
  if (cs == Charset::Utf7 || wyndle::isIcuCharset(cs))
    runIcu(bytes, out, flush);
  else
    runDirect(bytes, out, flush);
  // The mark of the named charset is not part of the text; UTF-7 spells it
  // "+/v8", which may come in pieces, so wait for the first decoded unit.
  if (atStart && out.size() > start) {
    atStart = false;
    if ((cs == Charset::Utf16Le || cs == Charset::Utf16Be || cs == Charset::Utf8 || cs == Charset::Utf7) &&
        out.at(start) == QChar(0xFEFF))
      out.remove(start, 1);
  }
}

// ---- Straight from bytes to bytes

namespace {

// The loops below write through a local copy of the caller's output
// pointer and hand it back when they return: a byte stored may alias any
// object, so a pointer read through a reference would be reloaded after
// each store.

// True when none of the eight bytes at p has its high bit set.
inline bool asciiWord(const uchar *p) {
  quint64 w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

// A lead of three bytes at p (0xE0-0xEF) and two trail bytes after it,
// checked in one word where four bytes are there.
inline bool threeByteSequence(const uchar *p, const uchar *end) {
  if (end - p >= 4) {
    quint32 w;
    std::memcpy(&w, p, 4);
    return (qFromLittleEndian(w) & 0xC0C0F0) == 0x8080E0;
  }
  return end - p == 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80;
}

inline void putUtf8(uchar *&o, quint32 entry) {
  std::memcpy(o, &entry, 4); // the fourth byte is overwritten next
  o += (entry >> 24) & 7;
}

// Shift_JIS to UTF-8: every byte settles from the tables, so the decoder's
// only state is a lead byte at the end. One lookup of the two bytes at p
// gives a pair's UTF-8 (the common case, tested first), a single byte's, or
// 0 for a lead that the second byte cannot follow.
const uchar *sjisToUtf8(const uchar *p, const uchar *end, uchar *&out, int &pendingLead) {
  uchar *o = out;
  const Cp932Utf8 &t = cp932Utf8();
  const Cp932Utf8Pairs &w = cp932Utf8Pairs();
  while (end - p >= 2) {
    const uchar b = *p;
    const quint32 u = w.code[b | p[1] << 8];
    if (u & Cp932Utf8Pairs::takesTwo) {
      putUtf8(o, u);
      p += 2;
      continue;
    }
    // Runs of eight ASCII bytes or more in blocks; the short ones (a line
    // break between kanji) cost less through the table than a call.
    if (b < 0x80 && t.asciiSame && end - p >= 8 && asciiWord(p)) {
      const qsizetype n = copyAscii(p, end - p, o);
      p += n;
      o += n;
      continue;
    }
    putUtf8(o, u != 0 ? u : utf8Replacement);
    ++p;
  }
  if (p < end) {
    if (cp932Decode().leadIndex[*p] == Cp932Decode::notLead)
      putUtf8(o, t.single[*p]);
    else
      pendingLead = *p;
    ++p;
  }
  out = o;
  return p;
}

// UTF-8 to code page 932 while each character is well-formed, in the BMP
// and in the table; stops before the first that is not.
const uchar *utf8ToSjis(const uchar *p, const uchar *end, uchar *&out) {
  uchar *o = out;
  const SjisEncode &e = sjisEncode();
  const bool asciiSame = sjisAsciiSame();
  while (p < end) {
    const uchar b = *p;
    char16_t u;
    int len;
    if (b < 0x80) {
      if (asciiSame && end - p >= 8 && asciiWord(p)) {
        const qsizetype n = copyAscii(p, end - p, o);
        p += n;
        o += n;
        continue;
      }
      u = b;
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      u = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && threeByteSequence(p, end)) {
      u = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      if (u < 0x800 || QChar::isSurrogate(u))
        break;
      len = 3;
    } else {
      break;
    }
    const quint16 code = e.code[u];
    if (code == 0)
      break;
    putSjis(o, code);
    p += len;
  }
  out = o;
  return p;
}

// Readers of one UTF-16 unit that a table or well-formedness settles
// (false, leaving p, for anything else), and writers of a unit that the
// output charset holds directly (false for the rest).
struct Utf16Reader {
  bool bigEndian;
  bool read(const uchar *&p, const uchar *end, char16_t &u) const {
    if (end - p < 2)
      return false;
    u = bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[0] | p[1] << 8);
    if (QChar::isSurrogate(u))
      return false;
    p += 2;
    return true;
  }
};

// Three-byte sequences first: Japanese text is mostly made of them.
struct Utf8Reader {
  bool read(const uchar *&p, const uchar *end, char16_t &u) const {
    const uchar b = *p;
    if (b < 0x80) {
      u = b;
      ++p;
      return true;
    }
    if ((b & 0xF0) == 0xE0) {
      if (!threeByteSequence(p, end))
        return false;
      u = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      if (u < 0x800 || QChar::isSurrogate(u))
        return false;
      p += 3;
      return true;
    }
    if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      u = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
      p += 2;
      return true;
    }
    return false;
  }
};

// Each step of p is taken after a branch on the table's entry, not computed
// from it: the next character's loads then need not wait for this one's.
struct EucReader {
  const EucDecode &t = eucDecode();
  bool read(const uchar *&p, const uchar *end, char16_t &u) const {
    const uchar b = *p;
    if (b < 0x80) {
      u = t.single[b];
      if (u == 0)
        return false;
      ++p;
      return true;
    }
    if (b == 0x8F && end - p >= 3 && p[1] >= 0x80 && p[2] >= 0x80) {
      u = t.triple[(p[1] - 0x80) * 128 + (p[2] - 0x80)];
      if (u == 0)
        return false;
      p += 3;
      return true;
    }
    if (end - p < 2 || p[1] < 0x80)
      return false;
    u = t.pair[(b - 0x80) * 128 + (p[1] - 0x80)];
    if (u == 0)
      return false;
    p += 2;
    return true;
  }
};

// All three forms are made and one picked, so that text mixing ASCII and
// kanji costs no mispredicted branch; four bytes are stored, the room is
// there and the next write covers what is past the character.
struct Utf8Writer {
  const Utf8Units &t = utf8Units();
  bool write(char16_t u, uchar *&o) const {
    putUtf8(o, t.code[u]);
    return true;
  }
};

struct SjisWriter {
  const SjisEncode &t = sjisEncode();
  bool write(char16_t u, uchar *&o) const {
    const quint16 code = t.code[u];
    if (code == 0)
      return false;
    putSjis(o, code);
    return true;
  }
};

struct Utf16LeWriter {
  bool write(char16_t u, uchar *&o) const {
    o[0] = uchar(u);
    o[1] = uchar(u >> 8);
    o += 2;
    return true;
  }
};

// UTF-16 to code page 932 while the table holds each unit: a surrogate is
// in no table, so it stops the loop as any other unit the table lacks.
template <bool bigEndian> const uchar *utf16ToSjis(const uchar *p, const uchar *end, uchar *&out) {
  uchar *o = out;
  const SjisEncode &e = sjisEncode();
  for (; end - p >= 2; p += 2) {
    const quint16 code = e.code[bigEndian ? p[0] << 8 | p[1] : p[0] | p[1] << 8];
    if (code == 0)
      break;
    putSjis(o, code);
  }
  out = o;
  return p;
}

// UTF-8 to UTF-8: the characters the reader settles are copied as they
// stand, ASCII in blocks.
const uchar *utf8ToUtf8(const uchar *p, const uchar *end, uchar *&out) {
  uchar *o = out;
  const Utf8Reader in;
  while (p < end) {
    if (*p < 0x80) {
      if (end - p >= 8 && asciiWord(p)) {
        const qsizetype n = copyAscii(p, end - p, o);
        p += n;
        o += n;
      } else {
        *o++ = *p++;
      }
      continue;
    }
    const uchar *q = p;
    char16_t u;
    if (!in.read(q, end, u))
      break;
    // Four bytes where the input has them, so the copy is one store; the
    // room is there, and the next write covers what is past the character.
    if (end - p >= 4)
      std::memcpy(o, p, 4);
    else
      std::memcpy(o, p, size_t(q - p));
    o += q - p;
    p = q;
  }
  out = o;
  return p;
}

// EUC-JP as Encoder::runTable writes it; false where it would write "?".
struct EucWriter {
  const EucEncode &t = eucEncode();
  bool write(char16_t u, uchar *&o) const {
    const quint32 code = t.code[u];
    const quint32 n = code >> 24;
    if (n == 0)
      return false;
    const quint32 v = code << (8 * (3 - n)); // the first byte at bits 16-23
    o[0] = uchar(v >> 16);
    o[1] = uchar(v >> 8);
    o[2] = uchar(v);
    o += n;
    return true;
  }
};

// Code page 932 as Decoder::runCp932 reads it; false for a lead without its
// second byte and for a pair the table does not hold.
struct SjisReader {
  const Cp932Decode &t = cp932Decode();
  bool read(const uchar *&p, const uchar *end, char16_t &u) const {
    const uchar b = *p;
    const quint8 lead = t.leadIndex[b];
    if (lead == Cp932Decode::notLead) {
      u = t.single[b];
      ++p;
      return true;
    }
    if (end - p < 2)
      return false;
    u = t.pair[lead * 256 + p[1]];
    if (u == Cp932Decode::badTrail)
      return false;
    p += 2;
    return true;
  }
};

struct Utf16BeWriter {
  bool write(char16_t u, uchar *&o) const {
    o[0] = uchar(u >> 8);
    o[1] = uchar(u);
    o += 2;
    return true;
  }
};

// Unit by unit while both sides settle each; stops before the first that
// either does not.
template <typename Reader, typename Writer>
const uchar *straightUnits(const uchar *p, const uchar *end, uchar *&out, const Reader &in,
                           const Writer &to) {
  uchar *o = out;
  while (p < end) {
    const uchar *q = p;
    char16_t u;
    if (!in.read(q, end, u) || !to.write(u, o))
      break;
    p = q;
  }
  out = o;
  return p;
}

} // namespace

bool transcode(Decoder &decoder, Encoder &encoder, QByteArrayView bytes, QByteArray &out, bool flush) {
  const Charset from = decoder.cs, to = encoder.cs;
  enum class Way { SjisUtf8, Utf8Sjis, JisUtf8, JisSjis, JisUtf16, JisUnits, Units };
  Way way = Way::Units;
  const bool utf16In = from == Charset::Utf16Le || from == Charset::Utf16Be;
  const bool utf16Out = to == Charset::Utf16Le || to == Charset::Utf16Be;
  if (from == Charset::ShiftJis && to == Charset::Utf8)
    way = Way::SjisUtf8;
  else if (from == Charset::Utf8 && to == Charset::ShiftJis)
    way = Way::Utf8Sjis;
  else if (from == Charset::Jis && to == Charset::Utf8 && cp932Utf8().asciiSame)
    way = Way::JisUtf8;
  else if (from == Charset::Jis && to == Charset::ShiftJis && cp932Utf8().asciiSame && sjisAsciiSame())
    way = Way::JisSjis;
  else if (from == Charset::Jis && to == Charset::Utf16Le && cp932Utf8().asciiSame)
    way = Way::JisUtf16;
  else if (from == Charset::Jis && (to == Charset::EucJp || to == Charset::Utf16Be) && cp932Utf8().asciiSame)
    way = Way::JisUnits;
  else if (!(utf16In &&
             (to == Charset::Utf8 || to == Charset::ShiftJis || utf16Out || to == Charset::EucJp)) &&
           !(from == Charset::Utf8 && (utf16Out || to == Charset::Utf8 || to == Charset::EucJp)) &&
           !(from == Charset::EucJp &&
             (to == Charset::Utf8 || to == Charset::ShiftJis || utf16Out || to == Charset::EucJp)) &&
           !(from == Charset::ShiftJis && (utf16Out || to == Charset::EucJp || to == Charset::ShiftJis)))
    return false;
  const bool jis = way == Way::JisUtf8 || way == Way::JisSjis || way == Way::JisUtf16 || way == Way::JisUnits;
  if (!decoder.cnv || !encoder.cnv)
    return true;
  // Where the tables do not settle a code, or a state is pending, the bytes
  // up to and including the next one below 0x80 (after which each decoder
  // here starts afresh) go the long way, through the text.
  thread_local QString text;
  auto oneByte = [&](const uchar *p) {
    text.resize(0);
    decoder.decode(QByteArrayView(p, 1), text, false);
    encoder.encode(text, out, false);
    return p + 1;
  };
  // ISO-2022-JP: one byte, which only the decoder reads; UTF-16: one unit.
  auto longWay = [&](const uchar *p, const uchar *end) {
    if (jis)
      return oneByte(p);
    if (utf16In) {
      const qsizetype n = std::min<qsizetype>(2, end - p);
      text.resize(0);
      decoder.decode(QByteArrayView(p, n), text, false);
      encoder.encode(text, out, false);
      return p + n;
    }
    const uchar *q = p;
    while (q < end && *q++ >= 0x80) {
    }
    text.resize(0);
    decoder.decode(QByteArrayView(p, q - p), text, false);
    encoder.encode(text, out, false);
    return q;
  };
  // ISO-2022-JP: ASCII, controls, JIS X 0208 codes and whole escapes that
  // name a set go straight; anything else (a shift, a pair the table cannot
  // write, an escape cut by the end) stops, for the decoder to read it.
  auto jisStraight = [&decoder](const uchar *p, const uchar *end, uchar *&dest, const auto &writer) {
    // The writer's type picks the way at compile time, so each way gets a
    // loop of its own: UTF-8, Shift_JIS and UTF-16 from their own tables,
    // the others through the writer.
    using Writer = std::decay_t<decltype(writer)>;
    constexpr bool toUtf8 = std::is_same_v<Writer, Utf8Writer>;
    constexpr bool toSjis = std::is_same_v<Writer, SjisWriter>;
    constexpr bool toUtf16 = std::is_same_v<Writer, Utf16LeWriter>;
    uchar *o = dest;
    const uchar *const stopped = [&]() -> const uchar * {
      const Jis0208 &t = jis0208Table();
      auto plain = [](uchar b) { return b < 0x80 && b != 0x1B && b != 0x0E && b != 0x0F; };
      auto putAscii = [&](uchar b) {
        if constexpr (!toUtf8 && !toSjis && !toUtf16) {
          return writer.write(b, o);
        } else {
          *o++ = b;
          if constexpr (toUtf16)
            *o++ = 0;
          return true;
        }
      };
      while (p < end) {
        if (decoder.jisMode == Decoder::JisMode::Ascii) {
          while (p < end && plain(*p)) {
            if (!putAscii(*p))
              return p;
            ++p;
          }
        } else if (decoder.jisMode == Decoder::JisMode::Kanji) {
          while (p < end) {
            const uint row = p[0] - 0x21u;
            if (row >= 94) {
              // a control, space or DEL
              if (!plain(*p) || !putAscii(*p))
                break;
              ++p;
              continue;
            }
            if (end - p < 2 || p[1] - 0x21u >= 94)
              return p;
            const size_t i = row * 94 + (p[1] - 0x21u);
            if constexpr (toUtf8) {
              putUtf8(o, t.utf8[i]);
            } else if constexpr (toUtf16) {
              o[0] = uchar(t.unit[i]);
              o[1] = uchar(t.unit[i] >> 8);
              o += 2;
            } else if constexpr (toSjis) {
              const quint16 code = t.sjis[i];
              if (code == 0)
                return p;
              putSjis(o, code);
            } else {
              if (!writer.write(t.unit[i], o))
                return p;
            }
            p += 2;
          }
        }
        if (p == end || *p != 0x1B)
          return p;
        // The two escapes of nearly every file first.
        if (end - p >= 3 && (p[1] == '$' || p[1] == '(') && p[2] == 'B') {
          decoder.jisMode = p[1] == '$' ? Decoder::JisMode::Kanji : Decoder::JisMode::Ascii;
          p += 3;
          continue;
        }
        JisEscapeRead read{JisEscape::Prefix, 0};
        int n = 2;
        for (; read.kind == JisEscape::Prefix; ++n) {
          if (end - p < n)
            return p;
          read = readJisEscape<Decoder::JisMode, Decoder::JisG2>(reinterpret_cast<const char *>(p), n);
        }
        if (read.kind == JisEscape::G0)
          decoder.jisMode = Decoder::JisMode(read.set);
        else if (read.kind == JisEscape::G2)
          decoder.jisG2 = Decoder::JisG2(read.set);
        else
          return p;
        p += n - 1;
      }
      return p;
    }();
    dest = o;
    return stopped;
  };
  // The other pairs, a unit at a time.
  auto units = [from, to, utf16Out](const uchar *p, const uchar *end, uchar *&o) {
    auto into = [&](const auto &reader) {
      if (to == Charset::Utf8)
        return straightUnits(p, end, o, reader, Utf8Writer());
      if (to == Charset::ShiftJis)
        return straightUnits(p, end, o, reader, SjisWriter());
      if (to == Charset::Utf16Be)
        return straightUnits(p, end, o, reader, Utf16BeWriter());
      if (to == Charset::EucJp)
        return straightUnits(p, end, o, reader, EucWriter());
      return straightUnits(p, end, o, reader, Utf16LeWriter());
    };
    if (from == Charset::Utf8) {
      if (to == Charset::Utf8)
        return utf8ToUtf8(p, end, o);
      return into(Utf8Reader());
    }
    if (from == Charset::EucJp)
      return into(EucReader());
    if (from == Charset::ShiftJis)
      return into(SjisReader());
    if (utf16Out) {
      // UTF-16 to UTF-16: the units as they stand, or their bytes swapped.
      const bool bigEndian = from == Charset::Utf16Be;
      const qsizetype n = copyUnits(p, (end - p) / 2, o, bigEndian, bigEndian != (to == Charset::Utf16Be));
      o += 2 * n;
      return p + 2 * n;
    }
    if (to == Charset::ShiftJis)
      return from == Charset::Utf16Be ? utf16ToSjis<true>(p, end, o) : utf16ToSjis<false>(p, end, o);
    return into(Utf16Reader{from == Charset::Utf16Be});
  };
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  while (p < end) {
    bool clean;
    switch (way) {
    case Way::SjisUtf8:
      clean = decoder.pendingLead < 0 && encoder.pendingHigh == 0;
      break;
    case Way::Utf8Sjis:
      clean = !decoder.atStart && !decoder.icuPending() && encoder.icuClean();
      break;
    case Way::JisUtf8:
    case Way::JisSjis:
    case Way::JisUtf16:
    case Way::JisUnits:
      clean = decoder.escapeLength == 0 && decoder.kanjiFirst < 0 && !decoder.shiftedOut &&
              !decoder.singleShift &&
              (way == Way::JisUtf8 || way == Way::JisUnits ? encoder.pendingHigh == 0 : encoder.icuClean());
      break;
    case Way::Units:
      clean =
          !decoder.icuPending() && decoder.pendingLead < 0 &&
          (to == Charset::Utf8 || to == Charset::Utf16Be || to == Charset::EucJp ? encoder.pendingHigh == 0
                                                                                 : encoder.icuClean()) &&
          (from == Charset::EucJp || from == Charset::ShiftJis || !decoder.atStart) && !decoder.oddOffset;
      break;
    }
    if (!clean) {
      // The lead held from the bytes before meets its second byte.
      p = way == Way::SjisUtf8 && encoder.pendingHigh == 0 ? oneByte(p) : longWay(p, end);
      continue;
    }
    // In blocks, so that the room for the worst case (three bytes a byte)
    // stays a little beyond what is written and the output need not grow.
    const uchar *const stop = p + std::min<qsizetype>(end - p, qsizetype(16) << 10);
    const qsizetype old = out.size();
    out.resize(old + 3 * (stop - p) + 4);
    uchar *const base = reinterpret_cast<uchar *>(out.data());
    uchar *o = base + old;
    switch (way) {
    case Way::SjisUtf8:
      p = sjisToUtf8(p, stop, o, decoder.pendingLead);
      break;
    case Way::Utf8Sjis:
      p = utf8ToSjis(p, stop, o);
      break;
    case Way::JisUtf8:
      p = jisStraight(p, stop, o, Utf8Writer());
      break;
    case Way::JisSjis:
      p = jisStraight(p, stop, o, SjisWriter());
      break;
    case Way::JisUtf16:
      p = jisStraight(p, stop, o, Utf16LeWriter());
      break;
    case Way::JisUnits:
      p = to == Charset::EucJp ? jisStraight(p, stop, o, EucWriter())
                               : jisStraight(p, stop, o, Utf16BeWriter());
      break;
    case Way::Units:
      p = units(p, stop, o);
      break;
    }
    out.truncate(o - base);
    if (p == stop)
      continue;
    if (p < end)
      p = longWay(p, end);
  }
  if (flush) {
    text.resize(0);
    decoder.decode(QByteArrayView(), text, true);
    encoder.encode(text, out, false);
  }
  return true;
}

} // namespace wyndle::codec::detail
