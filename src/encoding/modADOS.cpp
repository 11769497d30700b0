#include "encoding/modADOS.h"
#include "encoding/charsetCodec.h"

namespace modADOS {

using codec::Charset;

namespace {

// Text is converted in pieces of this many UTF-16 units, so that a big text
// never needs a second whole copy in its encoded form.
constexpr qsizetype pieceUnits = qsizetype(1) << 20;

} // namespace

bool IsKnownCharset(const QString &charset) { return codec::charsetFromName(charset).has_value(); }

QByteArray ByteOrderMark(const QString &charset) {
  const auto cs = codec::charsetFromName(charset);
  if (cs == Charset::Utf16Le)
    return QByteArray("\xFF\xFE", 2);
  if (cs == Charset::Utf8)
    return QByteArray("\xEF\xBB\xBF", 3);
  return QByteArray();
}

std::optional<QByteArray> EncodeText(const QString &charset, QStringView text, qsizetype *replaced) {
  const auto cs = codec::charsetFromName(charset);
  if (!cs)
    return std::nullopt;
  codec::Encoder encoder(*cs);
  if (!encoder.isValid())
    return std::nullopt;
  QByteArray out;
  encoder.encode(text, out, true);
  if (replaced)
    *replaced = encoder.replaced();
  return out;
}

QString DecodeBytes(const QString &charset, QByteArrayView bytes) {
  const auto cs = codec::charsetFromName(charset);
  if (!cs)
    return QString();
  codec::Decoder decoder(*cs);
  if (!decoder.isValid())
    return QString();
  QString out;
  decoder.decode(bytes, out, true);
  return out;
}

SaveResult SaveTextAs(const QString &charset, QStringView text, const QString &path) {
  SaveResult result;
  const auto cs = codec::charsetFromName(charset);
  std::optional<codec::Encoder> encoder;
  if (cs)
    encoder.emplace(*cs);
  if (!encoder || !encoder->isValid()) {
    result.error = wyndle::IoError{path, QStringLiteral("unknown character set \"%1\"").arg(charset)};
    return result;
  }
  wyndle::AtomicFile file(path);
  if (!file.open() || !file.write(ByteOrderMark(charset))) {
    result.error = file.error();
    return result;
  }
  QByteArray piece;
  qsizetype pos = 0;
  do {
    const qsizetype len = std::min(pieceUnits, text.size() - pos);
    piece.clear();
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

// ---- StreamEncoder

struct StreamEncoder::Impl {
  std::optional<codec::Encoder> encoder;
};

StreamEncoder::StreamEncoder(const QString &charset) : d(std::make_unique<Impl>()) {
  if (const auto cs = codec::charsetFromName(charset))
    d->encoder.emplace(*cs);
}

StreamEncoder::~StreamEncoder() = default;

bool StreamEncoder::isValid() const { return d->encoder && d->encoder->isValid(); }

void StreamEncoder::encode(QStringView chunk, QByteArray &out) {
  if (isValid())
    d->encoder->encode(chunk, out, false);
}

void StreamEncoder::finish(QByteArray &out) {
  if (isValid())
    d->encoder->encode(QStringView(), out, true);
}

qsizetype StreamEncoder::replacedCount() const { return isValid() ? d->encoder->replaced() : 0; }

// ---- StreamDecoder

struct StreamDecoder::Impl {
  std::optional<codec::Decoder> decoder;
};

StreamDecoder::StreamDecoder(const QString &charset) : d(std::make_unique<Impl>()) {
  if (const auto cs = codec::charsetFromName(charset))
    d->decoder.emplace(*cs);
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

} // namespace modADOS
