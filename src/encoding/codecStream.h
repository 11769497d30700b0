// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

// The converters of one text that comes in chunks, for the join: each keeps
// its state from one call to the next; codecCuts.h tells where a text may be
// split between two of them.
namespace wyndle::codec::stream {

using wyndle::Charset;

class Decoder;
class Encoder;

// Bytes in the decoder's charset straight to the encoder's, as
// decoder.decode(bytes, text, flush) and then encoder.encode(text, out,
// false) would write them, but without the text where the pair allows; false,
// having done nothing, for the other pairs.
bool transcode(Decoder &decoder, Encoder &encoder, QByteArrayView bytes, QByteArray &out, bool flush);

class Encoder {
public:
  explicit Encoder(Charset charset);
  ~Encoder();
  Encoder(const Encoder &) = delete;
  Encoder &operator=(const Encoder &) = delete;

  bool isValid() const;
  // Appends the bytes of text; with flush, also ends any pending state.
  void encode(QStringView text, QByteArray &out, bool flush);
  // Characters written as "?" so far.
  qsizetype replaced() const;

private:
  friend bool transcode(Decoder &, Encoder &, QByteArrayView, QByteArray &, bool);
  struct Impl;
  std::unique_ptr<Impl> d;
};

class Decoder {
public:
  explicit Decoder(Charset charset);
  ~Decoder();
  Decoder(const Decoder &) = delete;
  Decoder &operator=(const Decoder &) = delete;

  bool isValid() const;
  // Appends the text of bytes; with flush, an incomplete trailing sequence
  // becomes U+FFFD.
  void decode(QByteArrayView bytes, QString &out, bool flush);
  // For bytes that go on from the middle of a text: a leading U+FEFF is
  // then a character, not the mark.
  void continueText();

private:
  friend bool transcode(Decoder &, Encoder &, QByteArrayView, QByteArray &, bool);
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace wyndle::codec::stream
