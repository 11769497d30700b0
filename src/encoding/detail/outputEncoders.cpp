// SPDX-License-Identifier: MIT
#include "encoding/detail/outputEncoders.h"
#include "encoding/detail/codecTables.h"

#include <vector>

namespace wyndle::codec::detail {

std::optional<quint16> eucTwin(char32_t c) {
  const std::optional<quint16> sjis = sjisTwin(c);
  if (!sjis)
    return std::nullopt;
  // The JIS row and cell, each + 0x80.
  return quint16(sjisToJis(*sjis >> 8, *sjis & 0xFF) | 0x8080);
}

namespace tables {

namespace {

EucEncode buildEucEncode() {
  EucEncode t;
  UConverter *cnv = openConverter(Charset::EucJp);
  if (!cnv)
    return t;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  // Only a character that some code decodes to (or a Latin-1 one) can have
  // a round-trip mapping, so ICU is asked about those alone (a few thousand, not every
  // unit: this runs at the start of every join into EUC-JP).
  std::vector<bool> asked(0x10000, false);
  auto add = [&](char16_t c) {
    if (c == 0xFFFD || QChar::isSurrogate(c) || asked[c])
      return;
    asked[c] = true;
    const UChar unit = c;
    char out[8];
    err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int32_t n = ucnv_fromUChars(cnv, out, 8, &unit, 1, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || n < 1 || n > 3)
      return;
    quint32 code = quint32(n) << 24;
    for (int i = 0; i < n; ++i)
      code |= quint32(uchar(out[i])) << (8 * (n - 1 - i));
    t.code[c] = code;
  };
  const EucDecode &d = eucDecode();
  for (int c = 0; c < 0x100; ++c) // the C1 controls are single bytes too
    add(char16_t(c));
  for (const char16_t c : d.single)
    add(c);
  for (const char16_t c : d.pair)
    add(c);
  for (const char16_t c : d.triple)
    add(c);
  ucnv_close(cnv);
  for (int c = 0x80; c < 0x10000; ++c)
    if (t.code[size_t(c)] == 0)
      if (const std::optional<quint16> twin = eucTwin(char32_t(c)))
        t.code[size_t(c)] = 2u << 24 | *twin;
  return t;
}

} // namespace

const EucEncode &eucEncode() {
  static const EucEncode table = buildEucEncode();
  return table;
}

void U_CALLCONV substituteEucQuestionMark(const void *context, UConverterFromUnicodeArgs *args,
                                          const UChar *units, int32_t length, UChar32 codePoint,
                                          UConverterCallbackReason reason, UErrorCode *err) {
  if (reason == UCNV_UNASSIGNED) {
    if (const std::optional<quint16> twin = eucTwin(char32_t(codePoint))) {
      *err = U_ZERO_ERROR;
      const char bytes[2] = {char(*twin >> 8), char(*twin & 0xFF)};
      ucnv_cbFromUWriteBytes(args, bytes, 2, 0, err);
      return;
    }
  }
  substituteQuestionMark(context, args, units, length, codePoint, reason, err);
}

} // namespace tables

// EUC-JP and UTF-16BE keep no state but a high surrogate at the end of a
// chunk, so every character is written here, as ICU with the "?" callback
// writes it: a whole surrogate pair is one character (UTF-16BE holds it,
// EUC-JP not), a lone surrogate one "?".
void Encoder::runTable(QStringView text, QByteArray &out, bool flush) {
  const bool euc = cs == Charset::EucJp;
  // UTF-16BE needs no table, and building it takes a while.
  const tables::EucEncode *const table = euc ? &tables::eucEncode() : nullptr;
  const qsizetype old = out.size();
  out.resize(old + 3 * text.size() + 8);
  uchar *const base = reinterpret_cast<uchar *>(out.data());
  uchar *o = base + old;
  const char16_t *p = text.utf16();
  const char16_t *const end = p + text.size();
  auto question = [&] {
    ++sub.count;
    if (!euc)
      *o++ = 0;
    *o++ = '?';
  };
  auto pair = [&](char16_t high, char16_t low) {
    if (euc) {
      question();
      return;
    }
    o[0] = uchar(high >> 8);
    o[1] = uchar(high);
    o[2] = uchar(low >> 8);
    o[3] = uchar(low);
    o += 4;
  };
  resumeSurrogate(p, end, pair, question);
  while (p < end) {
    const char16_t c = *p++;
    if (!QChar::isSurrogate(c)) {
      if (!euc) {
        o[0] = uchar(c >> 8);
        o[1] = uchar(c);
        o += 2;
        continue;
      }
      const quint32 code = table->code[c];
      switch (code >> 24) {
      case 0:
        question();
        break;
      case 1:
        *o++ = uchar(code);
        break;
      case 2:
        o[0] = uchar(code >> 8);
        o[1] = uchar(code);
        o += 2;
        break;
      default:
        o[0] = uchar(code >> 16);
        o[1] = uchar(code >> 8);
        o[2] = uchar(code);
        o += 3;
        break;
      }
    } else {
      takeSurrogate(c, p, end, pair, question);
    }
  }
  endSurrogate(flush, question);
  out.resize(o - base);
}

} // namespace wyndle::codec::detail
