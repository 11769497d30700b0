// SPDX-License-Identifier: MIT
#include "encoding/codecCuts.h"
#include "encoding/detail/charsetCodec.h"
#include "encoding/detail/referenceCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

using namespace wyndle::codec::detail;

namespace {

const Charset charsets[] = {Charset::ShiftJis, Charset::Jis,  Charset::EucJp,  Charset::Utf16Le,
                            Charset::Utf8,     Charset::Utf7, Charset::Utf16Be};
static_assert(std::size(charsets) == 7);

// Up to two cuts, each anywhere in size units.
struct Cuts {
  qsizetype a, b;
};

Cuts cutsFor(uint8_t x, uint8_t y, qsizetype size) {
  qsizetype a = size * x / 256, b = size * y / 256;
  if (a > b)
    std::swap(a, b);
  return {a, b};
}

template <typename Codec, typename In, typename Out>
void runPieces(Codec &codec, In in, Out &out, Cuts cuts) {
  codec.decode(in.first(cuts.a), out, false);
  codec.decode(in.sliced(cuts.a, cuts.b - cuts.a), out, false);
  codec.decode(in.sliced(cuts.b), out, true);
}

template <typename Codec, typename In, typename Out>
void encodePieces(Codec &codec, In in, Out &out, Cuts cuts) {
  codec.encode(in.first(cuts.a), out, false);
  codec.encode(in.sliced(cuts.a, cuts.b - cuts.a), out, false);
  codec.encode(in.sliced(cuts.b), out, true);
}

// The ISO-2022-JP-2 and -3 designations and single shift that the
// reference reads as unknown escapes.
bool hasJisExtension(QByteArrayView bytes) {
  for (const char *seq : {"\x1B$(C", "\x1B$A", "\x1B$(O", "\x1B$(P", "\x1B$(Q", "\x1B.A", "\x1B.F", "\x1BN"})
    if (bytes.contains(QByteArrayView(seq)))
      return true;
  return false;
}

void checkDecode(Charset cs, QByteArrayView bytes, Cuts cuts) {
  reference::Decoder ref(cs);
  Decoder direct(cs);
  QString want, got;
  direct.decode(bytes, got, true);
  // JIS text with the later sets: the whole text is the measure of its
  // pieces and cuts; any other, the reference.
  const bool extended = cs == Charset::Jis && hasJisExtension(bytes);
  if (extended)
    want = got;
  else
    ref.decode(bytes, want, true);
  if (got != want)
    std::abort();
  Decoder directPieces(cs);
  QString gotPieces;
  runPieces(directPieces, bytes, gotPieces, cuts);
  if (gotPieces != want)
    std::abort();
  if (!extended) {
    reference::Decoder refPieces(cs);
    QString wantPieces;
    runPieces(refPieces, bytes, wantPieces, cuts);
    if (gotPieces != wantPieces)
      std::abort();
  }
  // Fresh decoders after a cut point give the same text; so does a fresh
  // encoder after the line feed that ends it (see checkEncode).
  const qsizetype cut = lastSafeCut(cs, bytes.first(cuts.b));
  if (cut > 0) {
    Decoder before(cs), after(cs);
    after.continueText();
    QString split;
    before.decode(bytes.first(cut), split, true);
    if (!split.endsWith(u'\n'))
      std::abort();
    if (cs == Charset::Jis) {
      // The state at the cut, read from the bytes before it in two parts.
      const qsizetype mid = cut / 2;
      const JisState first = jisStateAfter(bytes.first(mid), JisState());
      const JisState state = jisStateAfter(
          bytes.sliced(mid, cut - mid),
          jisStateAfter(bytes.sliced(std::max<qsizetype>(0, mid - 3),
                                     std::min<qsizetype>(3, mid) + std::min<qsizetype>(3, cut - mid)),
                        first));
      const qsizetype had = split.size();
      after.decode(jisResume(state), split, false);
      if (split.size() != had)
        std::abort();
    }
    after.decode(bytes.sliced(cut), split, true);
    if (split != want)
      std::abort();
  }
  if (!bytes.isEmpty() &&
      endsWithLineFeed(cs, bytes.last(std::min<qsizetype>(2, bytes.size())), bytes.size()) &&
      !want.endsWith(u'\n'))
    std::abort();
}

// Bytes straight to another charset, after a text that may leave the encoder
// with a surrogate pending: what the reference encoder gives for the text
// and the bytes' text, whole, in pieces, and with fresh converters after a
// cut point.
void checkTranscode(Charset from, QByteArrayView bytes, Cuts cuts, bool surrogateFirst) {
  const QString before = surrogateFirst ? QString(QChar(0xD83D)) : QString();
  for (const Charset to : {Charset::Utf8, Charset::ShiftJis, Charset::Utf16Le, Charset::Utf7,
                           Charset::Utf16Be, Charset::EucJp}) {
    // The text as the decoder gives it (checkDecode holds it to the
    // reference), encoded by the reference.
    Decoder textDecoder(from);
    reference::Encoder refEncoder(to);
    QString text = before;
    textDecoder.decode(bytes, text, true);
    QByteArray want;
    refEncoder.encode(text, want, true);
    auto straight = [&](std::initializer_list<QByteArrayView> parts, QByteArray &got) {
      Decoder decoder(from);
      Encoder encoder(to);
      encoder.encode(before, got, false);
      size_t i = 0;
      for (const QByteArrayView part : parts)
        if (!transcode(decoder, encoder, part, got, ++i == parts.size()))
          return false;
      encoder.encode(QStringView(), got, true);
      if (encoder.replaced() != refEncoder.replaced())
        std::abort();
      return true;
    };
    QByteArray whole, pieces;
    if (!straight({bytes}, whole))
      continue;
    straight({bytes.first(cuts.a), bytes.sliced(cuts.a, cuts.b - cuts.a), bytes.sliced(cuts.b)}, pieces);
    if (whole != want || pieces != want)
      std::abort();
    const qsizetype cut = lastSafeCut(from, bytes.first(cuts.b));
    if (cut > 0 && !surrogateFirst) {
      QByteArray split;
      Decoder d1(from), d2(from);
      Encoder e1(to), e2(to);
      transcode(d1, e1, bytes.first(cut), split, true);
      e1.encode(QStringView(), split, true);
      d2.continueText();
      if (from == Charset::Jis)
        transcode(d2, e2, jisResume(jisStateAfter(bytes.first(cut), JisState())), split, false);
      transcode(d2, e2, bytes.sliced(cut), split, true);
      e2.encode(QStringView(), split, true);
      if (split != want)
        std::abort();
    }
  }
}

void checkEncode(Charset cs, QStringView text, Cuts cuts) {
  reference::Encoder ref(cs);
  Encoder direct(cs);
  QByteArray want, got;
  ref.encode(text, want, true);
  direct.encode(text, got, true);
  if (got != want || direct.replaced() != ref.replaced())
    std::abort();
  reference::Encoder refPieces(cs);
  Encoder directPieces(cs);
  QByteArray wantPieces, gotPieces;
  encodePieces(refPieces, text, wantPieces, cuts);
  encodePieces(directPieces, text, gotPieces, cuts);
  if (gotPieces != wantPieces || directPieces.replaced() != refPieces.replaced())
    std::abort();
  // After a line feed a fresh encoder goes on as the one before would.
  const qsizetype lf = text.indexOf(u'\n', cuts.a);
  if (lf >= 0) {
    Encoder before(cs), after(cs);
    QByteArray split;
    before.encode(text.first(lf + 1), split, true);
    after.encode(text.sliced(lf + 1), split, true);
    if (cs != Charset::Jis && (split != want || before.replaced() + after.replaced() != ref.replaced()))
      std::abort();
  }
}

} // namespace

// The direct converters against the reference ones, byte for byte and count
// for count, whole and in three pieces cut anywhere. The first byte picks the
// charset and the direction, the next two the cuts; an encoded input is read
// as UTF-16 units (lone surrogates too), or, with the high bit of the first
// byte, as the text the reference decodes the bytes to, so that encoders see
// real characters of the charset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  // 0-5 decode and 6-11 encode the first six, as the seeds were made; 12
  // and 13 do UTF-16BE.
  const int pick = (data[0] & 0x7F) % 14;
  const Charset cs = pick < 12 ? charsets[pick % 6] : Charset::Utf16Be;
  const QByteArrayView bytes(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
  if (pick < 12 ? pick < 6 : pick == 12) {
    checkDecode(cs, bytes, cutsFor(data[1], data[2], bytes.size()));
    checkTranscode(cs, bytes, cutsFor(data[1], data[2], bytes.size()), data[0] & 0x80);
    return 0;
  }
  QString text;
  if (data[0] & 0x80) {
    reference::Decoder dec(charsets[data[1] % std::size(charsets)]);
    dec.decode(bytes, text, true);
  } else {
    text = QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
  }
  checkEncode(cs, text, cutsFor(data[1], data[2], text.size()));
  return 0;
}
