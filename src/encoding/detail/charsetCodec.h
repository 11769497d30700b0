// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

// The converters behind codec. Each object owns its own ICU converter and
// keeps the state of a conversion that runs over several chunks.
namespace wyndle::codec::detail {

using Charset = wyndle::Charset;

// The code page 932 bytes of a character that the JIS tables place where
// code page 932 has another code point (U+2212 for its U+FF0D, ...); absent
// for every other character.
struct SjisTwin {
  char32_t c;
  quint16 code;
};
inline constexpr SjisTwin sjisTwins[] = {
    {0x301C, 0x8160}, // WAVE DASH; 932: U+FF5E
    {0x2016, 0x8161}, // DOUBLE VERTICAL LINE; 932: U+2225
    {0x2212, 0x817C}, // MINUS SIGN; 932: U+FF0D
    {0x00A2, 0x8191}, // CENT SIGN; 932: U+FFE0
    {0x00A3, 0x8192}, // POUND SIGN; 932: U+FFE1
    {0x00AC, 0x81CA}, // NOT SIGN; 932: U+FFE2
    {0x2014, 0x815C}, // EM DASH; 932: U+2015
};
std::optional<quint16> sjisTwin(char32_t c);

// The JIS X 0208 row and cell (0x21-0x7E each, row << 8 | cell) of a code
// page 932 pair whose lead is in 0x81-0x9F or 0xE0-0xEF.
inline quint16 sjisToJis(uint lead, uint trail) {
  uint row = ((lead >= 0xE0 ? lead - 0x40 : lead) - 0x81) * 2 + 0x21;
  uint cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    cell = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
  }
  return quint16(row << 8 | cell);
}

// What the "?" callback of an encoder's ICU converter reads and counts; ICU
// holds its address.
struct Substitution {
  qsizetype count = 0;
  bool twins = false; // code page 932: write a JIS character's twin
};

class Decoder;
class Encoder;

// Bytes in the decoder's charset straight to the encoder's, as
// decoder.decode(bytes, text, flush) and then encoder.encode(text, out,
// false) would write them, states included, but without the text where the
// pair allows: Shift_JIS or EUC-JP to UTF-8, and UTF-8 to Shift_JIS, each
// code from one table. False, having done nothing, for the other pairs.
bool transcode(Decoder &decoder, Encoder &encoder, QByteArrayView bytes, QByteArray &out, bool flush);

class Encoder {
public:
  explicit Encoder(Charset charset);
  ~Encoder();
  Encoder(const Encoder &) = delete;
  Encoder &operator=(const Encoder &) = delete;

  bool isValid() const { return cnv != nullptr; }
  // Appends the bytes of text; with flush, also ends any pending state.
  void encode(QStringView text, QByteArray &out, bool flush);
  qsizetype replaced() const { return sub.count; }

private:
  friend bool transcode(Decoder &, Encoder &, QByteArrayView, QByteArray &, bool);
  enum class JisMode { Ascii, Kana, Kanji };

  void runIcu(QStringView text, QByteArray &out, bool flush);
  void runUtf8(QStringView text, QByteArray &out, bool flush);
  void runDirect(QStringView text, QByteArray &out, bool flush);
  void runTable(QStringView text, QByteArray &out, bool flush); // EUC-JP, UTF-16BE: outputEncoders.cpp
  void runUtf7(QStringView text, QByteArray &out, bool flush);
  bool icuClean() const;
  void appendJis(QByteArrayView sjis, QByteArray &out);

  // The surrogates of a text cut into chunks, for the encoders that write
  // code points themselves: a pair goes to pair(high, low), a lone one to
  // lone(), and a high one that ends a chunk waits for the next.
  template <class Pair, class Lone>
  void resumeSurrogate(const char16_t *&p, const char16_t *end, Pair pair, Lone lone) {
    if (!pendingHigh || p == end)
      return;
    if (QChar::isLowSurrogate(*p))
      pair(pendingHigh, *p++);
    else
      lone();
    pendingHigh = 0;
  }
  template <class Pair, class Lone>
  void takeSurrogate(char16_t c, const char16_t *&p, const char16_t *end, Pair pair, Lone lone) {
    if (!QChar::isHighSurrogate(c))
      lone();
    else if (p == end)
      pendingHigh = c;
    else if (QChar::isLowSurrogate(*p))
      pair(c, *p++);
    else
      lone();
  }
  template <class Lone> void endSurrogate(bool flush, Lone lone) {
    if (flush && pendingHigh) {
      lone();
      pendingHigh = 0;
    }
  }
  void switchJis(JisMode mode, QByteArray &out);

  Charset cs;
  UConverter *cnv = nullptr;
  Substitution sub;
  char16_t pendingHigh = 0; // a high surrogate at the end of a chunk
  JisMode jisMode = JisMode::Ascii;
  QByteArray scratch;
  // UTF-7: inside a base64 section, how many units of its last group are
  // written (0-2), and the bits of the last unit not yet written.
  bool utf7Base64 = false;
  int utf7Counter = 0;
  quint8 utf7Bits = 0;
};

class Decoder {
public:
  explicit Decoder(Charset charset);
  ~Decoder();
  Decoder(const Decoder &) = delete;
  Decoder &operator=(const Decoder &) = delete;

  bool isValid() const { return cnv != nullptr; }
  // Appends the text of bytes; with flush, an incomplete trailing sequence
  // becomes U+FFFD.
  void decode(QByteArrayView bytes, QString &out, bool flush);
  // For bytes that go on from the middle of a text: a leading U+FEFF is
  // then a character, not the mark.
  void continueText() { atStart = false; }

private:
  friend bool transcode(Decoder &, Encoder &, QByteArrayView, QByteArray &, bool);
  // The two-byte sets come after Kana.
  enum class JisMode { Ascii, Kana, Kanji, Unsupported, Korean, Chinese, Plane1, Plane2 };
  // The set ESC . A or ESC . F put in G2, read one byte at a time after ESC N.
  enum class JisG2 { None, Latin1, Greek };

  bool icuPending() const;
  void runIcu(QByteArrayView bytes, QString &out, bool flush);
  void runCp932(QByteArrayView bytes, QString &out, bool flush);
  void runDirect(QByteArrayView bytes, QString &out, bool flush);
  void runJis(QByteArrayView bytes, QString &out, bool flush);
  void feedJis(uchar b, char16_t *&o);
  void endJisEscape(char16_t *&o);
  void putJisPair(uint row, uint cell, char16_t *&o);

  Charset cs;
  UConverter *cnv = nullptr;
  bool atStart = true;
  int pendingLead = -1; // code page 932: a lead byte at the end of a chunk
  // ISO-2022-JP state.
  JisMode jisMode = JisMode::Ascii;
  bool shiftedOut = false;
  JisG2 jisG2 = JisG2::None;
  bool singleShift = false; // ESC N: the next byte is G2's
  char escape[4] = {};      // an escape sequence read so far, ESC included
  int escapeLength = 0;
  int kanjiFirst = -1;
  // Direct decoding: ICU was left inside a sequence at the end of a chunk;
  // UTF-16: an odd number of bytes went by, the last one held.
  bool unsettled = false;
  bool oddOffset = false;
  int heldByte = 0;
};

} // namespace wyndle::codec::detail
