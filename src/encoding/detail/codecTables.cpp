// SPDX-License-Identifier: MIT
#include "encoding/detail/codecTables.h"
#include "encoding/icuCharsets.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/ucnv_cb.h>

namespace wyndle::codec::detail::tables {

const char *icuName(Charset cs) {
  if (const char *given = wyndle::icuConverterName(cs))
    return given;
  switch (cs) {
  case Charset::ShiftJis:
  case Charset::Jis: // ISO-2022-JP is carried over the code page 932 table
    return cp932Name;
  case Charset::EucJp:
    return "euc-jp-2007";
  case Charset::Utf16Le:
  case Charset::Utf16LeNoMark:
    return "UTF-16LE";
  case Charset::Utf8:
  case Charset::Utf8NoMark:
    return "UTF-8";
  case Charset::Utf7:
    return "UTF-7";
  case Charset::Utf16Be:
    return "UTF-16BE";
  }
  return nullptr;
}

UConverter *openConverter(Charset cs) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(icuName(cs), &err);
  if (U_FAILURE(err)) {
    if (cnv)
      ucnv_close(cnv);
    return nullptr;
  }
  // Only round-trip mappings: a character without one becomes "?".
  ucnv_setFallback(cnv, false);
  return cnv;
}

void fixEncodedControls(char *p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(p[i]);
    if (b == 0x7F)
      p[i] = 0x1A;
    else if (b == 0x1A)
      p[i] = 0x1C;
    else if (b == 0x1C)
      p[i] = 0x7F;
  }
}

void fixDecodedControls(QChar *p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == 0x1C)
      p[i] = QChar(0x1A);
    else if (c == 0x7F)
      p[i] = QChar(0x1C);
    else if (c == 0x1A)
      p[i] = QChar(0x7F);
  }
}

void U_CALLCONV substituteQuestionMark(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
                                       int32_t, UChar32 codePoint, UConverterCallbackReason reason,
                                       UErrorCode *err) {
  if (reason > UCNV_IRREGULAR)
    return;
  auto *sub = static_cast<Substitution *>(const_cast<void *>(context));
  *err = U_ZERO_ERROR;
  if (sub->twins && reason == UCNV_UNASSIGNED) {
    if (const std::optional<quint16> twin = sjisTwin(char32_t(codePoint))) {
      const char bytes[2] = {char(*twin >> 8), char(*twin & 0xFF)};
      ucnv_cbFromUWriteBytes(args, bytes, 2, 0, err);
      return;
    }
  }
  ++sub->count;
  static const UChar question = u'?';
  const UChar *source = &question;
  ucnv_cbFromUWriteUChars(args, &source, source + 1, 0, err);
}

