// SPDX-License-Identifier: MIT
#include "encoding/codecStream.h"
#include "encoding/detail/charsetCodec.h"

namespace wyndle::codec::stream {

// Holds the detail converters behind Impl pointers, so that users of the header do not need their
// definitions, and hands each call on with its arguments unchanged.
struct Encoder::Impl {
  explicit Impl(Charset charset) : codec(charset) {}
  detail::Encoder codec;
};

struct Decoder::Impl {
  explicit Impl(Charset charset) : codec(charset) {}
  detail::Decoder codec;
};

// Works on the same two codecs as decode and encode, so their pending state carries over between
// this call and those.
bool transcode(Decoder &decoder, Encoder &encoder, QByteArrayView bytes, QByteArray &out, bool flush) {
  return detail::transcode(decoder.d->codec, encoder.d->codec, bytes, out, flush);
}

Encoder::Encoder(Charset charset) : d(std::make_unique<Impl>(charset)) {}
// Defined here because unique_ptr can delete an Impl only where its type is complete.
Encoder::~Encoder() = default;
bool Encoder::isValid() const { return d->codec.isValid(); }
void Encoder::encode(QStringView text, QByteArray &out, bool flush) { d->codec.encode(text, out, flush); }
qsizetype Encoder::replaced() const { return d->codec.replaced(); }

Decoder::Decoder(Charset charset) : d(std::make_unique<Impl>(charset)) {}
Decoder::~Decoder() = default;
bool Decoder::isValid() const { return d->codec.isValid(); }
void Decoder::decode(QByteArrayView bytes, QString &out, bool flush) { d->codec.decode(bytes, out, flush); }
void Decoder::continueText() { d->codec.continueText(); }

} // namespace wyndle::codec::stream
