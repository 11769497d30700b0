// SPDX-License-Identifier: MIT
#include "encoding/modADOS.h"
#include "encoding/detail/charsetCodec.h"
#include "support/atomicFile.h"

namespace modADOS {

using wyndle::IoError;

namespace {

// Text is converted in pieces of this many UTF-16 units, so that a big text
// never needs a second whole copy in its encoded form.
constexpr qsizetype pieceUnits = qsizetype(1) << 20;

bool encodes(Charset charset) { return wyndle::charsetInfo(charset).encodes; }
bool decodes(Charset charset) { return wyndle::charsetInfo(charset).decodes; }

} // namespace

bool IsKnownCharset(const QString &charset) { return wyndle::charsetFromName(charset).has_value(); }

QByteArray ByteOrderMark(Charset charset) { return wyndle::charsetInfo(charset).byteOrderMark(); }

// An unknown name gives an empty array, not an error.
QByteArray ByteOrderMark(const QString &charset) {
  const auto cs = wyndle::charsetFromName(charset);
  return cs ? ByteOrderMark(*cs) : QByteArray();
}

// Converts in one call with flush set, so any pending state is ended too. The byte order mark is
// not added, and replaced is written only on success: after nullopt it keeps the caller's value.
std::optional<QByteArray> EncodeText(Charset charset, QStringView text, qsizetype *replaced) {
  if (!encodes(charset))
    return std::nullopt;
  codec::Encoder encoder(charset);
  if (!encoder.isValid())
    return std::nullopt;
  QByteArray out;
  encoder.encode(text, out, true);
  if (replaced)
    *replaced = encoder.replaced();
  return out;
}

std::optional<QByteArray> EncodeText(const QString &charset, QStringView text, qsizetype *replaced) {
  const auto cs = wyndle::charsetFromName(charset);
  return cs ? EncodeText(*cs, text, replaced) : std::nullopt;
}

// An empty result can mean empty input as well as a charset that cannot be decoded; callers that
// must tell them apart have to check the charset first.
QString DecodeBytes(Charset charset, QByteArrayView bytes) {
  if (!decodes(charset))
    return QString();
  codec::Decoder decoder(charset);
  if (!decoder.isValid())
    return QString();
  QString out;
  decoder.decode(bytes, out, true);
  return out;
}

QString DecodeBytes(const QString &charset, QByteArrayView bytes) {
  const auto cs = wyndle::charsetFromName(charset);
  return cs ? DecodeBytes(*cs, bytes) : QString();
}

namespace {

// Writes the mark, then the text piece by piece, and commits last. The encoder must be present and
// valid, as nothing here checks it. Each failure returns before ok is set, with the file's own
// error.
SaveResult saveWith(std::optional<codec::Encoder> &encoder, const QByteArray &mark, QStringView text,
                    const QString &path) {
  SaveResult result;
  wyndle::AtomicFile file(path);
  if (!file.open() || !file.write(mark)) {
    result.error = file.error();
    return result;
  }
  QByteArray piece;
  qsizetype pos = 0;
  // The body runs once even for empty text, so the encoder still gets its flushing call.
  do {
    const qsizetype len = std::min(pieceUnits, text.size() - pos);
    piece.clear();
    // Only the last piece flushes. A text of 1,500,000 units goes as 1,048,576 without flush and
    // 451,424 with it. The same encoder takes all pieces, so state left by one reaches the next,
    // and its replacement count covers the whole text.
    encoder->encode(text.sliced(pos, len), piece, pos + len == text.size());
    if (!file.write(piece)) {
      result.error = file.error();
      return result;
    }
    pos += len;
  } while (pos < text.size());
  if (!file.commit()) {
    result.error = file.error();
    return result;
  }
  result.ok = true;
  result.replaced = encoder->replaced();
  return result;
}

SaveResult cannotEncode(const QString &name, const QString &path) {
  SaveResult result;
  result.error = IoError::withDetail(IoError::Operation::Encode, path, name);
  return result;
}

} // namespace

SaveResult SaveTextAs(Charset charset, QStringView text, const QString &path) {
  std::optional<codec::Encoder> encoder;
  if (encodes(charset))
    encoder.emplace(charset);
  // Checked before saveWith opens the file, so an unusable charset does not touch the path.
  if (!encoder || !encoder->isValid())
    return cannotEncode(wyndle::charsetName(charset), path);
  return saveWith(encoder, ByteOrderMark(charset), text, path);
}

// For an unknown name the error carries the text as the caller gave it, since there is no table
// name to show.
SaveResult SaveTextAs(const QString &charset, QStringView text, const QString &path) {
  const auto cs = wyndle::charsetFromName(charset);
  return cs ? SaveTextAs(*cs, text, path) : cannotEncode(charset, path);
}

// ---- StreamEncoder

struct StreamEncoder::Impl {
  // Stays empty when the charset is unknown or cannot be written; isValid turns that into false.
  std::optional<codec::Encoder> encoder;
};

StreamEncoder::StreamEncoder(Charset charset) : d(std::make_unique<Impl>()) {
  if (encodes(charset))
    d->encoder.emplace(charset);
}

StreamEncoder::StreamEncoder(const QString &charset) : d(std::make_unique<Impl>()) {
  if (const auto cs = wyndle::charsetFromName(charset); cs && encodes(*cs))
    d->encoder.emplace(*cs);
}

StreamEncoder::~StreamEncoder() = default;

// The optional is tested first, as the codec may only be asked when there is one.
bool StreamEncoder::isValid() const { return d->encoder && d->encoder->isValid(); }

// Never flushes, so a chunk may end in the middle of a surrogate pair or a shifted section. The
// caller must call finish after the last chunk, or what is pending is not written.
void StreamEncoder::encode(QStringView chunk, QByteArray &out) {
  if (isValid())
    d->encoder->encode(chunk, out, false);
}

// An empty chunk with flush set adds no text and only ends what earlier chunks left pending.
void StreamEncoder::finish(QByteArray &out) {
  if (isValid())
    d->encoder->encode(QStringView(), out, true);
}

// An invalid encoder also reports 0, so the count alone does not prove that text was converted.
qsizetype StreamEncoder::replacedCount() const { return isValid() ? d->encoder->replaced() : 0; }

// ---- StreamDecoder

struct StreamDecoder::Impl {
  std::optional<codec::Decoder> decoder;
};

StreamDecoder::StreamDecoder(Charset charset) : d(std::make_unique<Impl>()) {
  if (decodes(charset))
    d->decoder.emplace(charset);
}

StreamDecoder::StreamDecoder(const QString &charset) : d(std::make_unique<Impl>()) {
  if (const auto cs = wyndle::charsetFromName(charset); cs && decodes(*cs))
    d->decoder.emplace(*cs);
}

StreamDecoder::~StreamDecoder() = default;

bool StreamDecoder::isValid() const { return d->decoder && d->decoder->isValid(); }

// Chunks may be cut anywhere, even inside a character, because flush stays off until finish. Text
// is appended to out, and an invalid decoder leaves it unchanged.
void StreamDecoder::decode(QByteArrayView chunk, QString &out) {
  if (isValid())
    d->decoder->decode(chunk, out, false);
}

// Must follow the last chunk: only this call tells the decoder that an incomplete trailing
// sequence will get no more bytes.
void StreamDecoder::finish(QString &out) {
  if (isValid())
    d->decoder->decode(QByteArrayView(), out, true);
}

} // namespace modADOS