void U_CALLCONV substituteReplacementChar(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                                          UConverterCallbackReason reason, UErrorCode *err) {
  if (reason > UCNV_IRREGULAR)
    return;
  *err = U_ZERO_ERROR;
  static const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

namespace {

// A decoder set up as Decoder sets up its own.
UConverter *openDecoder(Charset cs) {
  UConverter *cnv = openConverter(cs);
  UErrorCode err = U_ZERO_ERROR;
  if (cnv)
    ucnv_setToUCallBack(cnv, substituteReplacementChar, nullptr, nullptr, nullptr, &err);
  return cnv;
}

// The units ICU decodes in from a fresh state, flushed; -1 on failure.
int decodeFresh(UConverter *cnv, const char *in, int n, UChar *u, int room) {
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(cnv);
  const int32_t got = ucnv_toUChars(cnv, u, room, in, n, &err);
  return U_FAILURE(err) ? -1 : got;
}

// The bytes ICU encodes c in from a fresh state, flushed, or -1 when it has
// no round-trip mapping.
int encodeFresh(UConverter *cnv, UChar c, char *out, int room) {
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(cnv);
  const int32_t got = ucnv_fromUChars(cnv, out, room, &c, 1, &err);
  return U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING ? -1 : got;
}

// Each of the first got offsets names a place in [0, size), in order: every
// unit or byte ICU gave can be handed to the code it came from.
bool placedInOrder(const std::vector<int32_t> &offsets, qsizetype got, qsizetype size) {
  for (qsizetype i = 0; i < got; ++i)
    if (offsets[i] < 0 || offsets[i] >= size || (i > 0 && offsets[i] < offsets[i - 1]))
      return false;
  return true;
}

// Many fresh decodes in one pass: groups of n bytes, one after another, each
// ending where the decoder is back in its first state (an ASCII byte, or one
// that cannot go on a code), so that each reads as it would alone. fn(g, u,
// count) gets the units of group g whose bytes are among its first keep.
// Tens of thousands of codes asked one at a time cost most of a short
// join's start; when ICU gives a unit without its place, the groups are
// asked one by one.
template <typename Fn>
void decodeEachFresh(UConverter *cnv, const std::vector<char> &in, int n, int keep, const Fn &fn) {
  const qsizetype groups = qsizetype(in.size()) / n;
  std::vector<UChar> units(in.size() * 2 + 16);
  std::vector<int32_t> offsets(units.size());
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(cnv);
  UChar *target = units.data();
  const char *source = in.data();
  ucnv_toUnicode(cnv, &target, units.data() + units.size(), &source, in.data() + in.size(), offsets.data(),
                 true, &err);
  const qsizetype got = target - units.data();
  if (!U_SUCCESS(err) || source != in.data() + in.size() ||
      !placedInOrder(offsets, got, qsizetype(in.size()))) {
    for (qsizetype g = 0; g < groups; ++g) {
      UChar u[8];
      fn(g, u, decodeFresh(cnv, in.data() + g * n, keep, u, 8));
    }
    return;
  }
  qsizetype i = 0;
  for (qsizetype g = 0; g < groups; ++g) {
    const qsizetype first = i;
    while (i < got && offsets[i] < g * n + keep)
      ++i;
    fn(g, units.data() + first, int(i - first));
    while (i < got && offsets[i] < (g + 1) * n)
      ++i;
  }
}

Cp932Decode buildCp932Decode() {
  Cp932Decode t;
  t.leadIndex.fill(Cp932Decode::notLead);
  t.single.fill(0xFFFD);
  t.pair.fill(0xFFFD);
  UConverter *cnv = openDecoder(Charset::ShiftJis);
  if (!cnv)
    return t;
  int leads = 0;
  for (int b = 0; b < 256; ++b) {
    const char in[1] = {char(b)};
    if (isSjisLead(uchar(b))) {
      t.leadIndex[b] = quint8(leads++);
      continue;
    }
    UChar u[4];
    if (decodeFresh(cnv, in, 1, u, 4) == 1)
      t.single[b] = u[0];
  }
  fixDecodedControls(reinterpret_cast<QChar *>(t.single.data()), 0x80);
  // Each pair with a line feed behind it: a second byte read again as a lead
  // then meets a byte that cannot follow it, as it meets the end alone.
  std::vector<char> in;
  std::vector<char16_t *> places;
  for (int lead = 0; lead < 256; ++lead) {
    if (t.leadIndex[lead] == Cp932Decode::notLead)
      continue;
    for (int trail = 0; trail < 256; ++trail) {
      in.insert(in.end(), {char(lead), char(trail), '\n'});
      places.push_back(&t.pair[t.leadIndex[lead] * 256 + trail]);
    }
  }
  decodeEachFresh(cnv, in, 3, 2, [&](qsizetype g, const UChar *u, int count) {
    *places[size_t(g)] = count == 1 ? u[0] : Cp932Decode::badTrail;
  });
  ucnv_close(cnv);
  return t;
}

NecTable buildNecTable() {
  NecTable table{};
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(cp932Name, &err);
  if (U_FAILURE(err))
    return table;
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead > 0x9F && lead < 0xE0)
      continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char in[2] = {char(lead), char(trail)};
      UChar u[4];
      err = U_ZERO_ERROR;
      ucnv_reset(cnv);
      if (ucnv_toUChars(cnv, u, 4, in, 2, &err) != 1 || U_FAILURE(err))
        continue;
      char back[8];
      err = U_ZERO_ERROR;
      ucnv_reset(cnv);
      if (ucnv_fromUChars(cnv, back, 8, u, 1, &err) != 2 || U_FAILURE(err))
        continue;
      const uchar bl = uchar(back[0]), bt = uchar(back[1]);
      if (bl >= 0xFA && bl <= 0xFC && table[(bl - 0xFA) * 256 + bt] == 0)
        table[(bl - 0xFA) * 256 + bt] = quint16(lead << 8 | trail);
    }
  }
  ucnv_close(cnv);
  return table;
}

