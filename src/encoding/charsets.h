// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

// The one table of the charsets Wyndle reads and writes. Everything else holds
// a Charset; names are looked up here only where they come in or go out (the
// settings, the save dialog, the command line, the detector's answer).
namespace wyndle {

// The byte encodings the converters know. Utf8NoMark is UTF-8 written without
// its byte order mark: an output only, never detected.
enum class Charset { ShiftJis, Jis, EucJp, Utf16Le, Utf8, Utf7, Utf16Be, Utf8NoMark };

struct CharsetInfo {
  Charset charset;
  std::string_view detectorName; // what JudgeCode answers; empty: never detected
  std::string_view writerName;   // the output charset's name; empty: not offered as an output
  std::string_view mark;         // the byte order mark a written file starts with
  bool encodes;                  // the converter writes these bytes
  bool decodes;                  // the converter reads these bytes
  int extIndex;                  // the save dialog's file type number (ExtIndex); 0: not in the dialog
  const char *saveLabel;         // that file type's description (UTF-8, translated where shown)
  std::u16string_view savePattern;
  std::string_view displayName = {}; // the charset's common name, shown to users

  QString detectorQName() const;
  QString writerQName() const;
  QString displayQName() const;
  QByteArray byteOrderMark() const { return QByteArray(mark.data(), qsizetype(mark.size())); }
};

// Every row, outputs first in the order they are offered.
std::span<const CharsetInfo> charsetTable();
const CharsetInfo &charsetInfo(Charset charset);

// A detector or writer name, without regard to case ("SJIS", "shift_jis").
std::optional<Charset> charsetFromName(QStringView name);
// A writer name only, without regard to case: the output charsets.
std::optional<Charset> outputCharsetFromName(QStringView name);
// The charset of the save dialog's file type number; absent when it names none.
std::optional<Charset> charsetFromExtIndex(int extIndex);

// The writer names of the output charsets, in table order, each once (the
// two UTF-8 rows share theirs).
QStringList outputCharsetNames();
// The name to show for charset: the writer's, else the detector's.
QString charsetName(Charset charset);
// The detector names of every charset that can be read, in enum order.
QStringList decodableCharsetNames();

// The automatic join's save dialog filter list: description NUL pattern NUL
// for each file type in ExtIndex order, then one more NUL.
QString AutomaticFilterList();

} // namespace wyndle
