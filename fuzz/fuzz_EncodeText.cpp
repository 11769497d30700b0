// SPDX-License-Identifier: MIT
#include "encoding/codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

static const wyndle::Charset charsets[] = {wyndle::Charset::ShiftJis, wyndle::Charset::Jis,
                                           wyndle::Charset::EucJp,    wyndle::Charset::Utf16Le,
                                           wyndle::Charset::Utf8,     wyndle::Charset::Utf7};

// The first byte picks the charset, the second where the text is cut; the
// rest decoded in that charset is a text the charset holds. It must encode
// to bytes that decode to it again, at once and in two chunks cut anywhere
// (inside a surrogate pair too), as the join feeds its pieces.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  const wyndle::Charset charset = charsets[data[0] % 6];
  const QByteArrayView bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
  const QString text = wyndle::codec::DecodeBytes(charset, bytes);
  // U+FFFD has no bytes to come back from; a leading U+FEFF would be read
  // back as the mark, which decoding drops.
  if (text.contains(QChar(QChar::ReplacementCharacter)) || text.startsWith(QChar(QChar::ByteOrderMark)))
    return 0;

  // Code page 932's characters under the code points other tables give them
  // (an ISO-2022-JP text's Latin-1 or Korean set, an EUC-JP code of another
  // vendor's may hold them) are written as code page 932's bytes, which read
  // back as its own code points.
  static const char16_t pairs[][2] = {{0xFF5E, 0x301C}, {0x2225, 0x2016}, {0xFF0D, 0x2212}, {0xFFE0, 0x00A2},
                                      {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}, {0x2015, 0x2014}};
  const bool cp932 = charset == wyndle::Charset::ShiftJis || charset == wyndle::Charset::Jis ||
                     charset == wyndle::Charset::EucJp;
  QString back = text;
  if (cp932)
    for (const auto &p : pairs)
      back.replace(QChar(p[1]), QChar(p[0]));

  qsizetype replaced = -1;
  const std::optional<QByteArray> whole = wyndle::codec::EncodeText(charset, text, &replaced);
  if (!whole)
    std::abort();
  if (replaced == 0 && wyndle::codec::DecodeBytes(charset, *whole) != back)
    std::abort();

  wyndle::codec::StreamEncoder encoder(charset);
  if (!encoder.isValid())
    std::abort();
  QByteArray chunked;
  const qsizetype cut = text.size() * data[1] / 256;
  encoder.encode(QStringView(text).first(cut), chunked);
  encoder.encode(QStringView(text).sliced(cut), chunked);
  encoder.finish(chunked);
  if (encoder.replacedCount() != replaced)
    std::abort();
  if (replaced == 0 && wyndle::codec::DecodeBytes(charset, chunked) != back)
    std::abort();

  // Those characters under either code point are written as the same bytes,
  // in the charsets written through its table.
  if (cp932) {
    QString twinned = text;
    for (const auto &p : pairs)
      twinned.replace(QChar(p[0]), QChar(p[1]));
    qsizetype twinReplaced = -1;
    if (wyndle::codec::EncodeText(charset, twinned, &twinReplaced) != whole || twinReplaced != replaced)
      std::abort();
  }
  return 0;
}