// The bytes a fresh encoder gives for each of the units, in one pass, to
// fn(i, bytes, n), n -1 where a unit has no round-trip mapping. The encoder
// keeps no state from one character to the next; when ICU gives a byte
// without its place, the units are asked one by one.
template <typename Fn> void encodeEachFresh(UConverter *cnv, const std::vector<UChar> &units, const Fn &fn) {
  std::vector<char> bytes(units.size() * 4 + 16);
  std::vector<int32_t> offsets(bytes.size());
  UErrorCode err = U_ZERO_ERROR;
  ucnv_reset(cnv);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &err);
  char *target = bytes.data();
  const UChar *source = units.data();
  ucnv_fromUnicode(cnv, &target, bytes.data() + bytes.size(), &source, units.data() + units.size(),
                   offsets.data(), true, &err);
  const qsizetype got = target - bytes.data();
  const bool placed = U_SUCCESS(err) && source == units.data() + units.size() &&
                      placedInOrder(offsets, got, qsizetype(units.size()));
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  if (!placed) {
    for (size_t i = 0; i < units.size(); ++i) {
      char out[8];
      fn(i, out, encodeFresh(cnv, units[i], out, 8));
    }
    return;
  }
  qsizetype at = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const qsizetype first = at;
    while (at < got && offsets[at] == qsizetype(i))
      ++at;
    fn(i, bytes.data() + first, at > first ? int(at - first) : -1);
  }
}

SjisEncode buildSjisEncode() {
  SjisEncode t;
  UConverter *cnv = openConverter(Charset::ShiftJis);
  if (!cnv)
    return t;
  // Only a character some code decodes to can have a round-trip mapping, so
  // the decoding table lists every candidate.
  const Cp932Decode &d = cp932Decode();
  std::vector<bool> asked(0x10000);
  std::vector<UChar> units;
  auto ask = [&](char16_t c) {
    if (c != 0 && c != 0xFFFD && !QChar::isSurrogate(c) && !asked[c]) {
      asked[c] = true;
      units.push_back(c);
    }
  };
  for (int c = 1; c < 0x80; ++c)
    ask(char16_t(c));
  for (const char16_t c : d.single)
    ask(c);
  for (const char16_t c : d.pair)
    ask(c);
  encodeEachFresh(cnv, units, [&](size_t i, char *out, int n) {
    fixEncodedControls(out, n > 0 ? n : 0);
    if (n == 1)
      t.code[units[i]] = quint16(0x100 | uchar(out[0]));
    else if (n == 2 && isSjisLead(uchar(out[0])))
      t.code[units[i]] = quint16(uchar(out[0]) << 8 | uchar(out[1]));
  });
  ucnv_close(cnv);
  for (const SjisTwin &twin : sjisTwins)
    if (t.code[twin.c] == 0)
      t.code[twin.c] = twin.code;
  return t;
}

