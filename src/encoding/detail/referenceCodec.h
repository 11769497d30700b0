// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "encoding/detail/charsetCodec.h"

// The converters as they were before the direct ones: each byte or character
// through ICU or a byte-at-a-time state machine. Kept as the reference the
// direct converters are checked against, byte for byte.
namespace wyndle::codec::detail::reference {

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
  enum class JisMode { Ascii, Kana, Kanji };

  void runIcu(QStringView text, QByteArray &out, bool flush);
  void runUtf8(QStringView text, QByteArray &out, bool flush);
  void appendJis(QByteArrayView sjis, QByteArray &out);
  void switchJis(JisMode mode, QByteArray &out);

  Charset cs;
  UConverter *cnv = nullptr;
  Substitution sub;
  char16_t pendingHigh = 0; // UTF-8: a high surrogate at the end of a chunk
  JisMode jisMode = JisMode::Ascii;
  QByteArray scratch;
  // UTF-7: where the last output left off (0 direct, 1 just after '+', 2 in
  // a base64 section).
  int utf7State = 0;
  void closeUtf7Sections(QByteArray &out, qsizetype start);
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

private:
  enum class JisMode { Ascii, Kana, Kanji, Unsupported };

  void runIcu(QByteArrayView bytes, QString &out, bool flush);
  void runCp932(QByteArrayView bytes, QString &out, bool flush);
  void feedJis(uchar b, QString &out);
  void endJisEscape(QString &out);
  void emitInvalid(QString &out);
  void flushScratch(QString &out);

  Charset cs;
  UConverter *cnv = nullptr;
  bool atStart = true;
  int pendingLead = -1; // code page 932: a lead byte at the end of a chunk
  // ISO-2022-JP state.
  JisMode jisMode = JisMode::Ascii;
  bool shiftedOut = false;
  QByteArray escape; // an escape sequence read so far, ESC included
  int kanjiFirst = -1;
  QByteArray scratch; // Shift_JIS bytes waiting for the converter
};

} // namespace wyndle::codec::detail::reference
