// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/detail/charsetCodec.h"

#include <array>

#include <unicode/ucnv_cb.h>

// The direct EUC-JP and UTF-16BE writers' table and twins (Encoder::runTable
// is in outputEncoders.cpp).
namespace wyndle::codec::detail {

// The EUC-JP bytes of a character that code page 932 holds under another
// code point (sjisTwin), in the same JIS row and cell; absent for the rest.
std::optional<quint16> eucTwin(char32_t c);

namespace tables {

// EUC-JP encoding of each UTF-16 unit that is no surrogate, from the same
// ICU converter (round trips only) and the twins: length << 24 | the bytes,
// first byte highest; 0 where the charset has no code.
struct EucEncode {
  std::array<quint32, 0x10000> code{};
};
const EucEncode &eucEncode();

// substituteQuestionMark for EUC-JP: a twin is written in EUC-JP's bytes.
void U_CALLCONV substituteEucQuestionMark(const void *context, UConverterFromUnicodeArgs *args,
                                          const UChar *units, int32_t length, UChar32 codePoint,
                                          UConverterCallbackReason reason, UErrorCode *err);

} // namespace tables

} // namespace wyndle::codec::detail