EucDecode buildEucDecode() {
  EucDecode t;
  UConverter *cnv = openDecoder(Charset::EucJp);
  if (!cnv)
    return t;
  UChar u[8];
  for (int b = 1; b < 0x80; ++b) {
    const char in[2] = {char(b), 'A'};
    if (decodeFresh(cnv, in, 2, u, 8) == 2 && u[1] == u'A' && u[0] != 0xFFFD && !QChar::isSurrogate(u[0]))
      t.single[b] = u[0];
  }
  // A pair is in the table when it is one whole character: followed by an
  // ASCII byte it gives that character and then the byte.
  auto whole = [](const UChar *got, int count) {
    return count == 2 && got[1] == u'A' && got[0] != 0xFFFD && !QChar::isSurrogate(got[0]);
  };
  // A byte that starts no longer code gives a unit of its own, and the byte
  // after it another: only the bytes ICU names as starters can begin a pair.
  UBool starters[256];
  UErrorCode err = U_ZERO_ERROR;
  ucnv_getStarters(cnv, starters, &err);
  std::vector<char> in;
  std::vector<int> places;
  for (int first = 0x80; first < 0x100; ++first) {
    if (U_SUCCESS(err) && !starters[first])
      continue;
    for (int second = 0x80; second < 0x100; ++second) {
      in.insert(in.end(), {char(first), char(second), 'A'});
      places.push_back((first - 0x80) * 128 + (second - 0x80));
    }
  }
  decodeEachFresh(cnv, in, 3, 3, [&](qsizetype g, const UChar *got, int count) {
    if (whole(got, count))
      t.pair[size_t(places[size_t(g)])] = got[0];
  });
  in.clear();
  for (int second = 0xA1; second < 0xFF; ++second)
    for (int third = 0xA1; third < 0xFF; ++third)
      in.insert(in.end(), {'\x8F', char(second), char(third), 'A'});
  decodeEachFresh(cnv, in, 4, 4, [&](qsizetype g, const UChar *got, int count) {
    if (whole(got, count))
      t.triple[size_t((g / 94 + 0x21) * 128 + g % 94 + 0x21)] = got[0];
  });
  ucnv_close(cnv);
  return t;
}

Utf7Direct buildUtf7Direct() {
  Utf7Direct t;
  UConverter *cnv = openConverter(Charset::Utf7);
  if (!cnv)
    return t;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  for (int c = 1; c < 0x80; ++c) {
    if (c == '+')
      continue;
    char out[8];
    t.encode[c] = encodeFresh(cnv, UChar(c), out, 8) == 1 && uchar(out[0]) == c;
  }
  ucnv_close(cnv);
  return t;
}

quint32 utf8Entry(char16_t u) {
  if (u < 0x80)
    return 1u << 24 | u;
  if (u < 0x800)
    return 2u << 24 | quint32(0x80 | (u & 0x3F)) << 8 | quint32(0xC0 | (u >> 6));
  return 3u << 24 | quint32(0x80 | (u & 0x3F)) << 16 | quint32(0x80 | ((u >> 6) & 0x3F)) << 8 |
         quint32(0xE0 | (u >> 12));
}

Cp932Utf8 buildCp932Utf8() {
  Cp932Utf8 t;
  const Cp932Decode &d = cp932Decode();
  t.asciiSame = true;
  for (int b = 0; b < 256; ++b) {
    t.single[b] = utf8Entry(d.single[b]);
    if (b < 0x80 && (d.single[b] != b || d.leadIndex[b] != Cp932Decode::notLead))
      t.asciiSame = false;
  }
  for (size_t i = 0; i < d.pair.size(); ++i)
    t.pair[i] = d.pair[i] == Cp932Decode::badTrail ? 0 : utf8Entry(d.pair[i]);
  return t;
}

Cp932Utf8Pairs buildCp932Utf8Pairs() {
  Cp932Utf8Pairs t;
  const Cp932Decode &d = cp932Decode();
  const Cp932Utf8 &u = cp932Utf8();
  for (int first = 0; first < 256; ++first) {
    const quint8 lead = d.leadIndex[first];
    for (int second = 0; second < 256; ++second) {
      quint32 &entry = t.code[first | second << 8];
      if (lead == Cp932Decode::notLead)
        entry = u.single[first];
      else if (const quint32 pair = u.pair[lead * 256 + second])
        entry = Cp932Utf8Pairs::takesTwo | pair;
    }
  }
  return t;
}

