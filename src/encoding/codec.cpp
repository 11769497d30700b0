// SPDX-License-Identifier: MIT
#include "encoding/codec.h"
#include "encoding/detail/charsetCodec.h"

namespace wyndle::codec {

namespace {

// Turns text into the bytes of a charset and back, either in one call or chunk by chunk through
// the stream classes. Each way first asks the charset's row whether that direction exists, and
// only then builds the detail converter that does the work. A stream object keeps its converter's
// state between calls, so it serves one text: the chunks in order, then finish.
bool encodes(Charset charset) { return wyndle::charsetInfo(charset).encodes; }
bool decodes(Charset charset) { return wyndle::charsetInfo(charset).decodes; }

} // namespace

QByteArray ByteOrderMark(Charset charset) { return wyndle::charsetInfo(charset).byteOrderMark(); }

std::optional<QByteArray> EncodeText(Charset charset, QStringView text, qsizetype *replaced) {
  if (!encodes(charset))
    return std::nullopt;
  detail::Encoder encoder(charset);
  // The row only says that the direction is supported; the converter itself may still have failed
  // to open.
  if (!encoder.isValid())
    return std::nullopt;
  QByteArray out;
  encoder.encode(text, out, true);
  if (replaced)
    *replaced = encoder.replaced();
  return out;
}

QString DecodeBytes(Charset charset, QByteArrayView bytes) {
  if (!decodes(charset))
    return QString();
  detail::Decoder decoder(charset);
  if (!decoder.isValid())
    return QString();
  QString out;
  // The whole input is here, so flush is true and a sequence cut off at the end is settled at
  // once.
  decoder.decode(bytes, out, true);
  return out;
}

// ---- StreamEncoder

struct StreamEncoder::Impl {
  // Stays empty when the row does not encode; isValid is then false and the other calls leave out
  // untouched.
  std::optional<detail::Encoder> encoder;
};

StreamEncoder::StreamEncoder(Charset charset) : d(std::make_unique<Impl>()) {
  if (encodes(charset))
    d->encoder.emplace(charset);
}

StreamEncoder::~StreamEncoder() = default;

bool StreamEncoder::isValid() const { return d->encoder && d->encoder->isValid(); }

void StreamEncoder::encode(QStringView chunk, QByteArray &out) {
  if (isValid())
    d->encoder->encode(chunk, out, false);
}

void StreamEncoder::finish(QByteArray &out) {
  // An empty chunk with flush set adds no text and only ends what earlier chunks left pending.
  if (isValid())
    d->encoder->encode(QStringView(), out, true);
}

qsizetype StreamEncoder::replacedCount() const { return isValid() ? d->encoder->replaced() : 0; }

// ---- StreamDecoder

struct StreamDecoder::Impl {
  std::optional<detail::Decoder> decoder;
};

StreamDecoder::StreamDecoder(Charset charset) : d(std::make_unique<Impl>()) {
  if (decodes(charset))
    d->decoder.emplace(charset);
}

StreamDecoder::~StreamDecoder() = default;

bool StreamDecoder::isValid() const { return d->decoder && d->decoder->isValid(); }

void StreamDecoder::decode(QByteArrayView chunk, QString &out) {
  if (isValid())
    d->decoder->decode(chunk, out, false);
}

void StreamDecoder::finish(QString &out) {
  if (isValid())
    d->decoder->decode(QByteArrayView(), out, true);
}

} // namespace wyndle::codec
