#pragma once

#include "encoding/charsetCodec.h"

#include <QByteArrayView>

// Where the bytes of a text may be cut so that converters started afresh
// after the cut give what one conversion over the whole gives: just after an
// LF byte (UTF-16: an LF unit at an even offset). Each decoder is back in its
// first state there, and the text before ends with U+000A, after which every
// encoder is too. ISO-2022-JP has no such point: its shift state goes on
// over line breaks.
namespace modADOS::codec {

// The end of the last cut point in bytes, which start at a cut point or at
// the start of the text; 0 when there is none.
qsizetype lastSafeCut(Charset cs, QByteArrayView bytes);

// True when bytes, a whole text's last bytes (at least two when it has two)
// and totalSize its length, decode to a text that ends with U+000A and leave
// nothing pending for the end.
bool endsWithLineFeed(Charset cs, QByteArrayView lastBytes, qint64 totalSize);

} // namespace modADOS::codec