Utf8Units buildUtf8Units() {
  Utf8Units t;
  for (quint32 u = 0; u < 0x10000; ++u)
    if (!QChar::isSurrogate(char16_t(u)))
      t.code[u] = utf8Entry(char16_t(u));
  return t;
}

Jis0208 buildJis0208() {
  Jis0208 t;
  const Cp932Decode &d = cp932Decode();
  const SjisEncode &e = sjisEncode();
  for (uint row = 0x21; row <= 0x7E; ++row) {
    for (uint cell = 0x21; cell <= 0x7E; ++cell) {
      uint lead = ((row - 0x21) >> 1) + 0x81;
      if (lead > 0x9F)
        lead += 0x40;
      const uint trail = row & 1 ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
      const char16_t u = d.pair[d.leadIndex[lead] * 256 + trail];
      // Every pair a JIS row and cell give has a lead and a trail byte that
      // code page 932 reads as one code (the table test checks it).
      const size_t i = (row - 0x21) * 94 + (cell - 0x21);
      t.unit[i] = u == Cp932Decode::badTrail ? char16_t(0xFFFD) : u;
      t.sjis[i] = e.code[t.unit[i]];
      t.utf8[i] = utf8Entry(t.unit[i]);
    }
  }
  return t;
}

// The character a fresh decoder of the named ICU converter gives for the
// bytes, or U+FFFD when they are not one character of the BMP.
char16_t decodeOne(UConverter *cnv, const char *in, int n) {
  UChar u[4];
  const int got = cnv ? decodeFresh(cnv, in, n, u, 4) : -1;
  return got == 1 && u[0] != 0x1A && !QChar::isSurrogate(u[0]) ? u[0] : char16_t(0xFFFD);
}

UConverter *openStrict(const char *name) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(name, &err);
  if (U_FAILURE(err)) {
    if (cnv)
      ucnv_close(cnv);
    return nullptr;
  }
  ucnv_setFallback(cnv, false);
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return cnv;
}

JisSets buildJisSets() {
  JisSets t;
  // Both sets are the EUC form's two bytes less 0x80.
  for (auto [name, set] : {std::pair{"EUC-KR", &t.korean}, std::pair{"GB2312", &t.chinese}}) {
    UConverter *cnv = openStrict(name);
    for (int row = 0; row < 94; ++row)
      for (int cell = 0; cell < 94; ++cell) {
        const char in[2] = {char(0xA1 + row), char(0xA1 + cell)};
        (*set)[row * 94 + cell] = decodeOne(cnv, in, 2);
      }
    if (cnv)
      ucnv_close(cnv);
  }
  t.plane2.fill(0xFFFD);
  for (const Jisx0213Code &c : jisx0213Codes) {
    const int index = ((c.code >> 8 & 0x7F) - 0x21) * 94 + (c.code & 0xFF) - 0x21;
    (c.code & 0x8000 ? t.plane2 : t.plane1)[index] = c.first;
    (c.code & 0x8000 ? t.plane2Second : t.plane1Second)[index] = c.second;
  }
  for (int b = 0; b < 96; ++b)
    t.latin1[b] = char16_t(0xA0 + b);
  UConverter *greek = openStrict("ISO-8859-7");
  for (int b = 0; b < 96; ++b) {
    const char in[1] = {char(0xA0 + b)};
    t.greek[b] = decodeOne(greek, in, 1);
  }
  if (greek)
    ucnv_close(greek);
  return t;
}

// Each table is built on first use, once, whichever thread comes first.
template <typename T, T (*build)()> const T &builtOnce() {
  static const T table = build();
  return table;
}

} // namespace

const JisSets &jisSets() { return builtOnce<JisSets, buildJisSets>(); }

