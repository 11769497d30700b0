// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArrayView>

// Where the bytes of a text may be cut so that converters started afresh
// after the cut give what one conversion over the whole gives: just after an
// LF byte (UTF-16: an LF unit at an even offset). Each decoder is back in its
// first state there, but for ISO-2022-JP's shift state (see JisState), and
// the text before ends with U+000A, after which every encoder is too.
namespace wyndle::codec::detail {

using Charset = wyndle::Charset;

// The end of the last cut point in bytes, which start at a cut point or at
// the start of the text; 0 when there is none.
qsizetype lastSafeCut(Charset cs, QByteArrayView bytes);

// ISO-2022-JP's state at a cut point: the set of the last known escape
// sequence for G0 and for G2, and whether the last SO or SI was an SO.
// Nothing else is pending after an LF.
struct JisState {
  enum Set : quint8 { Ascii, Kana, Kanji, Unsupported, Korean, Chinese, Plane1, Plane2 } set = Ascii;
  enum G2 : quint8 { NoG2, Latin1, Greek } g2 = NoG2;
  bool shiftedOut = false;
};

// The state after bytes, which may start with up to three bytes already
// read (a sequence can begin there), given the state before them.
JisState jisStateAfter(QByteArrayView bytes, JisState before);
// Bytes that put a fresh decoder in state s and give no text.
QByteArray jisResume(JisState s);

// True when bytes, a whole text's last bytes (at least two when it has two)
// and totalSize its length, decode to a text that ends with U+000A and leave
// nothing pending for the end.
bool endsWithLineFeed(Charset cs, QByteArrayView lastBytes, qint64 totalSize);

} // namespace wyndle::codec::detail
