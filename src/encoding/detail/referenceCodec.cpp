// SPDX-License-Identifier: MIT
#include "encoding/detail/referenceCodec.h"
#include "encoding/detail/outputEncoders.h"

#include <array>
#include <cstring>
#include <utility>

namespace wyndle::codec::detail::reference {

namespace {

// ICU's table for Windows code page 932. It follows IBM in swapping three
// control codes (0x1A, 0x1C, 0x7F); Windows maps them to themselves, so the
// bytes and characters are put back after each conversion.
const char *const cp932Name = "ibm-943_P15A-2003";

// The UTF-16 names fix the byte order, so ICU hands a leading U+FEFF on as a character and
// Decoder::runIcu has to take it off. The mark-less rows share their converter with the marked
// ones.
const char *icuName(Charset cs) {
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

// ICU's bytes -> the Windows bytes, in place.
void fixEncodedControls(char *p, qsizetype n) {
  // The three codes form a cycle, so each byte is read once into b and replaced at most once.
  // Going byte by byte is sound because no two-byte code contains these values: trail bytes start
  // at 0x40 and skip 0x7F.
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

// The inverse cycle, for characters. ICU decodes byte 0x1A to U+001C, for example, which becomes
// U+001A again here.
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

// One "?" for each character the charset cannot hold, counted; for code page
// 932 a JIS character's twin is written instead.
void U_CALLCONV substituteQuestionMark(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
                                       int32_t, UChar32 codePoint, UConverterCallbackReason reason,
                                       UErrorCode *err) {
  // Reasons above UCNV_IRREGULAR announce a reset, close or clone of the converter. No character
  // is involved, so nothing may be written or counted.
  if (reason > UCNV_IRREGULAR)
    return;
  // The context is the Encoder's own sub member, registered in its constructor; ICU's signature
  // makes it const, but the count has to change.
  auto *sub = static_cast<Substitution *>(const_cast<void *>(context));
  *err = U_ZERO_ERROR;
  // Clearing err above tells ICU to carry on after the callback. Twins are tried for unassigned
  // characters alone, so a lone surrogate, which ICU reports as illegal, goes straight to "?". A
  // twin loses nothing and is therefore not counted.
  if (sub->twins && reason == UCNV_UNASSIGNED) {
    if (const std::optional<quint16> twin = sjisTwin(char32_t(codePoint))) {
      const char bytes[2] = {char(*twin >> 8), char(*twin & 0xFF)};
      ucnv_cbFromUWriteBytes(args, bytes, 2, 0, err);
      return;
    }
  }
  ++sub->count;
  // Written as a UTF-16 unit, not a byte, so that the converter encodes it in its own form, such
  // as two bytes in UTF-16.
  static const UChar question = u'?';
  const UChar *source = &question;
  ucnv_cbFromUWriteUChars(args, &source, source + 1, 0, err);
}

// The decoding counterpart: each invalid or unassigned sequence that ICU reports becomes one
// U+FFFD, with no count kept.
void U_CALLCONV substituteReplacementChar(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                                          UConverterCallbackReason reason, UErrorCode *err) {
  if (reason > UCNV_IRREGULAR)
    return;
  *err = U_ZERO_ERROR;
  static const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// Returns null when ICU cannot open the converter; otherwise the caller owns the result and must
// close it.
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

// The gap between the two ranges holds the single-byte half-width katakana, 0xA1 to 0xDF.
bool isSjisLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// For code page 932's IBM extension codes (leads 0xFA-0xFC), which JIS X 0208
// cannot hold, the code of the same character in the NEC rows that it can;
// 0 where there is none.
using NecTable = std::array<quint16, 3 * 256>;

// Decodes every two-byte code that JIS X 0208 has room for and encodes the character again. Where
// the answer is a different code with lead 0xFA to 0xFC, the code started from is the NEC one. If
// 0xED40 came back as 0xFA5C, entry 0 * 256 + 0x5C would hold 0xED40.
NecTable buildNecTable() {
  NecTable table{};
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(cp932Name, &err);
  if (U_FAILURE(err))
    return table;
  // With the stop callbacks an unmapped code gives an error and is skipped; a substitute character
  // would pass for a real mapping.
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  // Leads 0x81 to 0x9F and 0xE0 to 0xEF are 47 values of two rows each, the 94 rows of JIS X 0208.
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead > 0x9F && lead < 0xE0)
      continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char in[2] = {char(lead), char(trail)};
      UChar u[4];
      err = U_ZERO_ERROR;
      // A failed conversion can leave state in the converter, so it is reset before each use.
      ucnv_reset(cnv);
      if (ucnv_toUChars(cnv, u, 4, in, 2, &err) != 1 || U_FAILURE(err))
        continue;
      char back[8];
      err = U_ZERO_ERROR;
      ucnv_reset(cnv);
      if (ucnv_fromUChars(cnv, back, 8, u, 1, &err) != 2 || U_FAILURE(err))
        continue;
      // The test for 0 keeps the first code found, the lowest one, when several decode to the same
      // character.
      const uchar bl = uchar(back[0]), bt = uchar(back[1]);
      if (bl >= 0xFA && bl <= 0xFC && table[(bl - 0xFA) * 256 + bt] == 0)
        table[(bl - 0xFA) * 256 + bt] = quint16(lead << 8 | trail);
    }
  }
  ucnv_close(cnv);
  return table;
}

const NecTable &necTable() {
  // Built on the first call; C++ makes the initialisation of a local static safe across threads.
  static const NecTable table = buildNecTable();
  return table;
}

// Code page 932 decoding by table lookup; ICU fills the table once, and the
// hot loop of a big file's conversion then costs one load per character.
struct Cp932Table {
  // Real indexes run from 0 to 59, so 0xFF cannot collide with one.
  static constexpr quint8 notLead = 0xFF;
  // Marks a pair whose second byte cannot follow a lead: the lead alone is
  // invalid and the byte is read again.
  static constexpr char16_t badTrail = 0;
  std::array<char16_t, 256> single{};
  std::array<quint8, 256> leadIndex{};
  // Sixty leads: 31 from 0x81 to 0x9F and 29 from 0xE0 to 0xFC. Each has a slot for all 256 second
  // bytes, so a lookup needs no range check.
  std::array<char16_t, 60 * 256> pair{};
};

// Asks ICU about each single byte and each lead with each second byte. If the converter cannot be
// opened, no byte counts as a lead and everything decodes to U+FFFD.
Cp932Table buildCp932Table() {
  Cp932Table t;
  t.leadIndex.fill(Cp932Table::notLead);
  t.single.fill(0xFFFD);
  t.pair.fill(0xFFFD);
  UErrorCode err = U_ZERO_ERROR;
  UConverter *cnv = ucnv_open(cp932Name, &err);
  if (U_FAILURE(err))
    return t;
  // Substitution, not stopping, is what tells two failures apart below. A valid but unassigned
  // pair gives one U+FFFD and is consumed whole, while a bad second byte gives U+FFFD plus its own
  // result, so two units.
  ucnv_setToUCallBack(cnv, substituteReplacementChar, nullptr, nullptr, nullptr, &err);
  int leads = 0;
  for (int b = 0; b < 256; ++b) {
    const char in[1] = {char(b)};
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      // Leads are numbered without the gap: 0x81 is 0, 0x9F is 30, 0xE0 is 31 and 0xFC is 59.
      t.leadIndex[b] = quint8(leads++);
      continue;
    }
    UChar u[4];
    err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    if (ucnv_toUChars(cnv, u, 4, in, 1, &err) == 1 && U_SUCCESS(err))
      t.single[b] = u[0];
  }
  // Correcting the table once spares runCp932 a pass over its output. The swapped controls are all
  // below 0x80.
  fixDecodedControls(reinterpret_cast<QChar *>(t.single.data()), 0x80);
  for (int lead = 0; lead < 256; ++lead) {
    if (t.leadIndex[lead] == Cp932Table::notLead)
      continue;
    for (int trail = 0; trail < 256; ++trail) {
      const char in[2] = {char(lead), char(trail)};
      UChar u[4];
      err = U_ZERO_ERROR;
      ucnv_reset(cnv);
      const int32_t n = ucnv_toUChars(cnv, u, 4, in, 2, &err);
      // For 0x81 0x20 ICU returns U+FFFD and a space, so n is 2 and the slot becomes badTrail;
      // runCp932 then reads the 0x20 again by itself.
      char16_t &slot = t.pair[t.leadIndex[lead] * 256 + trail];
      if (U_FAILURE(err) || n != 1)
        slot = Cp932Table::badTrail; // the lead alone, then the byte itself
      else
        slot = u[0];
    }
  }
  ucnv_close(cnv);
  return t;
}

const Cp932Table &cp932Table() {
  static const Cp932Table table = buildCp932Table();
  return table;
}

} // namespace

