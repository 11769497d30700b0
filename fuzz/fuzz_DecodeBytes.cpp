// SPDX-License-Identifier: MIT
#include "encoding/codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The first byte picks the charset; the rest is the input.
static const wyndle::Charset charsets[] = {wyndle::Charset::ShiftJis, wyndle::Charset::Jis,
                                           wyndle::Charset::EucJp,    wyndle::Charset::Utf16Le,
                                           wyndle::Charset::Utf8,     wyndle::Charset::Utf7};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const wyndle::Charset charset = charsets[data[0] % 6];
  const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  const QString whole = wyndle::codec::DecodeBytes(charset, bytes);

  // Decoding in two chunks must give the same text as decoding at once.
  wyndle::codec::StreamDecoder decoder(charset);
  if (!decoder.isValid())
    std::abort();
  QString chunked;
  const qsizetype half = bytes.size() / 2;
  decoder.decode(bytes.first(half), chunked);
  decoder.decode(bytes.sliced(half), chunked);
  decoder.finish(chunked);
  if (chunked != whole)
    std::abort();

  // Whatever was decoded encodes again without failing.
  if (!wyndle::codec::EncodeText(charset, whole))
    std::abort();
  return 0;
}
