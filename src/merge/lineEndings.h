// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How the unifying join writes line breaks, and a filter that rewrites them
// as text streams through in pieces.
namespace wyndle {

enum class NewlineMode { Keep, CrLf, Lf, Cr };

// "\r\n", "\n" or "\r"; for Keep, the empty view.
QStringView newlineText(NewlineMode mode);

// Rewrites every break (CR LF, a lone LF, a lone CR) into one form, also when
// a CR and its LF arrive in different pieces. With Keep the text passes as it
// is. Also tells how the text ended and which break it used first, for a
// final break in the text's own style.
class NewlineFilter {
public:
  explicit NewlineFilter(NewlineMode form = NewlineMode::Keep) : mode(form) {}

  void put(QStringView text, QString &out);
  // Ends the text: a CR held back to see whether an LF follows goes out.
  void finish(QString &out);

  // Whether the text so far ends with a break (empty text: no).
  bool endsWithBreak() const { return lastWasBreak; }
  // The first break the input used, or CR LF when it had none: the form a
  // missing final break takes under Keep.
  QStringView ownBreak() const;
  // The break the filter writes for a final break it adds.
  QStringView finalBreak() const { return mode == NewlineMode::Keep ? ownBreak() : newlineText(mode); }

private:
  enum class Seen { None, CrLf, Lf, Cr };
  void noteFirst(Seen s) {
    if (first == Seen::None)
      first = s;
  }

  NewlineMode mode;
  bool heldCr = false; // a CR at the end of the last piece
  bool lastWasBreak = false;
  Seen first = Seen::None;
};

// How a file's text ends and which break it used first, seen from its bytes
// as they go by, before or without decoding. In every charset the detector
// names, CR and LF are bytes of their own (in UTF-16, units of their own),
// never part of another character; UTF-7 could also spell them in base64,
// which no writer does.
class RawBreakWatch {
public:
  explicit RawBreakWatch(bool utf16 = false, bool bigEndian = false) : wide(utf16), big(bigEndian) {}

  void add(QByteArrayView bytes);
  // No break at the end, and the bytes end on a whole unit: after a stray
  // last byte of UTF-16 a break would be out of step, so none is wanted.
  bool needsBreak() const { return !lastWasBreak && low < 0; }
  // The first break; CR LF when there was none.
  QStringView ownBreak() const;
  // Whether the first break has gone by: then only the end is left to see.
  bool knowsOwnBreak() const { return first != Seen::None; }
  // The end of bytes whose middle went by unseen (copied by the kernel):
  // their last three bytes (all of them when fewer) and their total length.
  void endWith(QByteArrayView tail, qint64 total);

private:
  enum class Seen { None, CrLf, Lf, Cr };
  void unit(char16_t c);

  bool wide;
  bool big;
  int low = -1; // UTF-16: the first byte of a unit
  bool afterCr = false;
  bool lastWasBreak = false;
  Seen first = Seen::None;
};

} // namespace wyndle