// ---- Encoder

Encoder::Encoder(Charset charset) : cs(wyndle::bytesCharset(charset)), cnv(openConverter(cs)) {
  // A null cnv marks the encoder as unusable, and encode then writes nothing for any charset.
  if (!cnv)
    return;
  sub.twins = cs == Charset::ShiftJis || cs == Charset::Jis;
  UErrorCode err = U_ZERO_ERROR;
  // ICU keeps the address of sub for the life of the converter, so this object must stay where it
  // is while cnv is open.
  ucnv_setFromUCallBack(cnv,
                        cs == Charset::EucJp ? tables::substituteEucQuestionMark : substituteQuestionMark,
                        &sub, nullptr, nullptr, &err);
  if (U_FAILURE(err)) {
    ucnv_close(cnv);
    cnv = nullptr;
  }
}

Encoder::~Encoder() {
  if (cnv)
    ucnv_close(cnv);
}

// Converts through ICU and appends to out. A surrogate left at the end of a chunk stays inside cnv
// until the next call, unless flush is set.
void Encoder::runIcu(QStringView text, QByteArray &out, bool flush) {
  // An empty view may have a null data pointer, yet a flush without text must still reach ICU, so
  // src gets a valid address.
  static const UChar none = 0;
  const UChar *src = text.isEmpty() ? &none : reinterpret_cast<const UChar *>(text.utf16());
  const UChar *const srcEnd = src + text.size();
  const qsizetype start = out.size();
  const int perUnit = ucnv_getMaxCharSize(cnv);
  qsizetype room = (srcEnd - src) * perUnit + 16;
  // On overflow ICU has advanced src and holds the bytes that did not fit, so the next round
  // continues from there. The resize may move the buffer, which is why tgt is taken anew each
  // time.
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
  // Starts at the bytes of this call: running over earlier ones again would rotate their controls
  // a second time.
  if (cs == Charset::ShiftJis || cs == Charset::Jis)
    fixEncodedControls(out.data() + start, out.size() - start);
  else if (cs == Charset::Utf7)
    closeUtf7Sections(out, start);
}

