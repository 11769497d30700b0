// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/detail/charsetCodec.h"

#include <array>

#include <unicode/ucnv.h>

// Lookup tables for the direct converters, each built once from the same ICU
// converter (same name, fallbacks off, same callbacks) that the conversion
// would otherwise run through, so a table and ICU cannot disagree. A zero
// entry means "not in the table": that input goes through ICU itself.
namespace wyndle::codec::detail::tables {

// ICU's table for Windows code page 932. It follows IBM in swapping three
// control codes (0x1A, 0x1C, 0x7F); Windows maps them to themselves, so the
// bytes and characters are put back after each conversion.
inline constexpr const char *cp932Name = "ibm-943_P15A-2003";

const char *icuName(Charset cs);
// A converter with round-trip mappings only and no callbacks set.
UConverter *openConverter(Charset cs);
void fixEncodedControls(char *p, qsizetype n);
void fixDecodedControls(QChar *p, qsizetype n);

// One "?" for each character the charset cannot hold, counted; for code page
// 932 a JIS character's twin is written instead. The context is the
// encoder's Substitution.
void U_CALLCONV substituteQuestionMark(const void *context, UConverterFromUnicodeArgs *args, const UChar *,
                                       int32_t, UChar32, UConverterCallbackReason reason, UErrorCode *err);
void U_CALLCONV substituteReplacementChar(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                                          UConverterCallbackReason reason, UErrorCode *err);

inline bool isSjisLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Code page 932 decoding.
struct Cp932Decode {
  static constexpr quint8 notLead = 0xFF;
  // Marks a pair whose second byte cannot follow a lead: the lead alone is
  // invalid and the byte is read again.
  static constexpr char16_t badTrail = 0;
  std::array<char16_t, 256> single{};
  std::array<quint8, 256> leadIndex{};
  std::array<char16_t, 60 * 256> pair{};
};
const Cp932Decode &cp932Decode();

// For code page 932's IBM extension codes (leads 0xFA-0xFC), which JIS X 0208
// cannot hold, the code of the same character in the NEC rows that it can;
// 0 where there is none.
using NecTable = std::array<quint16, 3 * 256>;
const NecTable &necTable();

// Code page 932 encoding of each UTF-16 unit that is no surrogate: 0x01XX a
// single byte XX, otherwise lead << 8 | trail. The twins (sjisTwin) are in
// it too, as the callback writes them.
struct SjisEncode {
  std::array<quint16, 0x10000> code{};
};
const SjisEncode &sjisEncode();

// EUC-JP decoding: bytes below 0x80, pairs of bytes 0x80-0xFF indexed
// (first - 0x80) * 128 + (second - 0x80), and the three-byte codes of
// JIS X 0212 (0x8F and two bytes 0x80-0xFF) indexed by those two alike.
struct EucDecode {
  std::array<char16_t, 128> single{};
  std::array<char16_t, 128 * 128> pair{};
  std::array<char16_t, 128 * 128> triple{};
};
const EucDecode &eucDecode();

// Straight to UTF-8 bytes, from the decoding tables above (so they cannot
// disagree): each entry holds the bytes in its low three bytes, first byte
// lowest, and their number in the top byte; 0 marks a pair whose second
// byte cannot follow the lead (Cp932Decode::badTrail).
struct Cp932Utf8 {
  std::array<quint32, 256> single{};
  std::array<quint32, 60 * 256> pair{};
  bool asciiSame = false; // every byte below 0x80 decodes to itself
};
const Cp932Utf8 &cp932Utf8();
// The same entries indexed by two bytes, first | second << 8: a single
// byte's entry at each second byte; bit 31 set where the entry takes both.
struct Cp932Utf8Pairs {
  static constexpr quint32 takesTwo = 1u << 31;
  std::array<quint32, 0x10000> code{};
};
const Cp932Utf8Pairs &cp932Utf8Pairs();
// The UTF-8 of each UTF-16 unit that is no surrogate, as Cp932Utf8 holds
// it; 0 for a surrogate. One load where the bytes would take a dozen steps
// and a guess at their number.
struct Utf8Units {
  std::array<quint32, 0x10000> code{};
};
const Utf8Units &utf8Units();
// True when code page 932 encodes every character below 0x80 as that byte
// (NUL too, which the table leaves out).
bool sjisAsciiSame();

// The number of bytes at p (at most n) below 0x80, copied to o (bytes) or
// widened to UTF-16 units. Built with SSE2 on x86-64 unless
// WYNDLE_SCALAR_ASCII is set; both forms are kept for the tests.
//
// copyUnits: the number of UTF-16 units at p (at most n, two bytes each,
// big-endian when bigEndian) before the first surrogate, copied to o with
// their bytes swapped when swap.
qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o);
qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o);
qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap);
namespace scalar {
qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o);
qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o);
qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap);
} // namespace scalar
#if defined(__SSE2__)
namespace sse2 {
qsizetype copyAscii(const uchar *p, qsizetype n, uchar *o);
qsizetype widenAscii(const uchar *p, qsizetype n, char16_t *o);
qsizetype copyUnits(const uchar *p, qsizetype n, uchar *o, bool bigEndian, bool swap);
} // namespace sse2
#endif

// ISO-2022-JP's JIS X 0208 codes, indexed (row - 0x21) * 94 + (cell - 0x21),
// read through code page 932 (so its mapping of the twins holds): the unit
// (U+FFFD where code page 932 has none), its code page 932 encoding as
// SjisEncode gives it (0: none) and its UTF-8 bytes as Cp932Utf8 holds them.
struct Jis0208 {
  std::array<char16_t, 94 * 94> unit{};
  std::array<quint16, 94 * 94> sjis{};
  std::array<quint32, 94 * 94> utf8{};
};
const Jis0208 &jis0208();

// The 94 x 94 sets that ISO-2022-JP-2 and -3 designate beside JIS X 0208,
// indexed (row - 0x21) * 94 + (cell - 0x21); U+FFFD where a set has no
// character. A JIS X 0213 code may stand for two characters (a kana and a
// combining mark) or one beyond the BMP, so its entries are code points;
// plane 1 codes that JIS X 0208 holds are read as JIS X 0208 codes are.
struct JisSets {
  std::array<char16_t, 94 * 94> korean{};                 // KS X 1001 (ESC $ ( C)
  std::array<char16_t, 94 * 94> chinese{};                // GB 2312 (ESC $ A)
  std::array<char32_t, 94 * 94> plane1{}, plane1Second{}; // 0: a JIS X 0208 code
  std::array<char32_t, 94 * 94> plane2{}, plane2Second{};
  // The right halves of ISO 8859-1 and ISO 8859-7 (ESC . A, ESC . F),
  // indexed by the byte after ESC N less 0x20.
  std::array<char16_t, 96> latin1{};
  std::array<char16_t, 96> greek{};
};
const JisSets &jisSets();

// JIS X 0213:2004: plane 1 codes (row << 8 | cell) that JIS X 0208 does
// not hold, and plane 2 codes (0x8000 | row << 8 | cell), each with its
// characters (the second 0 when there is one); see makeJisx0213Table.py.
struct Jisx0213Code {
  quint16 code;
  char32_t first, second;
};
extern const std::array<Jisx0213Code, 4354> jisx0213Codes;

// UTF-7: the ASCII characters ICU writes as themselves outside a base64
// section.
struct Utf7Direct {
  std::array<bool, 128> encode{};
};
const Utf7Direct &utf7Direct();

} // namespace wyndle::codec::detail::tables