const Jis0208 &jis0208() { return builtOnce<Jis0208, buildJis0208>(); }

const Cp932Utf8 &cp932Utf8() { return builtOnce<Cp932Utf8, buildCp932Utf8>(); }

const Utf8Units &utf8Units() { return builtOnce<Utf8Units, buildUtf8Units>(); }

const Cp932Utf8Pairs &cp932Utf8Pairs() { return builtOnce<Cp932Utf8Pairs, buildCp932Utf8Pairs>(); }

bool sjisAsciiSame() {
  static const bool same = [] {
    const SjisEncode &e = sjisEncode();
    // NUL is not in the table (0 is "none"), but ICU writes it as 0x00 too.
    for (char16_t c = 1; c < 0x80; ++c)
      if (e.code[c] != (0x100 | c))
        return false;
    return true;
  }();
  return same;
}

namespace scalar {

namespace {

// Eight bytes at a time, then the rest one by one.
template <typename Unit> qsizetype copyAsciiTo(const uchar *p, qsizetype n, Unit *o) {
  qsizetype i = 0;
  for (; n - i >= 8; i += 8) {
    quint64 w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull)
      break;
    for (int k = 0; k < 8; ++k)
      o[i + k] = p[i + k];
  }
  for (; i < n && p[i] < 0x80; ++i)
    o[i] = p[i];
  return i;
}

} // namespace

qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o) { return copyAsciiTo(p, n, o); }
qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o) { return copyAsciiTo(p, n, o); }

qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap) {
  qsizetype i = 0;
  for (; i < n; ++i) {
    const uchar a = p[2 * i], b = p[2 * i + 1];
    if (((bigEndian ? a : b) & 0xF8) == 0xD8)
      break;
    o[2 * i] = swap ? b : a;
    o[2 * i + 1] = swap ? a : b;
  }
  return i;
}

} // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

// Sixteen bytes at a time while none has its high bit set.
qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o) {
  qsizetype i = 0;
  for (; n - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    if (_mm_movemask_epi8(v) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), v);
  }
  for (; i < n && p[i] < 0x80; ++i)
    o[i] = p[i];
  return i;
}

qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o) {
  qsizetype i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; n - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    if (_mm_movemask_epi8(v) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i + 8), _mm_unpackhi_epi8(v, zero));
  }
  for (; i < n && p[i] < 0x80; ++i)
    o[i] = p[i];
  return i;
}

// Eight units at a time while none is a surrogate.
qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap) {
  qsizetype i = 0;
  const __m128i mask = _mm_set1_epi16(short(0xF800)), surrogate = _mm_set1_epi16(short(0xD800));
  for (; n - i >= 8; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2 * i));
    const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const __m128i units = bigEndian ? swapped : v;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, mask), surrogate)) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 2 * i), swap ? swapped : v);
  }
  return i + scalar::copyUnits(p + 2 * i, n - i, o + 2 * i, bigEndian, swap);
}

} // namespace sse2
#endif

#if defined(__SSE2__) && !defined(WYNDLE_SCALAR_ASCII)
namespace ascii = sse2;
#else
namespace ascii = scalar;
#endif

qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o) { return ascii::copyAscii(p, n, o); }
qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o) { return ascii::widenAscii(p, n, o); }
qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap) {
  return ascii::copyUnits(p, n, o, bigEndian, swap);
}

const Cp932Decode &cp932Decode() { return builtOnce<Cp932Decode, buildCp932Decode>(); }

const NecTable &necTable() { return builtOnce<NecTable, buildNecTable>(); }

const SjisEncode &sjisEncode() { return builtOnce<SjisEncode, buildSjisEncode>(); }

const EucDecode &eucDecode() { return builtOnce<EucDecode, buildEucDecode>(); }

const Utf7Direct &utf7Direct() { return builtOnce<Utf7Direct, buildUtf7Direct>(); }

} // namespace wyndle::codec::detail::tables