// ICU ends a base64 section without '-' when the next byte cannot be read as
// base64 (a line break, say). Each section gets its '-' here: the UTF-7 test
// of the detector accepts only sections closed that way, so Wyndle's own
// UTF-7 output is recognised when it is joined again.
void Encoder::closeUtf7Sections(QByteArray &out, qsizetype start) {
  // Moves the state over byte b; true when a '-' must come before it.
  auto step = [](int &state, uchar b) {
    const bool base64 =
        (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' || b == '/';
    // State 0 is outside a section, 1 just after '+', 2 after at least one base64 character. "+-",
    // the escaped plus sign, goes from 1 back to 0 and needs nothing. In "+ZeU" followed by a line
    // break, the break arrives in state 2 and asks for a '-' before it.
    if (state == 0)
      state = b == '+' ? 1 : 0;
    else if (state == 1)
      state = base64 ? 2 : 0;
    else if (!base64)
      return std::exchange(state, 0) == 2 && b != '-';
    return false;
  };
  // The first pass merely counts, so output that lacks no '-' is neither copied nor rewritten.
  qsizetype missing = 0;
  int state = utf7State;
  for (qsizetype i = start; i < out.size(); ++i)
    missing += step(state, uchar(out[i]));
  if (missing > 0) {
    const QByteArray tail = out.sliced(start);
    out.truncate(start);
    out.reserve(start + tail.size() + missing);
    // The second pass must start from the same state as the first, or a section carried over from
    // the previous chunk would be missed.
    state = utf7State;
    for (const char c : tail) {
      if (step(state, uchar(c)))
        out.append('-');
      out.append(c);
    }
  }
  // Kept for the next call, since a section may span chunks.
  utf7State = state;
}

void Encoder::switchJis(JisMode mode, QByteArray &out) {
  // An escape is written just when the set changes, so a run of characters from one set shares a
  // single escape.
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

// Code page 932 bytes (whole characters) -> ISO-2022-JP.
void Encoder::appendJis(QByteArrayView sjis, QByteArray &out) {
  out.reserve(out.size() + sjis.size() + sjis.size() / 2 + 8);
  const qsizetype n = sjis.size();
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(sjis[i]);
    if (b < 0x80) {
      switchJis(JisMode::Ascii, out);
      out.append(char(b));
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {
      switchJis(JisMode::Kana, out);
      out.append(char(b - 0x80));
      continue;
    }
    // A trail of 0 stands for "no second byte" and leads to the "?" branch below.
    uint lead = b, trail = 0;
    if (isSjisLead(b) && i + 1 < n)
      trail = uchar(sjis[++i]);
    if (lead >= 0xFA && lead <= 0xFC && trail) {
      // An entry of 0 makes both lead and trail 0, so a code without an NEC equivalent also ends
      // as "?".
      const quint16 nec = necTable()[(lead - 0xFA) * 256 + trail];
      lead = nec >> 8;
      trail = nec & 0xFF;
    }
    if (!trail || lead < 0x81 || lead > 0xEF || (lead > 0x9F && lead < 0xE0)) {
      // User-defined and other codes that JIS X 0208 has no row for.
      ++sub.count;
      switchJis(JisMode::Ascii, out);
      out.append('?');
      continue;
    }
    // Each lead covers two JIS rows, and a trail from 0x9F up selects the second. 0x88 0x9F gives
    // 7 * 2 + 0x21 = 0x2F, then row 0x30 and cell 0x21. Subtracting 0x40 makes 0xE0 follow
    // directly on 0x9F.
    uint row = (lead >= 0xE0 ? lead - 0x40 : lead) - 0x81;
    row = row * 2 + 0x21;
    uint cell;
    if (trail >= 0x9F) {
      ++row;
      cell = trail - 0x7E;
    } else {
      // Trails skip 0x7F, so those from 0x80 move down one more: 0x7E gives cell 0x5F and 0x80
      // gives 0x60.
      cell = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
    }
    switchJis(JisMode::Kanji, out);
    out.append(char(row));
    out.append(char(cell));
  }
}

void Encoder::runUtf8(QStringView text, QByteArray &out, bool flush) {
  const qsizetype old = out.size();
  // Three bytes per unit is the worst case, as a surrogate pair takes four for two units. The
  // extra four cover a high surrogate held over from the last call. Nothing resizes out until the
  // end, so o stays valid.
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
    // For example, D842 DF9F is U+20B9F and becomes F0 A0 AE 9F.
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
  // Completes a pair split between two calls. If the next unit is no low surrogate, the held one
  // becomes "?" and the unit is left for the main loop. An empty text keeps it waiting.
  if (pendingHigh && p < end) {
    if (QChar::isLowSurrogate(*p))
      putPair(pendingHigh, *p++);
    else
      unpaired();
    pendingHigh = 0;
  }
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
    } else if (QChar::isHighSurrogate(c)) {
      // The other half may open the next chunk, so no verdict on this surrogate is possible yet.
      if (p == end)
        pendingHigh = c;
      else if (QChar::isLowSurrogate(*p))
        putPair(c, *p++);
      else
        unpaired();
    } else {
      unpaired();
    }
  }
  if (flush && pendingHigh) {
    unpaired();
    pendingHigh = 0;
  }
  out.resize(reinterpret_cast<char *>(o) - out.data());
}

