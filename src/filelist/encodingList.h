// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace wyndle {

// The inputs of a join with the charset of each, as lines NAME<TAB>PATH:
// what wyndle-cli detect prints, so that its output, a name corrected by
// hand, can be joined. NAME is a name of the charset table (any case) or
// "auto" (detect); PATH is any bytes but NUL, LF and CR, decoded with
// decodePath so that every name round-trips. A CR before the LF is dropped
// (a list saved on Windows), empty lines are skipped, the last line needs no
// LF. Any other line is malformed, and the whole list is refused.
struct EncodingListEntry {
  std::optional<Charset> charset; // absent: "auto"
  QString path;
  bool operator==(const EncodingListEntry &) const = default;
};

struct EncodingList {
  enum class Error { None, NoTab, UnknownName, EmptyPath, BadByte };
  QList<EncodingListEntry> entries;
  Error error = Error::None;
  qint64 errorLine = 0; // counts from 1; 0 while there is no error
  QString errorName;    // UnknownName: the name as written
};

// With nul, each entry ends with a NUL byte instead (what detect -z prints):
// PATH may then hold CR and LF, nothing is dropped, and errorLine counts
// entries.
EncodingList ParseEncodingList(QByteArrayView bytes, bool nul = false);

} // namespace wyndle
