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
//
// A list the window saved begins with one more line, its join's settings:
// "#wyndle-list" and TAB-separated KEY=VALUE fields, each key at most once:
// mode=plain|auto, charset=UTF-16|UTF-8|UTF-7|Shift_JIS, no-bom=0|1 (UTF-8
// only), toc=0|1, headings=0|1, newline=keep|crlf|lf|cr, final-newline=0|1,
// toc-style=tag|grep, toc-path=name|full, joint=TEXT (UTF-8; "%", TAB and
// the control characters as %XX). A key left out keeps its default. Only the
// first line may hold it; an unknown key or value refuses the list, since
// joining without a setting would give other bytes.
struct ListSettings {
  bool unify = false;
  Charset charset = Charset::Utf16Le; // Utf8NoMark: no-bom=1
  bool tableOfContents = false;
  bool headings = false;
  int newline = 0; // 0 keep, 1 crlf, 2 lf, 3 cr
  bool finalNewline = false;
  int tocStyle = 0; // 0 tag, 1 grep
  int tocPath = 0;  // 0 name, 1 full
  QString joint;
  bool operator==(const ListSettings &) const = default;
};

struct EncodingListEntry {
  std::optional<Charset> charset; // absent: "auto"
  QString path;
  bool operator==(const EncodingListEntry &) const = default;
};

struct EncodingList {
  enum class Error { None, NoTab, UnknownName, EmptyPath, BadByte, BadSetting };
  std::optional<ListSettings> settings; // present when the first line holds them
  QList<EncodingListEntry> entries;
  Error error = Error::None;
  qint64 errorLine = 0; // counts from 1; 0 while there is no error
  QString errorName;    // UnknownName: the name as written; BadSetting: the field
};

// With nul, each entry ends with a NUL byte instead (what detect -z prints):
// PATH may then hold CR and LF, nothing is dropped, and errorLine counts
// entries.
EncodingList ParseEncodingList(QByteArrayView bytes, bool nul = false);

// The settings line as the parser reads it, every key written, with its LF.
QByteArray ListSettingsLine(const ListSettings &settings);
// One NAME<TAB>PATH line with its LF ("auto" for no charset); absent when the
// path is empty or holds a NUL, LF or CR, which no line can carry.
std::optional<QByteArray> EncodingListLine(const EncodingListEntry &entry);

} // namespace wyndle