void Encoder::encode(QStringView text, QByteArray &out, bool flush) {
  if (!cnv)
    return;
  if (cs == Charset::Utf8) {
    runUtf8(text, out, flush);
    return;
  }
  if (cs != Charset::Jis) {
    runIcu(text, out, flush);
    return;
  }
  // In slices, so that the intermediate bytes stay small.
  constexpr qsizetype slice = 1 << 16;
  qsizetype pos = 0;
  // Runs at least once, so that an empty text with flush still empties the converter.
  do {
    const qsizetype len = std::min(slice, text.size() - pos);
    const bool last = pos + len == text.size();
    scratch.clear();
    // Flushing before the last slice would turn a surrogate pair cut at a slice boundary into two
    // "?"; without it ICU holds the first half. The scratch bytes are thus whole characters, as
    // appendJis requires.
    runIcu(text.sliced(pos, len), scratch, flush && last);
    appendJis(scratch, out);
    pos += len;
  } while (pos < text.size());
  // ISO-2022-JP text has to end in ASCII, which also leaves jisMode right for whatever is appended
  // next.
  if (flush)
    switchJis(JisMode::Ascii, out);
}

// ---- Decoder

Decoder::Decoder(Charset charset) : cs(charset), cnv(openConverter(charset)) {
  // Unlike the encoder, cs keeps the charset exactly as given, because runIcu treats marked and
  // mark-less rows differently.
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

void Decoder::runIcu(QByteArrayView bytes, QString &out, bool flush) {
  static const char none = 0;
  const char *src = bytes.isEmpty() ? &none : bytes.data();
  const char *const srcEnd = src + bytes.size();
  const qsizetype start = out.size();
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
  // The mark of the named charset is not part of the text; UTF-7 spells it
  // "+/v8", which may come in pieces, so wait for the first decoded unit.
  if (atStart && out.size() > start) {
    // Cleared at the first decoded unit whatever it is, so a later U+FEFF stays in the text. The
    // mark-less charsets keep even a leading one.
    atStart = false;
    if ((cs == Charset::Utf16Le || cs == Charset::Utf16Be || cs == Charset::Utf8 || cs == Charset::Utf7) &&
        out.at(start) == QChar(0xFEFF))
      out.remove(start, 1);
  }
}

void Decoder::runCp932(QByteArrayView bytes, QString &out, bool flush) {
  const Cp932Table &t = cp932Table();
  const qsizetype old = out.size();
  // No byte yields more than one unit; the spare room is for a lead held over from the previous
  // call.
  out.resize(old + bytes.size() + 2);
  char16_t *const base = reinterpret_cast<char16_t *>(out.data());
  char16_t *o = base + old;
  const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
  const uchar *const end = p + bytes.size();
  // A lead that ended the last chunk is paired with the first byte of this one. If they do not
  // fit, the byte is not consumed and the loop below reads it afresh.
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
    // The second byte may come with the next chunk, so the lead waits in pendingLead; at a flush
    // it turns into U+FFFD.
    if (p + 1 == end) {
      pendingLead = b;
      ++p;
      break;
    }
    const char16_t u = t.pair[lead * 256 + p[1]];
    // Just the lead is dropped, so in 0x81 0x0A the line break survives after the U+FFFD.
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

void Decoder::flushScratch(QString &out) {
  if (scratch.isEmpty())
    return;
  // No flush is needed: feedJis appends lead and trail together, so scratch does not end inside a
  // character.
  runCp932(scratch, out, false);
  scratch.clear();
}

void Decoder::emitInvalid(QString &out) {
  // Pending text must go out first, or the U+FFFD would appear ahead of characters that came
  // before it.
  flushScratch(out);
  out.append(QChar(0xFFFD));
}

// An escape sequence that names no known set: the ESC is invalid and the
// bytes after it are read again as data.
void Decoder::endJisEscape(QString &out) {
  // The rest is copied and escape cleared before the replay, as feedJis would otherwise add the
  // bytes to the old sequence. ESC ( X in ASCII mode gives U+FFFD, then "(X".
  const QByteArray rest = escape.mid(1);
  escape.clear();
  emitInvalid(out);
  for (const char c : rest)
    feedJis(uchar(c), out);
}

// Takes one byte through the ISO-2022-JP state: the escape being collected, the current set, the
// shift and the first half of a kanji. Valid characters go to scratch as code page 932 bytes for
// flushScratch to decode, so a sequence may be split anywhere between calls.
void Decoder::feedJis(uchar b, QString &out) {
  if (!escape.isEmpty()) {
    escape.append(char(b));
    static const struct {
      const char *seq;
      JisMode mode;
    } known[] = {
        {"\x1B(B", JisMode::Ascii},       {"\x1B(J", JisMode::Ascii}, {"\x1B(I", JisMode::Kana},
        {"\x1B$@", JisMode::Kanji},       {"\x1B$B", JisMode::Kanji}, {"\x1B$(D", JisMode::Unsupported},
        {"\x1B$D", JisMode::Unsupported},
    };
    // While the bytes so far begin some known sequence, the method waits for more; once none
    // matches, endJisEscape gives up on them.
    bool prefix = false;
    for (const auto &k : known) {
      const QByteArrayView seq(k.seq);
      if (seq == escape) {
        escape.clear();
        jisMode = k.mode;
        return;
      }
      if (seq.startsWith(escape))
        prefix = true;
    }
    if (!prefix)
      endJisEscape(out);
    return;
  }
  const bool pendingHalf = kanjiFirst >= 0;
  const bool pairByte = b >= 0x21 && b <= 0x7E && b != 0x1B;
  // A first half followed by anything but a second half becomes one U+FFFD, and the byte is then
  // handled as usual below. The >= relies on the order of JisMode's enumerators.
  if (pendingHalf && !(pairByte && !shiftedOut && jisMode >= JisMode::Kanji)) {
    kanjiFirst = -1;
    emitInvalid(out);
  }
  if (b == 0x1B) {
    escape.append(char(b));
    return;
  }
  if (b == 0x0E) { // SO: half-width katakana until SI
    // The shift is separate from jisMode: an escape sequence does not end it, SI does.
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
    if (b >= 0xA1 && b <= 0xDF)
      scratch.append(char(b));
    else
      emitInvalid(out);
    return;
  }
  if (!pairByte) { // controls, space and DEL pass in every mode
    scratch.append(char(b));
    return;
  }
  if (shiftedOut || jisMode == JisMode::Kana) {
    // Adding 0x80 gives the code page 932 byte, 0x31 becoming 0xB1. The katakana end at 0xDF,
    // hence the limit of 0x5F.
    if (b <= 0x5F)
      scratch.append(char(b + 0x80));
    else
      emitInvalid(out);
    return;
  }
  if (jisMode == JisMode::Ascii) {
    scratch.append(char(b));
    return;
  }
  if (kanjiFirst < 0) {
    kanjiFirst = b;
    return;
  }
  const uint row = uint(kanjiFirst), cell = b;
  kanjiFirst = -1;
  // Checked after both halves are in, so a character of an unsupported set costs one U+FFFD, not
  // two.
  if (jisMode == JisMode::Unsupported) {
    emitInvalid(out);
    return;
  }
  // The reverse of the sum in appendJis: row 0x30, cell 0x21 gives 7 + 0x81 = 0x88 and, the row
  // being even, trail 0x21 + 0x7E = 0x9F. Row 0x5F would reach 0xA0, so 0x40 is added to jump to
  // 0xE0.
  uint lead = ((row - 0x21) >> 1) + 0x81;
  if (lead > 0x9F)
    lead += 0x40;
  uint trail;
  if (row & 1)
    trail = cell + 0x1F + (cell >= 0x60 ? 1 : 0);
  else
    trail = cell + 0x7E;
  scratch.append(char(lead));
  scratch.append(char(trail));
}

void Decoder::decode(QByteArrayView bytes, QString &out, bool flush) {
  if (!cnv)
    return;
  if (cs == Charset::ShiftJis) {
    runCp932(bytes, out, flush);
    return;
  }
  if (cs != Charset::Jis) {
    runIcu(bytes, out, flush);
    return;
  }
  scratch.reserve(std::min<qsizetype>(bytes.size(), 1 << 16) + 8);
  for (const char c : bytes) {
    feedJis(uchar(c), out);
    // Decoding in portions keeps scratch small however long the input is.
    if (scratch.size() >= (1 << 16))
      flushScratch(out);
  }
  if (flush) {
    // The unfinished escape goes first, since replaying its bytes in a two-byte mode can leave a
    // new kanjiFirst for the check below.
    if (!escape.isEmpty())
      endJisEscape(out);
    if (kanjiFirst >= 0) {
      kanjiFirst = -1;
      emitInvalid(out);
    }
  }
  flushScratch(out);
}

} // namespace wyndle::codec::detail::reference
